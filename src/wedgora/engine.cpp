// SPDX-License-Identifier: GPL-3.0-or-later
// The engine: placements as bit boards, and a negamax alpha-beta search in
// which every ply keeps the list of moves still open to the player on turn,
// filtered from its parent's list by the move just made.
#include "wedgora/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/pieces.h"
#include "wedgora/threads.h"

namespace tessra::wedgora {

// Solves positions exactly, working on indices into a list of all placements of the board.
// SetupBoard numbers the free cells, builds that list with its masks and symmetries, and has to
// run before anything else here. A solve fills the root's move list and runs narrow-window passes;
// in each, the searchers draw root moves from a shared counter and descend through
// SearchCore::Node, sharing one lock-free table. Values are seen from the player on turn and
// change sign at each ply. Once a searcher is aborted its return value means nothing, so callers
// test the flag first.
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

bool CellsOf(const Board& b, char letter, int rot, int row, int col, std::uint64_t* mask) {
    if (letter < 'a' || letter > 'x' || rot < 1 || rot > 4) return false;
    const int base = letter > 'l' ? letter - 12 : letter;
    if (letter > 'l' && kFlippedLetter[base - 'a'] != letter) return false;
    std::uint64_t m = 0;
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
        const int r = row + o.dr, c = col + o.dc;
        if (r < 0 || r >= b.rows || c < 0 || c >= b.cols || b.cellIndex[r][c] < 0) return false;
        m |= std::uint64_t{1} << b.cellIndex[r][c];
    }
    *mask = m;
    return true;
}

// Takes the lowest set bit, adds the cell it maps to, and clears it with m & (m - 1), so the loop
// runs once a set cell.
std::uint64_t MapMask(const Board& b, int sym, std::uint64_t m) {
    std::uint64_t out = 0;
    while (m) {
        out |= std::uint64_t{1} << b.symCell[sym][__builtin_ctzll(m)];
        m &= m - 1;
    }
    return out;
}

// Collects the board's symmetries as cell maps, then as maps between placements. Number 0 is the
// identity, since t = 0 changes nothing and cannot fail; callers skip it by starting at 1.
void FindSymmetries(Board& b) {
    b.symmetryCount = 0;
    const int R = b.rows, C = b.cols;
    for (int t = 0; t < 8; ++t) {
        // Bit 0 of t mirrors the columns, bit 1 the rows and bit 2 swaps the two. The swap needs a
        // square board, so other boards stop after four.
        if (t >= 4 && R != C) break;
        bool ok = true;
        std::uint8_t map[kMaxCells];
        for (int i = 0; i < b.cellCount && ok; ++i) {
            int r = b.cellRow[i], c = b.cellCol[i];
            if (t >= 4) std::swap(r, c);  // the transposes of a square
            if (t & 1) c = C - 1 - c;
            if (t & 2) r = R - 1 - r;
            const int j = b.cellIndex[r][c];
            // One free cell landing on a hole rules the symmetry out. Holes need no test of their
            // own: if all free cells map to different free cells, the holes map among themselves.
            if (j < 0) ok = false;
            else map[i] = static_cast<std::uint8_t>(j);
        }
        if (!ok) continue;
        std::memcpy(b.symCell[b.symmetryCount], map, sizeof map);
        ++b.symmetryCount;
    }
    for (int s = 0; s < b.symmetryCount; ++s)
        for (int i = 0; i < b.placementCount; ++i) {
            const Placement& p = b.placements[i];
            const std::uint64_t m = MapMask(b, s, p.mask);
            b.symPlacement[s][i] = kNoMove;
            // A symmetry keeps the piece, though it may turn or flip it, so the search stays
            // inside that piece's range, which holds both of its sides.
            for (int j = b.pieceFirst[p.piece]; j < b.pieceFirst[p.piece + 1]; ++j)
                if (b.placements[j].mask == m) {
                    b.symPlacement[s][i] = static_cast<std::uint16_t>(j);
                    break;
                }
        }
}

}  // namespace

