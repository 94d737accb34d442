// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of the program-wide game state for the in-process tests.
#pragma once

#include <string>
#include <vector>

namespace tessra::testing {

// The headless back end with no scripted keys, set up once per process.
void UseHeadlessOnce();

// The board rows as the text of their cm cells.
std::vector<std::string> BoardRows();

// Stack entries bottom first, each printed with `format` from its letter,
// Rot, anchor row and anchor column (e.g. "%c %d %d %d").
std::vector<std::string> StackEntries(const char* format);

}  // namespace tessra::testing
