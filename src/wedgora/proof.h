// SPDX-License-Identifier: GPL-3.0-or-later
// Proof files: what a solve settled, in a form that a separate check can
// replay. Text, one fact a line, moves in the placement stack's form:
//
//   board 6X10                 (8X8-full: the 8X8 without holes)
//   start a:1:2:3 ...          (the pieces already placed; may be empty)
//   goal 4                     (what "win" means; without the line 1, see below)
//   win M                      the player to move wins by M ...
//   answer M R A               ... and answers the reply R with A
//   loss                       every first move loses ...
//   refuted M R                ... M to the reply R (M up to the board's symmetries)
//
// The goal is a value of the player to move in the engine's encoding
// (+(k+1): wins with k pieces left, -(k+1): loses, k left to the opponent):
// "win" proves the value at least the goal, "loss" proves it below. Goal 1
// is winning at all.
//
// A checkpoint is the same file written as facts settle, without the
// closing win or loss line.
#pragma once

#include <cstdint>
#include <vector>

#include "wedgora/solve.h"

namespace tessra::wedgora::solver {

struct Fact {
    char kind;  // 'a' answer, 'r' refuted
    int16_t m, r, a;
};

struct Proof {
    char board[16];
    char start[256];
    Position startPos;
    int goal = 1;
    int outcome;  // 1 win, -1 loss, 0 open (a checkpoint)
    int first;    // the winning first move when outcome = 1
    std::vector<Fact> facts;  // a checkpoint of a long run holds many
};

// Reads a proof or checkpoint and sets up its board. False, with a line in
// err, on a file that cannot be read or does not parse.
bool ReadProof(const char* path, Proof* p, char* err, int errSize);
bool WriteProof(const char* path, const Proof& p);
void FactLine(const Fact& f, char* out, int size);

// The checker's plain search (check.h) on a position of the solver's board:
// every placement tried in order at every node, no ordering and no
// symmetry, a table of its own (2^log2Bytes bytes; made at the first search
// when not sized). Safe for many threads.
void PlainTableSize(int log2Bytes);
bool PlainWin(const Position& pos, uint64_t* nodes);

// Symmetries of the board that leave the start position as it is.
int StartSymmetries(const Position& start, int* syms);

// Replays a proof on the checker (check.h), which sees only its moves'
// names, on `threads` threads. Prints every failure; returns the number of
// failures (0: the proof holds).
struct CheckStats {
    uint64_t nodes = 0;
    int positions = 0;  // settled by the plain search in this run
    int total = 0;      // the proof's positions for the plain search in all
};
// A long check can be split over runs or machines: `first` and `end` pick
// the positions [first, end) of the plain search (in the proof's order;
// end < 0: to the last); the rest of the proof is checked by every part.
int CheckProof(const Proof& p, int threads, CheckStats* st, bool verbose, int first = 0, int end = -1);

}  // namespace tessra::wedgora::solver
