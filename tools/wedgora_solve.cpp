// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-wedgora-solve: proves who wins a Wedgora board.
//
// The work: first moves (up to the board's symmetries, fewest replies
// first) are tried one after the other; under a first move every reply
// needs one winning answer, and one unit of work is "is this answer
// winning", settled by the exact search. Units go to the threads (and,
// under MPI, to the other ranks) in a fixed order, and a reply's answer is
// always the first winning one in its own order, so the proof does not
// depend on how many threads or machines took part.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef TESSRA_MPI
#include <mpi.h>
#endif

#include "wedgora/proof.h"
#include "wedgora/solve.h"

using namespace tessra::wsolve;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    const char* board = nullptr;
    bool full = false;
    const char* start = "";
    int threads = 1;
    const char* checkpoint = nullptr;
    const char* proof = nullptr;
    int tableLog = 26;
    double every = 5;
    bool speed = false;
    int speedCount = 9;
    int speedFrom = 1, speedTo = 2;  // pieces placed at random before the timing
    bool plain = true;
    int goal = 1;  // the first player's value to reach (the engine's encoding)
} opt;

// ---- the schedule (guarded by mu) ----
//
// Several first moves are open at once (a window, in their order), so that
// the threads that the last searches of one leave idle start on the next.
// Within a first move, units are issued in the order one thread would take
// them (reply by reply, answer by answer) where the work is sure to count:
// the next answer of a reply whose answers fail so far, or that refuted an
// earlier first move (a refutation needs every answer); else the first
// answer of a reply not yet begun. Only when no open first move has such a
// unit does a thread take one that may turn out unneeded.

enum AnswerState : char { kUnissued, kRunning, kFails, kWins, kDropped };

struct Reply {
    int move = -1;
    bool prepared = false;
    bool likely = false;  // refuted an earlier first move
    std::vector<int> answers;
    std::vector<char> state;
    int next = 0;
    int active = 0;
    int fails = 0;
    int settled = -1;  // the winning answer (a move), once known
    bool refutes = false;
};

struct Root {
    int at = 0;  // in roots
    Position afterM;
    std::vector<Reply> replies;
    int refuteAt = INT_MAX;
    int settledCount = 0;
    bool won = false, refuted = false;
    Clock::time_point begun;
};

struct Unit {
    int root, reply, answer, owner;
};

constexpr int kWindow = 48;  // first moves open at once

std::mutex mu;
std::condition_variable workCv;
Position start;
std::vector<int> roots;
int nextRoot = 0;          // the next first move to open
std::deque<Root> window;   // open first moves, in order
int unitSeq = 0;
std::map<int, Unit> running;
std::vector<std::pair<int, int>> remoteCancels;  // (rank, unit)
std::atomic<bool> finished{false};
Proof result;  // facts as they settle, the outcome at the end
std::vector<char> givenRefuted;
Clock::time_point t0;
std::atomic<uint64_t> nodesDone{0};
uint64_t unitsDone = 0;

constexpr int kThreadsMax = 64;
std::atomic<bool> stopFlag[kThreadsMax];

// The file is opened and closed for each fact, so a run that is killed later still leaves the
// facts settled so far for LoadCheckpoint.
void LogFact(const Fact& f) {
    result.facts.push_back(f);
    if (!opt.checkpoint) return;
    char line[128];
    FactLine(f, line, sizeof line);
    if (FILE* fp = std::fopen(opt.checkpoint, "a")) {
        std::fprintf(fp, "%s\n", line);
        std::fclose(fp);
    }
}

// This only asks for a stop. The unit stays in running until its report arrives or Resolve clears
// the map, so callers may loop over running while cancelling.
void Cancel(int unitId, const Unit& u) {
    if (u.owner >= 0) stopFlag[u.owner] = true;
    else remoteCancels.emplace_back(-u.owner, unitId);
}

