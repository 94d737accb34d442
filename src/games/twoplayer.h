// Wedgora: two players take turns placing pieces, each blocking the other;
// whoever made the last valid placement of a round scores the pieces left.
#pragma once

namespace tessra {

extern float gmTot[4];   // scores; entries 0 and 1 are players 1 and 2
extern int round;        // round number, from 1
extern char name1[10];   // player names, up to 8 characters
extern char name2[10];

void SignIn();  // both names typed in, scores cleared, round 1

void TwoPlayerStart();   // F3
void RoundHint();        // the end-of-round hint (Redun case 6)
void DropFaultyPiece();  // N on a faulty piece: it leaves stack and board

}  // namespace tessra
