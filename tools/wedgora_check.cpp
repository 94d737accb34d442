// SPDX-License-Identifier: GPL-3.0-or-later
// tessra-wedgora-check: replays a proof file against the plain search, on a
// board and moves of the checker's own (wedgora/check.h).
// Exit status 0 when the proof holds, 1 when it fails, 2 when it cannot be read.
// With --book OUT PROOF...: writes the opening book of those proofs instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wedgora/check.h"
#include "wedgora/proof.h"

using namespace tessra::wedgora::solver;

namespace {

// Which of two proofs of one board the book plays: the winner's strongest.
// A first player's win with the highest goal (the most pieces kept), else a
// second player's refutations with the lowest (the first player held
// lowest). A win below goal 1 (the loser's best line) and a refutation above
// it (a bound of the winner's score) are no winner's line.
bool Stronger(const Proof& p, const Proof& than) {
    if (p.outcome == 1 && p.goal < 1) return false;
    if (p.outcome == -1 && p.goal > 1) return false;
    if (than.outcome == 0 || (than.outcome == 1 && than.goal < 1) || (than.outcome == -1 && than.goal > 1))
        return true;
    if (p.outcome != than.outcome) return false;  // the proofs disagree: the first stays
    return p.outcome == 1 ? p.goal > than.goal : p.goal < than.goal;
}

// One book block per board of the proofs of an empty board, in the order
// the boards first come, from the winner's strongest proof of it.
int WriteBook(const char* out, int count, char** paths) {
    static Proof proof;
    char err[256], a[32], b[32];
    std::vector<int> chosen;  // a path per board
    std::vector<Proof> best;
    for (int k = 0; k < count; ++k) {
        if (!ReadProof(paths[k], &proof, err, sizeof err)) {
            std::fprintf(stderr, "%s\n", err);
            return 2;
        }
        if (proof.outcome == 0 || proof.startPos.occupied != 0 || std::strchr(proof.board, '-')) continue;
        size_t at = 0;
        while (at < best.size() && std::strcmp(best[at].board, proof.board) != 0) ++at;
        if (at == best.size()) {
            if ((proof.outcome == 1 && proof.goal < 1) || (proof.outcome == -1 && proof.goal > 1)) continue;
            best.push_back(proof);
            chosen.push_back(k);
        } else if (Stronger(proof, best[at])) {
            best[at] = proof;
            chosen[at] = k;
        }
    }
    FILE* f = std::fopen(out, "w");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write\n", out);
        return 2;
    }
    std::fprintf(f, "# Wedgora opening book: the proven lines of proofs/*.proof\n");
    for (size_t k = 0; k < chosen.size(); ++k) {
        if (!ReadProof(paths[chosen[k]], &proof, err, sizeof err)) {  // sets its board up again
            std::fprintf(stderr, "%s\n", err);
            std::fclose(f);
            return 2;
        }
        std::fprintf(f, "board %s\nlayout ", proof.board);
        for (int i = 0; i < board.rows; ++i) {
            if (i) std::fputc('|', f);
            for (int j = 0; j < board.cols; ++j) std::fputc(board.cellIndex[i][j] < 0 ? '#' : '.', f);
        }
        std::fputc('\n', f);
        // what the lines guarantee, where it is more than the outcome
        if (proof.goal != 1) std::fprintf(f, "goal %d\n", proof.goal);
        if (proof.outcome == 1) {
            Name(proof.first, a, sizeof a);
            std::fprintf(f, "first %s\n", a);
        }
        for (const Fact& x : proof.facts) {
            if (proof.outcome == 1 && (x.kind != 'a' || x.m != proof.first)) continue;
            if (proof.outcome == -1 && x.kind != 'r') continue;
            Name(proof.outcome == 1 ? x.r : x.m, a, sizeof a);
            Name(proof.outcome == 1 ? x.a : x.r, b, sizeof b);
            std::fprintf(f, "%s %s %s\n", proof.outcome == 1 ? "reply" : "refute", a, b);
        }
    }
    return std::fclose(f) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && !std::strcmp(argv[1], "--book")) return WriteBook(argv[2], argc - 3, argv + 3);
    const char* path = nullptr;
    int threads = 1, tableLog = 24, first = 0, end = -1, sample = 0;
    const char* logPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::clamp(std::atoi(argv[++i]), 1, 64);
        else if (!std::strcmp(argv[i], "--table") && i + 1 < argc) tableLog = std::clamp(std::atoi(argv[++i]), 10, 33);
        else if (!std::strcmp(argv[i], "--leaves") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%d", &first, &end) != 2 || first < 0 || end <= first) path = nullptr, i = argc;
        }
        else if (!std::strcmp(argv[i], "--sample") && i + 1 < argc) sample = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--log") && i + 1 < argc) logPath = argv[++i];
        else if (!path && argv[i][0] != '-') path = argv[i];
        else path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: tessra-wedgora-check PROOF [--threads N] [--table LOG2] [--leaves FIRST:END] [--sample N] [--log FILE]\n");
        return 2;
    }
    static tessra::wcheck::Proof proof;
    char err[256];
    if (!tessra::wcheck::ReadProof(path, &proof, err, sizeof err)) {
        std::fprintf(stderr, "%s\n", err);
        return 2;
    }
    tessra::wcheck::TableSize(tableLog);
    const auto t0 = std::chrono::steady_clock::now();
    tessra::wcheck::CheckStats st;
    FILE* log = logPath ? std::fopen(logPath, "w") : nullptr;
    if (logPath && !log) {
        std::fprintf(stderr, "%s: cannot write\n", logPath);
        return 2;
    }
    const int failures = tessra::wcheck::CheckProof(proof, threads, &st, true, first, end, sample, log);
    if (log) std::fclose(log);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    char claim[64];
    if (proof.goal != 1 && proof.outcome != 0)
        std::snprintf(claim, sizeof claim, "the first player's value %s %d", proof.outcome == 1 ? ">=" : "<", proof.goal);
    const char* outcome = proof.goal != 1 && proof.outcome != 0 ? claim
                          : proof.outcome == 1                  ? "first player wins"
                          : proof.outcome == -1                 ? "second player wins"
                                                                : "open";
    if (st.positions < st.total)  // one part: the proof holds when every part does
        if (sample) std::printf("%s: a sample of %d positions of %d %s (%s), %.1f s\n", proof.board, st.positions,
                                st.total, failures ? "FAIL" : "hold", outcome, s);
        else std::printf("%s: positions %d to %d of %d %s (%s), %.1f s\n", proof.board, first, first + st.positions,
                         st.total, failures ? "FAIL" : "hold", outcome, s);
    else
        std::printf("%s: %s (%s), %.1f s\n", proof.board, failures ? "proof FAILS" : "proof holds", outcome, s);
    return failures ? 1 : 0;
}