// By search, not by offset: first moves a checkpoint refuted are never
// opened, so the window's `at`s can have gaps.
Root* RootOf(int at) {
    for (Root& W : window)
        if (W.at == at) return &W;
    return nullptr;
}

// the most recent first
std::vector<int> refuters;
// Moves r to the front without duplicates: {7, 4, 2} with r = 2 becomes {2, 7, 4}. Past 64 entries
// the one unused for longest drops out.
void AddRefuter(int r) {
    refuters.erase(std::remove(refuters.begin(), refuters.end(), r), refuters.end());
    refuters.insert(refuters.begin(), r);
    if (refuters.size() > 64) refuters.pop_back();
}

void Finish(int outcome) {
    result.outcome = outcome;
    finished = true;
    for (auto& [id, u] : running) Cancel(id, u);
    workCv.notify_all();
}

// Calls off the units of root `at` that `drop` picks; their reports are lost.
template <typename Drop>
void CancelIn(int at, Drop drop) {
    for (auto it = running.begin(); it != running.end();) {
        if (it->second.root == at && drop(it->second)) {
            Cancel(it->first, it->second);
            Root* W = RootOf(at);
            if (W) {
                Reply& R = W->replies[it->second.reply];
                --R.active;
                R.state[it->second.answer] = kDropped;
            }
            it = running.erase(it);
        } else {
            ++it;
        }
    }
}

// The first moves settle in their order: a refuted one leaves the window,
// the first that wins is the result.
void Advance() {
    while (!finished && !window.empty()) {
        Root& W = window.front();
        if (W.won) {
            result.first = roots[W.at];
            Finish(1);
            return;
        }
        if (!W.refuted) return;
        window.pop_front();
    }
    for (; nextRoot < int(roots.size()) && givenRefuted[nextRoot]; ++nextRoot) {
    }
    if (!finished && window.empty() && nextRoot == int(roots.size())) Finish(-1);
}

// Called whenever reply j of root W may have settled.
void Resolve(Root& W, int j) {
    Reply& R = W.replies[j];
    if (R.settled < 0 && !R.refutes && R.prepared) {
        size_t k = 0;
        while (k < R.state.size() && R.state[k] == kFails) ++k;
        if (k == R.state.size()) {
            R.refutes = true;
            W.refuteAt = std::min(W.refuteAt, j);
        } else if (R.state[k] == kWins) {
            R.settled = R.answers[k];
            ++W.settledCount;
            LogFact(Fact{'a', int16_t(roots[W.at]), int16_t(R.move), int16_t(R.settled)});
            CancelIn(W.at, [j](const Unit& u) { return u.reply == j; });
        }
    }
    if (W.won || W.refuted) return;
    // One refutation settles the first move (which one it is may depend on
    // the threads' timing; the winning first move and its answers do not).
    if (W.refuteAt == INT_MAX) {
        for (const Reply& x : W.replies)
            if (x.settled < 0) return;
        W.won = true;
        CancelIn(W.at, [](const Unit&) { return true; });
    } else {
        W.refuted = true;
        LogFact(Fact{'r', int16_t(roots[W.at]), int16_t(W.replies[W.refuteAt].move), -1});
        AddRefuter(W.replies[W.refuteAt].move);
        CancelIn(W.at, [](const Unit&) { return true; });
    }
    Advance();
}

