// Placeholder until this module is written.
#include "shell/startup.h"

namespace tessra {
int midx = 319;
int Main() { return 0; }
void Ccfun(int) {}
void TitleAnimation() {}
void ExitAnimation() {}
}  // namespace tessra
