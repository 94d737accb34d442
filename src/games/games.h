// State of the derived games that the puzzle's code reads. The games
// themselves arrive with their own modules; until then they stay idle.
#pragma once

namespace tessra {

extern int cheat;   // 1 while the survival game's point search runs
extern int tenPrg;  // survival progress
extern int pn;      // two-player: index of the player not on turn

void WG();    // two-player display step
void Tenc();  // survival scoring of a turn

}  // namespace tessra
