// SPDX-License-Identifier: GPL-3.0-or-later
// The board being solved, and the few operations the solver, its proofs and
// the opening book use on it, over the engine's placements, positions and
// exact search. One board at a time: the solver's runs, the checker and a
// book look-up each set it up for themselves.
#pragma once

#include <atomic>
#include <cstdint>

#include "wedgora/engine.h"

namespace tessra::wedgora::solver {

using wedgora::Position;
constexpr int kPieces = wedgora::kPieces;
constexpr int kMaxPlace = wedgora::kMaxPlacements;
constexpr int kMaxSym = wedgora::kMaxSymmetries;

extern wedgora::Board& board;
extern char boardName[16];  // "6X10", or "8X8-full" for the 8X8 without holes

// A catalogue name with its initial holes; full = the 8X8 without holes.
// False for an unknown name.
bool SetUp(const char* name, bool full);

// The placement stack's form "letter:Rot:row:column", and back (-1 if it
// names no placement of this board).
void Name(int idx, char* out, int size);
int Parse(const char* text);

inline int Left(const Position& pos) { return wedgora::PoolCount(pos); }
inline bool Fits(const Position& pos, int idx) {
    return idx >= 0 && idx < board.placementCount && wedgora::Fits(board, pos, idx);
}
inline Position Play(Position pos, int idx) {
    wedgora::DoMove(board, pos, idx);
    return pos;
}
// Pieces played in order; false on anything the engine refuses.
bool ParseLine(const char* text, Position* pos);
// Legal moves in placement order; returns their count.
int Moves(const Position& pos, int* out);
// Moves ordered for proving: fewest replies first, ties by placement order.
int OrderedMoves(const Position& pos, int* out);
// Image of a set of cells under symmetry s.
uint64_t MapCells(int s, uint64_t cells);

// The exact win/loss search of the engine on the calling thread's own
// searcher, all threads sharing one table (sized here, 2^log2Bytes).
void TableSize(int log2Bytes);
struct SearchStats {
    uint64_t nodes = 0;
    bool aborted = false;                   // stopped: the answer means nothing
    const std::atomic<bool>* stop = nullptr;
};
// Whether the player to move reaches `goal`, a value in the engine's
// encoding (1, the default: wins at all).
bool Win(const Position& pos, SearchStats* st, int goal = 1);

}  // namespace tessra::wedgora::solver
