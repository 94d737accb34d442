// Island pruning: a scan-line flood fill over the grid. A trial that shuts
// in a free area whose size is not a multiple of 5 can never be completed.
#include "solver/islands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/grid.h"
#include "model/paint.h"
#include "shell/settings.h"

namespace tessra {

int islCt;
char* isSrch[kSeedSlots];
char** is_PP;
char* is_P;
int dF, uF;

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

int CountBits(CellBits x) {
    return CountBits(static_cast<unsigned long long>(x)) +
           CountBits(static_cast<unsigned long long>(x >> 64));
}

template <class Bits>
void PackBoard() {
    PackedBoard<Bits>& board = packedBoard<Bits>;
    board.rm = rm;
    board.cm = cm;
    board.firstCol = board.lastCol = 0;
    for (int r = 0; r < rm; ++r) {
        board.firstCol |= static_cast<Bits>(1) << (r * cm);
        board.lastCol |= static_cast<Bits>(1) << (r * cm + cm - 1);
    }
    for (int k = 0; k < 128; ++k) {
        board.rowOf[k] = static_cast<signed char>(k / cm);
        board.colOf[k] = static_cast<signed char>(k % cm);
    }
}

template <class Bits>
Bits PackedFreeCells() {
    Bits bits = 0;
    const unsigned rowMask = (1u << cm) - 1;
    for (int r = 0; r < rm; ++r) {
        const char* row = find[r];
        unsigned m;
#if defined(__SSE2__)
        const __m128i dots = _mm_set1_epi8('.');
        m = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), dots)));
        if (cm > 16)
            m |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)), dots)))
                 << 16;
#else
        m = 0;
        for (int c = 0; c < cm; ++c) m |= static_cast<unsigned>(row[c] == '.') << c;
#endif
        bits |= static_cast<Bits>(m & rowMask) << (r * cm);
    }
    return bits;
}

namespace {

template <class Bits>
SnapAreas<Bits>* AreaCache() {
    static int forRm = 0, forCm = 0;
    if (forRm != rm || forCm != cm) {  // the same bits mean other cells now
        for (auto& a : keptAreas<Bits>) a.known = false;
        forRm = rm;
        forCm = cm;
    }
    return keptAreas<Bits>;
}

}  // namespace

template <class Bits>
const SnapAreas<Bits>& AreasOf(Bits free, int depth) {
    SnapAreas<Bits>& a = AreaCache<Bits>()[depth < kKeptDepths ? depth : kKeptDepths];
    if (a.known && a.free == free) return a;
    const PackedBoard<Bits>& b = Packed<Bits>();
    a.free = free;
    a.known = true;
    a.clean = true;
    a.count = CountBits(free);
    for (Bits rest = free; rest != 0;) {
        const Bits area = AreaFrom(rest & (~rest + 1), rest, b, rest);
        if (CountBits(area) % 5 != 0) {
            a.clean = false;
            break;
        }
        rest &= ~area;
    }
    return a;
}

template void PackBoard<unsigned long long>();
template void PackBoard<CellBits>();
template unsigned long long PackedFreeCells();
template CellBits PackedFreeCells();
template const SnapAreas<unsigned long long>& AreasOf(unsigned long long, int);
template const SnapAreas<CellBits>& AreasOf(CellBits, int);

// The fill over the grid itself. The search's scan runs its own test on the
// bit map of the board (TrialIslands); this one serves every other caller.
int Islands() {
    if (inAuto == 0) return 0;
    if (showF == -2) Show();
    return MarkingIslands();
}

}  // namespace tessra
