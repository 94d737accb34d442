// SPDX-License-Identifier: GPL-3.0-or-later
// The search's pass on bit maps. Each depth keeps its free cells and what is
// left of the scan of its piece's orientation, so taking a piece back goes on
// with the next fitting anchor without scanning again. The grid, the stack
// and the piece states are written as the reference pass writes them; the
// scalars it leaves (Man, Rot, Rf, Cf, pastlast, dotTot) are worked out only
// where someone can look at them.
#include "solver/lean.h"

#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "solver/placement.h"
#include "solver/search.h"

namespace tessra {

bool leanSearch = true;

namespace {

using Wide = unsigned __int128;  // boards of 65 to 128 cells

constexpr int kMaxCells = 128;

// Built with the bit-count and bit-scan instructions where the compiler knows
// them; the pass runs only where the processor has them (LeanTakes).
inline int CountBits(unsigned long long x) { return __builtin_popcountll(x); }
inline int CountBits(Wide x) {
    return CountBits(static_cast<unsigned long long>(x)) + CountBits(static_cast<unsigned long long>(x >> 64));
}
inline int BitIndex(unsigned long long bit) { return __builtin_ctzll(bit); }
inline int BitIndex(Wide bit) {
    const auto lo = static_cast<unsigned long long>(bit);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<unsigned long long>(bit >> 64));
}
inline int HighestIndex(unsigned long long bits) { return 63 - __builtin_clzll(bits); }
inline int HighestIndex(Wide bits) {
    const auto hi = static_cast<unsigned long long>(bits >> 64);
    return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(static_cast<unsigned long long>(bits));
}
template <class Bits>
inline Bits Lowest(Bits bits) {
    return bits & (~bits + 1);
}

// One bit per board cell at r * cm + c.
template <class Bits>
struct BitBoard {
    int rm = 0, cm = 0;
    Bits firstCol = 0, lastCol = 0;
    signed char rowOf[kMaxCells], colOf[kMaxCells];
    signed char nextRow[kMaxCells], nextCol[kMaxCells];  // the scan's advance from a cell
    short gridOff[kMaxCells];
    unsigned char posByte[kMaxCells];
};

// One orientation of one letter on the current board.
template <class Bits>
struct Form {
    char man;
    int rot;
    bool flips;               // where the flip step may turn the piece over
    bool exhausted;           // where the piece has had all its orientations
    const Form* mirror;       // Rot 1 of the mirror image
    int off[5];               // grid offsets of the cells from the anchor
    signed char dr[5], dc[5];
    int right[5], left[5];    // bit offsets as shifts without a branch
    int up[4], lift;          // the other cells above the lowest; the anchor above it
    Bits anchors;             // anchors with all five cells on the board
    Bits spine;               // anchors with both spine cells on the board
    Bits wraps;               // anchors whose spine cells the grid's flat rows put elsewhere
    Bits ends;                // trials after which the advance lands on an end row
    Bits shape;               // the five cells, from the lowest one
    Bits rim[kMaxCells];      // the cells around a trial at each anchor (past the last row: never free)
    Bits cover[kMaxCells];    // the board cells a stamp at each cell lands on in the grid
    int low;                  // bit offset of the lowest cell
    unsigned endRows;         // rows on which the advance ends the scan
    Bits freshFrom;           // a scan from the top-left: the cells it may try,
    bool freshDone;           // or none at all,
    signed char freshR, freshC;  // and where its first advance leaves it
};

// One depth of the stack: the board before its piece, and its piece's scan.
template <class Bits>
struct Level {
    Bits free;      // free cells with the pieces below in place
    Bits range;     // trial cells of the scan not yet counted
    Bits cand;      // of them, the anchors where all five cells are free
    const Form<Bits>* form;
    char* status;
    int at;                // anchor of the piece placed here
    int count;             // free cells
    int startR, startC;    // where the scan stands before its next trial
    bool clean;            // every closed area a multiple of 5
};

template <class Bits>
BitBoard<Bits> board;
template <class Bits>
Form<Bits> forms[kLetters][4];
template <class Bits>
Level<Bits> levels[13];

template <class Bits>
inline Bits AreaFrom(Bits seed, Bits rest, const BitBoard<Bits>& b, Bits goal) {
    // Each round a step in all four directions and, side by side with them,
    // along each row to the end of its free stretch in one carry; the carry
    // stops short of the last column so that it cannot run on into the next
    // row, and the next step fills it in. Taking the carry from the area as
    // it was keeps each round short.
    const int s = b.cm;
    const Bits notLast = rest & ~b.lastCol;
    const Bits notFirst = rest & ~b.firstCol;
    Bits area = seed;
    for (;;) {
        const Bits grown = area | ((area << 1) & notFirst) | ((area >> 1) & notLast) |
                           (((area << s) | (area >> s)) & rest) | (((notLast + (area & notLast)) ^ notLast) & notLast);
        if ((grown == area) | ((grown & goal) == goal)) return grown;
        area = grown;
    }
}

template <class Bits>
inline Bits Around(Bits cells, Bits rest, const BitBoard<Bits>& b) {
    return (((cells << 1) & ~b.firstCol) | ((cells >> 1) & ~b.lastCol) | (cells << b.cm) | (cells >> b.cm)) & rest;
}

template <class Bits>
bool Clean(Bits free, const BitBoard<Bits>& b) {
    for (Bits rest = free; rest != 0;) {
        const Bits area = AreaFrom(Lowest(rest), rest, b, rest);
        if (CountBits(area) % 5 != 0) return false;
        rest &= ~area;
    }
    return true;
}

// The island test of a trial on a clean board, `rim` the cells around it.
// Most trials that fail leave a cell with no free neighbour or two cells
// that are each other's only one, which a clean board cannot have: bit
// shifts find those without a fill. Otherwise only the area the trial lies
// in changes, and each part the trial leaves of it touches the trial: the
// fills start from its free neighbours. One that reaches all of them holds
// the rest of the area, a multiple of 5 less the parts before it.
template <class Bits>
inline bool NoIsland(Bits rest, Bits rim, const BitBoard<Bits>& b) {
    const Bits l = (rest << 1) & ~b.firstCol, r = (rest >> 1) & ~b.lastCol, u = rest << b.cm, d = rest >> b.cm;
    const Bits any = l | r | u | d;
    const Bits one = rest & any & ~((l & r) | (u & d) | ((l | r) & (u | d)));
    if (((rest & ~any) | (one & (one >> 1) & ~b.lastCol) | (one & (one >> b.cm))) != 0) return false;
    for (Bits ends = rim & rest; (ends & (ends - 1)) != 0;) {
        const Bits part = AreaFrom(Lowest(ends), rest, b, ends);
        if ((part & ends) == ends) break;
        if (CountBits(part) % 5 != 0) return false;
        ends &= ~part;
    }
    return true;
}

bool EndRow(char man, int rot, int r) {
    if (r == rm) return true;
    if (rot == 2 && r == rm - 2) return true;
    return r == rm - 1 && rot != 4 && man != 'b' && ((man < 'm' && rot == 1) || (man > 'l' && rot == 3));
}

// The start-row shortcuts and the first advance of a scan from (R, C).
inline void FirstAdvance(char man, int rot, int R, int C, int* r, int* c) {
    if (R < 2 && rot == 4) ++R;
    if (R == 0 && rot == 3 && man < 'm') ++R;
    if (R == 0 && rot == 1 && man > 'l') ++R;
    if (++C == cm) {
        ++R;
        C = 0;
    }
    *r = R;
    *c = C;
}

// The board cell (as a bit) that a cell of a stamp at (r, c) lands on in the
// grid's storage, or -1 for a frame or guard cell.
inline int FlatCell(int r, int c, Offset o) {
    const int flat = (r + o.dr) * kGridCols + c + o.dc;
    if (flat < 0) return -1;
    const int rr = flat / kGridCols, cc = flat % kGridCols;
    return rr < rm && cc < cm ? rr * cm + cc : -1;
}

template <class Bits>
void BuildTables() {
    BitBoard<Bits>& b = board<Bits>;
    const Bits one = 1;
    b.rm = rm;
    b.cm = cm;
    b.firstCol = b.lastCol = 0;
    for (int r = 0; r < rm; ++r) {
        b.firstCol |= one << (r * cm);
        b.lastCol |= one << (r * cm + cm - 1);
    }
    for (int k = 0; k < kMaxCells; ++k) {
        const int r = k / cm, c = k % cm;
        b.rowOf[k] = static_cast<signed char>(r);
        b.colOf[k] = static_cast<signed char>(c);
        b.nextRow[k] = static_cast<signed char>(c + 1 == cm ? r + 1 : r);
        b.nextCol[k] = static_cast<signed char>(c + 1 == cm ? 0 : c + 1);
        b.gridOff[k] = static_cast<short>(r * kGridCols + c);
        b.posByte[k] = static_cast<unsigned char>(r * (cm + 1) + c + 30);
    }
    const int width = 8 * sizeof(Bits) - 1;
    for (int letter = 0; letter < kLetters; ++letter)
        for (int rot = 1; rot <= 4; ++rot) {
            Form<Bits>& f = forms<Bits>[letter][rot - 1];
            const Offset* const shape = kShape[letter][rot - 1];
            f.man = static_cast<char>('a' + letter);
            f.rot = rot;
            f.low = 0;
            int boff[5];
            for (int k = 0; k < 5; ++k) {
                f.dr[k] = shape[k].dr;
                f.dc[k] = shape[k].dc;
                f.off[k] = shape[k].dr * kGridCols + shape[k].dc;
                boff[k] = shape[k].dr * cm + shape[k].dc;
                // A shape taller than the board has no anchors; its shifts
                // only have to stay inside the word.
                f.right[k] = boff[k] > 0 ? (boff[k] < width ? boff[k] : width) : 0;
                f.left[k] = boff[k] < 0 ? (-boff[k] < width ? -boff[k] : width) : 0;
                if (boff[k] < f.low) f.low = boff[k];
            }
            f.shape = 0;
            for (int k = 0, j = 0; k < 5; ++k) {
                const int above = boff[k] - f.low;
                if (above <= width) f.shape |= one << above;
                if (above != 0 && j < 4) f.up[j++] = above < width ? above : width;
                if (k == 4)
                    while (j < 4) f.up[j++] = 0;
            }
            f.lift = -f.low < width ? -f.low : width;
            char m = f.man, st = 'b';
            int rr = rot;
            FlipStep(m, rr, st, 'b');
            f.flips = st == 'w';
            f.exhausted = Exhausted(f.man, rot);
            f.mirror = letter < 12 ? &forms<Bits>[letter + 12][0] : nullptr;
            f.anchors = f.spine = f.wraps = 0;
            for (int r = 0; r < rm; ++r)
                for (int c = 0; c < cm; ++c) {
                    bool in[5];
                    for (int k = 0; k < 5; ++k) {
                        const int rr = r + shape[k].dr, cc = c + shape[k].dc;
                        in[k] = rr >= 0 && rr < rm && cc >= 0 && cc < cm;
                    }
                    if (in[1] && in[2]) f.spine |= one << (r * cm + c);
                    // On a board as wide as the grid, a cell past the end of
                    // a row is a cell of the next one in storage.
                    for (int k = 1; k <= 2; ++k)
                        if (!in[k] && FlatCell(r, c, shape[k]) >= 0) f.wraps |= one << (r * cm + c);
                    if (in[1] && in[2] && in[3] && in[4]) f.anchors |= one << (r * cm + c);
                }
            for (int k = 0; k < kMaxCells; ++k) {
                f.rim[k] = f.cover[k] = 0;
                if (k >= rm * cm) continue;
                for (int j = 0; j < 5; ++j) {
                    const int cell = FlatCell(k / cm, k % cm, shape[j]);
                    if (cell >= 0) f.cover[k] |= one << cell;
                }
            }
            for (Bits rest = f.anchors; rest != 0; rest &= rest - 1) {
                const int at = BitIndex(rest);
                const Bits trial = f.shape << (at + f.low);
                f.rim[at] = Around(trial, ~trial, b);
            }
            // Trials on an end row but its last cell, and the last cell of
            // the row before one.
            f.endRows = 0;
            f.ends = 0;
            const Bits rowBits = (one << (cm - 1)) - 1;
            for (int r = 0; r <= rm; ++r) {
                if (!EndRow(f.man, rot, r)) continue;
                f.endRows |= 1u << r;
                if (r < rm) f.ends |= rowBits << (r * cm);
                if (r > 0) f.ends |= one << ((r - 1) * cm + cm - 1);
            }
            int r0, c0;
            FirstAdvance(f.man, rot, 0, -1, &r0, &c0);
            f.freshR = static_cast<signed char>(r0);
            f.freshC = static_cast<signed char>(c0);
            f.freshDone = r0 >= rm || ((f.endRows >> r0) & 1) != 0;
            f.freshFrom = f.freshDone ? 0 : ~((one << (r0 * cm + c0)) - 1);
        }
}

template <class Bits>
const BitBoard<Bits>& Tables() {
    if (board<Bits>.rm != rm || board<Bits>.cm != cm) BuildTables<Bits>();
    return board<Bits>;
}

template <class Bits>
Bits GridFree() {
    Bits bits = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c)
            if (find[r][c] == '.') bits |= static_cast<Bits>(1) << (r * cm + c);
    return bits;
}

