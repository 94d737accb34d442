// SPDX-License-Identifier: GPL-3.0-or-later
// In-process set-up for the shell, painting and message tests: a fresh
// headless back end (optionally with scripted keys) and the start state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessra::shelltest {

// A new headless back end reading `script`, the program palette installed,
// the 6X10 board reset and every setting at its start value.
void StartFresh(const std::string& script = "");

// Board `key` ('3'..'9') of the catalogue, reset.
void UseBoard(char key);

// Colour indexes of a screen rectangle, row by row.
std::vector<std::uint8_t> Pixels(int x0, int y0, int x1, int y1);

// The message line holds `text` with the suffix of `type`: nothing, a
// nickname, a nickname and "!", a nickname and "?".
::testing::AssertionResult ReplyIs(const std::string& line, const std::string& text, int type);
bool IsNickname(const std::string& s);

// The colour a fill pattern gives at a screen pixel: patterns are laid on
// absolute coordinates, set bits in the colour, clear bits in colour 0.
int PatternPixel(int pattern, int colour, int x, int y);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { StartFresh(); }
};

}  // namespace tessra::shelltest
