// SPDX-License-Identifier: GPL-3.0-or-later
// The levels: 1 takes a win it sees and otherwise plays at random; 2 also
// shuns moves that hand the opponent a win at once; 3 leaves the opponent the
// fewest replies among those, and plays exactly once few pieces are left;
// 4 plays exactly wherever its budget proves the outcome (a proven win is
// played even where its score is not proven), and like 3 before.
#include "wedgora/levels.h"

#include <algorithm>
#include <new>

namespace tessra::wedgora {

namespace {

unsigned Next(Player& p) {
    p.seed = p.seed * 1103515245u + 12345u;
    return p.seed >> 8;
}

int Replies(const Board& b, const Position& pos, int move) {
    Position child = pos;
    DoMove(b, child, move);
    int n = 0;
    for (int piece = 0; piece < kPieces; ++piece) {
        if (!(child.pool >> piece & 1)) continue;
        for (int j = b.pieceFirst[piece]; j < b.pieceFirst[piece + 1]; ++j)
            n += (b.placements[j].mask & child.occupied) == 0;
    }
    return n;
}

// True when the player to move in `pos` has a move that leaves no reply.
bool HasKill(const Board& b, const Position& pos, std::uint16_t* scratch) {
    const int n = GenerateMoves(b, pos, scratch);
    for (int i = 0; i < n; ++i)
        if (Replies(b, pos, scratch[i]) == 0) return true;
    return false;
}

// Among the moves with the best key, one at random.
int PickLowest(Player& p, int n, const int* key) {
    int best = 1 << 30, ties = 0, pick = -1;
    for (int i = 0; i < n; ++i) {
        if (key[i] < best) {
            best = key[i];
            ties = 0;
        }
        if (key[i] == best && Next(p) % static_cast<unsigned>(++ties) == 0) pick = i;
    }
    return pick;
}

// A move that leaves no reply wins at once; -1 when there is none.
int Kill(const Board& b, const Position& pos, int n, const std::uint16_t* moves) {
    for (int i = 0; i < n; ++i)
        if (Replies(b, pos, moves[i]) == 0) return moves[i];
    return -1;
}

// Level 2: a win at once, else at random among the moves after which the
// opponent has none (looked for while the board is small enough to look).
int SafeRandom(Player& p, const Position& pos, int n) {
    const Board& b = *p.board;
    if (const int k = Kill(b, pos, n, p.moves); k >= 0) return k;
    static thread_local std::uint16_t scratch[kMaxPlacements];
    static thread_local int key[kMaxPlacements];
    constexpr int kLookBelow = 200;
    for (int i = 0; i < n; ++i) {
        key[i] = 0;
        if (n >= kLookBelow) continue;
        Position child = pos;
        DoMove(b, child, p.moves[i]);
        if (HasKill(b, child, scratch)) key[i] = 1;
    }
    return p.moves[PickLowest(p, n, key)];
}

// Levels 3 and 4 before the outcome is proven: a win at once, else the
// fewest replies among the moves after which the opponent has no win at once.
int Heuristic(Player& p, const Position& pos, int n) {
    const Board& b = *p.board;
    static thread_local std::uint16_t scratch[kMaxPlacements];
    static thread_local int key[kMaxPlacements];
    static thread_local int idx[kMaxPlacements];
    for (int i = 0; i < n; ++i) {
        key[i] = Replies(b, pos, p.moves[i]);
        if (key[i] == 0) return p.moves[i];
    }
    // The opponent's kills are looked for among the likeliest moves only:
    // a full check of every move costs too much on an open board.
    for (int i = 0; i < n; ++i) idx[i] = i;
    std::sort(idx, idx + n, [&](int x, int y) { return key[x] < key[y]; });
    // On an open board no move can leave no reply, and the look would only
    // cost time.
    constexpr int kOpenBoard = 400;
    const int look = n > kOpenBoard ? 0 : std::min(n, 60);
    for (int j = 0; j < look; ++j) {
        const int i = idx[j];
        Position child = pos;
        DoMove(b, child, p.moves[i]);
        if (HasKill(b, child, scratch)) key[i] += 1 << 16;
    }
    for (int j = look; j < n; ++j) key[idx[j]] += 1 << 15;  // unchecked
    return p.moves[PickLowest(p, n, key)];
}

Limits Budget(std::int64_t nodes, double seconds, const Limits* outer) {
    Limits l;
    if (outer) l = *outer;
    l.nodes = nodes;
    l.seconds = seconds;
    return l;
}

}  // namespace

void PlayerInit(Player& p, const Board& b, int level, int threads) {
    p.board = &b;
    p.level = level;
    p.threads = std::clamp(threads, 1, kMaxThreads);
    if (!p.tt.entries) TTInit(p.tt, std::size_t{32} << 20);
    for (int t = 0; t < p.threads; ++t) {
        if (!p.searchers[t]) {
            p.searchers[t] = new Searcher;
            p.ownsSearchers = true;
        }
        SearcherInit(*p.searchers[t], b, &p.tt);
    }
}

void PlayerFree(Player& p) {
    TTFree(p.tt);
    for (Searcher*& s : p.searchers) {
        if (p.ownsSearchers) delete s;
        s = nullptr;
    }
}

void PlayerSeed(Player& p, unsigned seed) { p.seed = seed; }

Result LevelSearch(Player& p, const Position& pos, std::int64_t nodes, double seconds, const Limits* limits) {
    TTClear(p.tt);
    SearcherInit(*p.searchers[0], *p.board, &p.tt);
    if (p.budget > 0) nodes = p.budget;
    return Solve(*p.searchers[0], pos, Budget(nodes, p.timeGuard ? seconds : 0, limits));
}

int ChooseMove(Player& p, const Position& pos, const Limits* limits) {
    const Board& b = *p.board;
    const int n = GenerateMoves(b, pos, p.moves);
    if (n == 0) return -1;
    if (p.level <= 1) {
        if (const int k = Kill(b, pos, n, p.moves); k >= 0) return k;
        return p.moves[Next(p) % static_cast<unsigned>(n)];
    }
    if (p.level == 2) return SafeRandom(p, pos, n);
    if (p.level == 3) {
        if (PoolCount(pos) <= kLevel3Exact) {
            const Result r = LevelSearch(p, pos, kLevel3Nodes, kLevel3Seconds, limits);
            if (r.value != kUnknown || (r.bound != kUnknown && IsWin(r.bound))) return r.best;
        }
        return Heuristic(p, pos, n);
    }
    const Advice a = BestAdvice(p, pos, limits);
    return a.move;
}

Advice BestAdvice(Player& p, const Position& pos, const Limits* limits) {
    const Board& b = *p.board;
    Advice a;
    const int n = GenerateMoves(b, pos, p.moves);
    if (n == 0) {
        a.value = EncodeLoss(PoolCount(pos));
        a.exact = true;
        return a;
    }
    const Result r = LevelSearch(p, pos, kLevel4Nodes, kLevel4Seconds, limits);
    if (r.value != kUnknown) {
        a.move = r.best;
        a.value = r.value;
        a.exact = true;
        return a;
    }
    a.value = r.bound;
    // A proven win stands even where its score ran out of budget.
    if (r.bound != kUnknown && IsWin(r.bound)) {
        a.move = r.best;
        return a;
    }
    // Unproven, or lost with no move proven to hold out longer than
    // another: the heuristic.
    a.move = Heuristic(p, pos, n);
    return a;
}

}  // namespace tessra::wedgora
