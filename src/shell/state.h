// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program-wide game state at once: each module lists its own
// variables with their start values next to their definitions.
#pragma once

namespace tessra {

// Every module's state back to the values the program starts with: what a
// fresh start has before Main runs. The back end and its screen are not
// touched.
void ResetProgramState();

}  // namespace tessra
