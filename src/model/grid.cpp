// SPDX-License-Identifier: GPL-3.0-or-later
// The board model: grids with guard storage, the placement stack, the
// piece-status list and the stamp, copy and push primitives.
#include "model/grid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define TESSRA_CHECK_STAMPS 1
#endif

namespace tessra {

// The grids, the stack and the piece states with their start values, listed
// once for the definitions and ResetGridState (the rest: model/grid.h).
#define TESSRA_GRID_ARRAYS(A)          \
    A(char, gridStore, kGridStoreSize) \
    A(unsigned char, progA, 39)        \
    A(char, nxManA, 14)
TESSRA_GRID_ARRAYS(TESSRA_ARRAY_DEFINE)
TESSRA_GRID_PIECE_STATE(TESSRA_STATE_DEFINE, TESSRA_STATE_DEFINE)
TESSRA_GRID_BOARD_STATE(TESSRA_STATE_DEFINE, TESSRA_STATE_DEFINE)

void ResetGridState() {
    TESSRA_GRID_ARRAYS(TESSRA_ARRAY_RESET)
    TESSRA_GRID_PIECE_STATE(TESSRA_STATE_RESET, TESSRA_STATE_RESET)
    TESSRA_GRID_BOARD_STATE(TESSRA_STATE_RESET, TESSRA_STATE_RESET)
}
const GridRows find = reinterpret_cast<GridRows>(gridStore + kGuardBefore * kGridCols);
const GridRows LnG =
    reinterpret_cast<GridRows>(gridStore + (kGuardBefore + kGridRows + kGuardBetween) * kGridCols);


namespace {

#ifdef TESSRA_CHECK_STAMPS
void CheckInStore(const char* cell, char man, int rf, int cf, int rotn) {
    if (cell >= gridStore && cell < gridStore + kGridStoreSize) return;
    std::fprintf(stderr, "DrawMan: %c Rot %d at (%d,%d) writes outside the grid store\n", man, rotn,
                 rf, cf);
    std::abort();
}
#endif

}  // namespace

int DrawMan(char man, int rf, int cf, int rotn, char d) {
    const Offset* cells = kShape[man - 'a'][rotn - 1];
    // Flat offsets: a piece may reach across the row ends into the frame and
    // the guard rows, which lie one after the other in gridStore.
    char* const anchor = &find[0][0] + rf * kGridCols + cf;

    if (inAuto == 1 && d != '.' && man != 'c') {
        if (anchor[cells[1].dr * kGridCols + cells[1].dc] != '.' ||
            anchor[cells[2].dr * kGridCols + cells[2].dc] != '.')
            return 1;
    }
    for (int k = 0; k < 5; ++k) {
        char* const cell = anchor + cells[k].dr * kGridCols + cells[k].dc;
#ifdef TESSRA_CHECK_STAMPS
        CheckInStore(cell, man, rf, cf, rotn);
#endif
        *cell = d;
    }
    return 0;
}

namespace {

// A block of 8 to 32 bytes as two fixed-size moves that may overlap in the
// middle: no call, and not a byte outside the block is written.
void CopyBlock(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, n);
    }
}

}  // namespace

void TransferA(GridRows readAry, GridRows writeAry) {
    // Column 20 of a row and the next row's cells up to its end marker lie
    // side by side in storage: one block per row.
    CopyBlock(writeAry[0], readAry[0], static_cast<std::size_t>(cm + 1));
    for (int r = 0; r < rm; ++r) CopyBlock(&writeAry[r][20], &readAry[r][20], static_cast<std::size_t>(cm + 2));
}

unsigned char PositionByte(int rf, int cf) {
    return static_cast<unsigned char>(rf * (cm + 1) + cf + 30);
}

void Progress(char manP) {
    progA[progCt] = static_cast<unsigned char>(manP);
    progA[progCt + 1] = static_cast<unsigned char>(Rot);
    progA[progCt + 2] = PositionByte(Rf, Cf);
    progCt += 3;
}

void Pop() { progCt -= 3; }

void DecodeEntry(const unsigned char* entry, char* man, int* rot, int* rf, int* cf) {
    const int pos = entry[2] - 30;
    *man = static_cast<char>(entry[0]);
    *rot = entry[1];
    *rf = pos / (cm + 1);
    *cf = pos % (cm + 1);
}

char NextMan() {
    int i = 0;
    while (i < 12 && static_cast<unsigned char>(nxManA[i]) > 'b') ++i;
    nxMan_P = &nxManA[i];
    return static_cast<char>('a' + i);
}

char& StatusOf(char letter) { return nxManA[BaseLetter(letter) - 'a']; }

}  // namespace tessra
