// Placeholder until this module is written.
#include "solver/islands.h"

namespace tessra {
int islCt;
char* isSrch[kSeedSlots];
char** is_PP;
char* is_P;
int dF, uF;
int Islands() { return 0; }
void R1(char*) {}
void filoIn(char*) {}
char* filoOut() { return nullptr; }
}  // namespace tessra
