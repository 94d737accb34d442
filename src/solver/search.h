// The resumable backtracking search.
#pragma once

#include <cstdint>

namespace tessra {

extern std::int32_t got[4];  // near misses at stack depth 9..12

void Auto();    // runs until full, a key waits, or a survival stop
int TryFit();   // forward loop; returns dotTot

// Where a finished board goes; SolWrite normally. The benchmark counts instead.
using SolutionStore = int (*)();
extern SolutionStore solutionStore;

}  // namespace tessra
