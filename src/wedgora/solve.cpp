// The solver's own search core. Placements are bit sets over the board's
// free cells (every catalogue board has exactly sixty), so a position is one
// 64-bit word of covered cells and twelve bits of used pieces.
#include "wedgora/solve.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "manual/holes.h"
#include "model/pieces.h"
#include "shell/catalogue.h"

namespace tessra::wsolve {

Board board;

namespace {

// Index range of a board's holes in the hole lists, by its cell count.
bool HoleRange(int cells, int* first, int* last) {
    switch (cells) {
        case 64: *first = 0, *last = 3; return true;
        case 65: *first = 4, *last = 8; return true;
        case 120: *first = 9, *last = 68; return true;
        default: return false;
    }
}

// The eight turns and mirrors of the rectangle; those of a square only
// when rm = cm.
bool Transform(int s, int rm, int cm, int r, int c, int* ro, int* co) {
    switch (s) {
        case 0: *ro = r, *co = c; return true;
        case 1: *ro = r, *co = cm - 1 - c; return true;
        case 2: *ro = rm - 1 - r, *co = c; return true;
        case 3: *ro = rm - 1 - r, *co = cm - 1 - c; return true;
        default: break;
    }
    if (rm != cm) return false;
    switch (s) {
        case 4: *ro = c, *co = r; return true;
        case 5: *ro = cm - 1 - c, *co = r; return true;
        case 6: *ro = c, *co = rm - 1 - r; return true;
        case 7: *ro = cm - 1 - c, *co = rm - 1 - r; return true;
        default: return false;
    }
}

}  // namespace

bool SetUp(const char* name, bool full) {
    const BoardRow* row = nullptr;
    for (const BoardRow& b : kCatalogue)
        if (std::strcmp(b.name, name) == 0) row = &b;
    if (!row) return false;
    Board& B = board;
    std::memset(&B, 0, sizeof B);
    std::snprintf(B.name, sizeof B.name, "%s%s", row->name, full ? "-full" : "");
    B.rm = row->rm;
    B.cm = row->cm;
    bool hole[8][21] = {};
    int hf, hl;
    if (!full && HoleRange(row->cells, &hf, &hl))
        for (int k = hf; k <= hl; ++k) hole[tessra::r[k]][tessra::c[k]] = true;
    B.nCells = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 21; ++j) B.cellOf[i][j] = -1;
    for (int i = 0; i < B.rm; ++i)
        for (int j = 0; j < B.cm; ++j) {
            if (hole[i][j]) continue;
            if (B.nCells == kMaxCells) return false;
            B.rowOf[B.nCells] = i;
            B.colOf[B.nCells] = j;
            B.cellOf[i][j] = B.nCells++;
        }
    if (B.nCells != 60 && !(full && B.nCells == 64)) return false;

    B.n = 0;
    for (int p = 0; p < kPieces; ++p) {
        B.first[p] = B.n;
        const char base = static_cast<char>('a' + p);
        for (int side = 0; side < 2; ++side) {
            const char letter = static_cast<char>(base + 12 * side);
            if (kShape[letter - 'a'][0][1].dr == 0 && kShape[letter - 'a'][0][1].dc == 0) continue;
            for (int rot = 1; rot <= 4; ++rot)
                for (int rf = 0; rf < B.rm; ++rf)
                    for (int cf = 0; cf < B.cm; ++cf) {
                        uint64_t m = 0;
                        bool ok = true;
                        for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
                            const int rr = rf + o.dr, cc = cf + o.dc;
                            if (rr < 0 || rr >= B.rm || cc < 0 || cc >= B.cm || B.cellOf[rr][cc] < 0) {
                                ok = false;
                                break;
                            }
                            m |= uint64_t{1} << B.cellOf[rr][cc];
                        }
                        if (!ok) continue;
                        bool seen = false;
                        for (int k = B.first[p]; k < B.n && !seen; ++k) seen = B.mask[k] == m;
                        if (seen) continue;
                        B.mask[B.n] = m;
                        B.piece[B.n] = static_cast<uint8_t>(p);
                        B.letter[B.n] = letter;
                        B.rot[B.n] = static_cast<uint8_t>(rot);
                        B.rf[B.n] = static_cast<uint8_t>(rf);
                        B.cf[B.n] = static_cast<uint8_t>(cf);
                        ++B.n;
                    }
        }
    }
    B.first[kPieces] = B.n;

    B.nSym = 0;
    for (int s = 0; s < kMaxSym; ++s) {
        int map[kMaxCells];
        bool ok = true;
        for (int k = 0; k < B.nCells && ok; ++k) {
            int ro, co;
            if (!Transform(s, B.rm, B.cm, B.rowOf[k], B.colOf[k], &ro, &co)) ok = false;
            else if ((map[k] = B.cellOf[ro][co]) < 0) ok = false;
        }
        if (!ok) continue;
        std::memcpy(B.cellSym[B.nSym], map, sizeof map);
        ++B.nSym;
    }
    for (int s = 0; s < B.nSym; ++s)
        for (int i = 0; i < B.n; ++i) {
            uint64_t m = 0;
            for (uint64_t x = B.mask[i]; x; x &= x - 1) m |= uint64_t{1} << B.cellSym[s][__builtin_ctzll(x)];
            B.placeSym[s][i] = static_cast<int16_t>(Find(m, B.piece[i]));
        }
    return true;
}