// The fitting anchors among `range`: where all five cells are free, found
// from the lowest cell up so that every shift goes one way.
template <class Bits>
inline Bits Fits(Bits free, Bits range, const Form<Bits>& f) {
    const Bits lowest = free & (free >> f.up[0]) & (free >> f.up[1]) & (free >> f.up[2]) & (free >> f.up[3]);
    return range & (lowest << f.lift) & f.anchors;
}

// The trials of a scan that may try `scanned`: up to the first one after
// which the advance lands on an end row.
template <class Bits>
inline void Trials(Level<Bits>& L, const Form<Bits>& f, Bits scanned) {
    // With no such trial the mask is all ones.
    L.range = scanned & ((Lowest(scanned & f.ends) << 1) - 1);
    L.cand = Fits(L.free, L.range, f);
}

// Sets up the scan of form f on level L from (r, c), where the first
// advance left it: the trials are the free cells from there in storage
// order.
template <class Bits>
inline void Scan(Level<Bits>& L, const Form<Bits>& f, int r, int c) {
    L.form = &f;
    L.startR = r;
    L.startC = c;
    if (r >= rm || ((f.endRows >> r) & 1) != 0) {
        L.range = L.cand = 0;
        return;
    }
    Trials(L, f, L.free & ~((static_cast<Bits>(1) << (r * cm + c)) - 1));
}

