// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve pentominoes: letters, colours and the shape table of every
// orientation. Anchors are stored data (placement stack, solution files).
#pragma once

namespace tessra {

constexpr int kLetters = 24;  // 'a'..'x'; the flipped letters are base + 12

struct Offset {
    signed char dr, dc;
};

// kShape[letter - 'a'][Rot - 1][cell]: (row, column) offsets from the anchor.
// For every letter but 'c' the first three cells are the anchor and the spine.
// Rows for the unused letters m n o p q s are zero.
extern const Offset kShape[kLetters][4][5];

// The flipped letter of each piece a..l (base + 12), 0 for the six that are
// their own mirror image and never flip.
constexpr char kFlippedLetter[12] = {0, 0, 0, 0, 0, 'r', 0, 't', 'u', 'v', 'w', 'x'};

inline bool IsFlipped(char letter) { return letter > 'l'; }
inline char BaseLetter(char letter) { return IsFlipped(letter) ? static_cast<char>(letter - 12) : letter; }

// Palette index of a cell code: the piece's colour (a flipped piece has its
// base piece's colour), 0 for a blocked cell.
int PieceColour(char code);

}  // namespace tessra
