// Placeholder until this module is written.
#include "solver/display.h"

namespace tessra {
void ShowCounters() {}
}  // namespace tessra
