// Island pruning: a scan-line flood fill that rejects a trial leaving a
// closed free area whose size is not a multiple of 5.
#pragma once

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
// Islands() for a trial stamped in the grid whose free cells, without the
// trial, are `free`.
int IslandsOf(CellBits free);
void R1(char* Pt);
void filoIn(char* Pt);
char* filoOut();

}  // namespace tessra