bool SetupBoard(Board& b, int rows, int cols, const bool blocked[8][20]) {
    if (rows < 1 || rows > 8 || cols < 1 || cols > 20) return false;
    b.rows = rows;
    b.cols = cols;
    b.cellCount = 0;
    std::memset(b.cellIndex, -1, sizeof b.cellIndex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (blocked[r][c]) continue;
            if (b.cellCount == kMaxCells) return false;
            b.cellIndex[r][c] = static_cast<std::int8_t>(b.cellCount);
            b.cellRow[b.cellCount] = static_cast<std::uint8_t>(r);
            b.cellCol[b.cellCount] = static_cast<std::uint8_t>(c);
            ++b.cellCount;
        }
    b.allCells = b.cellCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b.cellCount) - 1;

    b.placementCount = 0;
    for (int piece = 0; piece < kPieces; ++piece) {
        b.pieceFirst[piece] = b.placementCount;
        const char letters[2] = {static_cast<char>('a' + piece), kFlippedLetter[piece]};
        for (char letter : letters) {
            if (letter == 0) continue;
            for (int rot = 1; rot <= 4; ++rot)
                for (int row = 0; row < rows; ++row)
                    for (int col = 0; col < cols; ++col) {
                        std::uint64_t m;
                        if (!CellsOf(b, letter, rot, row, col, &m)) continue;
                        bool seen = false;
                        for (int j = b.pieceFirst[piece]; j < b.placementCount && !seen; ++j)
                            seen = b.placements[j].mask == m;
                        if (seen) continue;
                        b.placements[b.placementCount++] = {m, static_cast<std::uint8_t>(piece), letter,
                                                            static_cast<std::uint8_t>(rot),
                                                            static_cast<std::int8_t>(row),
                                                            static_cast<std::int8_t>(col)};
                    }
        }
    }
    b.pieceFirst[kPieces] = b.placementCount;
    FindSymmetries(b);
    return true;
}

// Compares cells and not letter and rotation, so each way of writing a placement leads to the one
// index kept for it. Returns -1 when it does not fit the board.
int FindPlacement(const Board& b, char letter, int rot, int row, int col) {
    std::uint64_t m;
    if (!CellsOf(b, letter, rot, row, col, &m)) return -1;
    const int piece = (letter > 'l' ? letter - 12 : letter) - 'a';
    for (int j = b.pieceFirst[piece]; j < b.pieceFirst[piece + 1]; ++j)
        if (b.placements[j].mask == m) return j;
    return -1;
}

// Writes the form kept in the list, which for a symmetrical piece may show another rotation than
// the text it was parsed from.
void FormatPlacement(const Board& b, int index, char* out, std::size_t outLen) {
    const Placement& p = b.placements[index];
    std::snprintf(out, outLen, "%c:%d:%d:%d", p.letter, p.rot, p.row, p.col);
}

// Builds the position in a local copy, so *pos changes only when the whole text was accepted. On
// failure why holds the reason. An empty text gives the starting position.
bool ParsePlacements(const Board& b, const char* text, Position* pos, char* why, std::size_t whyLen) {
    Position out;
    const char* s = text;
    for (;;) {
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == ',') ++s;
        if (*s == 0) break;
        char letter = 0;
        int rot = 0, row = 0, col = 0, used = 0;
        // %n is not counted in the result, hence 4. The character behind the match is checked too,
        // so "f:1:2:3x" is refused instead of being read as 3.
        if (std::sscanf(s, "%c:%d:%d:%d%n", &letter, &rot, &row, &col, &used) != 4 ||
            (s[used] != 0 && s[used] != ' ' && s[used] != '\t' && s[used] != '\n' && s[used] != ',')) {
            std::snprintf(why, whyLen, "malformed placement near \"%.16s\" (want letter:Rot:row:column)", s);
            return false;
        }
        const int index = FindPlacement(b, letter, rot, row, col);
        if (index < 0) {
            std::snprintf(why, whyLen, "%c:%d:%d:%d is no piece or leaves the board or covers a hole",
                          letter, rot, row, col);
            return false;
        }
        const Placement& p = b.placements[index];
        // The pool has a set bit for each piece not yet placed; a clear one means this piece was
        // used earlier in the text.
        if (!(out.pool >> p.piece & 1)) {
            std::snprintf(why, whyLen, "piece %c is placed twice", 'a' + p.piece);
            return false;
        }
        if (out.occupied & p.mask) {
            std::snprintf(why, whyLen, "%c:%d:%d:%d overlaps another piece", letter, rot, row, col);
            return false;
        }
        DoMove(b, out, index);
        s += used;
    }
    *pos = out;
    return true;
}

// Lists open moves in rising index order. The caller provides the space, up to kMaxPlacements
// entries, as in RandomGame.
int GenerateMoves(const Board& b, const Position& pos, std::uint16_t* out) {
    int n = 0;
    for (int piece = 0; piece < kPieces; ++piece) {
        if (!(pos.pool >> piece & 1)) continue;
        for (int j = b.pieceFirst[piece]; j < b.pieceFirst[piece + 1]; ++j)
            if ((b.placements[j].mask & pos.occupied) == 0) out[n++] = static_cast<std::uint16_t>(j);
    }
    return n;
}

// Plays random moves until left pieces remain or no move fits, and returns the number played. The
// same seed gives the same game, and *seed moves on for the next one.
int RandomGame(const Board& b, int left, unsigned* seed, std::uint16_t* played, Position* out) {
    Position pos;
    std::uint16_t moves[kMaxPlacements];
    int count = 0;
    while (PoolCount(pos) > left) {
        const int n = GenerateMoves(b, pos, moves);
        if (n == 0) break;
        *seed = *seed * 1103515245u + 12345u;
        // The lowest bits of this kind of generator repeat in short cycles, so the bottom 8 are
        // dropped before the remainder is taken.
        played[count] = moves[(*seed >> 8) % static_cast<unsigned>(n)];
        DoMove(b, pos, played[count++]);
    }
    *out = pos;
    return count;
}

