// The placement test. Fit is decided by counting: the free cells are a
// multiple of 5 before a trial, and only a stamp that lands wholly on free
// cells keeps them so.
#include "model/placement.h"

#include <algorithm>

#include "model/grid.h"
#include "model/paint.h"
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

// The search scans on the packed bit map of the free cells (islands.h), in
// one 64-bit word where the board has at most 64 cells.
bool PackedFits() { return rm * cm <= 128 && cm < 32; }
bool Packed64() { return rm * cm <= 64; }

template <class Bits>
Bits Lowest(Bits bits) {
    return bits & (~bits + 1);
}

int BitIndex(unsigned long long bit) { return __builtin_ctzll(bit); }
int BitIndex(CellBits bit) {
    const auto lo = static_cast<unsigned long long>(bit);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<unsigned long long>(bit >> 64));
}

int HighestIndex(unsigned long long bits) { return 63 - __builtin_clzll(bits); }
int HighestIndex(CellBits bits) {
    const auto hi = static_cast<unsigned long long>(bits >> 64);
    return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(static_cast<unsigned long long>(bits));
}

// The snapshot as the scan sees it: its free cells and their areas.
template <class Bits>
struct PackedSnap {
    const SnapAreas<Bits>* areas = nullptr;
    int depth = 0, rm = 0, cm = 0;
};
template <class Bits>
PackedSnap<Bits> packedSnap;

template <class Bits>
void TakePacked() {
    PackedSnap<Bits>& s = packedSnap<Bits>;
    s.depth = progCt / 3;
    s.rm = rm;
    s.cm = cm;
    s.areas = &AreasOf(PackedFreeCells<Bits>(), s.depth);
    snapFree = s.areas->count;
}

// What the scan needs of one orientation on the current board; it depends
// on nothing else, so it is worked out once.
template <class Bits>
struct OrientBits {
    bool built = false;
    int off[5];    // grid offsets of the five cells from the anchor
    int boff[5];   // bit offsets of the five cells from the anchor
    int right[5], left[5];  // the same as shifts without a branch
    Bits anchors;  // anchors with all five cells on the board
    Bits spine;    // anchors with both spine cells on the board
    Bits ends;     // trials after which the advance lands on an end row
    Bits shape;    // the five cells, from the lowest one
    int low;       // offset of the lowest cell
};

template <class Bits>
const OrientBits<Bits>& Orient(const bool* endRow) {
    static OrientBits<Bits> table[kLetters][4];
    static int forRm = 0, forCm = 0;
    if (forRm != rm || forCm != cm) {
        for (auto& man : table)
            for (auto& o : man) o.built = false;
        forRm = rm;
        forCm = cm;
    }
    OrientBits<Bits>& o = table[Man - 'a'][Rot - 1];
    if (o.built) return o;
    const Offset* const shape = kShape[Man - 'a'][Rot - 1];
    const Bits one = 1;
    o.low = 0;
    for (int k = 0; k < 5; ++k) {
        o.off[k] = shape[k].dr * kGridCols + shape[k].dc;
        o.boff[k] = shape[k].dr * cm + shape[k].dc;
        // A shape taller than the board fits nowhere (no anchors below);
        // its shifts are only kept inside the word.
        const int width = 8 * sizeof(Bits) - 1;
        o.right[k] = o.boff[k] > 0 ? std::min(o.boff[k], width) : 0;
        o.left[k] = o.boff[k] < 0 ? std::min(-o.boff[k], width) : 0;
        if (o.boff[k] < o.low) o.low = o.boff[k];
    }
    o.shape = 0;
    for (int k = 0; k < 5; ++k)
        if (o.boff[k] - o.low < static_cast<int>(8 * sizeof(Bits))) o.shape |= one << (o.boff[k] - o.low);
    o.anchors = o.spine = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) {
            bool in[5];
            for (int k = 0; k < 5; ++k) {
                const int rr = r + shape[k].dr, cc = c + shape[k].dc;
                in[k] = rr >= 0 && rr < rm && cc >= 0 && cc < cm;
            }
            if (in[1] && in[2]) o.spine |= one << (r * cm + c);
            if (in[1] && in[2] && in[3] && in[4]) o.anchors |= one << (r * cm + c);
        }
    // Trials on an end row but its last cell, and the last cell of the row
    // before it.
    o.ends = 0;
    const Bits rowBits = (one << (cm - 1)) - 1;
    for (int r = 0; r <= rm; ++r) {
        if (!endRow[r]) continue;
        if (r < rm) o.ends |= rowBits << (r * cm);
        if (r > 0) o.ends |= one << ((r - 1) * cm + cm - 1);
    }
    o.built = true;
    return o;
}

