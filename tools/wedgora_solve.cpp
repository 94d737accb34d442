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
#include <sched.h>
#endif

#include "wedgora/proof.h"
#include "wedgora/solve.h"

using namespace tessra::wedgora::solver;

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
// One unit of work is a reply: its answers in their order, each settled by
// the exact search, until the first that wins (the reply holds, and that
// answer is the proof's) or none does (the reply refutes the first move).
// A first move is settled by its replies in their order, as one thread
// would: refuted by the first reply that refutes once every reply before it
// holds, won once every reply holds. Several first moves are open at once,
// each with at most one unit sure to count (its first reply not yet
// settled); threads take those first, opening the next first move when
// none is left, and only then one that may not count (a later reply of the
// earliest open first move). The replies of first move k are ordered with
// the refutations of the first moves before k - kLag, which are settled by
// then whatever the threads did, so every first move is searched the same
// way on any number of threads, ranks or resumptions.

enum ReplyState : char { kOpen, kRunning, kHolds, kRefutes, kDropped };

struct Reply {
    int move = -1;
    ReplyState state = kOpen;
    int answer = -1;  // the winning answer, once it holds
};

struct Root {
    int at = 0;  // in roots
    Position afterM;
    std::vector<Reply> replies;
    int frontier = 0;  // replies before it hold
    int next = 0;      // replies before it were issued (or held already)
    int refuteAt = INT_MAX;  // the earliest reply known to refute
    int settledCount = 0;
    bool won = false, refuted = false;
    Clock::time_point begun;
};

struct Unit {
    int root, reply, owner;
};

// First moves open at once, at most kLag + 1: the earliest open one is
// always within kLag of the latest.
constexpr int kLag = 64;

std::mutex mu;
std::condition_variable workCv;
Position start;
std::vector<int> roots;
std::vector<int> refutationOf;  // per first move: the reply that refuted it, or -1
int nextRoot = 0;          // the next first move to open
std::deque<Root> window;   // open first moves, in order
int unitSeq = 0;
std::map<int, Unit> running;
std::vector<std::pair<int, int>> remoteCancels;  // (rank, unit)
std::atomic<bool> finished{false};
Proof result;  // facts as they settle, the outcome at the end
std::vector<char> givenRefuted;
std::map<std::pair<int, int>, int> givenAnswers;  // (first move, reply) -> answer, from a checkpoint
Clock::time_point t0;
std::atomic<uint64_t> nodesDone{0};
uint64_t unitsDone = 0;
double waited = 0;  // seconds the threads of rank 0 found no unit, in all

constexpr int kThreadsMax = tessra::wedgora::kMaxThreads;
std::atomic<bool> stopFlag[kThreadsMax];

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

void Finish(int outcome) {
    result.outcome = outcome;
    finished = true;
    for (auto& [id, u] : running) Cancel(id, u);
    running.clear();
    workCv.notify_all();
}

