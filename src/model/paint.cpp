// Placeholder until this module is written.
#include "model/paint.h"

namespace tessra {
const char ufilpat[11][8] = {};
int h1 = 4, h2 = 7;
int wgp1[24];
int found1 = 0;
void Show() {}
}  // namespace tessra
