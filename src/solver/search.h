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

// The search's keyboard poll; kbhit normally. Tests and the benchmark may
// stand in their own to stop a run at a chosen poll.
using SearchPoll = int (*)();
extern SearchPoll searchPoll;

// Times the forward loop came back with the board not full; read by the
// benchmark.
extern std::int64_t deadEndCt;

}  // namespace tessra
