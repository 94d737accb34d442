// Shared set-up for the in-process tests of manual play: the headless back
// end, a board of a given size reset, and a few readers of the game state.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "manual/holes.h"
#include "model/grid.h"
#include "platform/backend.h"

namespace tessra::manualtest {

inline void UseHeadlessOnce() {
    static bool done = false;
    if (done) return;
    HeadlessOptions options;
    options.script = "";
    std::string err;
    ASSERT_TRUE(UseHeadlessBackend(options, &err)) << err;
    done = true;
}

// Sets the board size and resets it; the hole lists keep whatever the
// tests before left in them; RestoreStartingHoles brings back the first ones.
void ResetBoard(int rows, int cols);
void RestoreStartingHoles();

// Board row `row` as the text of its cm cells.
std::string BoardRow(int row);
// Count of cells holding `code` on the board.
int CountCells(char code);

}  // namespace tessra::manualtest
