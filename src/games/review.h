// SPDX-License-Identifier: GPL-3.0-or-later
// The review of kept Wedgora rounds (Alt+R): the round steps move by move
// with the arrows, each move marked by what it did to the mover's chances,
// the winning move drawn beside a move that gave one away. Esc brings back
// the screen exactly as it was.
#pragma once

namespace tessra {

void ReviewRounds();

}  // namespace tessra
