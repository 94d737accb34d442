// SPDX-License-Identifier: GPL-3.0-or-later
// The proof checker: a board, moves and a search of its own, written from
// the rules and the pieces' shapes alone, so that a fault of the engine or
// the solver cannot hide in a proof it checks. It shares nothing with them
// but the proof file's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tessra::wcheck {

constexpr int kPieces = 12;
constexpr int kMaxPlacements = 4032;
constexpr int kMaxSymmetries = 8;

struct Placement {
    uint64_t mask;  // bit i: free cell number i (row by row)
    int piece;      // 0..11 for a..l
    char letter;    // a..l, or the flipped r t u v w x
    int rot, row, col;
};

struct Board {
    char name[16];  // "6X10", or "8X8-full" for the 8X8 without holes
    int rows, cols, cellCount;
    int cellIndex[8][20];  // -1 for a hole
    int cellRow[64], cellCol[64];
    int placementCount;
    int pieceFirst[kPieces + 1];  // piece p owns [pieceFirst[p], pieceFirst[p+1])
    Placement placements[kMaxPlacements];
    int symmetryCount;  // identity first
    int symCell[kMaxSymmetries][64];
    int symPlacement[kMaxSymmetries][kMaxPlacements];
};
extern Board checkBoard;

// A catalogue board by name with its initial holes, or "8X8-full". False
// for an unknown name.
bool SetUp(const char* name);
// "letter:Rot:row:column" and back (-1: no placement of this board).
void Name(int idx, char* out, int size);
int Parse(const char* text);

struct Position {
    uint64_t occupied = 0;
    int pool = (1 << kPieces) - 1;
};
inline bool Fits(const Position& pos, int idx) {
    if (idx < 0 || idx >= checkBoard.placementCount) return false;
    const Placement& p = checkBoard.placements[idx];
    return (pos.pool >> p.piece & 1) && !(pos.occupied & p.mask);
}
inline Position Play(Position pos, int idx) {
    pos.occupied |= checkBoard.placements[idx].mask;
    pos.pool &= ~(1 << checkBoard.placements[idx].piece);
    return pos;
}

struct Fact {
    char kind;  // 'a' answer, 'r' refuted
    int m, r, a;
};
struct Proof {
    char board[16];
    Position start;
    // The first player's value that "win" reaches and "loss" does not:
    // +(k+1) wins with k pieces left, -(k+1) loses with k left to the
    // opponent (1: wins at all).
    int goal = 1;
    int outcome;  // 1 win, -1 loss, 0 open
    int first;
    std::vector<Fact> facts;
};
// Reads a proof file and sets up its board. False, with a line in err, on a
// file that cannot be read, does not parse or places what does not fit.
bool ReadProof(const char* path, Proof* p, char* err, int errSize);

// The plain search: every placement tried in order at every node, no
// ordering, no symmetry; it remembers settled positions in a table of
// 2^log2Bytes bytes (made at the first search when not sized). Safe for
// many threads.
void TableSize(int log2Bytes);
bool PlainWin(const Position& pos, uint64_t* nodes);
// The same search asked whether the player to move reaches `goal`, a value
// as above (0 means the same as 1: no value is 0). PlainWin is goal 1.
bool PlainReaches(const Position& pos, int goal, uint64_t* nodes);

struct CheckStats {
    uint64_t nodes = 0;
    int positions = 0;  // searched by the plain search in this run
    int total = 0;      // the proof's positions for the plain search in all
};
// Checks the proof on `threads` threads; prints every failure and returns
// their count (0: the proof holds). The positions [first, end) are searched
// (end < 0: to the last); with sample > 0 only `sample` of them, evenly
// spread. The rest of the proof (every reply answered, every first move
// refuted, every move fitting) is checked whatever the part.
// `log`, when given, gets a line per position searched (its nodes and time).
int CheckProof(const Proof& p, int threads, CheckStats* st, bool verbose, int first = 0, int end = -1,
               int sample = 0, FILE* log = nullptr);

}  // namespace tessra::wcheck
