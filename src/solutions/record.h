// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a stored record can be laid on the current board. A solutions file
// is outside input: a player's file can be cut short, edited or foreign.
#pragma once

namespace tessra {

// True when the 36 data bytes at `rec` describe twelve pieces that fit the
// current rm x cm board: triple i is piece i ('a' + i, or 'm' + i flipped),
// Rot 1..4, and all five cells of every piece lie on the board and on no
// other piece's cell. Only such a record may be stamped into the grid.
bool RecordCheck(const unsigned char* rec);

}  // namespace tessra
