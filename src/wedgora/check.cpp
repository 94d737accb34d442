// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's board, its plain search and the replay of a proof. Of the
// game it reads only the pieces' shapes, which the proof's move names refer
// to; the boards and their holes it keeps itself.
#include "wedgora/check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "model/pieces.h"
#include "wedgora/proof_text.h"

namespace tessra::wcheck {

Board checkBoard;

namespace {

// The catalogue's boards and their initial holes, the checker's own copy: a
// proof names its board, and a hole list that differed from the game's
// would make its moves' names fail to read.
struct Sheet {
    const char* name;
    int rows, cols;
    const char* holes;  // row and column digits (base 36), pairs
};
constexpr Sheet kSheets[] = {
    {"3X20", 3, 20, ""},
    {"4X15", 4, 15, ""},
    {"5X12", 5, 12, ""},
    {"6X10", 6, 10, ""},
    {"5X13", 5, 13, "1625262736"},
    {"8X8", 8, 8, "33344443"},
    {"8X15", 8, 15,
     "47767778000102030405060809"
     "0a0b0c0d0e10111213141519"
     "1a1b1c1d1e2021222324"
     "2a2b2c2d2e303132333b"
     "3c3d3e4041424c4d4e5051"
     "5d5e606e"},
};

// the six pieces that differ from their mirror image have a second letter
constexpr char kMirror[kPieces] = {0, 0, 0, 0, 0, 'r', 0, 't', 'u', 'v', 'w', 'x'};

bool Cells(char letter, int rot, int row, int col, uint64_t* mask) {
    const Board& b = checkBoard;
    if (letter < 'a' || letter > 'x' || rot < 1 || rot > 4) return false;
    const int base = letter > 'l' ? letter - 12 - 'a' : letter - 'a';
    if (letter > 'l' && kMirror[base] != letter) return false;
    uint64_t m = 0;
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
        const int r = row + o.dr, c = col + o.dc;
        if (r < 0 || r >= b.rows || c < 0 || c >= b.cols || b.cellIndex[r][c] < 0) return false;
        m |= uint64_t{1} << b.cellIndex[r][c];
    }
    *mask = m;
    return true;
}

bool Shape(int rows, int cols, const bool hole[8][20]) {
    Board& b = checkBoard;
    b.rows = rows, b.cols = cols, b.cellCount = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 20; ++c) b.cellIndex[r][c] = -1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (hole[r][c]) continue;
            if (b.cellCount == 64) return false;
            b.cellRow[b.cellCount] = r, b.cellCol[b.cellCount] = c;
            b.cellIndex[r][c] = b.cellCount++;
        }
    // Piece by piece, each placement once (under its first name), so that a
    // proof's positions come in a fixed order.
    b.placementCount = 0;
    for (int piece = 0; piece < kPieces; ++piece) {
        b.pieceFirst[piece] = b.placementCount;
        const char letters[2] = {char('a' + piece), kMirror[piece]};
        for (char letter : letters)
            for (int rot = 1; letter && rot <= 4; ++rot)
                for (int row = 0; row < rows; ++row)
                    for (int col = 0; col < cols; ++col) {
                        uint64_t m;
                        if (!Cells(letter, rot, row, col, &m)) continue;
                        bool seen = false;
                        for (int j = b.pieceFirst[piece]; j < b.placementCount && !seen; ++j)
                            seen = b.placements[j].mask == m;
                        if (!seen) b.placements[b.placementCount++] = {m, piece, letter, rot, row, col};
                    }
    }
    b.pieceFirst[kPieces] = b.placementCount;
    // Symmetries: mirror images of the rectangle, and on a square its
    // transposes, where the holes map onto holes.
    b.symmetryCount = 0;
    for (int t = 0; t < 8; ++t) {
        if (t >= 4 && rows != cols) break;
        int map[64];
        bool ok = true;
        for (int i = 0; i < b.cellCount && ok; ++i) {
            int r = b.cellRow[i], c = b.cellCol[i];
            if (t >= 4) std::swap(r, c);
            if (t & 1) c = cols - 1 - c;
            if (t & 2) r = rows - 1 - r;
            ok = (map[i] = b.cellIndex[r][c]) >= 0;
        }
        if (!ok) continue;
        const int s = b.symmetryCount++;
        std::copy(map, map + b.cellCount, b.symCell[s]);
        for (int i = 0; i < b.placementCount; ++i) {
            const Placement& p = b.placements[i];
            uint64_t image = 0;
            for (uint64_t m = p.mask; m; m &= m - 1) image |= uint64_t{1} << map[__builtin_ctzll(m)];
            b.symPlacement[s][i] = -1;
            for (int j = b.pieceFirst[p.piece]; j < b.pieceFirst[p.piece + 1]; ++j)
                if (b.placements[j].mask == image) b.symPlacement[s][i] = j;
        }
    }
    return true;
}