// The same from the top-left cell.
template <class Bits>
inline void ScanFresh(Level<Bits>& L, const Form<Bits>& f) {
    L.form = &f;
    L.startR = f.freshR;
    L.startC = f.freshC;
    Trials(L, f, L.free & f.freshFrom);
}

// Free board cells a stamp of f at bit `at` covers, as the count sees them.
template <class Bits>
inline int Covered(Bits free, int at, const Form<Bits>& f) {
    return CountBits(free & f.cover[at]);
}

// The trials of `range` whose spine cells are free board cells where the
// grid's flat rows put them where they belong.
template <class Bits>
inline Bits StraightSpine(Bits free, Bits range, const Form<Bits>& f) {
    return range & ((free >> f.right[1]) << f.left[1]) & ((free >> f.right[2]) << f.left[2]) & f.spine;
}

// The trials of `range` that get past the spine test.
template <class Bits>
Bits PastSpine(Bits free, Bits range, const Form<Bits>& f, const BitBoard<Bits>& b) {
    if (f.man == 'c') return range;
    Bits past = StraightSpine(free, range, f);
    for (Bits odd = range & f.wraps; odd != 0; odd &= odd - 1) {
        const int at = BitIndex(odd);
        const Offset* const shape = kShape[f.man - 'a'][f.rot - 1];
        const int one = FlatCell(b.rowOf[at], b.colOf[at], shape[1]);
        const int two = FlatCell(b.rowOf[at], b.colOf[at], shape[2]);
        if (one >= 0 && two >= 0 && ((free >> one) & (free >> two) & 1) != 0) past |= Lowest(odd);
    }
    return past;
}

