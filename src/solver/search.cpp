// Placeholder until this module is written.
#include "solver/search.h"
#include "solutions/solfile.h"

namespace tessra {
std::int32_t got[4];
SolutionStore solutionStore = &SolWrite;
void Auto() {}
int TryFit() { return 0; }
}  // namespace tessra