// ---- the table of settled positions ----
//
// A slot holds one position whole: `a` its covered cells, `b` its pool, the
// goal asked, whether it is reached, its pieces left and a write count; an
// answer for one goal is never taken for another's. A writer takes the slot by
// setting its lock bit (or gives up: an entry lost costs only time), then
// writes and bumps the count; a reader accepts a slot only when it saw the
// same unlocked `b` before and after reading `a` (a sequence lock). So a hit
// is always the exact position's own result, never another's, and a slot
// that two threads write at once is at worst lost.
struct Slot {
    std::atomic<uint64_t> a, b;
};
Slot* slots = nullptr;
uint64_t bucketMask = 0;
constexpr int kWays = 4;
constexpr uint64_t kUsed = 1 << 12, kWin = 1 << 13, kLock = 1 << 20;
constexpr int kLeftShift = 16, kGoalShift = 24, kCountShift = 29;
constexpr uint64_t kGoalBits = uint64_t{31} << kGoalShift;
uint64_t GoalBits(int goal) { return uint64_t(goal + 16) << kGoalShift; }
constexpr int kTableFrom = 3;  // fewer pieces left: searching beats looking up

Slot* Bucket(uint64_t occ, int pool) {
    uint64_t h = occ * 0x9E3779B97F4A7C15ull ^ uint64_t(pool) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return slots + ((h ^ (h >> 32)) & bucketMask) * kWays;
}

int Probe(uint64_t occ, int pool, int goal) {
    Slot* s = Bucket(occ, pool);
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b1 = s[w].b.load(std::memory_order_acquire);
        if ((b1 & (0xfff | kUsed | kLock | kGoalBits)) != (uint64_t(pool) | kUsed | GoalBits(goal))) continue;
        const uint64_t a = s[w].a.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s[w].b.load(std::memory_order_relaxed) == b1 && a == occ) return (b1 & kWin) ? 1 : 0;
    }
    return -1;
}

void Store(uint64_t occ, int pool, int left, int goal, bool win) {
    Slot* s = Bucket(occ, pool);
    int victim = 0, low = 99;
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b = s[w].b.load(std::memory_order_relaxed);
        const int l = (b & kUsed) ? int(b >> kLeftShift & 15) : -1;
        if (l < low) low = l, victim = w;
    }
    uint64_t b0 = s[victim].b.load(std::memory_order_relaxed);
    if ((b0 & kLock) || !s[victim].b.compare_exchange_strong(b0, b0 | kLock, std::memory_order_relaxed)) return;
    std::atomic_thread_fence(std::memory_order_release);
    s[victim].a.store(occ, std::memory_order_relaxed);
    const uint64_t count = (b0 >> kCountShift) + 1;
    s[victim].b.store(uint64_t(pool) | kUsed | (win ? kWin : 0) | uint64_t(left) << kLeftShift | GoalBits(goal) |
                          count << kCountShift,
                      std::memory_order_release);
}