// Whether any trial of `range` gets past the spine test.
template <class Bits>
inline bool AnyPastSpine(Bits free, Bits range, const Form<Bits>& f, const BitBoard<Bits>& b) {
    if ((range & f.wraps) != 0 || f.man == 'c') return PastSpine(free, range, f, b) != 0;
    return StraightSpine(free, range, f) != 0;
}

inline int StatusIndex(const char* status) { return static_cast<int>(status - nxManA); }

// kTrials: the pass draws the board as the scan goes (Crawl and Half). The
// speed holds for a whole pass, since a key stops it, and the passes for the
// faster speeds carry no redraw in their scan loops: that keeps them lean
// where the redraw can suspend the whole program (the web page).
//
// One pass, its steps as methods over the state they share. Every step is
// inlined into RunPass, so that no call takes the pass's address and its
// fields stay in registers as locals would: a step left out of line cost a
// tenth more instructions.
template <class Bits, bool kTrials>
class LeanRun {
public:
    __attribute__((always_inline)) explicit LeanRun(int& stop) : tF(stop) {
        lv[depth].free = GridFree<Bits>();
        lv[depth].count = CountBits(lv[depth].free);
        lv[depth].clean = Clean(lv[depth].free, b);
        for (int i = 0; i < 12; ++i) pool |= static_cast<unsigned>(static_cast<unsigned char>(nxManA[i]) <= 'b') << i;
    }

