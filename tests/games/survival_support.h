// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts for Tenacians turns played through the real program.
#pragma once

#include <string>
#include <vector>

#include "support/run_script.h"

namespace tessra::gametest {

// A piece as it lies: letter (flipped letters above 'l'), Rot, anchor.
struct Placed {
    char man;
    int rot, rf, cf;
};

// Keys that take the piece from the pool to its place: the key, a flip for a
// flipped letter, the turns, then the anchor pushed to the top-left corner
// (a new piece starts at the centre) and walked down and right.
std::string PlaceKeys(const Placed& p);
std::string PlaceAll(const std::vector<Placed>& pieces);

// Where the first 6X10 solution the search finds has each piece, by base letter.
Placed SolutionPlace(char base);

// Starting a game: F4, the names, each ended by Enter.
std::string SignInKeys(const std::string& first, const std::string& second);

// Plays `turns` more turns after `script`: each deal is read back from the
// program, its six pieces laid where the first solution has them, the
// search started and its store question answered no. Every such turn scores 6.
std::string PlaySolutionTurns(std::string script, int turns, const testing::RunOptions& options = {});

// The six pieces a minute-0 run deals to the first player.
constexpr const char* kMinuteZeroPieces = "afgijl";

}  // namespace tessra::gametest