// A node's moves are its parent's that still fit, in the same order, so the
// tree is that of trying every placement in order; only cheaper to walk.
struct Lists {
    uint64_t mask[kPieces + 1][kMaxPlacements];
    uint8_t piece[kPieces + 1][kMaxPlacements];
    uint32_t order[kPieces + 1][kMaxPlacements];
};
// From this many pieces left, a node tries the moves that leave the fewest
// replies first: the order changes which win is found, never whether.
constexpr int kOrderFrom = 6;
thread_local std::unique_ptr<Lists> lists;

// Values as the proof's goal counts them, from the mover's side: a win with
// k pieces left is k + 1, a loss with k left to the opponent -(k + 1).
int WinWith(int k) { return k + 1; }
int LossWith(int k) { return -(k + 1); }

// Whether the mover reaches `goal` (never 0: 1 stands for it). The mover
// reaches it by a move after which the opponent does not reach 1 - goal.
bool Search(const uint64_t* pmask, const uint8_t* ppiece, int parentCount, uint64_t occ, int pool, int left,
            int goal, uint64_t* nodes) {
    ++*nodes;
    if (!pool) return LossWith(0) >= goal;  // the last piece is placed: the mover has lost
    if (left == 1) {                        // one piece: the mover wins by placing it
        for (int i = 0; i < parentCount; ++i)
            if ((pool >> ppiece[i] & 1) && !(occ & pmask[i])) return WinWith(0) >= goal;
        return LossWith(1) >= goal;
    }
    // a win leaves at most left - 1 pieces, a loss at most left
    if (goal > WinWith(left - 1)) return false;
    if (goal <= LossWith(left)) return true;
    if (left >= kTableFrom) {
        const int v = Probe(occ, pool, goal);
        if (v >= 0) return v;
    }
    uint64_t* mask = lists->mask[left];
    uint8_t* piece = lists->piece[left];
    int n = 0;
    for (int i = 0; i < parentCount; ++i) {
        mask[n] = pmask[i];
        piece[n] = ppiece[i];
        n += (pool >> ppiece[i] & 1) & !(occ & pmask[i]);
    }
    if (n == 0) return false;  // a loss with all left: below the goal (above)
    if (goal <= LossWith(left - 2)) return true;  // with a move, a loss leaves at most left - 2
    // A move that leaves the opponent no move wins at once with the most
    // pieces left (above, the goal is at most that): looked for first.
    bool win = false;
    for (int i = 0; i < n && !win; ++i) {
        const uint64_t after = occ | mask[i];
        bool reply = false;
        for (int j = 0; j < n && !reply; ++j) reply = piece[j] != piece[i] && !(after & mask[j]);
        win = !reply;
    }
    // Without one, the opponent places a piece too: a win leaves at most
    // left - 3 pieces.
    if (!win && goal > WinWith(left - 3)) return false;
    const int theirs = goal == 1 ? 1 : 1 - goal;
    if (left < kOrderFrom) {
        for (int i = 0; i < n && !win; ++i)
            win = !Search(mask, piece, n, occ | mask[i], pool & ~(1 << piece[i]), left - 1, theirs, nodes);
    } else if (!win) {
        uint32_t* order = lists->order[left];
        for (int i = 0; i < n; ++i) {
            int replies = 0;
            for (int j = 0; j < n; ++j) replies += piece[j] != piece[i] && !(mask[i] & mask[j]);
            order[i] = uint32_t(replies) << 12 | uint32_t(i);
        }
        std::sort(order, order + n);
        for (int k = 0; k < n && !win; ++k) {
            const int i = int(order[k] & 0xfff);
            win = !Search(mask, piece, n, occ | mask[i], pool & ~(1 << piece[i]), left - 1, theirs, nodes);
        }
    }
    if (left >= kTableFrom) Store(occ, pool, left, goal, win);
    return win;
}

int Moves(const Position& pos, int* out) {
    int n = 0;
    for (int i = 0; i < checkBoard.placementCount; ++i)
        if (Fits(pos, i)) out[n++] = i;
    return n;
}

