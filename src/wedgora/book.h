// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book: the proven first moves and answers of the solved
// boards, for the computer's top level. A text file, one board a block:
//
//   board 6X10
//   layout ..........|..........|...       (free '.', hole '#', row by row)
//   goal 4             (where the board's score is known) what the lines keep
//   first M            the first player wins with M ...
//   reply R A          ... and answers R with A
//   refute M R         (second-player boards) the first move M loses to R
//
// Moves in the placement stack's form "letter:Rot:row:column". A position
// is looked up up to the board's symmetries. The goal is the proof's (see
// proof.h): with it the lines keep the winner's perfect-play score, not
// only the win; the look-up does not need it.
#pragma once

namespace tessra::wedgora::solver {

// Where the book is read from (once, at the first look-up after this call).
// Unset: "wedgora.book" in the working directory, else the one beside the
// program (a build folder) or in its ../share/games/tessra (an installation).
void BookPath(const char* path);

// The book's move for the pieces on `boardName` (the placement stack's
// entries in the order they were played), written to out; false when the
// book does not know the position, the board's holes are not the book's,
// or the book cannot be read.
bool BookMove(const char* boardName, const char* placements, char* out, int outSize);

}  // namespace tessra::wedgora::solver
