// tessra-wedgora-check: replays a proof file against the plain search.
// Exit status 0 when the proof holds, 1 when it fails, 2 when it cannot be read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wedgora/proof.h"

using namespace tessra::wsolve;

int main(int argc, char** argv) {
    const char* path = nullptr;
    int threads = 1, tableLog = 24;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::clamp(std::atoi(argv[++i]), 1, 64);
        else if (!std::strcmp(argv[i], "--table") && i + 1 < argc) tableLog = std::clamp(std::atoi(argv[++i]), 10, 32);
        else if (!path && argv[i][0] != '-') path = argv[i];
        else path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: tessra-wedgora-check PROOF [--threads N] [--table LOG2]\n");
        return 2;
    }
    static Proof proof;
    char err[256];
    if (!ReadProof(path, &proof, err, sizeof err)) {
        std::fprintf(stderr, "%s\n", err);
        return 2;
    }
    PlainTableSize(tableLog);
    const auto t0 = std::chrono::steady_clock::now();
    CheckStats st;
    const int failures = CheckProof(proof, threads, &st, true);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %s (%s), %.1f s\n", proof.board, failures ? "proof FAILS" : "proof holds",
                proof.outcome == 1 ? "first player wins" : proof.outcome == -1 ? "second player wins" : "open", s);
    return failures ? 1 : 0;
}