// False means that the game got stuck with more pieces in hand; *out then holds that stuck
// position.
bool RandomPosition(const Board& b, int left, unsigned* seed, Position* out) {
    std::uint16_t played[kPieces];
    RandomGame(b, left, seed, played, out);
    return PoolCount(*out) == left;
}

// ---- transposition table ----

namespace {

constexpr int kBucket = 4;

// data: pool 0-11, lower+16 12-16, upper+16 17-21, best 22-33, work 34-39.
std::uint64_t Pack(std::uint16_t pool, int lower, int upper, int best, int work) {
    // Adding 16 makes the signed bounds fit 5 bits without a sign, for values from -16 to 15: a
    // lower bound of -3 is stored as 13, and Lower takes the 16 off again.
    return std::uint64_t{pool} | std::uint64_t(lower + 16) << 12 | std::uint64_t(upper + 16) << 17 |
           std::uint64_t(best & 0xFFF) << 22 | std::uint64_t(work) << 34;
}
int Lower(std::uint64_t d) { return static_cast<int>(d >> 12 & 31) - 16; }
int Upper(std::uint64_t d) { return static_cast<int>(d >> 17 & 31) - 16; }
int BestOf(std::uint64_t d) { return static_cast<int>(d >> 22 & 0xFFF); }
int WorkOf(std::uint64_t d) { return static_cast<int>(d >> 34 & 63); }

TTEntry* BucketOf(TT& tt, std::uint64_t occ, std::uint16_t pool) {
    std::uint64_t h = (occ ^ (std::uint64_t{pool} * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    // The bucket comes from the low bits, so high bits are folded down to let them take part.
    h ^= h >> 29;
    return tt.entries + (h & tt.mask) * kBucket;
}

// Looks through the one bucket the position can be in, without a lock.
bool Probe(TT& tt, std::uint64_t occ, std::uint16_t pool, std::uint64_t* data) {
    TTEntry* e = BucketOf(tt, occ, pool);
    for (int k = 0; k < kBucket; ++k) {
        const std::uint64_t d = e[k].data.load(std::memory_order_relaxed);
        const std::uint64_t c = e[k].check.load(std::memory_order_relaxed);
        // check was stored as occ ^ data. If another thread's write left halves of two different
        // entries, the XOR normally no longer gives occ and the entry counts as a miss.
        if ((c ^ d) == occ && (d & 0xFFF) == pool) {
            *data = d;
            return true;
        }
    }
    return false;
}

// Overwrites the entry of the same position if there is one, otherwise the entry of the bucket
// that took the least work, as it is the cheapest to compute again.
void Store(TT& tt, std::uint64_t occ, std::uint16_t pool, int lower, int upper, int best, int work) {
    TTEntry* e = BucketOf(tt, occ, pool);
    int victim = 0, victimWork = 1 << 30;
    for (int k = 0; k < kBucket; ++k) {
        const std::uint64_t d = e[k].data.load(std::memory_order_relaxed);
        const std::uint64_t c = e[k].check.load(std::memory_order_relaxed);
        if ((c ^ d) == occ && (d & 0xFFF) == pool) {
            // The same position: keep what both searches proved.
            lower = std::max(lower, Lower(d));
            upper = std::min(upper, Upper(d));
            if (lower > upper) lower = upper;  // a torn pair from another thread
            // A result without a move must not wipe out a move found earlier, which still helps
            // the ordering.
            if (best == kNoMove) best = BestOf(d);
            work = std::max(work, WorkOf(d));
            victim = k;
            break;
        }
        if (WorkOf(d) < victimWork) {
            victim = k;
            victimWork = WorkOf(d);
        }
    }
    const std::uint64_t d = Pack(pool, lower, upper, best, work);
    e[victim].data.store(d, std::memory_order_relaxed);
    e[victim].check.store(occ ^ d, std::memory_order_relaxed);
}

}  // namespace

// Takes the largest power of two of buckets that fits, and at least one. With 16-byte entries a
// bucket is 64 bytes, so 1000 bytes give 8 buckets. It frees the old table first, so entries must
// be null or a live table. Returns false if memory runs out.
bool TTInit(TT& tt, std::size_t bytes) {
    TTFree(tt);
    std::uint64_t buckets = 1;
    while (buckets * 2 * kBucket * sizeof(TTEntry) <= bytes) buckets *= 2;
    tt.entries = new (std::nothrow) TTEntry[buckets * kBucket];
    if (!tt.entries) return false;
    // Works as a mask because the number of buckets is a power of two.
    tt.mask = buckets - 1;
    TTClear(tt);
    return true;
}

// Needs an allocated table. A zeroed entry could match only an empty pool, and Node looks up
// positions with seven or more pieces, so cleared entries are not mistaken for results.
void TTClear(TT& tt) {
    for (std::uint64_t k = 0; k < (tt.mask + 1) * kBucket; ++k) {
        tt.entries[k].check.store(0, std::memory_order_relaxed);
        tt.entries[k].data.store(0, std::memory_order_relaxed);
    }
}

// Leaves the pointer null, so a second call does no harm.
void TTFree(TT& tt) {
    delete[] tt.entries;
    tt.entries = nullptr;
    tt.mask = 0;
}

// ---- search ----

namespace {

// From this many pieces in the pool on, a node sorts its moves by the number
// of replies they leave; below, the count costs more than it saves.
constexpr int kSortPool = 8;
constexpr std::int64_t kCheckEvery = 4096;
// Positions with fewer pieces in the pool are cheaper to search again than
// to look up.
constexpr int kTablePool = 7;
// With several threads, nodes with this many pieces in the pool or more
// let a thread pass over a move that another is searching.
constexpr int kSplitPool = 8;

// The moves being searched, by any thread of any team: a key per slot,
// 0 when free. Only an order hangs on it, never a value.
constexpr int kBusySlots = 1 << 15;
std::atomic<std::uint64_t> busy[kBusySlots];

std::uint64_t BusyKey(std::uint64_t occ, std::uint16_t pool) {
    std::uint64_t h = (occ ^ (std::uint64_t{pool} << 48)) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 31;
    return h | 1;
}
bool IsBusy(std::uint64_t key) { return busy[key & (kBusySlots - 1)].load(std::memory_order_relaxed) == key; }
void MarkBusy(std::uint64_t key) { busy[key & (kBusySlots - 1)].store(key, std::memory_order_relaxed); }
void Unmark(std::uint64_t key) {
    std::uint64_t k = key;
    busy[key & (kBusySlots - 1)].compare_exchange_strong(k, 0, std::memory_order_relaxed);
}

bool CheckLimits(Searcher& s) {
    s.nextCheck = s.nodes + kCheckEvery;
    const Limits& l = s.limits;
    bool hit = false;
    if (l.nodes > 0 && s.nodes >= l.nodes) hit = true;
    if (l.stop && l.stop->load(std::memory_order_relaxed)) hit = true;
    if (l.seconds > 0 && NowSeconds() - s.startSeconds >= l.seconds) hit = true;
    if (l.poll && l.poll(l.pollArg)) hit = true;
    if (hit) s.limitHit = true;
    // Another searcher of the same Solve has proven the bound, or hit a
    // limit, or settled the root move this one helps with.
    if (hit || (s.halt && s.halt->load(std::memory_order_relaxed)) ||
        (s.settled && s.settled->load(std::memory_order_relaxed)))
        s.aborted = true;
    return s.aborted;
}

// A view of one ply's parallel arrays: slot k of mask, index and piece describes the same move.
// count is a reference, so assigning to it changes the searcher itself.
struct Ply {
    std::uint64_t* mask;
    std::uint16_t* index;
    std::uint8_t* piece;
    int& count;
};

}  // namespace

struct SearchCore {
    Searcher& s;
    TT* tt;

    Ply At(int ply) { return {s.mask[ply], s.list[ply], s.piece[ply], s.count[ply]}; }

    // The child's list: the parent's moves that stay open after `m`.
    int Filter(int ply, std::uint64_t m, int piece) {
        Ply from = At(ply), to = At(ply + 1);
        int n = 0;
        for (int k = 0, e = from.count; k < e; ++k) {
            const std::uint64_t x = from.mask[k];
            const int q = from.piece[k];
            // Each move is written before it is known to stay, and n advances only if it does, so
            // a rejected one is overwritten by the next. This avoids a branch in the busiest loop.
            to.mask[n] = x;
            to.index[n] = from.index[k];
            to.piece[n] = static_cast<std::uint8_t>(q);
            n += ((x & m) == 0) & (q != piece);
        }
        to.count = n;
        return n;
    }

    // Uses the same test as Filter but stops at the first open reply, enough to tell whether a
    // move ends the game.
    static bool AnyReply(const Ply& at, std::uint64_t m, int piece) {
        for (int k = 0, e = at.count; k < e; ++k)
            if ((at.mask[k] & m) == 0 && at.piece[k] != piece) return true;
        return false;
    }

    static int CountReplies(const Ply& at, std::uint64_t m, int piece) {
        int n = 0;
        for (int k = 0, e = at.count; k < e; ++k) n += ((at.mask[k] & m) == 0) & (at.piece[k] != piece);
        return n;
    }

    // Moves in search order: the table's move first, then (high in the tree)
    // fewest replies first. Writes slot numbers of the ply's list.
    int Order(int ply, int ttBest, int pool, std::uint16_t* order) {
        Ply at = At(ply);
        const int n = at.count;
        int first = -1;
        for (int k = 0; k < n && ttBest != kNoMove; ++k)
            if (at.index[k] == ttBest) first = k;
        if (pool >= kSortPool) {
            std::uint32_t* key = s.sortKey;
            for (int k = 0; k < n; ++k) {
                // The table's move gets 0 and all others at least 1, so it sorts first even
                // against a move that leaves no reply.
                const int replies = k == first ? 0 : 1 + CountReplies(at, at.mask[k], at.piece[k]);
                // The reply count sits above the 12-bit slot number, so one integer sort orders by
                // count and then by slot. With 7 replies, slot 5 gives 8 * 4096 + 5 = 32773, and
                // the low 12 bits return the 5.
                key[k] = static_cast<std::uint32_t>(replies) << 12 | static_cast<std::uint32_t>(k);
            }
            std::sort(key, key + n);
            for (int k = 0; k < n; ++k) order[k] = static_cast<std::uint16_t>(key[k] & 0xFFF);
            return n;
        }
        // Low in the tree: the table's move, then the move that last cut
        // off a sibling here.
        int second = -1;
        const int killer = s.killer[ply];
        // The last cutting move may not be open here, or may be the table's move already; second
        // then stays -1.
        for (int k = 0; k < n && killer != kNoMove; ++k)
            if (at.index[k] == killer && k != first) second = k;
        int m = 0;
        if (first >= 0) order[m++] = static_cast<std::uint16_t>(first);
        if (second >= 0) order[m++] = static_cast<std::uint16_t>(second);
        for (int k = 0; k < n; ++k)
            if (k != first && k != second) order[m++] = static_cast<std::uint16_t>(k);
        return m;
    }

    // The search of one node, in three steps so that the tree is walked
    // with the searcher's own stack of frames, not the thread's: Enter
    // settles the node at once where it can (true, the value in *v) or
    // readies its frame; NextChild makes the next move's list; Back takes
    // a child's value in; Leave stores what the node proved.
    bool Enter(int ply, std::uint64_t occ, std::uint16_t pool, int alpha, int beta, int* v) {
        *v = 0;
        if (++s.nodes >= s.nextCheck && CheckLimits(s)) return true;
        Ply at = At(ply);
        const int n = at.count;
        const int p = __builtin_popcount(pool);
        if (n == 0) return *v = EncodeLoss(p), true;
        const int hi = EncodeWin(p - 1);
        if (p == 1) return *v = hi, true;
        const int lo = EncodeLoss(p - 2);
        if (alpha >= hi) return *v = hi, true;
        if (beta <= lo) return *v = lo, true;
        alpha = std::max(alpha, lo);
        beta = std::min(beta, hi);

        int ttBest = kNoMove;
        std::uint64_t d;
        const bool useTT = p >= kTablePool;
        if (useTT && Probe(*tt, occ, pool, &d)) {
            const int tl = Lower(d), tu = Upper(d);
            if (tl >= beta || tl == tu) return *v = tl, true;
            if (tu <= alpha) return *v = tu, true;
            alpha = std::max(alpha, tl);
            beta = std::min(beta, tu);
            ttBest = BestOf(d);
        }

        // A move that leaves no reply wins with the most pieces there can be.
        for (int k = 0; k < n; ++k)
            if (!AnyReply(at, at.mask[k], at.piece[k])) {
                if (useTT) Store(*tt, occ, pool, hi, hi, at.index[k], 0);
                return *v = hi, true;
            }
        // Without one, a win leaves at least two pieces fewer; with two in
        // the pool the opponent places the last.
        if (p == 2) return *v = lo, true;
        if (alpha >= EncodeWin(p - 3)) return *v = EncodeWin(p - 3), true;
        beta = std::min(beta, EncodeWin(p - 3));

        // With several threads on one search, a move another thread is
        // searching waits for a second round, by when the table may hold
        // its value; alone, one round in the plain order.
        const int count = Order(ply, ttBest, p, s.order[ply]);
        s.frame[ply] = SearchFrame{.occ = occ, .key = 0, .nodes0 = s.nodes, .pool = pool, .move = kNoMove,
                                   .alpha = alpha, .beta = beta, .alpha0 = alpha, .lo = lo, .hi = hi,
                                   .best = -1000, .bestMove = kNoMove, .count = count, .waiting = 0,
                                   .round = 0, .next = 0, .useTT = useTT, .split = s.split && p >= kSplitPool};
        return false;
    }

    // Readies the next move of the node at `ply` (false: none is left).
    bool NextChild(int ply, std::uint64_t* occ, std::uint16_t* pool) {
        SearchFrame& f = s.frame[ply];
        Ply at = At(ply);
        std::uint16_t* deferred = s.deferred[ply];
        for (;;) {
            if (f.round >= 2) return false;
            if (f.next >= (f.round == 0 ? f.count : f.waiting)) {
                ++f.round;
                f.next = 0;
                continue;
            }
            const int i = f.next++;
            const int k = f.round == 0 ? s.order[ply][i] : deferred[i];
            const int piece = at.piece[k];
            const std::uint64_t m = at.mask[k];
            const std::uint16_t childPool = static_cast<std::uint16_t>(f.pool & ~(1u << piece));
            if (f.split) {
                f.key = BusyKey(f.occ | m, childPool);
                if (f.round == 0 && i > 0 && IsBusy(f.key)) {
                    deferred[f.waiting++] = static_cast<std::uint16_t>(k);
                    continue;
                }
                MarkBusy(f.key);
            }
            f.move = at.index[k];
            Filter(ply, m, piece);
            *occ = f.occ | m;
            *pool = childPool;
            return true;
        }
    }

    void Back(int ply, int v) {
        SearchFrame& f = s.frame[ply];
        if (f.split) Unmark(f.key);
        if (v > f.best) {
            f.best = v;
            f.bestMove = f.move;
            if (v > f.alpha) {
                f.alpha = v;
                if (f.alpha >= f.beta) {
                    s.killer[ply] = f.move;
                    f.round = 2;
                }
            }
        }
    }

    int Leave(int ply) {
        const SearchFrame& f = s.frame[ply];
        if (!f.useTT) return f.best;
        const std::int64_t spent = s.nodes - f.nodes0;
        const int work = spent <= 0 ? 0 : std::min(63, 64 - __builtin_clzll(static_cast<unsigned long long>(spent)));
        if (f.best <= f.alpha0)
            Store(*tt, f.occ, f.pool, f.lo, f.best, f.bestMove, work);
        else if (f.best >= f.beta)
            Store(*tt, f.occ, f.pool, f.best, f.hi, f.bestMove, work);
        else
            Store(*tt, f.occ, f.pool, f.best, f.best, f.bestMove, work);
        return f.best;
    }

    // The value of the node at `root` (its list made), 0 when stopped.
    int Node(int root, std::uint64_t occ, std::uint16_t pool, int alpha, int beta) {
        int v;
        if (Enter(root, occ, pool, alpha, beta, &v)) return s.aborted ? 0 : v;
        int ply = root;
        for (;;) {
            std::uint64_t childOcc;
            std::uint16_t childPool;
            if (NextChild(ply, &childOcc, &childPool)) {
                const SearchFrame& f = s.frame[ply];
                if (!Enter(ply + 1, childOcc, childPool, -f.beta, -f.alpha, &v)) {
                    ++ply;
                    continue;
                }
            } else {
                v = Leave(ply);
                if (ply == root) return v;
                --ply;
            }
            if (s.aborted) {
                // the moves still marked as searched are free again
                for (int d = root; d <= ply; ++d)
                    if (s.frame[d].split && s.frame[d].round < 2) Unmark(s.frame[d].key);
                return 0;
            }
            Back(ply, -v);
        }
    }

    // The root's list in ply 0: every open move, those that a symmetry of
    // the position makes equal to an earlier one last. Returns how many come
    // before them, the moves the root needs to try; the children's lists are
    // filtered from the whole list, since below the root the symmetry is gone.
    int RootList(const Position& pos, bool useSymmetry) {
        const Board& b = *s.board;
        bool keep[kMaxSymmetries] = {};
        // A symmetry of the board counts here only if it maps the occupied cells onto themselves.
        // Without useSymmetry no move is a duplicate, and all of them are counted as tried.
        for (int t = 1; t < b.symmetryCount && useSymmetry; ++t) keep[t] = MapMask(b, t, pos.occupied) == pos.occupied;
        Ply at = At(0);
        int n = 0, tried = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int piece = 0; piece < kPieces; ++piece) {
                if (!(pos.pool >> piece & 1)) continue;
                for (int j = b.pieceFirst[piece]; j < b.pieceFirst[piece + 1]; ++j) {
                    if (b.placements[j].mask & pos.occupied) continue;
                    // Of moves that are mirror images of each other, the one with the lowest index
                    // is tried: if symmetry t turns move 40 into 12, then 40 is the duplicate.
                    bool dup = false;
                    for (int t = 1; t < b.symmetryCount && !dup; ++t)
                        dup = keep[t] && b.symPlacement[t][j] < j;
                    // The first pass takes the moves to try and the second the duplicates, so the
                    // first tried slots are the ones to search.
                    if (dup != (pass == 1)) continue;
                    at.mask[n] = b.placements[j].mask;
                    at.index[n] = static_cast<std::uint16_t>(j);
                    at.piece[n] = static_cast<std::uint8_t>(piece);
                    ++n;
                }
            }
            if (pass == 0) tried = n;
        }
        at.count = n;
        return tried;
    }
};

