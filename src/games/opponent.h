// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora against the computer: Shift+F3 signs in one player and a level,
// and the computer plays player 2, in plain sight, between the player's keys.
#pragma once

namespace tessra {

extern int vsComputer;  // 1 while the Wedgora game on the board is against the computer
extern int cpuLevel;    // 1..4
// The computer's wall-clock guard over its budgets of positions; tests turn
// it off so that a busy machine cannot change a move.
extern bool cpuTimeGuard;
// Positions a search of levels 3 and 4 may take; 0, the level's own. Tests
// cut it to reach what a full budget rarely meets.
extern long long cpuBudget;
void ResetOpponentState();  // vsComputer and cpuLevel back to their start values

void ComputerGameStart();  // Shift+F3

// An opening book for level 4: the move (placement stack form) for the
// pieces on catalogue board `boardName`, given in the order they were
// played; false when it does not know the position. None until one is set.
using OpeningBook = bool (*)(const char* boardName, const char* placements, char* out, int outSize);
void SetOpeningBook(OpeningBook book);

// The computer is on turn and has not played yet: the main loop lets it
// play before it waits for the next key.
bool ComputerOnTurn();
void ComputerTurn();

// A new piece chosen while the player's own piece is still active keeps
// that piece; against the computer the computer then plays its turn before
// `letter` is taken. True when the key was handled so.
bool ComputerSelection(char letter);

void ComputerHint();  // Alt+A against the computer

// "N" ends a round: what the board held is kept before the scoring's hint
// changes it, and after that hint the winning move the player missed, if
// any, is shown.
void RoundEnding();
void MissedMoveHint();

}  // namespace tessra
