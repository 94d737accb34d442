// Island pruning: a scan-line flood fill that rejects a trial leaving a
// closed free area whose size is not a multiple of 5.
#pragma once

#include "model/grid.h"

namespace tessra {

// Slot 0 holds the sentinel; each free cell can be pushed at most twice, so
// 120 seed slots always suffice.
constexpr int kSeedSlots = 121;

extern int islCt;
extern char* isSrch[kSeedSlots];
extern char** is_PP;
extern char* is_P;
extern int dF, uF;

int Islands();

// The free board cells as a bit map, one bit per cell at r * (cm + 1) + c:
// the spare bit at the end of each row keeps rows apart. Boards whose map
// does not fit (none of the catalogue's) use the grid itself.
using CellBits = unsigned __int128;
bool CellBitsFit();
CellBits FreeCellBits();
int CountBits(CellBits x);
inline int CountBits(unsigned long long x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}
// Islands() for a trial stamped in the grid whose free cells, without the
// trial, are `free`.
int IslandsOf(CellBits free);

// The search's own island test, on a bit map with one bit per board cell at
// r * cm + c: a 64-bit word holds any board of up to 64 cells.
template <class Bits>
struct PackedBoard {
    int rm = 0, cm = 0;
    Bits firstCol = 0, lastCol = 0;
    signed char rowOf[128], colOf[128];  // of each bit, without a division
};
template <class Bits>
inline PackedBoard<Bits> packedBoard;
template <class Bits>
void PackBoard();
template <class Bits>
inline const PackedBoard<Bits>& Packed() {  // for the current rm, cm
    if (packedBoard<Bits>.rm != rm || packedBoard<Bits>.cm != cm) PackBoard<Bits>();
    return packedBoard<Bits>;
}
template <class Bits>
Bits PackedFreeCells();  // the free board cells of find

// A snapshot's free cells, their count, and whether every closed area among
// them is a multiple of 5. With one that is not, no trial can pass: that
// area stays as it is, or the trial's area keeps its bad size among its
// parts.
template <class Bits>
struct SnapAreas {
    Bits free = 0;
    bool known = false, clean = false;
    int count = 0;
};
// The areas of `free` with `depth` pieces on the board: kept from the test
// that accepted the last piece, or from the last snapshot at that depth.
template <class Bits>
const SnapAreas<Bits>& AreasOf(Bits free, int depth);
// Islands() for the trial `trial` on the snapshot `snap` at `depth`; an
// accepted trial leaves the areas of the next depth known.
template <class Bits>
int TrialIslands(const SnapAreas<Bits>& snap, Bits trial, int depth);

void R1(char* Pt);
void filoIn(char* Pt);
char* filoOut();

}  // namespace tessra