// Opens the next first move; false when there is none or the window is full.
bool OpenRoot() {
    for (; nextRoot < int(roots.size()) && givenRefuted[nextRoot]; ++nextRoot) {
    }
    if (nextRoot >= int(roots.size()) || int(window.size()) >= kWindow) return false;
    window.emplace_back();
    Root& W = window.back();
    W.at = nextRoot++;
    W.begun = Clock::now();
    W.afterM = Play(start, roots[W.at]);
    static int list[kMaxPlace];
    const int n = OrderedMoves(W.afterM, list);
    // A reply that refuted one first move often refutes the next: those go
    // first (the answers, and so the proof, do not depend on this order).
    int front = 0;
    for (int r : refuters)
        for (int j = front; j < n; ++j)
            if (list[j] == r) {
                std::rotate(list + front, list + j, list + j + 1);
                ++front;
                break;
            }
    W.replies.assign(n, Reply{});
    for (int j = 0; j < n; ++j) {
        W.replies[j].move = list[j];
        W.replies[j].likely = j < front;
        for (const Fact& f : result.facts)
            if (f.kind == 'a' && f.m == roots[W.at] && f.r == list[j]) W.replies[j].settled = f.a;
        if (W.replies[j].settled >= 0) ++W.settledCount;
    }
    if (n == 0) {
        W.won = true;
        Advance();
        return true;
    }
    Resolve(W, 0);
    return true;
}

// The unit of W to issue next: `sure` only where it is sure to count (see
// above). -1: none.
int Pick(Root& W, bool sure) {
    if (W.won || W.refuted) return -1;
    const int upto = std::min<int>(W.refuteAt, int(W.replies.size()));
    int best = -1, bestScore = INT_MIN;
    bool suspect = false;  // an earlier reply may refute: later ones wait
    for (int j = 0; j < upto; ++j) {
        const Reply& R = W.replies[j];
        if (R.settled >= 0 || R.refutes) continue;
        const bool refuting = R.likely || (R.fails > 0 && R.fails >= R.active);
        const bool open = !(R.prepared && R.next >= int(R.answers.size()));
        if (sure) {
            if (open && (refuting || (R.active == 0 && !suspect))) return j;
            suspect = suspect || refuting;
            continue;
        }
        if (!open) continue;
        const int score = R.fails - 2 * R.active;
        if (score > bestScore) best = j, bestScore = score;
    }
    return best;
}

// 1: a unit (id, position), 0: nothing now, -1: all done.
int NextUnit(int owner, int* id, Position* pos, int* m, int* rr, int* a) {
    for (;;) {
        if (finished) return -1;
        Root* W = nullptr;
        int j = -1;
        for (int pass = 0; pass < 2 && j < 0; ++pass) {
            for (size_t k = 0; k < window.size() && j < 0; ++k)
                if ((j = Pick(window[k], pass == 0)) >= 0) W = &window[k];
            // nothing sure to count: open another first move before guessing
            if (j < 0 && pass == 0 && OpenRoot()) {
                pass = -1;
                continue;
            }
        }
        if (finished) return -1;
        if (j < 0) return 0;
        Reply& R = W->replies[j];
        const Position afterR = Play(W->afterM, R.move);
        if (!R.prepared) {
            static int list[kMaxPlace];
            const int n = OrderedMoves(afterR, list);
            R.answers.assign(list, list + n);
            R.state.assign(n, kUnissued);
            R.prepared = true;
            if (n == 0) {
                Resolve(*W, j);
                continue;
            }
        }
        const int k = R.next++;
        R.state[k] = kRunning;
        ++R.active;
        *id = ++unitSeq;
        running[*id] = Unit{W->at, j, k, owner};
        if (owner >= 0) stopFlag[owner] = false;
        *m = roots[W->at];
        *rr = R.move;
        *a = R.answers[k];
        *pos = Play(afterR, *a);
        return 1;
    }
}

#ifdef TESSRA_MPI
int NextUnitLocked(int owner, int* id, Position* pos, int* m, int* rr, int* a) {
    std::lock_guard<std::mutex> lock(mu);
    return NextUnit(owner, id, pos, m, rr, a);
}
#endif

// childWins: the opponent wins after the answer (it fails); aborted: dropped.
void Report(int id, bool childWins, bool aborted, uint64_t nodes) {
    std::lock_guard<std::mutex> lock(mu);
    nodesDone += nodes;
    ++unitsDone;
    auto it = running.find(id);
    if (it == running.end()) return;
    const Unit u = it->second;
    running.erase(it);
    workCv.notify_all();
    Root* W = RootOf(u.root);
    if (!W) return;
    Reply& R = W->replies[u.reply];
    --R.active;
    R.state[u.answer] = aborted ? kDropped : childWins ? kFails : kWins;
    R.fails += R.state[u.answer] == kFails;
    if (!finished) Resolve(*W, u.reply);
}

