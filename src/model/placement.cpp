// Placeholder until this module is written.
#include "model/placement.h"

namespace tessra {
void Validfy(char, int, int) {}
int OLapChk() { return 0; }
}  // namespace tessra
