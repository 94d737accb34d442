#include "manual/manual_support.h"

#include <algorithm>
#include <cstdio>

#include "games/games.h"
#include "manual/manual.h"
#include "platform/screen_text.h"
#include "shell/settings.h"
#include "solver/search.h"

namespace tessra::manualtest {

namespace {
// Taken before any test runs: the lists are constant-initialised.
struct StartingHoles {
    int rows[kHoleSlots];
    int cols[kHoleSlots];
    StartingHoles() {
        std::copy(std::begin(r), std::end(r), rows);
        std::copy(std::begin(c), std::end(c), cols);
    }
} const startingHoles;
}  // namespace

void UseHeadlessOnce() {
    static bool done = false;
    if (done) return;
    HeadlessOptions options;
    options.script = "";
    std::string err;
    ASSERT_TRUE(UseHeadlessBackend(options, &err)) << err;
    done = true;
}

void RestoreStartingHoles() {
    std::copy(std::begin(startingHoles.rows), std::end(startingHoles.rows), r);
    std::copy(std::begin(startingHoles.cols), std::end(startingHoles.cols), c);
}

void ResetBoard(int rows, int cols) {
    UseHeadlessOnce();
    rm = rows;
    cm = cols;
    zF = 0;
    cheat = 0;
    music = -1;
    continu = -1;
    ssave = 0;
    prevMan = 0;
    for (auto& g : got) g = 0;
    Holes(1);
    Rot = 1;
    Rf = 0;
    Cf = 0;
}

std::string BoardRow(int row) { return std::string(&find[row][0], cm); }

std::vector<std::string> BoardRows() {
    std::vector<std::string> out;
    for (int row = 0; row < rm; ++row) out.push_back(BoardRow(row));
    return out;
}

int CountCells(char code) {
    int n = 0;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) n += find[row][col] == code;
    return n;
}

std::vector<std::string> Stack() {
    std::vector<std::string> out;
    for (int k = 0; k < progCt; k += 3) {
        char man;
        int rot, rf, cf;
        DecodeEntry(&progA[k], &man, &rot, &rf, &cf);
        char text[32];
        std::snprintf(text, sizeof text, "%c %d %d %d", man, rot, rf, cf);
        out.emplace_back(text);
    }
    return out;
}

std::string MessageLine() {
    const std::string line = ReadTextLine(403);
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void Take(char letter) {
    Man = letter;
    ManUall();
}

}  // namespace tessra::manualtest
