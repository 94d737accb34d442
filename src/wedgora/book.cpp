// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book, read once and kept as text: it is a few thousand short
// lines, and a look-up happens once a move.
#include "wedgora/book.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "wedgora/solve.h"

#ifndef TESSRA_SHIPPED_RELATIVE
#define TESSRA_SHIPPED_RELATIVE "../share/games/tessra"
#endif

namespace tessra::wedgora::solver {

namespace {

// Finds a stored answer for a position of at most two played moves. The first look-up reads the
// file into blocks, one a board; BookMove then picks the block, checks the holes, replays the
// moves and tries each symmetry of the board until a line matches. The answer is turned back
// through Preimage to suit the position as played. Moves stay text until compared, because Parse,
// Layout and Preimage all work on the shared board that SetUp must have prepared first.
struct Line {
    char kind;  // 'f' first, 'p' reply, 'r' refute
    std::string a, b;
};
struct Block {
    std::string board, layout;
    std::vector<Line> lines;
};

// The player's own copy in the game's directory first, else the one shipped
// with the program.
std::string bookPath = "wedgora.book";
// Set once a caller has named a path; from then on a missing file no longer falls back to the
// shipped book.
bool pathSet = false;
bool loaded = false;
std::vector<Block> blocks;

// The shipped book is found from the program itself, so that no build's
// folder is written into it: beside a program in its build folder, in the
// data folder of an installed one.
FILE* OpenShipped() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return nullptr;
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.rfind('/') + 1);
    for (const char* at : {"", TESSRA_SHIPPED_RELATIVE "/"})
        if (FILE* f = std::fopen((dir + at + "wedgora.book").c_str(), "r")) return f;
    return nullptr;
}

void Load() {
    loaded = true;
    blocks.clear();
    FILE* f = std::fopen(bookPath.c_str(), "r");
    if (!f && !pathSet) f = OpenShipped();
    if (!f) return;
    char line[512], w[16], a[200], b[200];
    while (std::fgets(line, sizeof line, f)) {
        const int n = std::sscanf(line, "%15s %199s %199s", w, a, b);
        if (n < 2 || w[0] == '#') continue;
        if (!std::strcmp(w, "board")) blocks.push_back(Block{a, "", {}});
        else if (blocks.empty()) continue;
        else if (!std::strcmp(w, "layout")) blocks.back().layout = a;
        else if (!std::strcmp(w, "first")) blocks.back().lines.push_back(Line{'f', a, ""});
        else if (n == 3 && !std::strcmp(w, "reply")) blocks.back().lines.push_back(Line{'p', a, b});
        else if (n == 3 && !std::strcmp(w, "refute")) blocks.back().lines.push_back(Line{'r', a, b});
    }
    std::fclose(f);
}

// Builds the same row-by-row text as the file's layout line, so the two compare as strings.
std::string Layout() {
    std::string s;
    for (int i = 0; i < board.rows; ++i) {
        if (i) s += '|';
        for (int j = 0; j < board.cols; ++j) s += board.cellIndex[i][j] < 0 ? '#' : '.';
    }
    return s;
}

// The placement that symmetry s maps onto idx.
int Preimage(int s, int idx) {
    for (int k = 0; k < board.placementCount; ++k)
        if (board.symPlacement[s][k] == idx) return k;
    return -1;
}

}  // namespace

void BookPath(const char* path) {
    bookPath = path;
    pathSet = true;
    loaded = false;
}

bool BookMove(const char* boardName, const char* placements, char* out, int outSize) {
    if (!loaded) Load();
    const Block* block = nullptr;
    // With two blocks of the same name the later one wins.
    for (const Block& b : blocks)
        if (b.board == boardName) block = &b;
    // The order matters: Layout reads the board that SetUp has just prepared.
    if (!block || !SetUp(boardName, false) || Layout() != block->layout) return false;
    // the moves as played
    int played[kPieces], count = 0;
    char token[32];
    int used;
    Position pos;
    // %n counts the skipped blanks too, so adding it to p lands just behind the token.
    for (const char* p = placements; count < kPieces && std::sscanf(p, " %31s%n", token, &used) == 1; p += used) {
        const int idx = Parse(token);
        if (!Fits(pos, idx)) return false;
        pos = Play(pos, idx);
        played[count++] = idx;
    }
    int move = -1;
    for (int s = 0; s < board.symmetryCount && move < 0; ++s) {
        const auto image = [&](int k) { return board.symPlacement[s][played[k]]; };
        for (const Line& l : block->lines) {
            // The number of moves played selects the kind of line: none, an opening move; one, the
            // answer to it; two, the reply that follows the book's own opening.
            if (count == 0 && l.kind == 'f') move = Parse(l.a.c_str());
            else if (count == 1 && l.kind == 'r' && Parse(l.a.c_str()) == image(0)) move = Preimage(s, Parse(l.b.c_str()));
            else if (count == 2 && l.kind == 'p' && Parse(l.a.c_str()) == image(1)) {
                bool first = false;
                // The reply counts only if the first move is a book opening under this same
                // symmetry.
                for (const Line& f : block->lines) first |= f.kind == 'f' && Parse(f.a.c_str()) == image(0);
                if (first) move = Preimage(s, Parse(l.b.c_str()));
            }
            if (move >= 0) break;
        }
    }
    // The book's answer is tested against the real position before it is handed out.
    if (move < 0 || !Fits(pos, move)) return false;
    Name(move, out, outSize);
    return true;
}

}  // namespace tessra::wedgora::solver
