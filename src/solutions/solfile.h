// The solutions file of each board: 38-byte records in standard order.
#pragma once

namespace tessra {

constexpr int kRecordSize = 38;
constexpr int kRecordData = 36;

extern int solNum;  // first solution the browser shows

const char* SolFileName();  // "6X10.SOL" and so on, from rm and cm
void Abc();       // stack into standard order, piece a first
int SolWrite();   // look up, ask, append; 1 when the file cannot be opened

}  // namespace tessra
