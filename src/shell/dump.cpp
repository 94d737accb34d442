// Placeholder until this module is written.
#include "shell/dump.h"

namespace tessra {
std::string DumpState() { return {}; }
}  // namespace tessra
