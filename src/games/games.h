// SPDX-License-Identifier: GPL-3.0-or-later
// State of the derived games that the puzzle's code and both games read.
#pragma once

namespace tessra {

extern int cheat;   // 1 while the survival game's point search runs
extern int tenPrg;  // survival progress
extern int pn;      // survival: player on turn; two-player: the player not on turn
extern int round;   // round number of either game, from 1
extern float gmTot[4];  // totals (survival) or scores (two-player) per player
extern char name1[10];  // player names, at most 8 characters
extern char name2[10];  // empty: one player in the survival game
void ResetGamesState();  // the variables above back to their start values

void WG();    // two-player display step
void Tenc();  // survival scoring of a turn

}  // namespace tessra
