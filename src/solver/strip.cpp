// Placeholder until this module is written.
#include "solver/strip.h"

namespace tessra {
void ShowMen() {}
}  // namespace tessra
