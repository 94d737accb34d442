// Placeholder until this module is written.
#include "text/messages.h"

namespace tessra {
const char* const kNicknames[40] = {};
void Goof(const char*, int) {}
void Messages() {}
const char* RIG() { return ""; }
void ClearMessageLine() {}
}  // namespace tessra
