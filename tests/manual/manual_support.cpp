/*
 * Brings the game's global state to a known start before a test and reads the board, the stack and
 * the message line back as strings that can be compared. The readers go by the current rm and cm,
 * so ResetBoard has to run before them.
 */
#include "manual/manual_support.h"

#include <algorithm>
#include <cstdio>

#include "games/games.h"
#include "manual/manual.h"
#include "platform/screen_text.h"
#include "model/settings.h"
#include "solver/search.h"
#include "support/game_state.h"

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

void UseHeadlessOnce() { testing::UseHeadlessOnce(); }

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
    // Holes reads the size, so rm and cm must be set by now.
    Holes(1);
    Rot = 1;
    Rf = 0;
    Cf = 0;
}

std::string BoardRow(int row) { return std::string(&find[row][0], cm); }

std::vector<std::string> BoardRows() { return testing::BoardRows(); }

int CountCells(char code) {
    int n = 0;
    // Cells of a piece hanging over the edge lie outside these bounds and are not counted.
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) n += find[row][col] == code;
    return n;
}

std::vector<std::string> Stack() { return testing::StackEntries("%c %d %d %d"); }

std::string MessageLine() {
    const std::string line = ReadTextLine(403);
    // A blank line gives npos, on which substr would throw; it becomes the empty string instead.
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void Take(char letter) {
    // ManUall may change the letter: 'i' turns into 'u' when the piece fits only flipped.
    Man = letter;
    ManUall();
}

}  // namespace tessra::manualtest
