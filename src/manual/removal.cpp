// Placeholder until this module is written.
#include "manual/removal.h"

namespace tessra {
char ManZ = 0;
void Zap() {}
void RemoveLast() {}
}  // namespace tessra
