// SPDX-License-Identifier: GPL-3.0-or-later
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
void ResetSearchState();  // got and deadEndCt back to their start values
#define TESSRA_SEARCH_ARRAYS(A, D) D(std::int32_t, got, 4)  // D: the dump shows it

// Steps of a pass that the lean pass (lean.h) takes too.
void DeadEnd();  // counts it and redraws or pauses as the speed asks
// The flip step: after the last turn of the unflipped form, the mirror image,
// if the piece's status allows it (b forward, v going back).
inline void FlipStep(char& man, int& rot, char& status, char allowed) {
    if ((rot == 4 || (man == 'f' && rot == 2)) && status == allowed) {
        rot = 0;
        man = static_cast<char>(man + 12);
        status = 'w';
    }
}
inline bool Exhausted(char man, int rot) {
    return rot == 4 || man == 'a' || ((man == 'b' || man == 'r') && rot == 2);
}
// The stop flag of a pass (tF).
constexpr int kPassGoesOn = 0;
constexpr int kPassStops = 1;
constexpr int kPassStopsAfterPop = 3;  // the survival game's stop, one take-back on
void SurvivalGiveUp(int& tF);
void Restarted();
// The end of a round of take-backs: a board with every option spent starts
// again, and a key stops the pass (kPassStops). True when the pass ends here.
bool RoundEnds(bool replaced, int& tF);

}  // namespace tessra
