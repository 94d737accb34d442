// Placeholder until this module is written.
#include "manual/holes.h"

namespace tessra {
int r[kHoleSlots];
int c[kHoleSlots];
int HoleFirst() { return 0; }
int HoleLast() { return -1; }
void Holes(int) {}
void StampFrame() {}
}  // namespace tessra
