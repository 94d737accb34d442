// The placement test. Fit is decided by counting: the free cells are a
// multiple of 5 before a trial, and only a stamp that lands wholly on free
// cells keeps them so.
#include "model/placement.h"

#include "model/grid.h"
#include "model/pieces.h"
#include "shell/settings.h"
#include "solver/islands.h"

namespace tessra {

std::int64_t trialCt = 0;

namespace {

// Free board cells in the snapshot. During the search the grid is the
// snapshot whenever a trial starts, so a trial's count is this less the free
// board cells it covers.
int snapFree = 0;

int CountFree() {
    int n = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c)
            if (find[r][c] == '.') ++n;
    return n;
}

bool IsBoardCell(int offset) {
    return offset >= 0 && offset < rm * kGridCols && offset % kGridCols < cm;
}

}  // namespace

int OLapChk() {
    dotTot = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c)
            if (find[r][c] == '.') ++dotTot;
    // The two-player game and the pre-search check count a board the player
    // built; that board must stay as it is.
    if (dotTot % 5 != 0 && zF != 3) TransferA(LnG, find);
    return dotTot % 5;
}

void Validfy(char man, int R, int C) {
    Man = man;
    Rf = R;
    Cf = C;
    if (pastlast == 0) {
        TransferA(find, LnG);
        snapFree = CountFree();
    }
    pastlast = 0;

    // Anchors in these rows cannot fit: the shape reaches above them.
    if (Rf < 2 && Rot == 4) ++Rf;
    if (Rf == 0 && Rot == 3 && Man < 'm') ++Rf;
    if (Rf == 0 && Rot == 1 && Man > 'l') ++Rf;

    char* const cell0 = &find[0][0];
    const bool searching = inAuto == 1;
    const bool spine = Man != 'c';
    const Offset* const shape = kShape[Man - 'a'][Rot - 1];
    int off[5];
    for (int k = 0; k < 5; ++k) off[k] = shape[k].dr * kGridCols + shape[k].dc;
    for (;;) {
        ++Cf;
        if (Cf == cm) {
            ++Rf;
            Cf = 0;
        }
        // ...and these reach below the board.
        if ((Rf == rm - 2 && Rot == 2) ||
            (Rf == rm - 1 && Rot != 4 && Man != 'b' &&
             ((Man < 'm' && Rot == 1) || (Man > 'l' && Rot == 3))) ||
            Rf == rm) {
            pastlast = 1;
            return;
        }

        int vac = Rf * 21 + Cf;
        const int last = (rm - 1) * 21 + cm;
        while (vac <= last && cell0[vac] != '.') {
            if (cell0[vac] == '-')
                vac = (vac / 21 + 1) * 21;
            else
                ++vac;
        }
        if (vac > last) {
            pastlast = 1;
            return;
        }
        Rf = vac / 21;
        Cf = vac % 21;

        ++trialCt;
        if (!searching) {
            DrawMan(Man, Rf, Cf, Rot, Man);
            if (OLapChk() != 0) continue;
            return;
        }

        // The search's trial, without the stamp-count-restore round trip: the
        // count keeps a multiple of 5 only if all five cells were free, and a
        // rejected stamp would be undone at once, so it is never written.
        char* const a = cell0 + vac;
        if (spine && (a[off[1]] != '.' || a[off[2]] != '.')) continue;
        if (a[off[1]] != '.' || a[off[2]] != '.' || a[off[3]] != '.' || a[off[4]] != '.') {
            int covered = 0;
            for (int k = 0; k < 5; ++k) covered += a[off[k]] == '.' && IsBoardCell(vac + off[k]);
            dotTot = snapFree - covered;
            continue;
        }
        for (int k = 0; k < 5; ++k) a[off[k]] = Man;
        dotTot = snapFree - 5;
        if (Islands() != 0) continue;
        return;
    }
}

}  // namespace tessra
