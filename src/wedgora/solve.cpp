// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's board and its thin layer over the engine.
#include "wedgora/solve.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "wedgora/game_boards.h"

namespace tessra::wedgora::solver {

namespace {
// One board and one table serve all threads; only the searcher is per thread. SetUp rewrites the
// board in place, so references to it stay valid.
wedgora::Board theBoard;
wedgora::TT table;
// Lets TableSize recognise a request for the size it already has.
int tableLog = 0;
// a searcher is large: one per thread, made at its first search and gone
// with its thread
thread_local std::unique_ptr<wedgora::Searcher> searcher;
thread_local const wedgora::Board* searcherBoard = nullptr;
}  // namespace

wedgora::Board& board = theBoard;
char boardName[16];

bool SetUp(const char* name, bool full) {
    if (full) {
        if (std::strcmp(name, "8X8") != 0) return false;
        // All false: no cell is marked as a hole.
        const bool open[8][20] = {};
        if (!wedgora::SetupBoard(theBoard, 8, 8, open)) return false;
    } else if (!wedgora::SetupCatalogueBoard(theBoard, name)) {
        return false;
    }
    std::snprintf(boardName, sizeof boardName, "%s%s", name, full ? "-full" : "");
    if (table.entries) wedgora::TTClear(table);  // what it holds belongs to the last board
    return true;
}

void Name(int idx, char* out, int size) { wedgora::FormatPlacement(board, idx, out, size); }

int Parse(const char* text) {
    char letter, tail;
    int rot, row, col;
    // The fifth conversion catches trailing text: "a:1:2:3" converts four items, "a:1:2:3x" five
    // and is refused.
    if (std::sscanf(text, "%c:%d:%d:%d%c", &letter, &rot, &row, &col, &tail) != 4) return -1;
    return wedgora::FindPlacement(board, letter, rot, row, col);
}

bool ParseLine(const char* text, Position* pos) {
    char why[128];
    return wedgora::ParsePlacements(board, text, pos, why, sizeof why);
}

int Moves(const Position& pos, int* out) {
    // The engine writes 16-bit indices while callers take int, hence the list in between; each
    // thread has its own.
    static thread_local uint16_t list[kMaxPlace];
    const int n = wedgora::GenerateMoves(board, pos, list);
    for (int i = 0; i < n; ++i) out[i] = list[i];
    return n;
}

int OrderedMoves(const Position& pos, int* out) {
    static thread_local int list[kMaxPlace];
    static thread_local uint64_t key[kMaxPlace];
    const int n = Moves(pos, list);
    for (int i = 0; i < n; ++i) {
        const Position child = Play(pos, list[i]);
        int replies = 0;
        // A placement that fits after the move also fitted before it, so testing the parent's
        // moves finds every reply.
        for (int j = 0; j < n; ++j) replies += Fits(child, list[j]);
        // The reply count sits above the index, so one integer sort does both: 3 replies with move
        // 70 sorts before 4 replies with move 2.
        key[i] = uint64_t(replies) << 32 | uint64_t(list[i]);
    }
    std::sort(key, key + n);
    for (int i = 0; i < n; ++i) out[i] = static_cast<int>(key[i] & 0xffffffff);
    return n;
}

uint64_t MapCells(int s, uint64_t cells) {
    uint64_t m = 0;
    // Takes the lowest set cell each round: cells 0b101 visits 0, then 2.
    for (; cells; cells &= cells - 1) m |= uint64_t{1} << board.symCell[s][__builtin_ctzll(cells)];
    return m;
}

void TableSize(int log2Bytes) {
    if (table.entries && log2Bytes == tableLog) {
        wedgora::TTClear(table);
        return;
    }
    // The old table goes first, so two are never held at once.
    wedgora::TTFree(table);
    wedgora::TTInit(table, size_t{1} << log2Bytes);
    tableLog = log2Bytes;
}

bool Win(const Position& pos, SearchStats* st, int goal) {
    // 2^24 bytes, 16 MiB, when nobody chose a size.
    if (!table.entries) TableSize(24);
    if (!searcher) searcher = std::make_unique<wedgora::Searcher>();
    // A new searcher has a null searcherBoard, so the first test already sends it to SearcherInit.
    if (searcherBoard != &theBoard || searcher->tt != &table) {
        wedgora::SearcherInit(*searcher, theBoard, &table);
        searcherBoard = &theBoard;
    }
    wedgora::Limits limits;
    limits.stop = st->stop;
    const wedgora::Result r = goal == 1 ? wedgora::Solve(*searcher, pos, limits, true)
                                        : wedgora::SolveGoal(*searcher, pos, limits, goal);
    st->nodes = uint64_t(r.nodes);
    st->aborted = r.value == wedgora::kUnknown;
    // The encoding has no value 0, so goal 0 is compared as 1. With goal -3, a value of -2 reaches
    // it and -4 does not. An aborted search also returns false, so callers must look at
    // st->aborted first.
    return !st->aborted && r.value >= (goal == 0 ? 1 : goal);
}

}  // namespace tessra::wedgora::solver
