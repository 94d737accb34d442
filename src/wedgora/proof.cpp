// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, writing and replaying proofs. The check trusts nothing of the
// solver: it enumerates the replies itself and settles every leaf with the
// plain search.
#include "wedgora/proof.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tessra::wsolve {

namespace {

// ---- the plain search ----
//
// Deliberately the simplest sound search: every placement of the board
// tried in order at every node, no ordering, no symmetry, no move lists;
// only a table of its own, so that a proof's leaves settle in reasonable
// time. It shares nothing with the engine's search but the board.

// One entry in two words: the second carries the pool and the value, the
// first the covered cells xor the second, so a torn write from another
// thread never reads back as a match.
struct Slot {
    std::atomic<uint64_t> a, b;
};
Slot* plainSlot = nullptr;
uint64_t plainMask = 0;
constexpr int kWays = 4;
constexpr int kPlainTableFrom = 3;  // fewer pieces left: searching beats looking up

inline Slot* Bucket(uint64_t occ, int pool) {
    uint64_t h = occ * 0x9E3779B97F4A7C15ull ^ uint64_t(pool) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return plainSlot + ((h ^ (h >> 32)) & plainMask) * kWays;
}

// b: bits 0..11 pool, bit 12 set, bit 13 value, bits 16..19 pieces left.
int Probe(uint64_t occ, int pool) {
    Slot* s = Bucket(occ, pool);
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b = s[w].b.load(std::memory_order_relaxed);
        const uint64_t a = s[w].a.load(std::memory_order_relaxed);
        if ((b & 0x1fff) == (uint64_t(pool) | 0x1000) && (a ^ b) == occ) return int(b >> 13 & 1);
    }
    return -1;
}

void Store(uint64_t occ, int pool, int left, bool win) {
    Slot* s = Bucket(occ, pool);
    int victim = 0, low = 99;
    for (int w = 0; w < kWays; ++w) {
        const uint64_t b = s[w].b.load(std::memory_order_relaxed);
        const int l = (b & 0x1000) ? int(b >> 16 & 15) : -1;
        if (l < low) low = l, victim = w;
    }
    const uint64_t b = uint64_t(pool) | 0x1000 | uint64_t(win) << 13 | uint64_t(left) << 16;
    s[victim].b.store(b, std::memory_order_relaxed);
    s[victim].a.store(occ ^ b, std::memory_order_relaxed);
}

bool PlainRec(uint64_t occ, int pool, int left, uint64_t* nodes) {
    ++*nodes;
    if (left >= kPlainTableFrom) {
        const int v = Probe(occ, pool);
        if (v >= 0) return v;
    }
    bool win = false;
    for (int i = 0; i < board.placementCount && !win; ++i) {
        const wedgora::Placement& p = board.placements[i];
        if ((pool >> p.piece & 1) && !(occ & p.mask)) win = !PlainRec(occ | p.mask, pool & ~(1 << p.piece), left - 1, nodes);
    }
    if (left >= kPlainTableFrom) Store(occ, pool, left, win);
    return win;
}

bool ReadMoves(const char* text, int* out, int count) {
    char token[32];
    int used;
    for (int k = 0; k < count; ++k) {
        if (std::sscanf(text, " %31s%n", token, &used) != 1) return false;
        text += used;
        if ((out[k] = Parse(token)) < 0) return false;
    }
    return std::sscanf(text, " %31s", token) != 1;
}

}  // namespace

void PlainTableSize(int log2Bytes) {
    delete[] plainSlot;
    const uint64_t entries = (uint64_t{1} << log2Bytes) / sizeof(Slot);
    plainSlot = new Slot[entries];
    for (uint64_t i = 0; i < entries; ++i) {
        plainSlot[i].a.store(0, std::memory_order_relaxed);
        plainSlot[i].b.store(0, std::memory_order_relaxed);
    }
    plainMask = entries / kWays - 1;
}

bool PlainWin(const Position& pos, uint64_t* nodes) {
    if (!plainSlot) PlainTableSize(20);
    return PlainRec(pos.occupied, pos.pool, Left(pos), nodes);
}

void FactLine(const Fact& f, char* out, int size) {
    char m[24], r[24], a[24];
    Name(f.m, m, sizeof m);
    Name(f.r, r, sizeof r);
    if (f.kind == 'a') {
        Name(f.a, a, sizeof a);
        std::snprintf(out, size, "answer %s %s %s", m, r, a);
    } else {
        std::snprintf(out, size, "refuted %s %s", m, r);
    }
}

