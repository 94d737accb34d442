// SPDX-License-Identifier: GPL-3.0-or-later
// Tenacians, the survival game: six pieces dealt out of play, the other six
// placed by the player, then the search decides how many of them survive.
#pragma once

namespace tessra {

extern int pyMax;  // players, 1 or 2
extern int zw1;    // left x of the marker box of the player on turn
void ResetSurvivalState();  // the variables above back to their start values

void SignIn();    // both player names; totals cleared, round 1
void TencIn();    // a turn starts: six pieces out of play
void TencGo();    // the turn's point search is about to start
void SurvivalStart();  // F4

// The marker box of the player on turn: the smiling face, or a count.
void TenMarkFace();
void TenMarkCount(int count);

void RedunGameLines();  // the derived game's lines after a full-screen page
void RedunGameEnd();    // the survival game ends (first half of ESC ESC)

}  // namespace tessra
