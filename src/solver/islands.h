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

// Bit maps of the free board cells: 128 bits hold every board of the catalogue.
using CellBits = unsigned __int128;
int CountBits(CellBits x);
inline int CountBits(unsigned long long x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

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

constexpr int kKeptDepths = 13;
template <class Bits>
inline SnapAreas<Bits> keptAreas[kKeptDepths + 1];

// The closed area of `rest` that holds `seed`: a step in all four
// directions, then along each row to the end of its free stretch in one
// carry. The carry must not run on from a row's last cell into the next
// row, so it stops short of the last column, which the next step fills in.
// It may stop early once it holds every cell of `goal`.
template <class Bits>
inline Bits AreaFrom(Bits seed, Bits rest, const PackedBoard<Bits>& b, Bits goal) {
    const int s = b.cm;
    const Bits notLast = rest & ~b.lastCol;
    const Bits notFirst = rest & ~b.firstCol;
    Bits area = seed;
    for (;;) {
        Bits grown = area | ((area << 1) & notFirst) | ((area >> 1) & notLast) |
                     (((area << s) | (area >> s)) & rest);
        grown |= ((notLast + (grown & notLast)) ^ notLast) & notLast;
        // Once it holds all there is to fill it is done: no round to see it
        // stop growing.
        if (grown == area || (grown & goal) == goal) return grown;
        area = grown;
    }
}

// The free cells of `rest` next to `cells`.
template <class Bits>
inline Bits Around(Bits cells, Bits rest, const PackedBoard<Bits>& b) {
    return (((cells << 1) & ~b.firstCol) | ((cells >> 1) & ~b.lastCol) | (cells << b.cm) |
            (cells >> b.cm)) &
           rest;
}

// Islands() for the trial `trial` on the snapshot `snap` that AreasOf gave
// for `depth` on board `b`; an accepted trial leaves the areas of the next
// depth known.
template <class Bits>
inline int TrialIslands(const SnapAreas<Bits>& snap, Bits trial, int depth, const PackedBoard<Bits>& b) {
    if (!snap.clean) return 1;
    // Only the area the trial lies in can change, and each part the trial
    // leaves of it touches the trial: the fills start from the trial's free
    // neighbours. A fill that has reached all of them holds the whole rest of
    // the area, a multiple of 5 less the parts before it: no need to finish
    // it, nor to count it.
    const Bits rest = snap.free & ~trial;
    for (Bits ends = Around(trial, rest, b); (ends & (ends - 1)) != 0;) {
        const Bits part = AreaFrom(ends & (~ends + 1), rest, b, ends);
        if ((part & ends) == ends) break;
        if (CountBits(part) % 5 != 0) return 1;
        ends &= ~part;
    }
    if (depth + 1 < kKeptDepths) {
        SnapAreas<Bits>& next = keptAreas<Bits>[depth + 1];
        next.free = rest;
        next.known = next.clean = true;
        next.count = snap.count - 5;
    }
    return 0;
}

void R1(char* Pt);
void filoIn(char* Pt);
char* filoOut();

}  // namespace tessra
