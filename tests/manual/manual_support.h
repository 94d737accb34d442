// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the in-process tests of manual play: the headless back
// end, a board of a given size reset, and a few readers of the game state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/holes.h"
#include "model/grid.h"
#include "platform/backend.h"

namespace tessra::manualtest {

void UseHeadlessOnce();

// Sets the board size and resets it, in the puzzle mode with tones off and
// no piece handled before. The hole lists keep whatever the tests before
// left in them; RestoreStartingHoles brings back the first ones.
void ResetBoard(int rows, int cols);
void RestoreStartingHoles();

// Board row `row` as the text of its cm cells, and all of them.
std::string BoardRow(int row);
std::vector<std::string> BoardRows();
// Count of cells holding `code` on the board.
int CountCells(char code);
// Stack entries as "letter Rot row col", bottom first.
std::vector<std::string> Stack();

// The message line's text without the blanks that centre it.
std::string MessageLine();

// A piece key: the piece's base letter, then ManUall.
void Take(char letter);

}  // namespace tessra::manualtest
