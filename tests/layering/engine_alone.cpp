// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the engine's library and nothing else: it fails to link when
// the engine reaches into the game. Beyond linking, a board made from free
// cells alone and a few searches on it, each value checked one ply down.
#include <cstdio>

#include "wedgora/engine.h"

using namespace tessra::wedgora;

namespace {

Board board;
Searcher searcher;

int Fail(const char* what) {
    std::fprintf(stderr, "engine alone: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    const bool open[8][20] = {};
    if (!SetupBoard(board, 6, 10, open)) return Fail("no 6X10 board");
    if (board.cellCount != 60 || board.placementCount != 2056 || board.symmetryCount != 4)
        return Fail("the 6X10 board's cells, placements or symmetries");
    TT tt;
    if (!TTInit(tt, std::size_t{1} << 20)) return Fail("no table");
    SearcherInit(searcher, board, &tt);
    unsigned seed = 11;
    int solved = 0;
    for (int k = 0; k < 20; ++k) {
        Position pos;
        if (!RandomPosition(board, 4, &seed, &pos)) continue;
        const Result r = Solve(searcher, pos, Limits{});
        if (r.value == kUnknown) return Fail("a position left unsolved");
        std::uint16_t moves[kMaxPlacements];
        const int n = GenerateMoves(board, pos, moves);
        // The best of the children, each solved on its own, is the value.
        int best = n == 0 ? EncodeLoss(PoolCount(pos)) : -kValueMax - 1;
        for (int i = 0; i < n; ++i) {
            Position child = pos;
            DoMove(board, child, moves[i]);
            const int v = -Solve(searcher, child, Limits{}).value;
            if (v > best) best = v;
        }
        if (best != r.value) return Fail("a value the children do not give");
        ++solved;
    }
    TTFree(tt);
    if (solved < 10) return Fail("too few positions");
    std::printf("engine alone: %d positions\n", solved);
    return 0;
}
