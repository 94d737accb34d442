// Placeholder until this module is written.
#include "manual/designer.h"

namespace tessra {
void Designer() {}
}  // namespace tessra