// One move name of a proof line; advances *text.
int ReadMove(const char** text) {
    char token[32];
    int used;
    if (std::sscanf(*text, " %31s%n", token, &used) != 1) return -1;
    *text += used;
    return Parse(token);
}

bool AtEnd(const char* text) {
    char token[8];
    return std::sscanf(text, " %7s", token) != 1;
}

}  // namespace

bool SetUp(const char* name) {
    char base[16];
    std::snprintf(base, sizeof base, "%s", name);
    const size_t len = std::strlen(base);
    const bool full = len > 5 && std::strcmp(base + len - 5, "-full") == 0;
    if (full) base[len - 5] = 0;
    if (full && std::strcmp(base, "8X8") != 0) return false;
    for (const Sheet& sheet : kSheets) {
        if (std::strcmp(sheet.name, base) != 0) continue;
        bool hole[8][20] = {};
        auto digit = [](char x) { return x <= '9' ? x - '0' : x - 'a' + 10; };
        for (const char* h = sheet.holes; !full && h[0] && h[1]; h += 2) hole[digit(h[0])][digit(h[1])] = true;
        if (!Shape(sheet.rows, sheet.cols, hole)) return false;
        std::snprintf(checkBoard.name, sizeof checkBoard.name, "%s", name);
        // what the table holds belongs to the last board
        for (uint64_t i = 0; slots && i <= bucketMask * kWays + kWays - 1; ++i) {
            slots[i].a.store(0, std::memory_order_relaxed);
            slots[i].b.store(0, std::memory_order_relaxed);
        }
        return true;
    }
    return false;
}

void Name(int idx, char* out, int size) {
    const Placement& p = checkBoard.placements[idx];
    std::snprintf(out, size, "%c:%d:%d:%d", p.letter, p.rot, p.row, p.col);
}

int Parse(const char* text) {
    char letter, tail;
    int rot, row, col;
    uint64_t m;
    if (std::sscanf(text, "%c:%d:%d:%d%c", &letter, &rot, &row, &col, &tail) != 4) return -1;
    if (!Cells(letter, rot, row, col, &m)) return -1;
    const int piece = (letter > 'l' ? letter - 12 : letter) - 'a';
    for (int j = checkBoard.pieceFirst[piece]; j < checkBoard.pieceFirst[piece + 1]; ++j)
        if (checkBoard.placements[j].mask == m) return j;
    return -1;
}

bool ReadProof(const char* path, Proof* p, char* err, int errSize) {
    p->board[0] = 0;
    p->start = Position{};
    p->goal = 1;
    p->outcome = 0;
    p->first = -1;
    p->facts.clear();
    bool haveBoard = false;
    return wproof::ReadProofLines(path, err, errSize, haveBoard, [&](const char* word, const char* rest) {
        bool ok = true;
        if (!haveBoard) {
            char name[16];
            ok = haveBoard = !std::strcmp(word, "board") && std::sscanf(rest, " %15s", name) == 1 && SetUp(name);
            if (ok) std::snprintf(p->board, sizeof p->board, "%s", name);
        } else if (!std::strcmp(word, "start")) {
            Position pos;
            while (ok && !AtEnd(rest)) {
                const int m = ReadMove(&rest);
                ok = m >= 0 && Fits(pos, m);
                if (ok) pos = Play(pos, m);
            }
            p->start = pos;
        } else if (!std::strcmp(word, "goal")) {
            int used = 0;
            ok = std::sscanf(rest, " %d%n", &p->goal, &used) == 1 && AtEnd(rest + used) && p->goal >= -13 &&
                 p->goal <= 13;
        } else if (!std::strcmp(word, "win")) {
            p->first = ReadMove(&rest);
            ok = p->first >= 0 && AtEnd(rest);
            p->outcome = 1;
        } else if (!std::strcmp(word, "loss")) {
            ok = AtEnd(rest);
            p->outcome = -1;
        } else if (!std::strcmp(word, "answer") || !std::strcmp(word, "refuted")) {
            Fact x{word[0], ReadMove(&rest), ReadMove(&rest), -1};
            if (x.kind == 'a') x.a = ReadMove(&rest);
            ok = x.m >= 0 && x.r >= 0 && (x.kind == 'r' || x.a >= 0) && AtEnd(rest);
            p->facts.push_back(x);
        } else {
            ok = false;
        }
        return ok;
    });
}

