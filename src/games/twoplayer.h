// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora: two players take turns placing pieces, each blocking the other;
// whoever made the last valid placement of a round scores the pieces left.
#pragma once

namespace tessra {

void TwoPlayerStart();   // F3
// F3's start with another sign-in (the computer's game signs in one player).
void WedgoraStart(void (*signIn)());
void RoundHint();        // the end-of-round hint (Redun case 6)
void DropFaultyPiece();  // N on a faulty piece: it leaves stack and board

}  // namespace tessra
