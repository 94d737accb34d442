// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-bench: the real search, headless, with no drawing and no pauses.
//   tessra-bench [--board RxC]   whole search space of one board, continuous
//   tessra-bench --first         time to the first solution on each rectangle
//   tessra-bench --show          redraw times and the redraws a second of each speed
//   tessra-bench --wedgora-...   the Wedgora engine (wedgora_bench.cpp)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/backend.h"
#include "review_bench.h"
#include "solver/display.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "wedgora_bench.h"

namespace {

// Heap allocations while the search runs; there must be none.
bool counting = false;
std::int64_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too, so that every block comes from, and goes back to, malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

void CountAllocations(bool on) {
    if (on) allocations = 0;
    counting = on;
}
long long Allocations() { return allocations; }

namespace {

using namespace tessra;

std::int64_t solutions = 0;

std::int32_t gotAtFirst[4];

int CountSolution() {
    if (solutions++ == 0)
        for (int k = 0; k < 4; ++k) gotAtFirst[k] = got[k];
    return 0;
}

// The only poll that answers is the one at the start of a new pass: the whole
// space has been searched.
int StopAtRestart() { return progCt == 0; }

void ResetBoard(int rows, int cols) {
    rm = rows;
    cm = cols;
    Holes(kHolesReset);
    pastlast = 0;
    for (auto& g : got) g = 0;
}

// --trace: a fingerprint of everything the player sees during short runs at
// every speed (each picture's board cells and counters, the poll moments),
// to prove that a faster inner loop changes nothing observable.
std::uint64_t traceHash;
std::int64_t traceShows;

void Mix(std::uint64_t v) {
    traceHash ^= v;
    traceHash *= 0x100000001b3ULL;
}

void WatchShow() {
    ++traceShows;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) Mix(static_cast<unsigned char>(find[r][c]));
    for (int k = 0; k < 3; ++k) Mix(static_cast<std::uint64_t>(got[k]));
    Mix(static_cast<std::uint64_t>(progCt));
}

struct Run {
    double seconds;
    std::int64_t solutions, trials, deadEnds;
};

Run Search(int rows, int cols, int cont) {
    ResetBoard(rows, cols);
    continu = cont;
    showF = 1;        // Warp: no redraws but at the end of a run
    showSize = 2;
    music = -1;
    ssave = 0;
    zF = kPuzzleMode;
    solutionStore = &CountSolution;
    searchPoll = &StopAtRestart;
    solutions = 0;
    trialCt = 0;
    deadEndCt = 0;
    showWatch = &WatchShow;
    traceHash = 0xcbf29ce484222325ULL;
    traceShows = 0;
    inAuto = 1;
    OLapChk();
    counting = true;
    const auto t0 = std::chrono::steady_clock::now();
    Auto();
    const auto t1 = std::chrono::steady_clock::now();
    counting = false;
    showWatch = nullptr;
    return {std::chrono::duration<double>(t1 - t0).count(), solutions, trialCt, deadEndCt};
}

int traceStopEvery = 0;
int tracePolls = 0;
int TracePoll() {
    ++tracePolls;
    Mix(0xABCDu + static_cast<std::uint64_t>(progCt));
    if (progCt == 0) return 1;
    return traceStopEvery > 0 && tracePolls % traceStopEvery == 0;
}

void Trace() {
    const int boards[][2] = {{6, 10}, {5, 12}, {4, 15}};
    for (auto [r, c] : boards)
        for (int speed = 1; speed >= -2; --speed)
            for (int stopEvery : {0, 7}) {
                ResetBoard(r, c);
                continu = -1;
                showF = speed;
                showSize = 2;
                music = -1;
                solutionStore = &CountSolution;
                searchPoll = &TracePoll;
                showWatch = &WatchShow;
                solutions = 0;
                trialCt = 0;
                deadEndCt = 0;
                traceHash = 0xcbf29ce484222325ULL;
                traceShows = 0;
                tracePolls = 0;
                traceStopEvery = stopEvery;
                inAuto = 1;
                OLapChk();
                int runs = 0;
                do {
                    Auto();
                    ++runs;
                } while (inAuto == 1);
                std::printf("trace %dX%d speed %d stops %d: runs %d shows %lld trials %lld dead_ends %lld hash %016llx\n",
                            r, c, speed, stopEvery, runs, static_cast<long long>(traceShows),
                            static_cast<long long>(trialCt), static_cast<long long>(deadEndCt),
                            static_cast<unsigned long long>(traceHash));
            }
    showWatch = nullptr;
}

// --show: a board redraw at the smallest and the largest cell size, and how
// many redraws a second the search asks for at Crawl, Half and Full (the
// window presents at most one per display frame, 60 a second).
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double pollUntil = 0;
int StopAtTime() { return nowSeconds() >= pollUntil; }

void ShowTimes(int rows, int cols) {
    for (int size : {3, 64}) {
        ResetBoard(rows, cols);
        showSize = size;
        showF = 0;
        continu = -1;
        inAuto = 1;
        OLapChk();
        Show();
        const int n = 2000;
        const double t0 = nowSeconds();
        for (int k = 0; k < n; ++k) Show();
        std::printf("show_size_%d_ms %.3f\n", size, (nowSeconds() - t0) * 1000.0 / n);
    }
    const struct {
        const char* name;
        int speed;
    } speeds[] = {{"crawl", -2}, {"half", -1}, {"full", 0}};
    for (auto sp : speeds) {
        ResetBoard(rows, cols);
        showSize = 57;
        showF = sp.speed;
        continu = 1;
        music = -1;
        solutionStore = &CountSolution;
        searchPoll = &StopAtTime;
        inAuto = 1;
        OLapChk();
        const long redraws0 = RedrawCount();
        const double t0 = nowSeconds();
        pollUntil = t0 + 1.0;
        Auto();
        const double seconds = nowSeconds() - t0;
        std::printf("redraws_per_second_%s %.0f\n", sp.name, (RedrawCount() - redraws0) / seconds);
    }
}

bool ParseBoard(const char* text, int* rows, int* cols) {
    return std::sscanf(text, "%dX%d", rows, cols) == 2 && *rows >= 3 && *rows <= 8 && *cols >= 8 &&
           *cols <= 20;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !std::strncmp(argv[1], "--wedgora", 9)) {
        int status = ReviewBench(argc, argv);
        if (status < 0) status = WedgoraBench(argc, argv);
        if (status >= 0) return status;
    }
    int rows = 6, cols = 10;
    bool first = false, trace = false, show = false;
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--board") && k + 1 < argc) {
            if (!ParseBoard(argv[++k], &rows, &cols)) {
                std::fprintf(stderr, "bad board %s\n", argv[k]);
                return 2;
            }
        } else if (!std::strcmp(argv[k], "--first")) {
            first = true;
        } else if (!std::strcmp(argv[k], "--trace")) {
            trace = true;
        } else if (!std::strcmp(argv[k], "--show")) {
            show = true;
        } else {
            std::fprintf(stderr, "usage: tessra-bench [--board RxC] [--first] [--trace] [--show]\n");
            return 2;
        }
    }

    HeadlessOptions options;
    options.limitSeconds = 1e12;
    std::string err;
    if (!UseHeadlessBackend(options, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }

    if (trace) {
        Trace();
        return 0;
    }
    if (show) {
        ShowTimes(rows, cols);
        return 0;
    }
    if (first) {
        const int boards[][2] = {{6, 10}, {5, 12}, {4, 15}, {3, 20}};
        for (auto [r, c] : boards) {
            const Run run = Search(r, c, -1);
            std::printf("first_%dX%d_seconds %.3f\n", r, c, run.seconds);
            std::printf("first_%dX%d_trials %lld\n", r, c, static_cast<long long>(run.trials));
            std::printf("first_%dX%d_found %lld\n", r, c, static_cast<long long>(run.solutions));
            if (std::getenv("TESSRA_BENCH_SHOW")) {
                for (int row = 0; row < rm; ++row) std::printf("  %.*s\n", cm, find[row]);
                std::printf("  got %d %d %d %d\n", gotAtFirst[0], gotAtFirst[1], gotAtFirst[2], gotAtFirst[3]);
            }
        }
        std::printf("allocations %lld\n", static_cast<long long>(allocations));
        return 0;
    }

    const Run run = Search(rows, cols, 1);
    std::printf("board %dX%d\n", rows, cols);
    std::printf("solutions %lld\n", static_cast<long long>(run.solutions));
    std::printf("trials %lld\n", static_cast<long long>(run.trials));
    std::printf("dead_ends %lld\n", static_cast<long long>(run.deadEnds));
    std::printf("seconds %.3f\n", run.seconds);
    std::printf("trials_per_second %.0f\n", run.trials / run.seconds);
    std::printf("allocations %lld\n", static_cast<long long>(allocations));
    std::printf("pictures_hash %016llx\n", static_cast<unsigned long long>(traceHash));
    return 0;
}
