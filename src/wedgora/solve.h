// Wedgora solved by search: the boards' placements as bit sets over their
// sixty free cells, the board's symmetries, and two exact win/loss searches
// (the fast one that proves, the plain one that checks). A position is the
// set of covered cells and the set of pieces used; the player to move loses
// when no pool piece fits anywhere.
#pragma once

#include <atomic>
#include <cstdint>

namespace tessra::wsolve {

constexpr int kMaxCells = 64;
constexpr int kMaxPlace = 2400;  // the full 8x8 has 2308, the catalogue fewer
constexpr int kPieces = 12;
constexpr int kMaxSym = 8;

struct Board {
    char name[16];
    int rm, cm;
    int cellOf[8][21];  // free-cell index, -1 for a hole
    int nCells;
    int rowOf[kMaxCells], colOf[kMaxCells];
    int n;                        // placements, grouped by base piece a..l
    uint64_t mask[kMaxPlace];     // cells covered
    uint8_t piece[kMaxPlace];     // base piece 0..11
    char letter[kMaxPlace];       // as the placement stack stores it
    uint8_t rot[kMaxPlace], rf[kMaxPlace], cf[kMaxPlace];
    int first[kPieces + 1];       // placements of piece p: first[p] .. first[p+1]-1
    int nSym;                     // symmetries mapping the free cells onto themselves
    int cellSym[kMaxSym][kMaxCells];
    int16_t placeSym[kMaxSym][kMaxPlace];
};
extern Board board;

// A catalogue name with its initial holes; full = the 8X8 without holes.
// False for an unknown name or a board that does not leave 60 free cells.
bool SetUp(const char* name, bool full);

// Placement index by covered cells and piece; -1 when none.
int Find(uint64_t mask, int piece);

// The placement stack's form "letter:Rot:row:column", and back (-1 if it
// names no placement of this board).
void Name(int idx, char* out, int size);
int Parse(const char* text);

struct Position {
    uint64_t occ = 0;
    int used = 0;
    int Left() const;
};
bool Fits(const Position& pos, int idx);
Position Play(const Position& pos, int idx);
// Parses "l:R:r:c l:R:r:c ..." played in order; false on an unknown or
// overlapping or repeated piece.
bool ParseLine(const char* text, Position* pos);
// Legal moves in placement order; returns their count.
int Moves(const Position& pos, int* out);
// Moves ordered for proving: fewest replies first, ties by placement order.
int OrderedMoves(const Position& pos, int* out);
// Smallest image of the position under the board's symmetries (for the root).
Position Canonical(const Position& pos);

// The shared table of proven positions: exact values only, so what it holds
// never changes a result, only its speed. Safe for many threads.
void TableSize(int log2Entries);

// Exact: does the player to move win? `stop` (may be null) ends the search
// early; the answer is then meaningless and *aborted is set.
struct SearchStats {
    uint64_t nodes = 0;
    bool aborted = false;
    const std::atomic<bool>* stop = nullptr;
};
bool Win(const Position& pos, SearchStats* st);

// The plain search: every placement tried in order at every node, no
// ordering, no symmetry, a table of its own. The checker's reference.
void PlainTableSize(int log2Entries);
bool PlainWin(const Position& pos, uint64_t* nodes);

}  // namespace tessra::wsolve
