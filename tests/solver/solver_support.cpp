// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/solver_support.h"

#include <cstdio>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "shell/state.h"
#include "solver/search.h"
#include "support/game_state.h"

namespace tessra::solvertest {

// Sets the program-wide board state for in-process tests and passes reads of the grid and stack on
// to the shared readers. SetBoard goes through ResetBoard, which starts the back end first.
void UseHeadlessOnce() { testing::UseHeadlessOnce(); }

void ResetBoard(int rows, int cols) {
    UseHeadlessOnce();
    ResetProgramState();
    rm = rows;
    cm = cols;
    music = -1;
    showF = kWarp;
    Holes(kHolesReset);
    pastlast = 0;
    Rot = 1;
}

std::vector<std::string> BoardRows() { return testing::BoardRows(); }

std::vector<std::string> StackEntries() { return testing::StackEntries("%c %d (%d,%d)"); }

void SetRow(int row, const std::string& text) {
    for (int col = 0; col < cm; ++col) find[row][col] = text[col];
}

void SetBoard(const std::vector<std::string>& picture) {
    // The width comes from the first row alone, so the other rows must be as long.
    ResetBoard(static_cast<int>(picture.size()), static_cast<int>(picture[0].size()));
    for (int row = 0; row < rm; ++row) SetRow(row, picture[row]);
}

void PlaceByHand(char man, int rot, int rf, int cf) {
    const int saved = inAuto;
    inAuto = 0;
    DrawMan(man, rf, cf, rot, man);
    inAuto = saved;
    Rot = rot;
    Rf = rf;
    Cf = cf;
    Progress(man);
    char& status = StatusOf(man);
    // A flipped piece gets 'w' whatever its status was; otherwise 'a' becomes 'u' and any other
    // letter becomes 'v'.
    status = IsFlipped(man) ? 'w' : status == 'a' ? 'u' : 'v';
}

}  // namespace tessra::solvertest
