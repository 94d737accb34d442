// SPDX-License-Identifier: GPL-3.0-or-later
// Island pruning: a scan-line flood fill over the grid. A trial that shuts
// in a free area whose size is not a multiple of 5 can never be completed.
#include "solver/islands.h"

#include "model/grid.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "paint/paint.h"

namespace tessra {

// The fill's state with their start values, listed once for the definitions and
// ResetIslandState.
#define TESSRA_ISLANDS_ARRAYS(A) \
    A(char*, isSrch, kSeedSlots)
#define TESSRA_ISLANDS_STATE(X) \
    X(int, islCt, 0)            \
    X(char**, is_PP, nullptr)   \
    X(char*, is_P, nullptr)     \
    X(int, dF, 0)               \
    X(int, uF, 0)
TESSRA_ISLANDS_ARRAYS(TESSRA_ARRAY_DEFINE)
TESSRA_ISLANDS_STATE(TESSRA_STATE_DEFINE)

void ResetIslandState() {
    TESSRA_ISLANDS_ARRAYS(TESSRA_ARRAY_RESET)
    TESSRA_ISLANDS_STATE(TESSRA_STATE_RESET)
}

void filoIn(char* Pt) {
    ++is_PP;
    *is_PP = Pt;
}

char* filoOut() {
    is_P = *is_PP;
    if (is_PP != isSrch) --is_PP;
    return is_P;
}

void R1(char* Pt) {
    ++islCt;
    *Pt = '*';
    char* const below = Pt + kGridCols;
    if (dF == 1 && *below != '.') dF = 0;
    if (dF == 0 && *below == '.') {
        filoIn(below);
        dF = 1;
    }
    char* const above = Pt - kGridCols;
    if (uF == 1 && *above != '.') uF = 0;
    if (uF == 0 && *above == '.') {
        filoIn(above);
        uF = 1;
    }
}

namespace {

void Walk(char* seed) {
    dF = uF = 0;
    for (is_P = seed; *is_P == '.'; ++is_P) R1(is_P);
    dF = uF = 0;
    for (is_P = seed - 1; *is_P == '.'; --is_P) R1(is_P);
}

// The scan-line fill over the grid itself: marks counted cells with '*' and
// restores the grid from the snapshot afterwards.
int MarkingIslands() {
    char sentinel = 0;
    for (int r = 0; r < rm; ++r) {
        for (int c = 0; c < cm; ++c) {
            if (find[r][c] != '.') continue;
            islCt = 0;
            isSrch[0] = &sentinel;
            is_PP = isSrch;
            Walk(&find[r][c] + 1);
            for (char* seed = filoOut(); seed != &sentinel; seed = filoOut()) Walk(seed);
            if (islCt % 5 != 0) {
                TransferA(LnG, find);
                return 1;
            }
        }
    }
    TransferA(LnG, find);
    DrawMan(Man, Rf, Cf, Rot, Man);
    return 0;
}

}  // namespace

// The fill over the grid itself; the search's own pass (solver/lean.h) runs
// its test on bit maps and is tested against this one.
int Islands() {
    if (inAuto == 0) return 0;
    if (showF == kCrawl) Show();
    return MarkingIslands();
}

}  // namespace tessra