void Worker(int t) {
    SearchStats st;
    st.stop = &stopFlag[t];
    for (;;) {
        int id, m, r, a;
        Position pos;
        int got;
        {
            std::unique_lock<std::mutex> lock(mu);
            while ((got = NextUnit(t, &id, &pos, &m, &r, &a)) == 0)
                workCv.wait_for(lock, std::chrono::milliseconds(200));
        }
        if (got < 0) return;
        st.nodes = 0;
        // the answer reaches the goal when the opponent, to move, is held below -goal + 1
        const bool w = Win(pos, &st, 1 - opt.goal);
        Report(id, w, st.aborted, st.nodes);
    }
}

void Progress(bool last) {
    std::lock_guard<std::mutex> lock(mu);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    const uint64_t n = nodesDone;
    char eta[64] = "";
    int at = nextRoot, settled = 0, all = 0;
    if (!window.empty()) {
        const Root& W = window.front();
        at = W.at;
        settled = W.settledCount;
        all = int(W.replies.size());
        const double sr = std::chrono::duration<double>(Clock::now() - W.begun).count();
        if (!finished && settled > 0) {
            const int todo = std::min<int>(W.refuteAt, all) - settled;
            std::snprintf(eta, sizeof eta, ", about %.0f s left for this first move", sr / settled * todo);
        }
    }
    std::printf("%s%.0f s  %llu positions  %.2f M/s  first move %d of %d (%.1f%% settled)  replies %d of %d%s\n",
                last ? "done " : "", s, (unsigned long long)n, s > 0 ? n / s / 1e6 : 0.0,
                std::min<int>(at + 1, int(roots.size())), int(roots.size()),
                roots.empty() ? 100.0 : 100.0 * at / roots.size(), settled, all, eta);
    std::fflush(stdout);
}

// First moves up to the symmetries that keep the start position.
void RootMoves() {
    int syms[kMaxSym];
    const int ns = StartSymmetries(start, syms);
    static int list[kMaxPlace];
    const int n = OrderedMoves(start, list);
    std::vector<char> seen(board.placementCount, 0);
    for (int k = 0; k < n; ++k) {
        const int m = list[k];
        bool dup = false;
        // A move is skipped if one of its images was kept before. If a symmetry swaps moves 4 and
        // 11 and 4 comes first, 4 is kept and 11 is dropped, so the order from OrderedMoves picks
        // the representative.
        for (int s = 0; s < ns && !dup; ++s) dup = seen[board.symPlacement[syms[s]][m]];
        if (dup) continue;
        seen[m] = 1;
        roots.push_back(m);
    }
}

bool LoadCheckpoint() {
    if (!opt.checkpoint) return true;
    FILE* f = std::fopen(opt.checkpoint, "r");
    if (!f) {  // a new run: the header first
        if (!(f = std::fopen(opt.checkpoint, "w"))) return false;
        std::fprintf(f, "board %s\nstart %s\n", boardName, opt.start);
        if (opt.goal != 1) std::fprintf(f, "goal %d\n", opt.goal);
        return std::fclose(f) == 0;
    }
    std::fclose(f);
    static Proof cp;
    char err[256];
    if (!ReadProof(opt.checkpoint, &cp, err, sizeof err)) {
        std::fprintf(stderr, "%s\n", err);
        return false;
    }
    if (std::strcmp(cp.board, boardName) != 0 || cp.startPos.occupied != start.occupied || cp.startPos.pool != start.pool ||
        cp.goal != opt.goal) {
        std::fprintf(stderr, "%s: a checkpoint of another board, position or goal\n", opt.checkpoint);
        return false;
    }
    for (size_t i = 0; i < cp.facts.size(); ++i) {
        result.facts.push_back(cp.facts[i]);
        if (cp.facts[i].kind == 'r') AddRefuter(cp.facts[i].r);
        if (cp.facts[i].kind == 'r')
            for (size_t k = 0; k < roots.size(); ++k)
                if (roots[k] == cp.facts[i].m) givenRefuted[k] = 1;
    }
    std::printf("resuming: %d settled facts from %s\n", int(cp.facts.size()), opt.checkpoint);
    return true;
}