void TableSize(int log2Bytes) {
    ::operator delete[](slots, std::align_val_t{64});
    const uint64_t entries = (uint64_t{1} << log2Bytes) / sizeof(Slot);
    // a bucket on one cache line
    slots = static_cast<Slot*>(::operator new[](entries * sizeof(Slot), std::align_val_t{64}));
    for (uint64_t i = 0; i < entries; ++i) {
        new (&slots[i]) Slot;
        slots[i].a.store(0, std::memory_order_relaxed);
        slots[i].b.store(0, std::memory_order_relaxed);
    }
    bucketMask = entries / kWays - 1;
}

bool PlainWin(const Position& pos, uint64_t* nodes) { return PlainReaches(pos, 1, nodes); }

bool PlainReaches(const Position& pos, int goal, uint64_t* nodes) {
    if (!slots) TableSize(20);
    if (!lists) lists = std::make_unique<Lists>();
    // the root's moves are filtered from every placement
    static thread_local uint64_t mask[kMaxPlacements];
    static thread_local uint8_t piece[kMaxPlacements];
    for (int i = 0; i < checkBoard.placementCount; ++i)
        mask[i] = checkBoard.placements[i].mask, piece[i] = uint8_t(checkBoard.placements[i].piece);
    return Search(mask, piece, checkBoard.placementCount, pos.occupied, pos.pool, __builtin_popcount(pos.pool),
                  goal == 0 ? 1 : goal, nodes);
}