// Free board cells a stamp at bit `at` would cover, as the count after it
// would see them: the grid is the snapshot here.
template <class Bits>
int Covered(Bits free, int at, const OrientBits<Bits>& o, const PackedBoard<Bits>& b) {
    if (((o.anchors >> at) & 1) != 0) return CountBits(free & (o.shape << (at + o.low)));
    const Offset* const shape = kShape[Man - 'a'][Rot - 1];
    int n = 0;
    for (int k = 0; k < 5; ++k) {
        const int r = b.rowOf[at] + shape[k].dr, c = b.colOf[at] + shape[k].dc;
        if (static_cast<unsigned>(r) < static_cast<unsigned>(rm) && static_cast<unsigned>(c) < static_cast<unsigned>(cm))
            n += static_cast<int>((free >> (r * cm + c)) & 1);
    }
    return n;
}

// The scan of one orientation on the bit map, from (Rf, Cf) where the first
// advance left it. The trials are the free cells in storage order, as the cell
// search takes them; a trial is stamped only where all five cells are free,
// and the scan ends after the first rejected trial from which the advance
// lands on an end row. Leaves everything as the cell-by-cell scan does.
template <class Bits>
void BitScan(const bool* endRow) {
    const PackedSnap<Bits>& snap = packedSnap<Bits>;
    // A snapshot left by a scan on another board, or never taken in this
    // form: the grid is the snapshot still.
    if (snap.areas == nullptr || snap.rm != rm || snap.cm != cm) TakePacked<Bits>();
    const SnapAreas<Bits>& areas = *snap.areas;
    const Bits free = areas.free;
    const OrientBits<Bits>& o = Orient<Bits>(endRow);
    const PackedBoard<Bits>& b = Packed<Bits>();
    const Bits one = 1;

    const int start = Rf * cm + Cf;
    const Bits scanned = free & ~((one << start) - 1);
    const Bits last = Lowest(scanned & o.ends);
    const Bits range = last ? scanned & ((last << 1) - 1) : scanned;

    Bits fits = free & o.anchors;
    for (int k = 1; k < 5; ++k) fits &= (free >> o.right[k]) << o.left[k];
    const int* const off = o.off;
    char* const cell0 = &find[0][0];
    // Only the Crawl speed shows a trial before the island test has judged
    // it; at the other speeds a rejected trial is never written.
    const bool shown = showF == -2;
    for (Bits cand = range & fits; cand != 0; cand &= cand - 1) {
        const Bits bit = Lowest(cand);
        const int at = BitIndex(bit);
        Rf = b.rowOf[at];
        Cf = b.colOf[at];
        char* const a = cell0 + Rf * kGridCols + Cf;
        dotTot = snapFree - 5;
        if (shown) {
            for (int k = 0; k < 5; ++k) a[off[k]] = Man;
            Show();
        }
        if (TrialIslands(areas, o.shape << (at + o.low), snap.depth, b) == 0) {
            if (!shown)
                for (int k = 0; k < 5; ++k) a[off[k]] = Man;
            trialCt += CountBits(range & ((bit << 1) - 1));
            return;
        }
        if (shown)
            for (int k = 0; k < 5; ++k) a[off[k]] = '.';
    }
    trialCt += CountBits(range);
    pastlast = 1;
    if (range == 0) return;

    // The count of the last trial that got past the spine test is the one
    // left in dotTot.
    Bits counted = range;
    if (Man != 'c') counted &= ((free >> o.right[1]) << o.left[1]) & ((free >> o.right[2]) << o.left[2]) & o.spine;
    if (counted != 0) dotTot = snapFree - Covered(free, HighestIndex(counted), o, b);
    // Where the advance after the last trial left the scan.
    const int at = HighestIndex(range);
    Rf = b.rowOf[at];
    Cf = b.colOf[at] + 1;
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
    const bool packed = PackedFits(), packed64 = Packed64();
    if (pastlast == 0) {
        TransferA(find, LnG);
        if (!packed)
            snapFree = CountFree();
        else if (packed64)
            TakePacked<unsigned long long>();
        else
            TakePacked<CellBits>();
    }
    pastlast = 0;

    // Anchors in these rows cannot fit: the shape reaches above them.
    if (Rf < 2 && Rot == 4) ++Rf;
    if (Rf == 0 && Rot == 3 && Man < 'm') ++Rf;
    if (Rf == 0 && Rot == 1 && Man > 'l') ++Rf;

    char* const cell0 = &find[0][0];
    const bool searching = inAuto == 1;
    const bool spine = Man != 'c';
    // ...and these reach below the board: the scan ends when the advance
    // lands on one of these rows.
    bool endRow[kGridRows + 1] = {};
    if (Rot == 2 && rm >= 2) endRow[rm - 2] = true;
    if (Rot != 4 && Man != 'b' && ((Man < 'm' && Rot == 1) || (Man > 'l' && Rot == 3))) endRow[rm - 1] = true;
    endRow[rm] = true;
    const bool bits = searching && packed;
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
            if (packed64)
                BitScan<unsigned long long>(endRow);
            else
                BitScan<CellBits>(endRow);
            return;
        }

        const Offset* const shape = kShape[Man - 'a'][Rot - 1];
        int off[5];
        for (int k = 0; k < 5; ++k) off[k] = shape[k].dr * kGridCols + shape[k].dc;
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
