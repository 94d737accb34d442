// SPDX-License-Identifier: GPL-3.0-or-later
// N and K, the keys the games share with the puzzle; the computer's turn in
// the two-player game presses them too.
#pragma once

namespace tessra {

void NewKey();   // N
void KeepKey();  // K

}  // namespace tessra