bool ReadProof(const char* path, Proof* p, char* err, int errSize) {
    p->board[0] = p->start[0] = 0;
    p->startPos = Position{};
    p->outcome = 0;
    p->first = -1;
    p->facts.clear();
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::snprintf(err, errSize, "%s: cannot open", path);
        return false;
    }
    char line[512];
    int lineNo = 0;
    bool ok = true, haveBoard = false;
    while (ok && std::fgets(line, sizeof line, f)) {
        ++lineNo;
        line[std::strcspn(line, "\r\n")] = 0;
        if (line[0] == '#' || line[0] == 0) continue;
        char word[16];
        int used = 0;
        if (std::sscanf(line, "%15s%n", word, &used) != 1) continue;
        const char* rest = line + used;
        int mv[3] = {-1, -1, -1};
        if (!haveBoard) {
            char name[16];
            ok = std::strcmp(word, "board") == 0 && std::sscanf(rest, " %15s", name) == 1;
            if (ok) {
                const size_t len = std::strlen(name);
                const bool full = len > 5 && std::strcmp(name + len - 5, "-full") == 0;
                if (full) name[len - 5] = 0;
                ok = SetUp(name, full);
                std::snprintf(p->board, sizeof p->board, "%s", boardName);
            }
            haveBoard = ok;
        } else if (std::strcmp(word, "start") == 0) {
            while (*rest == ' ') ++rest;
            std::snprintf(p->start, sizeof p->start, "%s", rest);
            ok = ParseLine(rest, &p->startPos);
        } else if (std::strcmp(word, "win") == 0) {
            ok = ReadMoves(rest, mv, 1);
            p->outcome = 1, p->first = mv[0];
        } else if (std::strcmp(word, "loss") == 0) {
            p->outcome = -1;
        } else if (std::strcmp(word, "answer") == 0 || std::strcmp(word, "refuted") == 0) {
            const bool answer = word[0] == 'a';
            ok = ReadMoves(rest, mv, answer ? 3 : 2);
            if (ok)
                p->facts.push_back(Fact{answer ? 'a' : 'r', int16_t(mv[0]), int16_t(mv[1]),
                                             int16_t(answer ? mv[2] : -1)});
        } else {
            ok = false;
        }
    }
    std::fclose(f);
    if (!ok) std::snprintf(err, errSize, "%s:%d: cannot read this line", path, lineNo);
    else if (!haveBoard) std::snprintf(err, errSize, "%s: no board line", path), ok = false;
    return ok;
}

bool WriteProof(const char* path, const Proof& p) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "board %s\nstart %s\n", p.board, p.start);
    char line[128];
    if (p.outcome == 1) {
        Name(p.first, line, sizeof line);
        std::fprintf(f, "win %s\n", line);
    } else if (p.outcome == -1) {
        std::fprintf(f, "loss\n");
    }
    // settled in whatever order the threads finished; written in move order
    std::vector<Fact> facts = p.facts;
    std::sort(facts.begin(), facts.end(), [](const Fact& a, const Fact& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.m != b.m ? a.m < b.m : a.r < b.r;
    });
    for (const Fact& x : facts) {
        if (p.outcome == 1 && (x.kind != 'a' || x.m != p.first)) continue;
        if (p.outcome == -1 && x.kind != 'r') continue;
        FactLine(x, line, sizeof line);
        std::fprintf(f, "%s\n", line);
    }
    return std::fclose(f) == 0;
}

int StartSymmetries(const Position& start, int* syms) {
    int n = 0;
    for (int s = 0; s < board.symmetryCount; ++s) {
        if (MapCells(s, start.occupied) == start.occupied) syms[n++] = s;
    }
    return n;
}

int CheckProof(const Proof& p, int threads, CheckStats* st, bool verbose, int first, int end) {
    // Leaves: positions that the plain search must find lost for the mover.
    std::vector<Position> leaves;
    std::vector<std::string> what;
    int failures = 0;
    auto fail = [&](const char* text) {
        ++failures;
        std::printf("FAIL %s\n", text);
    };
    static int moves[kMaxPlace];
    char a[32], b[32], line[160];
    if (p.outcome == 1) {
        if (!Fits(p.startPos, p.first)) {
            fail("the winning first move does not fit");
            return failures;
        }
        const Position afterM = Play(p.startPos, p.first);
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
        int syms[kMaxSym];
        const int ns = StartSymmetries(p.startPos, syms);
        const int n = Moves(p.startPos, moves);
        for (int k = 0; k < n; ++k) {
            const int m = moves[k];
            int fact = -1;
            for (int s = 0; s < ns && fact < 0; ++s)
                for (int i = 0; i < int(p.facts.size()) && fact < 0; ++i)
                    if (p.facts[i].kind == 'r' && p.facts[i].m == board.symPlacement[syms[s]][m]) fact = i;
            Name(m, a, sizeof a);
            if (fact < 0) {
                std::snprintf(line, sizeof line, "first move %s is not refuted", a);
                fail(line);
                continue;
            }
            const Fact& x = p.facts[fact];
            if (x.m != m) continue;  // its image is checked where it stands
            const Position afterM = Play(p.startPos, m);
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
    std::atomic<int> next{first}, done{0};
    std::atomic<uint64_t> nodes{0};
    std::vector<char> lost(leaves.size(), 1);  // outside [first, end): another part's
    // A long check says how far it got, from the calling thread between its
    // own positions, so that a run of hours can be followed.
    const auto start = std::chrono::steady_clock::now();
    double lastSaid = 0;
    auto work = [&](bool says) {
        for (int k; (k = next.fetch_add(1)) < end;) {
            uint64_t n = 0;
            lost[k] = !PlainWin(leaves[k], &n);
            nodes += n;
            ++done;
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (says && verbose && t - lastSaid >= 10) {
                lastSaid = t;
                std::fprintf(stderr, "%.0f s  %d of %d positions settled  %llu nodes\n", t, done.load(),
                             end - first, static_cast<unsigned long long>(nodes.load()));
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, false);
    work(true);
    for (std::thread& t : pool) t.join();
    for (size_t k = 0; k < leaves.size(); ++k) {
        if (lost[k]) continue;
        std::snprintf(line, sizeof line, "after %s the opponent still wins", what[k].c_str());
        fail(line);
    }
    st->nodes = nodes;
    st->positions = end - first;
    st->total = total;
    if (verbose) std::printf("checked %d positions, %llu nodes\n", st->positions, (unsigned long long)st->nodes);
    return failures;
}

}  // namespace tessra::wsolve
