// Placeholder until this module is written.
#include "shell/layout.h"

namespace tessra {
void SetViewport(const Rect&) {}
void ClearRect(const Rect&) {}
int BoardLeft() { return 0; }
int BoardTop() { return 0; }
}  // namespace tessra