// Calls off the units of root `at` from reply `from` on; their reports are lost.
void CancelFrom(int at, int from) {
    for (auto it = running.begin(); it != running.end();) {
        if (it->second.root == at && it->second.reply >= from) {
            Cancel(it->first, it->second);
            if (Root* W = RootOf(at)) W->replies[it->second.reply].state = kDropped;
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

// Called whenever a reply of W may have settled.
void Resolve(Root& W) {
    const int n = int(W.replies.size());
    while (W.frontier < n && W.replies[W.frontier].state == kHolds) ++W.frontier;
    if (W.won || W.refuted) return;
    if (W.frontier == n) {
        W.won = true;
    } else if (W.frontier == W.refuteAt) {
        W.refuted = true;
        refutationOf[W.at] = W.replies[W.refuteAt].move;
        LogFact(Fact{'r', int16_t(roots[W.at]), int16_t(W.replies[W.refuteAt].move), -1});
    } else {
        return;
    }
    CancelFrom(W.at, 0);
    Advance();
}

// Opens the next first move; false when there is none, or when it would
// lie more than kLag beyond the earliest open one.
bool OpenRoot() {
    for (; nextRoot < int(roots.size()) && givenRefuted[nextRoot]; ++nextRoot) {
    }
    if (nextRoot >= int(roots.size())) return false;
    if (!window.empty() && nextRoot - window.front().at > kLag) return false;
    window.emplace_back();
    Root& W = window.back();
    W.at = nextRoot++;
    W.begun = Clock::now();
    W.afterM = Play(start, roots[W.at]);
    static int list[kMaxPlace];
    const int n = OrderedMoves(W.afterM, list);
    // A reply that refuted one first move often refutes the next: those go
    // first, the most recent first (the answers, and so the proof of a win,
    // do not depend on this order).
    int front = 0;
    for (int i = W.at - kLag - 1; i >= 0 && front < 64; --i) {
        const int r = refutationOf[i];
        if (r < 0) continue;
        for (int j = front; j < n; ++j)
            if (list[j] == r) {
                std::rotate(list + front, list + j, list + j + 1);
                ++front;
                break;
            }
    }
    W.replies.assign(n, Reply{});
    for (int j = 0; j < n; ++j) {
        W.replies[j].move = list[j];
        const auto given = givenAnswers.find({roots[W.at], list[j]});
        if (given != givenAnswers.end()) {
            W.replies[j].state = kHolds;
            W.replies[j].answer = given->second;
            ++W.settledCount;
        }
    }
    Resolve(W);
    return true;
}

// The reply of W to issue next: `sure` only where it is sure to count (see
// above). -1: none.
int Pick(Root& W, bool sure) {
    if (W.won || W.refuted) return -1;
    const int upto = std::min<int>(W.refuteAt, int(W.replies.size()));
    while (W.next < upto && W.replies[W.next].state != kOpen) ++W.next;
    if (W.next >= upto) return -1;
    if (sure && W.next != W.frontier) return -1;
    return W.next;
}

// 1: a unit (id, first move, reply), 0: nothing now, -1: all done.
int NextUnit(int owner, int* id, int* m, int* rr) {
    if (finished) return -1;
    Root* W = nullptr;
    int j = -1;
    for (int pass = 0; pass < 2 && j < 0; ++pass) {
        for (size_t k = 0; k < window.size() && j < 0; ++k)
            if ((j = Pick(window[k], pass == 0)) >= 0) W = &window[k];
        // nothing sure to count: open another first move before guessing
        if (j < 0 && pass == 0 && OpenRoot()) {
            if (finished) return -1;
            pass = -1;
            continue;
        }
    }
    if (finished) return -1;
    if (j < 0) return 0;
    W->replies[j].state = kRunning;
    *id = ++unitSeq;
    running[*id] = Unit{W->at, j, owner};
    if (owner >= 0) stopFlag[owner] = false;
    *m = roots[W->at];
    *rr = W->replies[j].move;
    return 1;
}

#ifdef TESSRA_MPI
int NextUnitLocked(int owner, int* id, int* m, int* rr) {
    std::lock_guard<std::mutex> lock(mu);
    return NextUnit(owner, id, m, rr);
}
#endif

// What a unit found: the reply holds with `answer` (>= 0), refutes (-1),
// or was stopped (-2).
constexpr int kRefuted = -1, kStopped = -2;

// The unit's work: the answers in their order until one wins.
int SearchReply(int m, int r, const std::atomic<bool>* stop, uint64_t* nodes) {
    const Position afterR = Play(Play(start, m), r);
    static thread_local int list[kMaxPlace];
    const int n = OrderedMoves(afterR, list);
    SearchStats st;
    st.stop = stop;
    for (int k = 0; k < n; ++k) {
        st.nodes = 0;
        // the answer reaches the goal when the opponent, to move, is held below -goal + 1
        const bool childWins = Win(Play(afterR, list[k]), &st, 1 - opt.goal);
        *nodes += st.nodes;
        if (st.aborted) return kStopped;
        if (!childWins) return list[k];
    }
    return kRefuted;
}

void Report(int id, int found, uint64_t nodes) {
    std::lock_guard<std::mutex> lock(mu);
    nodesDone += nodes;
    ++unitsDone;
    auto it = running.find(id);
    if (it == running.end()) return;
    const Unit u = it->second;
    running.erase(it);
    workCv.notify_all();
    Root* W = RootOf(u.root);
    if (!W || finished) return;
    Reply& R = W->replies[u.reply];
    if (found == kStopped) {
        R.state = kDropped;
        return;
    }
    if (found >= 0) {
        R.state = kHolds;
        R.answer = found;
        ++W->settledCount;
        LogFact(Fact{'a', int16_t(roots[W->at]), int16_t(R.move), int16_t(found)});
    } else {
        R.state = kRefutes;
        if (u.reply < W->refuteAt) {
            W->refuteAt = u.reply;
            CancelFrom(W->at, u.reply + 1);
        }
    }
    Resolve(*W);
}

void Worker(int t) {
    for (;;) {
        int id, m, r;
        int got;
        {
            std::unique_lock<std::mutex> lock(mu);
            if ((got = NextUnit(t, &id, &m, &r)) == 0) {
                const auto from = Clock::now();
                while ((got = NextUnit(t, &id, &m, &r)) == 0) workCv.wait_for(lock, std::chrono::milliseconds(200));
                waited += std::chrono::duration<double>(Clock::now() - from).count();
            }
        }
        if (got < 0) return;
        uint64_t nodes = 0;
        const int found = SearchReply(m, r, &stopFlag[t], &nodes);
        Report(id, found, nodes);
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
    if (last) std::printf("%llu units; the threads found none to take for %.1f s in all\n", (unsigned long long)unitsDone, waited);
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
        const Fact& f = cp.facts[i];
        if (f.kind == 'a') givenAnswers[{f.m, f.r}] = f.a;
        if (f.kind == 'r')
            for (size_t k = 0; k < roots.size(); ++k)
                if (roots[k] == f.m) {
                    givenRefuted[k] = 1;
                    refutationOf[k] = f.r;
                }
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
            TableSize(opt.tableLog);
            SearchStats st;
            auto a = Clock::now();
            const bool w1 = Win(pos, &st);
            fast.push_back(std::chrono::duration<double>(Clock::now() - a).count());
            fastNodes += st.nodes;
            uint64_t pn = 0;
            bool w2 = w1;
            a = Clock::now();
            if (opt.plain) {
                PlainTableSize(opt.tableLog);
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
enum Tag { kTagRequest = 1, kTagUnit = 2, kTagCancel = 3 };

// Rank 0: the schedule's clerk for the other ranks. A request carries the
// result of the unit the rank finished last, if any.
void Serve(int ranks) {
    int alive = ranks - 1;
    auto last = Clock::now();
    while (alive > 0 || !finished) {
        int flag = 0;
        MPI_Status s;
        MPI_Iprobe(MPI_ANY_SOURCE, kTagRequest, MPI_COMM_WORLD, &flag, &s);
        if (flag) {
            long long msg[3];
            MPI_Recv(msg, 3, MPI_LONG_LONG, s.MPI_SOURCE, kTagRequest, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            if (msg[0] > 0) Report(int(msg[0]), int(msg[1]), uint64_t(msg[2]));
            int id = 0, m = 0, r = 0;
            const int got = NextUnitLocked(-s.MPI_SOURCE, &id, &m, &r);
            int out[3] = {got > 0 ? id : got, m, r};
            MPI_Send(out, 3, MPI_INT, s.MPI_SOURCE, kTagUnit, MPI_COMM_WORLD);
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
        if (!flag) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Other ranks: `--threads` searches at once; this thread alone talks to
// rank 0, asking for a unit whenever a search thread is idle and calling
// off the searches rank 0 no longer needs.
void RemoteWorker(int threads) {
    struct Job {
        int id, m, r;
    };
    struct Done {
        int id, found;
        uint64_t nodes;
    };
    std::mutex lm;
    std::condition_variable cv;
    std::deque<Job> todo;
    std::deque<Done> done;
    std::vector<int> current(threads, 0);  // the unit each search thread runs
    int busy = 0;
    bool quit = false;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (;;) {
                Job j;
                {
                    std::unique_lock<std::mutex> lock(lm);
                    cv.wait(lock, [&] { return quit || !todo.empty(); });
                    if (quit) return;
                    j = todo.front();
                    todo.pop_front();
                    current[t] = j.id;
                    stopFlag[t] = false;
                    ++busy;
                }
                uint64_t nodes = 0;
                const int found = SearchReply(j.m, j.r, &stopFlag[t], &nodes);
                std::lock_guard<std::mutex> lock(lm);
                current[t] = 0;
                --busy;
                done.push_back(Done{j.id, found, nodes});
            }
        });
    auto cancels = [&] {
        for (int flag = 1; flag;) {
            MPI_Iprobe(0, kTagCancel, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
            if (!flag) break;
            int id;
            MPI_Recv(&id, 1, MPI_INT, 0, kTagCancel, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            std::lock_guard<std::mutex> lock(lm);
            for (int t = 0; t < threads; ++t)
                if (current[t] == id) stopFlag[t] = true;
            todo.erase(std::remove_if(todo.begin(), todo.end(), [id](const Job& j) { return j.id == id; }), todo.end());
        }
    };
    auto nothingUntil = Clock::now();
    for (;;) {
        cancels();
        long long msg[3] = {0, 0, 0};
        bool ask = false;
        {
            std::lock_guard<std::mutex> lock(lm);
            if (!done.empty()) {
                msg[0] = done.front().id;
                msg[1] = done.front().found;
                msg[2] = (long long)done.front().nodes;
                done.pop_front();
                ask = true;
            } else {
                // one unit waiting beyond the threads, so that none waits for the answer
                ask = busy + int(todo.size()) <= threads && Clock::now() >= nothingUntil;
            }
        }
        if (!ask) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        MPI_Send(msg, 3, MPI_LONG_LONG, 0, kTagRequest, MPI_COMM_WORLD);
        int unit[3];
        MPI_Recv(unit, 3, MPI_INT, 0, kTagUnit, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (unit[0] < 0) break;
        if (unit[0] == 0) {
            nothingUntil = Clock::now() + std::chrono::milliseconds(20);
            continue;
        }
        std::lock_guard<std::mutex> lock(lm);
        todo.push_back(Job{unit[0], unit[1], unit[2]});
        cv.notify_one();
    }
    {
        std::lock_guard<std::mutex> lock(lm);
        quit = true;
        for (int t = 0; t < threads; ++t) stopFlag[t] = true;
    }
    cv.notify_all();
    for (std::thread& t : pool) t.join();
    // cancels that crossed the last request
    cancels();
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
#ifdef TESSRA_MPI
    // mpirun binds each of a few ranks to one core unless told otherwise:
    // its threads would take turns on it
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) < opt.threads)
        std::fprintf(stderr, "rank %d: %d threads on %d cores (mpirun --bind-to none lets them spread)\n", rank,
                     opt.threads, CPU_COUNT(&cpus));
#endif
    if (rank > 0) {  // the ranks need nothing else: every unit names its moves
#ifdef TESSRA_MPI
        TableSize(opt.tableLog);
        RemoteWorker(opt.threads);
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
    refutationOf.assign(roots.size(), -1);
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