int Find(uint64_t mask, int piece) {
    if (piece < 0 || piece >= kPieces) return -1;
    for (int k = board.first[piece]; k < board.first[piece + 1]; ++k)
        if (board.mask[k] == mask) return k;
    return -1;
}

void Name(int idx, char* out, int size) {
    std::snprintf(out, size, "%c:%d:%d:%d", board.letter[idx], board.rot[idx], board.rf[idx], board.cf[idx]);
}

int Parse(const char* text) {
    char letter;
    int rot, rf, cf;
    char tail;
    if (std::sscanf(text, "%c:%d:%d:%d%c", &letter, &rot, &rf, &cf, &tail) != 4) return -1;
    if (letter < 'a' || letter > 'x' || rot < 1 || rot > 4) return -1;
    const int p = BaseLetter(letter) - 'a';
    if (p >= kPieces || (kShape[letter - 'a'][0][1].dr == 0 && kShape[letter - 'a'][0][1].dc == 0)) return -1;
    uint64_t m = 0;
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
        const int rr = rf + o.dr, cc = cf + o.dc;
        if (rr < 0 || rr >= board.rm || cc < 0 || cc >= board.cm || board.cellOf[rr][cc] < 0) return -1;
        m |= uint64_t{1} << board.cellOf[rr][cc];
    }
    return Find(m, p);
}

int Position::Left() const { return kPieces - __builtin_popcount(used); }

bool Fits(const Position& pos, int idx) {
    return idx >= 0 && idx < board.n && !(pos.used >> board.piece[idx] & 1) && !(pos.occ & board.mask[idx]);
}

Position Play(const Position& pos, int idx) {
    return Position{pos.occ | board.mask[idx], pos.used | 1 << board.piece[idx]};
}

bool ParseLine(const char* text, Position* pos) {
    *pos = Position{};
    char token[32];
    int used;
    while (std::sscanf(text, " %31s%n", token, &used) == 1) {
        text += used;
        const int idx = Parse(token);
        if (!Fits(*pos, idx)) return false;
        *pos = Play(*pos, idx);
    }
    return true;
}

int Moves(const Position& pos, int* out) {
    int n = 0;
    for (int i = 0; i < board.n; ++i)
        if (Fits(pos, i)) out[n++] = i;
    return n;
}

