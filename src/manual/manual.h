// SPDX-License-Identifier: GPL-3.0-or-later
// Manual piece handling: taking, sliding, spinning, flipping, committing.
#pragma once

namespace tessra {

extern char prevMan;  // piece active before the current key
extern char repick;   // 1 while the active piece was picked up from the board
extern int slideF;    // 1 once Erase lifted the active piece since its commit
void ResetManualState();  // the variables above back to their start values

void ManUall();   // make Man active: from the pool, or pick it up again
void TakePiece(char letter);  // a piece key: ManUall for that piece
void Erase();     // lift the active piece out of the grid
void DrawProg();  // stamp the stack and the active piece, anchor kept on board
// A paused search gives the board up to another mode (a game, the puzzle
// after a game): it ends as a board reset ends it, the board kept, and the
// top entry becomes the piece in hand.
void EndPausedSearch();
// The top entry becomes the piece in hand, letter, turn and anchor alike
// ('.' on an empty stack), so that the next move lifts that piece where it
// lies.
void TopEntryInHand();
// What Redun does.
constexpr int kRedunCommit = 1;     // the active piece onto the stack
constexpr int kRedunGameLines = 2;  // the game's lines after a full-screen page
constexpr int kRedunLeaveTone = 3;  // the tone of a piece key that leaves a search
constexpr int kRedunRoundHint = 6;  // the two-player end-of-round hint
constexpr int kRedunGameEnd = 7;    // the survival game ends
void Redun(int rn);

// The overlap test: the free cells are counted into dotTot, and a faulty
// count outside the two-player game puts the grid back from its snapshot.
bool BoardInError();
// The same on the board as the player built it, which stays as it is: the
// check before a search starts.
bool BuiltBoardInError();

void Slide(int scan);  // arrow key by its scan code
void Spin(char key);   // 'D' clockwise, 'S' counter-clockwise
void Flip(char key);   // 'F' twist, 'G' timber

}  // namespace tessra
