// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual/manual_support.h"

#include <algorithm>
#include <cstdio>

#include "games/games.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/settings.h"
#include "platform/screen_text.h"
#include "shell/state.h"
#include "solver/search.h"
#include "support/game_state.h"

namespace tessra::manualtest {

void UseHeadlessOnce() { testing::UseHeadlessOnce(); }

void RestoreStartingHoles() { ResetHoleState(); }

void ResetBoard(int rows, int cols) {
    UseHeadlessOnce();
    // Everything but the hole lists, which stay as the tests before left them.
    int holeRows[kHoleSlots], holeCols[kHoleSlots];
    // Both lists are copied out before ResetProgramState and put back before Holes, which stamps
    // the starting holes from r and c.
    std::copy(std::begin(r), std::end(r), holeRows);
    std::copy(std::begin(c), std::end(c), holeCols);
    ResetProgramState();
    std::copy(std::begin(holeRows), std::end(holeRows), r);
    std::copy(std::begin(holeCols), std::end(holeCols), c);
    // The size has to be set first, since Holes draws the frame and the holes for the board that
    // rm and cm describe.
    rm = rows;
    cm = cols;
    music = -1;
    Holes(kHolesReset);
    Rot = 1;
    Rf = 0;
    Cf = 0;
}

// The stored row is wider than the board, so the length is given: ten characters on 6X10.
std::string BoardRow(int row) { return std::string(&find[row][0], cm); }

std::vector<std::string> BoardRows() { return testing::BoardRows(); }

int CountCells(char code) {
    int n = 0;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) n += find[row][col] == code;
    return n;
}

std::vector<std::string> Stack() { return testing::StackEntries("%c %d %d %d"); }

std::string MessageLine() {
    const std::string line = ReadTextLine(403);
    // A blank line yields npos, and substr(npos) would throw, so that case returns an empty
    // string.
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

void Take(char letter) {
    // Man already holds the new letter when ManUall starts, even if the key is then refused.
    Man = letter;
    ManUall();
}

}  // namespace tessra::manualtest