namespace {

// Clears what belongs to one solve, including the node count and the clock. The board and table
// stay as SearcherInit set them.
void Begin(Searcher& s, const Limits& limits) {
    s.limits = limits;
    for (std::uint16_t& k : s.killer) k = kNoMove;
    s.nodes = 0;
    s.nextCheck = kCheckEvery;
    s.aborted = false;
    s.limitHit = false;
    s.startSeconds = NowSeconds();
}

}  // namespace

// Keeps plain pointers, so the board and the table must outlive the searcher.
void SearcherInit(Searcher& s, const Board& b, TT* tt) {
    s.board = &b;
    s.tt = tt;
}

namespace {

// The searchers of one Solve: they run each pass together, every one taking
// the next root move not yet taken, until the bound of the pass is proven;
// once none is left, a thread joins the root move with the fewest searchers
// on it. The move that proves the bound is the first in the order that
// does, as on one thread: the moves before it are searched to their end.
struct Team {
    Searcher* const* s;
    int count;
    int rootCount;
    std::atomic<int> next{0};
    std::atomic<int> found{0};     // the first slot of the order whose value reached beta; rootCount: none
    std::atomic<int> foundValue{0};
    std::atomic<int> best{-1000};  // the highest value below beta
    std::atomic<bool> halt{false};  // a limit was reached
    // Per slot of the order: how many search it, and whether it needs no more.
    std::atomic<int> on[kMaxPlacements];
    std::atomic<bool> done[kMaxPlacements];
};

// The slot a thread without a root move of its own joins, or -1.
int Join(Team& team) {
    int pick = -1, fewest = 1 << 30;
    const int upto = team.found.load();
    for (int j = 0; j < upto; ++j) {
        if (team.done[j].load(std::memory_order_relaxed)) continue;
        const int n = team.on[j].load(std::memory_order_relaxed);
        if (n > 0 && n < fewest) pick = j, fewest = n;
    }
    return pick;
}

void Work(Team& team, int t, const Position& pos, int alpha, int beta) {
    Searcher& s = *team.s[t];
    SearchCore core{s, s.tt};
    Ply at = core.At(0);
    for (;;) {
        if (team.halt.load(std::memory_order_relaxed)) return;
        int j = team.next.fetch_add(1);
        if (j >= team.rootCount) {
            if (!s.split || (j = Join(team)) < 0) return;
        } else if (j > team.found.load()) {
            continue;
        }
        team.on[j].fetch_add(1);
        s.settled = &team.done[j];
        const int k = s.order[0][j];
        const int piece = at.piece[k];
        core.Filter(0, at.mask[k], piece);
        const int v = -core.Node(1, pos.occupied | at.mask[k],
                                 static_cast<std::uint16_t>(pos.pool & ~(1u << piece)), -beta, -alpha);
        s.settled = nullptr;
        team.on[j].fetch_sub(1);
        if (s.aborted) {
            if (s.limitHit) team.halt = true;
            if (team.halt.load()) return;
            s.aborted = false;  // another thread settled this move, or one before it proved the bound
            continue;
        }
        if (team.done[j].exchange(true)) continue;  // it came second
        if (v >= beta) {
            int seen = team.found.load();
            while (j < seen && !team.found.compare_exchange_weak(seen, j)) {
            }
            if (j < seen) {
                team.foundValue = v;  // any value at or above beta serves the pass
                for (int i = j + 1; i < team.rootCount; ++i) team.done[i] = true;
            }
            continue;
        }
        int seen = team.best.load();
        while (v > seen && !team.best.compare_exchange_weak(seen, v)) {
        }
    }
}

// One null-window pass over the root's moves: >= beta with the move that
// proves it, or the highest value below; kUnknown when a limit stopped it.
// The move found goes to the front of the order for the next pass.
int Pass(Team& team, const Position& pos, int alpha, int beta, int* bestMove) {
    team.next = 0;
    team.found = team.rootCount;
    team.best = -1000;
    team.halt = false;
    for (int j = 0; j < team.rootCount; ++j) {
        team.on[j] = 0;
        team.done[j] = false;
    }
    for (int t = 0; t < team.count; ++t) team.s[t]->aborted = false;
    struct Args {
        Team* team;
        const Position* pos;
        int alpha, beta;
    } args{&team, &pos, alpha, beta};
    RunThreads(team.count, [](void* a, int t) {
        const Args& x = *static_cast<Args*>(a);
        Work(*x.team, t, *x.pos, x.alpha, x.beta);
    }, &args);
    for (int t = 0; t < team.count; ++t)
        if (team.s[t]->limitHit) return kUnknown;
    const int j = team.found.load();
    if (j >= team.rootCount) {
        // Every move was searched (a pass that stops early has found one).
        return team.best.load();
    }
    for (int t = 0; t < team.count; ++t) {
        std::uint16_t* order = team.s[t]->order[0];
        std::rotate(order, order + j, order + j + 1);
    }
    *bestMove = team.s[0]->list[0][team.s[0]->order[0][0]];
    return team.foundValue.load();
}

Result SolveTeam(Searcher* const* ss, int count, const Position& pos, const Limits& limits, bool winLossOnly,
                 int goal = 1) {
    Team team;
    team.s = ss;
    team.count = count;
    for (int t = 0; t < count; ++t) {
        Searcher& s = *ss[t];
        Limits l = limits;
        if (t > 0) l.poll = nullptr;  // only the calling thread polls
        Begin(s, l);
        s.halt = &team.halt;
        s.split = count > 1;
    }
    Searcher& s = *ss[0];
    Result r;
    int n = 0;
    for (int t = 0; t < count; ++t) {
        SearchCore core{*ss[t], ss[t]->tt};
        n = core.RootList(pos, true);
        std::uint16_t* order = ss[t]->order[0];
        const int all = core.Order(0, kNoMove, kSortPool, order);
        // The moves to try first, each part in its order (a stable
        // partition, without the buffer the library's would allocate).
        std::uint32_t* copy = ss[t]->sortKey;
        std::copy(order, order + all, copy);
        int m = 0;
        for (int k = 0; k < all; ++k)
            if (copy[k] < static_cast<std::uint32_t>(n)) order[m++] = static_cast<std::uint16_t>(copy[k]);
        for (int k = 0; k < all; ++k)
            if (copy[k] >= static_cast<std::uint32_t>(n)) order[m++] = static_cast<std::uint16_t>(copy[k]);
    }
    team.rootCount = n;
    const int p = PoolCount(pos);
    auto finish = [&](int v, int move) {
        r.value = v;
        r.best = move;
        for (int t = 0; t < count; ++t) {
            r.nodes += ss[t]->nodes;
            ss[t]->halt = nullptr;
            ss[t]->split = false;
        }
        r.seconds = NowSeconds() - s.startSeconds;
        return r;
    };
    if (n == 0) return finish(EncodeLoss(p), -1);
    // Win or loss first, then the score one step at a time: each test is a
    // null window, far cheaper than one search with the whole range, and
    // scores sit near zero, where the steps begin.
    int move = s.list[0][s.order[0][0]];
    // No value is 0, so the window below 1 is (-1, 1).
    if (goal == 0) goal = 1;
    int v = Pass(team, pos, goal == 1 ? -1 : goal - 1, goal, &move);
    if (v == kUnknown || winLossOnly) return finish(v, move);
    if (IsWin(v)) {
        int t = EncodeWin(0);  // proven: value >= t
        while (t < EncodeWin(p - 1)) {
            int m = move;
            const int w = Pass(team, pos, t, t + 1, &m);
            if (w == kUnknown) {
                r.bound = t;
                return finish(kUnknown, move);
            }
            if (w <= t) break;
            t = t + 1;
            move = m;
        }
        return finish(t, move);
    }
    // Every move loses at worst with p - 2 pieces left for the opponent, so
    // any move holds that.
    int t = EncodeLoss(0);  // proven: value <= t
    while (t > EncodeLoss(p - 2)) {
        // Does some move hold the loss to t?
        const int w = Pass(team, pos, t - 1, t, &move);
        if (w == kUnknown) {
            r.bound = t;
            return finish(kUnknown, move);
        }
        if (w >= t) break;
        t = t - 1;
    }
    return finish(t, move);
}

}  // namespace