void PrintResult() {
    char m[32];
    if (result.outcome == 1) {
        Name(result.first, m, sizeof m);
        std::printf("result: first player %s with %s\n", opt.goal == 1 ? "wins" : "reaches the goal", m);
        for (int i = 0; i < board.rows; ++i) {
            std::printf("  ");
            for (int j = 0; j < board.cols; ++j) {
                const int k = board.cellIndex[i][j];
                std::printf("%c", k < 0                                  ? '#'
                                  : (board.placements[result.first].mask >> k & 1) ? 'X'
                                  : (start.occupied >> k & 1)                ? 'o'
                                                                        : '.');
            }
            std::printf("\n");
        }
    } else {
        std::printf(opt.goal == 1 ? "result: second player wins\n" : "result: the first player cannot reach the goal\n");
    }
}

// ---- speed figures ----

void Speed() {
    // The fixed seed gives the same sequence of positions on each run with the same options, so
    // timings can be compared.
    std::mt19937 rng(24);
    static int list[kMaxPlace];
    for (int placed = opt.speedFrom; placed <= opt.speedTo; ++placed) {
        std::vector<double> fast, plain;
        uint64_t fastNodes = 0, plainNodes = 0;
        for (int k = 0; k < opt.speedCount; ++k) {
            Position pos = start;
            std::string line;
            for (int i = 0; i < placed; ++i) {
                const int n = Moves(pos, list);
                if (n == 0) break;
                const int m = list[rng() % n];
                char name[24];
                Name(m, name, sizeof name);
                line += std::string(i ? " " : "") + name;
                pos = Play(pos, m);
            }
            // Sized before the clock starts, so the set-up is not part of the timing.
            TableSize(opt.tableLog);
            SearchStats st;
            auto a = Clock::now();
            const bool w1 = Win(pos, &st);
            fast.push_back(std::chrono::duration<double>(Clock::now() - a).count());
            fastNodes += st.nodes;
            uint64_t pn = 0;
            // Without the plain search the two results count as equal and no disagreement is
            // printed.
            bool w2 = w1;
            a = Clock::now();
            if (opt.plain) {
                PlainTableSize(opt.tableLog);
                // The clock starts again here to leave PlainTableSize out of the plain time.
                a = Clock::now();
                w2 = PlainWin(pos, &pn);
            }
            plain.push_back(std::chrono::duration<double>(Clock::now() - a).count());
            plainNodes += pn;
            std::printf("  %d left: %s  fast %.3f s (%llu)  plain %.3f s (%llu)%s  [%s]\n", Left(pos), w1 ? "win " : "loss",
                        fast.back(), (unsigned long long)st.nodes, plain.back(), (unsigned long long)pn,
                        w1 == w2 ? "" : "  DISAGREE", line.c_str());
            std::fflush(stdout);
        }
        // Takes a copy so that sorting leaves the caller's order alone. Nine values give the fifth
        // smallest; an even count gives the upper of the middle two.
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        double ft = 0, pt = 0;
        for (double x : fast) ft += x;
        for (double x : plain) pt += x;
        std::printf("%s %d pieces left: median fast %.3f s, plain %.3f s, ratio %.1f; %.2f M positions/s fast, %.2f plain\n",
                    boardName, Left(start) - placed, median(fast), median(plain),
                    median(plain) / median(fast), fastNodes / ft / 1e6, plainNodes / pt / 1e6);
    }
}