    __attribute__((always_inline)) void Go() {
        for (;;) {
            if (Forward() == 0) break;
            DeadEnd();
            const bool replaced = TakeBack();
            Sync();
            if (RoundEnds(replaced, tF)) break;
        }
        Sync();
    }

private:
    int& tF;
    const BitBoard<Bits>& b = Tables<Bits>();
    Level<Bits>* const lv = levels<Bits>;
    char* const cell0 = &find[0][0];

    int depth = progCt / 3;
    int built = depth;  // levels below were placed before this pass: built when taken back
    unsigned pool = 0;  // pieces NextMan would take

    // What the reference leaves in the scalars. Where its last failed scan
    // stopped, and the count of its last trial, wait until someone looks.
    char man = Man;
    int rot = Rot, rf = Rf, cf = Cf, last = pastlast, dot = dotTot;
    char* np = nxMan_P;
    bool stopWaits = false, dotWaits = false;
    Bits stopRange = 0, dotFree = 0, dotRange = 0;
    int dotCount = 0;
    const Form<Bits>* dotForm = nullptr;

    __attribute__((always_inline)) void SetStatus(char* status, char s) {
        *status = s;
        const int i = StatusIndex(status);
        if (i < 12) pool = (pool & ~(1u << i)) | (static_cast<unsigned>(static_cast<unsigned char>(s) <= 'b') << i);
    }

    __attribute__((always_inline)) void Place(int r, int c) {
        rf = r;
        cf = c;
        stopWaits = false;
    }

    // The scalars as the reference has them, for whoever looks next.
    __attribute__((always_inline)) void Sync() {
        if (stopWaits) {
            const int h = HighestIndex(stopRange);
            Place(b.nextRow[h], b.nextCol[h]);
        }
        if (dotWaits) {
            const Bits counted = PastSpine(dotFree, dotRange, *dotForm, b);
            dot = dotCount - Covered(dotFree, HighestIndex(counted), *dotForm);
            dotWaits = false;
        }
        Man = man;
        Rot = rot;
        Rf = rf;
        Cf = cf;
        pastlast = last;
        dotTot = dot;
        nxMan_P = np;
    }

    __attribute__((always_inline)) void Stamp(const Form<Bits>& f, int at, char code) {
        char* const a = cell0 + b.gridOff[at];
        for (int k = 0; k < 5; ++k) a[f.off[k]] = code;
    }

    __attribute__((always_inline)) void Use(Level<Bits>& L, const Form<Bits>& f) {
        L.form = &f;
        man = f.man;
        rot = f.rot;
    }

