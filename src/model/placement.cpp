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

// The snapshot's free cells as a bit map, when the board fits one.
CellBits snapBits = 0;

CellBits Shifted(CellBits bits, int by) {  // bit i of the result is bit i + by
    return by >= 0 ? bits >> by : bits << -by;
}

CellBits Lowest(CellBits bits) { return bits & (~bits + 1); }

int BitIndex(CellBits bit) {
    const auto lo = static_cast<unsigned long long>(bit);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<unsigned long long>(bit >> 64));
}

int HighestIndex(CellBits bits) {
    const auto hi = static_cast<unsigned long long>(bits >> 64);
    return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(static_cast<unsigned long long>(bits));
}

// Free board cells a stamp at `vac` (grid offset) would cover, as the count
// after it would see them.
int Covered(int vac, const int* off) {
    const char* const a = &find[0][0] + vac;
    int n = 0;
    for (int k = 0; k < 5; ++k) n += a[off[k]] == '.' && IsBoardCell(vac + off[k]);
    return n;
}

// The scan of one orientation on the bit map, from (Rf, Cf) where the first
// advance left it. The trials are the free cells in storage order, as the cell
// search takes them; a trial is stamped only where all five cells are free,
// and the scan ends after the first rejected trial from which the advance
// lands on an end row. Leaves everything as the cell-by-cell scan does.
void BitScan(const bool* endRow, const int* off) {
    const int stride = cm + 1;
    const Offset* const shape = kShape[Man - 'a'][Rot - 1];
    int boff[5];
    for (int k = 0; k < 5; ++k) boff[k] = shape[k].dr * stride + shape[k].dc;

    const int start = Rf * stride + Cf;
    const CellBits scanned = snapBits & ~((static_cast<CellBits>(1) << start) - 1);

    // Trials after which the advance lands on an end row: those on the row
    // itself but its last cell, and the last cell of the row before it.
    CellBits ends = 0;
    const CellBits rowBits = (static_cast<CellBits>(1) << (cm - 1)) - 1;
    for (int r = 0; r <= rm; ++r) {
        if (!endRow[r]) continue;
        if (r < rm) ends |= rowBits << (r * stride);
        if (r > 0) ends |= static_cast<CellBits>(1) << ((r - 1) * stride + cm - 1);
    }
    const CellBits last = Lowest(scanned & ends);
    const CellBits range = last ? scanned & ((last << 1) - 1) : scanned;

    CellBits fits = snapBits;
    for (int k = 1; k < 5; ++k) fits &= Shifted(snapBits, boff[k]);
    char* const cell0 = &find[0][0];
    for (CellBits cand = range & fits; cand != 0; cand &= cand - 1) {
        const CellBits bit = Lowest(cand);
        const int at = BitIndex(bit);
        Rf = at / stride;
        Cf = at % stride;
        char* const a = cell0 + Rf * kGridCols + Cf;
        // Only the Crawl speed shows a trial before the island test has
        // judged it; at the other speeds a rejected trial is never written.
        const bool shown = showF == -2;
        if (shown)
            for (int k = 0; k < 5; ++k) a[off[k]] = Man;
        dotTot = snapFree - 5;
        CellBits trial = 0;
        for (int k = 0; k < 5; ++k) trial |= static_cast<CellBits>(1) << (at + boff[k]);
        if (IslandsOf(snapBits & ~trial) == 0) {
            if (!shown)
                for (int k = 0; k < 5; ++k) a[off[k]] = Man;
            trialCt += CountBits(range & ((bit << 1) - 1));
            return;
        }
    }
    trialCt += CountBits(range);
    pastlast = 1;
    if (range == 0) return;

    // The count of the last trial that got past the spine test is the one
    // left in dotTot.
    CellBits counted = range;
    if (Man != 'c') counted &= Shifted(snapBits, boff[1]) & Shifted(snapBits, boff[2]);
    if (counted != 0) {
        const int at = HighestIndex(counted);
        dotTot = snapFree - Covered(at / stride * kGridCols + at % stride, off);
    }
    // Where the advance after the last trial left the scan.
    const int at = HighestIndex(range);
    Rf = at / stride;
    Cf = at % stride + 1;
    if (Cf == cm) {
        ++Rf;
        Cf = 0;
    }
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
        if (CellBitsFit()) {
            snapBits = FreeCellBits();
            snapFree = CountBits(snapBits);
        } else {
            snapFree = CountFree();
        }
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
    // ...and these reach below the board: the scan ends when the advance
    // lands on one of these rows.
    bool endRow[kGridRows + 1] = {};
    if (Rot == 2 && rm >= 2) endRow[rm - 2] = true;
    if (Rot != 4 && Man != 'b' && ((Man < 'm' && Rot == 1) || (Man > 'l' && Rot == 3))) endRow[rm - 1] = true;
    endRow[rm] = true;
    const bool bits = searching && CellBitsFit();
    for (;;) {
        ++Cf;
        if (Cf == cm) {
            ++Rf;
            Cf = 0;
        }
        if (Rf >= 0 && Rf <= rm && endRow[Rf]) {
            pastlast = 1;
            return;
        }
        if (bits && Rf >= 0 && Rf < rm) {
            BitScan(endRow, off);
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