int CheckProof(const Proof& p, int threads, CheckStats* st, bool verbose, int first, int end, int sample, FILE* log) {
    // Leaves: positions where the plain search must find that the mover
    // does not reach `leafGoal`. After an answer the opponent is to move and
    // the first player's value is minus theirs, so it reaches the goal when
    // theirs stays below 1 - goal; after a refutation the first player is to
    // move and must stay below the goal.
    const int leafGoal = p.outcome == 1 ? 1 - p.goal : p.goal;
    std::vector<Position> leaves;
    std::vector<std::string> what;
    int failures = 0;
    char a[32], b[32], line[160];
    auto fail = [&](const char* text) {
        ++failures;
        std::printf("FAIL %s\n", text);
    };
    static int moves[kMaxPlacements];
    if (p.outcome == 1) {
        if (!Fits(p.start, p.first)) {
            fail("the winning first move does not fit");
            return failures;
        }
        const Position afterM = Play(p.start, p.first);
        const int n = Moves(afterM, moves);
        for (int k = 0; k < n; ++k) {
            const int rep = moves[k];
            int answer = -1;
            for (size_t i = 0; i < p.facts.size() && answer < 0; ++i)
                if (p.facts[i].kind == 'a' && p.facts[i].m == p.first && p.facts[i].r == rep) answer = p.facts[i].a;
            Name(rep, a, sizeof a);
            if (answer < 0) {
                std::snprintf(line, sizeof line, "reply %s has no answer", a);
                fail(line);
                continue;
            }
            const Position afterR = Play(afterM, rep);
            Name(answer, b, sizeof b);
            if (!Fits(afterR, answer)) {
                std::snprintf(line, sizeof line, "answer %s to %s does not fit", b, a);
                fail(line);
                continue;
            }
            leaves.push_back(Play(afterR, answer));
            what.push_back(std::string(a) + " " + b);
        }
    } else if (p.outcome == -1) {
        // a first move is refuted where its image under a symmetry that
        // keeps the start as it is stands refuted
        int syms[kMaxSymmetries], ns = 0;
        for (int s = 0; s < checkBoard.symmetryCount; ++s) {
            uint64_t image = 0;
            for (uint64_t m = p.start.occupied; m; m &= m - 1)
                image |= uint64_t{1} << checkBoard.symCell[s][__builtin_ctzll(m)];
            if (image == p.start.occupied) syms[ns++] = s;
        }
        const int n = Moves(p.start, moves);
        // with no first move the first player loses with every piece left
        if (n == 0 && LossWith(__builtin_popcount(p.start.pool)) >= p.goal)
            fail("the first player has no move, and that reaches the goal");
        for (int k = 0; k < n; ++k) {
            const int m = moves[k];
            int fact = -1;
            for (int s = 0; s < ns && fact < 0; ++s)
                for (int i = 0; i < int(p.facts.size()) && fact < 0; ++i)
                    if (p.facts[i].kind == 'r' && p.facts[i].m == checkBoard.symPlacement[syms[s]][m]) fact = i;
            Name(m, a, sizeof a);
            if (fact < 0) {
                std::snprintf(line, sizeof line, "first move %s is not refuted", a);
                fail(line);
                continue;
            }
            const Fact& x = p.facts[fact];
            if (x.m != m) continue;  // its image is checked where it stands
            const Position afterM = Play(p.start, m);
            Name(x.r, b, sizeof b);
            if (!Fits(afterM, x.r)) {
                std::snprintf(line, sizeof line, "refutation %s of %s does not fit", b, a);
                fail(line);
                continue;
            }
            leaves.push_back(Play(afterM, x.r));
            what.push_back(std::string(a) + " " + b);
        }
    } else {
        fail("the file settles no outcome");
        return failures;
    }

    const int total = int(leaves.size());
    if (end < 0 || end > total) end = total;
    first = std::clamp(first, 0, end);
    // the positions this run searches: all of [first, end), or a sample,
    // the middles of `sample` equal stretches of them
    std::vector<int> picked;
    const int span = end - first;
    const int count = sample > 0 && sample < span ? sample : span;
    for (int i = 0; i < count; ++i) picked.push_back(first + int((int64_t(2 * i + 1) * span / count) / 2));
    std::atomic<int> next{0}, done{0};
    std::atomic<uint64_t> nodes{0};
    std::vector<char> lost(leaves.size(), 1);  // not searched here: another part's
    // A long check says how far it got, from the calling thread between its
    // own positions, so that a run of hours can be followed.
    const auto t0 = std::chrono::steady_clock::now();
    double lastSaid = 0;
    auto work = [&](bool says) {
        for (int k; (k = next.fetch_add(1)) < count;) {
            uint64_t nd = 0;
            const auto t1 = std::chrono::steady_clock::now();
            lost[picked[k]] = !PlainReaches(leaves[picked[k]], leafGoal, &nd);
            nodes += nd;
            ++done;
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (verbose && log)
                std::fprintf(log, "position %d  %llu nodes  %.2f s\n", picked[k], static_cast<unsigned long long>(nd),
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
            if (says && verbose && t - lastSaid >= 10) {
                lastSaid = t;
                std::fprintf(stderr, "%.0f s  %d of %d positions settled  %llu nodes\n", t, done.load(), count,
                             static_cast<unsigned long long>(nodes.load()));
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, false);
    work(true);
    for (std::thread& t : pool) t.join();
    for (size_t k = 0; k < leaves.size(); ++k) {
        if (lost[k]) continue;
        if (p.goal == 1) std::snprintf(line, sizeof line, "after %s the opponent still wins", what[k].c_str());
        else if (p.outcome == 1)
            std::snprintf(line, sizeof line, "after %s the opponent still holds the first player below %d",
                          what[k].c_str(), p.goal);
        else
            std::snprintf(line, sizeof line, "after %s the first player still reaches %d", what[k].c_str(), p.goal);
        fail(line);
    }
    st->nodes = nodes;
    st->positions = count;
    st->total = total;
    if (verbose) std::printf("checked %d positions, %llu nodes\n", count, (unsigned long long)st->nodes);
    return failures;
}

}  // namespace tessra::wcheck