    // The next fitting anchor of level d's scan: stamps it and readies the
    // level above, or counts the rest of the scan as the reference ends it.
    __attribute__((always_inline)) bool Fit(int d) {
        Level<Bits>& L = lv[d];
        const Form<Bits>& f = *L.form;
        Bits cand = L.cand;
        const bool tried = cand != 0;
        // Only the slowest speed shows a trial before it is judged.
        const bool shown = kTrials && showF == kCrawl;
        while (cand != 0) {
            const Bits bit = Lowest(cand);
            cand ^= bit;
            const int at = BitIndex(bit);
            const Bits trial = f.shape << (at + f.low);
            const Bits rest = L.free & ~trial;
            if (shown) ShowTrial(L, f, at, bit);
            if (L.clean && NoIsland(rest, f.rim[at], b)) {
                if (!shown) Stamp(f, at, man);
                L.cand = cand;
                const Bits upTo = (bit << 1) - 1;
                trialCt += CountBits(L.range & upTo);
                L.range &= ~upTo;
                L.at = at;
                L.startR = b.nextRow[at];
                L.startC = b.nextCol[at];
                Level<Bits>& N = lv[d + 1];
                N.free = rest;
                N.count = L.count - 5;
                N.clean = true;
                Place(b.rowOf[at], b.colOf[at]);
                last = 0;
                dot = N.count;
                dotWaits = false;
                return true;
            }
            if (shown) Stamp(f, at, '.');
        }
        L.cand = 0;
        last = 1;
        const Bits range = L.range;
        if (range == 0) {
            Place(L.startR, L.startC);
            return false;
        }
        trialCt += CountBits(range);
        L.range = 0;
        stopWaits = true;
        stopRange = range;
        // The count left is that of the last trial past the spine test; a
        // trial was judged, so there is one.
        if (!tried && !AnyPastSpine(L.free, range, f, b)) return false;
        dotWaits = true;
        dotFree = L.free;
        dotRange = range;
        dotForm = &f;
        dotCount = L.count;
        return false;
    }

    // Crawl: the trial at `at` drawn before it is judged.
    __attribute__((always_inline)) void ShowTrial(const Level<Bits>& L, const Form<Bits>& f, int at, Bits bit) {
        Stamp(f, at, man);
        Place(b.rowOf[at], b.colOf[at]);
        last = 0;
        dot = L.count - 5;
        dotWaits = false;
        Sync();
        // The trials counted so far, as the reference has them here.
        const int upTo = CountBits(L.range & ((bit << 1) - 1));
        trialCt += upTo;
        Show();
        trialCt -= upTo;
    }

    __attribute__((always_inline)) void Push(int d) {
        const Level<Bits>& L = lv[d];
        progA[3 * d] = static_cast<unsigned char>(man);
        progA[3 * d + 1] = static_cast<unsigned char>(rot);
        progA[3 * d + 2] = b.posByte[L.at];
        progCt = 3 * d + 3;
    }

    // The orientation step after a failed scan; false when the piece has had
    // all its orientations. The flip turns the piece over where its status
    // is `allowed`.
    __attribute__((always_inline)) bool Turn(Level<Bits>& L, char allowed) {
        const Form<Bits>& f = *L.form;
        if (f.flips && *np == allowed) {
            SetStatus(np, 'w');
            Use(L, *f.mirror);
        } else if (f.exhausted) {
            return false;
        } else {
            Use(L, (&f)[1]);
        }
        ScanFresh(L, *L.form);
        return true;
    }

    // A level placed before this pass, as the reference takes it back: its
    // scan resumes after the anchor, start-row shortcuts and all.
    __attribute__((always_inline)) void Rebuild(int d) {
        Level<Bits>& L = lv[d];
        const Level<Bits>& N = lv[d + 1];
        char letter;
        int entryRot, anchorR, anchorC, r, c;
        DecodeEntry(&progA[3 * d], &letter, &entryRot, &anchorR, &anchorC);
        const Form<Bits>& f = forms<Bits>[letter - 'a'][entryRot - 1];
        L.at = anchorR * cm + anchorC;
        L.status = &StatusOf(letter);
        L.free = N.free | (f.shape << (L.at + f.low));
        L.count = N.count + 5;
        L.clean = Clean(L.free, b);
        FirstAdvance(letter, entryRot, anchorR, anchorC, &r, &c);
        Scan(L, f, r, c);
    }

