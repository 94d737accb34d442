// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the in-process tests of the model and the search: the
// headless back end, a reset board, and readers of the grid and the stack.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessra::solvertest {

void UseHeadlessOnce();

// Sets the board size and resets it (frame, holes of the board, pool, stack),
// with the search settings at their start values and the counters cleared.
void ResetBoard(int rows, int cols);

// The board rows as text of their cm cells.
std::vector<std::string> BoardRows();
// Stack entries as "letter Rot (row,col)", bottom first.
std::vector<std::string> StackEntries();

// Fills board row `row` with `text` (cm characters, '^' for a hole).
void SetRow(int row, const std::string& text);

// A board drawn as text: rm and cm from the picture, reset, then every cell
// as drawn ('.' free, '^' hole, letters for pieces stamped without a stack).
void SetBoard(const std::vector<std::string>& picture);

// Puts piece `man` on the board the way a player does: stamp, push, status.
void PlaceByHand(char man, int rot, int rf, int cf);

}  // namespace tessra::solvertest