#ifdef TESSRA_MPI
// A request carries the unit id (0 for no report), the verdict (0 answer wins, 1 answer fails, 2
// aborted) and the position count. A unit message carries the id, or 0 or -1, and the three moves.
enum Tag { kTagRequest = 1, kTagUnit = 2, kTagCancel = 3 };

// Rank 0: the schedule's clerk for the other ranks.
void Serve(int ranks) {
    int alive = ranks - 1;
    auto last = Clock::now();
    while (alive > 0 || !finished) {
        int flag = 0;
        MPI_Status s;
        MPI_Iprobe(MPI_ANY_SOURCE, kTagRequest, MPI_COMM_WORLD, &flag, &s);
        if (flag) {
            long long msg[4];
            MPI_Recv(msg, 4, MPI_LONG_LONG, s.MPI_SOURCE, kTagRequest, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            if (msg[0] > 0) Report(int(msg[0]), msg[1] == 1, msg[1] == 2, uint64_t(msg[2]));
            int id = 0, m = 0, r = 0, a = 0;
            Position pos;
            const int got = NextUnitLocked(-s.MPI_SOURCE, &id, &pos, &m, &r, &a);
            int out[4] = {got > 0 ? id : got, m, r, a};
            MPI_Send(out, 4, MPI_INT, s.MPI_SOURCE, kTagUnit, MPI_COMM_WORLD);
            if (got < 0) --alive;
        }
        {
            std::lock_guard<std::mutex> lock(mu);
            for (auto [rank, id] : remoteCancels) MPI_Send(&id, 1, MPI_INT, rank, kTagCancel, MPI_COMM_WORLD);
            remoteCancels.clear();
        }
        if (std::chrono::duration<double>(Clock::now() - last).count() >= opt.every) {
            Progress(false);
            last = Clock::now();
        }
        if (!flag) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Other ranks: one search at a time, a stop when rank 0 calls it off.
void RemoteWorker() {
    long long msg[4] = {0, 0, 0, 0};
    std::atomic<bool> stop{false};
    for (;;) {
        MPI_Send(msg, 4, MPI_LONG_LONG, 0, kTagRequest, MPI_COMM_WORLD);
        int unit[4];
        MPI_Recv(unit, 4, MPI_INT, 0, kTagUnit, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (unit[0] < 0) break;
        if (unit[0] == 0) {
            msg[0] = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        const Position pos = Play(Play(Play(start, unit[1]), unit[2]), unit[3]);
        stop = false;
        SearchStats st;
        st.stop = &stop;
        bool w = false;
        std::atomic<bool> done{false};
        std::thread search([&] {
            w = Win(pos, &st, 1 - opt.goal);  // as Worker asks it
            done = true;
        });
        while (!done) {
            int flag = 0;
            MPI_Iprobe(0, kTagCancel, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
            if (flag) {
                int id;
                MPI_Recv(&id, 1, MPI_INT, 0, kTagCancel, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                if (id == unit[0]) stop = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        search.join();
        msg[0] = unit[0];
        msg[1] = st.aborted ? 2 : w ? 1 : 0;
        msg[2] = (long long)st.nodes;
    }
    // cancels that crossed the last request
    for (int flag = 1; flag;) {
        MPI_Iprobe(0, kTagCancel, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
        if (flag) {
            int id;
            MPI_Recv(&id, 1, MPI_INT, 0, kTagCancel, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        }
    }
}
#endif

int Usage() {
    std::fprintf(stderr,
                 "usage: tessra-wedgora-solve BOARD [--full] [--start 'l:R:r:c ...'] [--threads N]\n"
                 "         [--checkpoint FILE] [--proof FILE] [--table LOG2] [--every SECONDS]\n"
                 "         [--goal VALUE]\n"
                 "         (--table: the shared table takes 2^LOG2 bytes; default 2^26)\n"
                 "         (--goal: prove the first player's value at least VALUE, or below it;\n"
                 "          +(k+1) wins with k pieces left, -(k+1) loses with k left; default 1)\n"
                 "       tessra-wedgora-solve BOARD --speed [COUNT]   (fast against plain search)\n"
                 "BOARD: 6X10 5X12 4X15 3X20 8X8 5X13 8X15; --full: the 8X8 without holes\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress reaches a log at once
    int rank = 0, ranks = 1;
#ifdef TESSRA_MPI
    int provided;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--full") opt.full = true;
        else if (a == "--speed") {
            opt.speed = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') opt.speedCount = std::atoi(argv[++i]);
        } else if (a == "--placed" && (v = value())) {
            opt.speedFrom = opt.speedTo = std::atoi(v);
        } else if (a == "--no-plain") {
            opt.plain = false;
        } else if (a == "--start" && (v = value())) opt.start = v;
        else if (a == "--threads" && (v = value())) opt.threads = std::clamp(std::atoi(v), 1, kThreadsMax);
        else if (a == "--checkpoint" && (v = value())) opt.checkpoint = v;
        else if (a == "--proof" && (v = value())) opt.proof = v;
        else if (a == "--table" && (v = value())) opt.tableLog = std::clamp(std::atoi(v), 10, 32);
        else if (a == "--every" && (v = value())) opt.every = std::atof(v);
        else if (a == "--goal" && (v = value())) opt.goal = std::atoi(v);
        else if (a[0] != '-' && !opt.board) opt.board = argv[i];
        else return Usage();
    }
    if (!opt.board || !SetUp(opt.board, opt.full)) return Usage();
    if (!ParseLine(opt.start, &start)) {
        std::fprintf(stderr, "not a position on %s: %s\n", boardName, opt.start);
        return 2;
    }
    // A reply that leaves no answer must refute, and the goal must be one
    // some first move can reach: else the proof's form cannot say it.
    if (opt.goal <= -Left(start) + 1 || opt.goal > Left(start)) {
        std::fprintf(stderr, "--goal %d: outside %d to %d for %d pieces left\n", opt.goal, -Left(start) + 2,
                     Left(start), Left(start));
        return 2;
    }
    if (opt.speed) {
        Speed();
        return 0;
    }
    if (rank > 0) {  // the ranks need nothing else: every unit names its moves
#ifdef TESSRA_MPI
        TableSize(opt.tableLog);
        RemoteWorker();
        MPI_Finalize();
#endif
        return 0;
    }

    TableSize(opt.tableLog);
    std::snprintf(result.board, sizeof result.board, "%s", boardName);
    std::snprintf(result.start, sizeof result.start, "%s", opt.start);
    result.startPos = start;
    result.goal = opt.goal;
    RootMoves();
    givenRefuted.assign(roots.size(), 0);
    if (!LoadCheckpoint()) return 2;
    std::printf("%s: %d placements, %d symmetries, %d first moves to try, %d threads, %d ranks\n", boardName,
                board.placementCount, board.symmetryCount, int(roots.size()), opt.threads, ranks);
    t0 = Clock::now();
    {
        std::lock_guard<std::mutex> lock(mu);
        Advance();
        OpenRoot();
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < opt.threads; ++t) pool.emplace_back(Worker, t);
#ifdef TESSRA_MPI
    if (ranks > 1) Serve(ranks);
#endif
    for (auto last = Clock::now(); !finished;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::chrono::duration<double>(Clock::now() - last).count() >= opt.every) {
            Progress(false);
            last = Clock::now();
        }
    }
    for (std::thread& t : pool) t.join();
    Progress(true);
    PrintResult();
    if (opt.proof && !WriteProof(opt.proof, result)) std::fprintf(stderr, "%s: cannot write\n", opt.proof);
#ifdef TESSRA_MPI
    MPI_Finalize();
#endif
    return 0;
}