    // TryFit: returns the dotTot it would.
    __attribute__((always_inline)) int Forward() {
        for (;;) {
            const int i = __builtin_ctz(pool | (1u << 12));
            np = &nxManA[i];
            man = static_cast<char>('a' + i);
            if (i == 12) {
                Sync();
                return dot;
            }
            rot = 1;
            Place(0, -1);
            if (kTrials && showF == kHalf) {
                Sync();
                Show();
            }
            Level<Bits>& L = lv[depth];
            L.status = np;
            Use(L, forms<Bits>[i][0]);
            ScanFresh(L, *L.form);
            for (;;) {
                if (Fit(depth)) {
                    if (*np == 'a')
                        SetStatus(np, 'u');
                    else if (*np == 'b')
                        SetStatus(np, 'v');
                    Push(depth);
                    ++depth;
                    break;
                }
                if (!Turn(L, 'b')) {
                    if (*np == 'w') SetStatus(np, 'b');
                    Sync();
                    return dot;
                }
            }
        }
    }

    // The take-backs after a dead end, down to a piece that fits elsewhere
    // (true) or to the bottom of the stack.
    __attribute__((always_inline)) bool TakeBack() {
        bool replaced = false;
        while (depth != 0) {
            --depth;
            if (depth < built) {
                Rebuild(depth);
                built = depth;
            }
            Level<Bits>& L = lv[depth];
            Use(L, *L.form);
            Stamp(*L.form, L.at, '.');
            progCt = 3 * depth;
            np = L.status;
            bool found = Fit(depth);
            for (;;) {
                if (tF == kPassStopsAfterPop) {
                    if (found) Stamp(*L.form, L.at, '.');  // off the board, as in Pass
                    SetStatus(np, *np == 'u' ? 'a' : 'b');
                    tF = kPassStops;
                    replaced = true;
                    break;
                }
                if (found) {
                    Push(depth);
                    ++depth;
                    replaced = true;
                    break;
                }
                if (!Turn(L, 'v')) break;
                found = Fit(depth);
            }
            if (replaced) break;

            SetStatus(np, *np == 'u' ? 'a' : 'b');
            if (zF != kPuzzleMode) {
                Sync();
                SurvivalGiveUp(tF);
            }
            if (progCt == 0) break;
            if (progCt > 23) ++got[progCt / 3 - 8];
        }
        return replaced;
    }
};

template <class Bits, bool kTrials>
void RunPass(int& tF) {
    LeanRun<Bits, kTrials>(tF).Go();
}

bool UsedLetter(char letter) {
    return (letter >= 'a' && letter <= 'l') || letter == 'r' || (letter >= 't' && letter <= 'x');
}

}  // namespace

bool LeanTakes() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool counts =
        __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    if (!counts) return false;
#endif
    if (inAuto != 1 || rm < 1 || cm < 2 || rm * cm > kMaxCells || rm > 8 || cm > 20) return false;
    if (progCt < 0 || progCt > 36 || progCt % 3 != 0) return false;
    for (int i = 0; i < 12; ++i) {
        const char s = nxManA[i];
        if (s != 'a' && s != 'b' && s != 'u' && s != 'v' && s != 'w' && s != 'z') return false;
    }
    bool taken[kGridRows][kGridCols] = {};
    for (int e = 0; e < progCt; e += 3) {
        const char letter = static_cast<char>(progA[e]);
        const int rot = progA[e + 1];
        if (!UsedLetter(letter) || rot < 1 || rot > 4 || progA[e + 2] < 30) return false;
        // A piece on the board turned over has no mirror image left to try.
        if (IsFlipped(letter) && StatusOf(letter) != 'w') return false;
        char m;
        int rr, rf, cf;
        DecodeEntry(&progA[e], &m, &rr, &rf, &cf);
        if (rf >= rm || cf >= cm) return false;
        for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
            const int r = rf + o.dr, c = cf + o.dc;
            if (r < 0 || r >= rm || c < 0 || c >= cm || taken[r][c] || find[r][c] != letter) return false;
            taken[r][c] = true;
        }
    }
    return true;
}

void LeanPass(int& tF) {
    const bool trials = showF < kFull;
    if (rm * cm <= 64)
        trials ? RunPass<unsigned long long, true>(tF) : RunPass<unsigned long long, false>(tF);
    else
        trials ? RunPass<Wide, true>(tF) : RunPass<Wide, false>(tF);
}

}  // namespace tessra
