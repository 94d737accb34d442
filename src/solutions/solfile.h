// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions file of each board: 38-byte records in standard order.
#pragma once

namespace tessra {

constexpr int kRecordSize = 38;
constexpr int kRecordData = 36;

extern int solNum;  // first solution the browser shows
void ResetSolFileState();  // the variables above back to their start values
#define TESSRA_SOLFILE_STATE(X, D) D(int, solNum, 0)  // D: the dump shows it

const char* SolFileName();  // "6X10.SOL" and so on, from rm and cm
void Abc();       // stack into standard order, piece a first
// Look up, ask, store. 1 when nothing could be stored because the file
// cannot be opened, the stack is no solution of the board shown or the record
// cannot be written, else 0.
int SolWrite();
// A file of `length` bytes holds more records than 32-bit numbers can count.
bool SolFileTooLarge(long long length);

}  // namespace tessra
