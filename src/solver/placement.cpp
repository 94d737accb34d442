// SPDX-License-Identifier: GPL-3.0-or-later
// The placement test. Fit is decided by counting: the free cells are a
// multiple of 5 before a trial, and only a stamp that lands wholly on free
// cells keeps them so.
#include "solver/placement.h"

#include "model/grid.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "solver/islands.h"

namespace tessra {

// The trial counter with their start values, listed once for the definitions and
// ResetPlacementState.
#define TESSRA_PLACEMENT_STATE(X) \
    X(std::int64_t, trialCt, 0)
TESSRA_PLACEMENT_STATE(TESSRA_STATE_DEFINE)

void ResetPlacementState() {
    TESSRA_PLACEMENT_STATE(TESSRA_STATE_RESET)
}

int OLapChk() {
    dotTot = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c)
            if (find[r][c] == '.') ++dotTot;
    // The two-player game and the pre-search check count a board the player
    // built; that board must stay as it is.
    if (dotTot % 5 != 0 && zF != kTwoPlayerTurnMode) TransferA(LnG, find);
    return dotTot % 5;
}

// Cell by cell, as the search was first written: the search itself takes the
// lean pass (solver/lean.h), which is tested against this.
void Validfy(char man, int R, int C) {
    Man = man;
    Rf = R;
    Cf = C;
    if (pastlast == 0) TransferA(find, LnG);
    pastlast = 0;

    // Anchors in these rows cannot fit: the shape reaches above them.
    if (Rf < 2 && Rot == 4) ++Rf;
    if (Rf == 0 && Rot == 3 && Man < 'm') ++Rf;
    if (Rf == 0 && Rot == 1 && Man > 'l') ++Rf;

    const char* const cell0 = &find[0][0];
    const int last = (rm - 1) * kGridCols + cm;
    for (;;) {
        ++Cf;
        if (Cf == cm) {
            ++Rf;
            Cf = 0;
        }
        // ...and these reach below the board: the scan ends when the advance
        // lands on one of these rows.
        if ((Rf == rm - 2 && Rot == 2) ||
            (Rf == rm - 1 && Rot != 4 && Man != 'b' && ((Man < 'm' && Rot == 1) || (Man > 'l' && Rot == 3))) ||
            Rf >= rm) {
            pastlast = 1;
            return;
        }

        int vac = Rf * kGridCols + Cf;
        while (vac <= last && cell0[vac] != '.') {
            if (cell0[vac] == '-')
                vac = (vac / kGridCols + 1) * kGridCols;
            else
                ++vac;
        }
        if (vac > last) {
            pastlast = 1;
            return;
        }
        Rf = vac / kGridCols;
        Cf = vac % kGridCols;

        ++trialCt;
        if (DrawMan(Man, Rf, Cf, Rot, Man) != 0) continue;  // a spine cell is taken
        if (OLapChk() != 0) continue;                     // restored already
        if (Islands() != 0) continue;                     // likewise
        return;
    }
}

}  // namespace tessra