// Solves on the calling thread alone. SearcherInit must have given s its board and table.
Result Solve(Searcher& s, const Position& pos, const Limits& limits, bool winLossOnly) {
    Searcher* one[1] = {&s};
    return SolveTeam(one, 1, pos, limits, winLossOnly);
}

Result SolveGoal(Searcher& s, const Position& pos, const Limits& limits, int goal) {
    Searcher* one[1] = {&s};
    return SolveTeam(one, 1, pos, limits, true, goal);
}

Result SolveParallel(Searcher* const* searchers, int count, const Board& b, TT& tt, const Position& pos,
                     const Limits& limits, bool winLossOnly) {
    count = std::clamp(count, 1, ThreadsHere());
    for (int t = 0; t < count; ++t) SearcherInit(*searchers[t], b, &tt);
    return SolveTeam(searchers, count, pos, limits, winLossOnly);
}

// Gives the exact value of each open move for the player on turn. The limits cover all moves
// together, and after a stop the moves not finished keep kUnknown. The return value counts all
// moves, finished or not.
int SolveMoves(Searcher& s, const Position& pos, const Limits& limits, std::uint16_t* moves, int* values) {
    const Board& b = *s.board;
    const int n = GenerateMoves(b, pos, moves);
    Begin(s, limits);
    SearchCore core{s, s.tt};
    for (int i = 0; i < n; ++i) values[i] = kUnknown;
    for (int i = 0; i < n && !s.aborted; ++i) {
        Position child = pos;
        DoMove(b, child, moves[i]);
        // Ply 0 is filled anew with the child's moves. Symmetry is left out because Node goes
        // through the whole list in any case.
        core.RootList(child, false);
        // The window is wider than any value, so the result is exact and not just a bound.
        const int v = core.Node(0, child.occupied, child.pool, -kValueMax - 1, kValueMax + 1);
        if (!s.aborted) values[i] = -v;
    }
    return n;
}

}  // namespace tessra::wedgora