int OrderedMoves(const Position& pos, int* out) {
    static thread_local int list[kMaxPlace];
    static thread_local uint64_t key[kMaxPlace];
    const int n = Moves(pos, list);
    for (int i = 0; i < n; ++i) {
        const Position child = Play(pos, list[i]);
        int replies = 0;
        for (int j = 0; j < n; ++j) replies += Fits(child, list[j]);
        key[i] = uint64_t(replies) << 32 | uint64_t(list[i]);
    }
    std::sort(key, key + n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<int>(key[i] & 0xffffffff);
    return n;
}

Position Canonical(const Position& pos) {
    Position best = pos;
    for (int s = 1; s < board.nSym; ++s) {
        uint64_t m = 0;
        for (uint64_t x = pos.occ; x; x &= x - 1) m |= uint64_t{1} << board.cellSym[s][__builtin_ctzll(x)];
        if (m < best.occ) best.occ = m;
    }
    return best;
}

// ---- the shared table ----

namespace {

// One entry in two words: the second carries the rest of the key and the
// value, the first is the covered cells xor the second, so a torn write
// from another thread never reads back as a match.
struct Slot {
    std::atomic<uint64_t> a, b;
};

struct Table {
    Slot* slot = nullptr;
    uint64_t mask = 0;  // buckets - 1
};
constexpr int kWays = 4;

Table fastTable, plainTable;

void Resize(Table* t, int log2Entries) {
    delete[] t->slot;
    const uint64_t entries = uint64_t{1} << log2Entries;
    t->slot = new Slot[entries];
    for (uint64_t i = 0; i < entries; ++i) {
        t->slot[i].a.store(0, std::memory_order_relaxed);
        t->slot[i].b.store(0, std::memory_order_relaxed);
    }
    t->mask = entries / kWays - 1;
}

inline uint64_t Mix(uint64_t occ, int used) {
    uint64_t h = occ * 0x9E3779B97F4A7C15ull ^ uint64_t(used) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// b: bits 0..11 used, bit 12 set, bit 13 value, bits 16..19 pieces left.
inline int Probe(const Table& t, uint64_t occ, int used) {
    if (!t.slot) return -1;
    Slot* s = t.slot + (Mix(occ, used) & t.mask) * kWays;
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b = s[w].b.load(std::memory_order_relaxed);
        const uint64_t a = s[w].a.load(std::memory_order_relaxed);
        if ((b & 0x1fff) == (uint64_t(used) | 0x1000) && (a ^ b) == occ) return int(b >> 13 & 1);
    }
    return -1;
}

inline void Store(const Table& t, uint64_t occ, int used, int left, bool win) {
    if (!t.slot) return;
    Slot* s = t.slot + (Mix(occ, used) & t.mask) * kWays;
    int victim = 0, low = 99;
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b = s[w].b.load(std::memory_order_relaxed);
        const int l = (b & 0x1000) ? int(b >> 16 & 15) : -1;
        if (l < low) low = l, victim = w;
    }
    const uint64_t b = uint64_t(used) | 0x1000 | uint64_t(win) << 13 | uint64_t(left) << 16;
    s[victim].b.store(b, std::memory_order_relaxed);
    s[victim].a.store(occ ^ b, std::memory_order_relaxed);
}

// ---- the fast search ----
//
// A node's moves come as a list of entries (cells | piece << 60) filtered
// from its parent's, so no node scans the whole placement table again.

constexpr int kTableFrom = 3;  // fewer pieces left: searching beats looking up
int kOrderFrom = std::getenv("WG_ORDER") ? std::atoi(std::getenv("WG_ORDER")) : 5;
bool gApprox = std::getenv("WG_APPROX") != nullptr;

thread_local uint64_t tlList[kPieces + 2][kMaxPlace];
thread_local uint32_t tlOrder[kPieces + 2][kMaxPlace];
thread_local uint64_t tlKiller[kPieces + 2][2];
bool gKillers = std::getenv("WG_NOKILL") == nullptr;

inline int Filter(const uint64_t* in, int n, uint64_t e, uint64_t* out) {
    const uint64_t cells = e & ~(uint64_t{15} << 60), p = e >> 60;
    int k = 0;
    for (int j = 0; j < n; ++j) {
        const uint64_t f = in[j];
        out[k] = f;
        k += ((f & cells) == 0) & ((f >> 60) != p);
    }
    return k;
}

inline bool AnyReply(const uint64_t* in, int n, uint64_t e) {
    const uint64_t cells = e & ~(uint64_t{15} << 60), p = e >> 60;
    for (int j = 0; j < n; ++j)
        if (((in[j] & cells) == 0) & ((in[j] >> 60) != p)) return true;
    return false;
}

inline int CountReplies(const uint64_t* in, int n, uint64_t e) {
    const uint64_t cells = e & ~(uint64_t{15} << 60), p = e >> 60;
    int k = 0;
    for (int j = 0; j < n; ++j) k += ((in[j] & cells) == 0) & ((in[j] >> 60) != p);
    return k;
}

bool WinRec(const uint64_t* list, int n, uint64_t occ, int used, int left, int ply, SearchStats* st) {
    if ((++st->nodes & 8191) == 0 && st->stop && st->stop->load(std::memory_order_relaxed)) st->aborted = true;
    if (st->aborted || n == 0) return false;
    if (left == 1) return true;
    if (left == 2) {  // win exactly when some move leaves the last piece no room
        for (int i = 0; i < n; ++i)
            if (!AnyReply(list, n, list[i])) return true;
        return false;
    }
    if (left >= kTableFrom) {
        const int v = Probe(fastTable, occ, used);
        if (v >= 0) return v;
    }
    uint64_t* child = tlList[ply + 1];
    bool win = false;
    // what won beside this node usually wins here too: try it before paying
    // for the ordering
    uint64_t* killer = tlKiller[ply];
    for (int k = 0; k < 2 && !win && gKillers; ++k) {
        const uint64_t e = killer[k];
        if (!e || (e & occ) || (used >> (e >> 60) & 1)) continue;
        const int cn = Filter(list, n, e, child);
        win = cn == 0 || !WinRec(child, cn, occ | (e & ~(uint64_t{15} << 60)), used | 1 << (e >> 60), left - 1,
                                 ply + 1, st);
    }
    if (win) {
    } else if (left >= kOrderFrom) {
        uint32_t* order = tlOrder[ply];
        if (gApprox) {
            // replies a move takes away, roughly: the moves through each of its
            // cells and the rest of its piece's (overlaps counted twice)
            int through[kMaxCells] = {}, ofPiece[kPieces] = {};
            for (int i = 0; i < n; ++i) {
                ++ofPiece[list[i] >> 60];
                for (uint64_t x = list[i] & ~(uint64_t{15} << 60); x; x &= x - 1) ++through[__builtin_ctzll(x)];
            }
            for (int i = 0; i < n; ++i) {
                int taken = ofPiece[list[i] >> 60];
                for (uint64_t x = list[i] & ~(uint64_t{15} << 60); x; x &= x - 1) taken += through[__builtin_ctzll(x)];
                order[i] = uint32_t(std::max(0, 8 * n - taken)) << 12 | uint32_t(i);
            }
        } else
        for (int i = 0; i < n; ++i) {
            const int c = CountReplies(list, n, list[i]);
            if (c == 0) {
                win = true;
                break;
            }
            order[i] = uint32_t(c) << 12 | uint32_t(i);
        }
        if (!win) {
            std::sort(order, order + n);
            for (int k = 0; k < n && !win; ++k) {
                const uint64_t e = list[order[k] & 0xfff];
                const int cn = Filter(list, n, e, child);
                win = cn == 0 || !WinRec(child, cn, occ | (e & ~(uint64_t{15} << 60)), used | 1 << (e >> 60), left - 1,
                              ply + 1, st);
                if (win && killer[0] != e) killer[1] = killer[0], killer[0] = e;
            }
        }
    } else {
        for (int i = 0; i < n && !win; ++i) {
            const uint64_t e = list[i];
            const int cn = Filter(list, n, e, child);
            win = cn == 0 || !WinRec(child, cn, occ | (e & ~(uint64_t{15} << 60)), used | 1 << (e >> 60),
                                     left - 1, ply + 1, st);
            if (win && killer[0] != e) killer[1] = killer[0], killer[0] = e;
        }
    }
    if (st->aborted) return false;
    if (left >= kTableFrom) Store(fastTable, occ, used, left, win);
    return win;
}

// ---- the plain search ----

bool PlainRec(uint64_t occ, int used, int left, uint64_t* nodes) {
    ++*nodes;
    if (left >= kTableFrom) {
        const int v = Probe(plainTable, occ, used);
        if (v >= 0) return v;
    }
    bool win = false;
    for (int i = 0; i < board.n && !win; ++i)
        if (!(used >> board.piece[i] & 1) && !(occ & board.mask[i]))
            win = !PlainRec(occ | board.mask[i], used | 1 << board.piece[i], left - 1, nodes);
    if (left >= kTableFrom) Store(plainTable, occ, used, left, win);
    return win;
}

}  // namespace

void TableSize(int log2Entries) { Resize(&fastTable, log2Entries); }
void PlainTableSize(int log2Entries) { Resize(&plainTable, log2Entries); }

bool Win(const Position& pos, SearchStats* st) {
    uint64_t* list = tlList[0];
    int n = 0;
    for (int i = 0; i < board.n; ++i)
        if (Fits(pos, i)) list[n++] = board.mask[i] | uint64_t(board.piece[i]) << 60;
    st->aborted = false;
    return WinRec(list, n, pos.occ, pos.used, pos.Left(), 0, st);
}

bool PlainWin(const Position& pos, uint64_t* nodes) { return PlainRec(pos.occ, pos.used, pos.Left(), nodes); }

}  // namespace tessra::wsolve
