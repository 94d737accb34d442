// SPDX-License-Identifier: GPL-3.0-or-later
// RUGGED.TEN, the twelve best survival-game players, and its F5 table.
#pragma once

#include "platform/dos.h"

namespace tessra {

constexpr int kRuggedRecords = 12;
constexpr int kRuggedRecordSize = 25;  // 23 characters, CR, LF
constexpr int kRuggedTextSize = 23;
constexpr int kRuggedFileSize = kRuggedRecords * kRuggedRecordSize;

// Twelve record texts of the file and a thirteenth that catches the one
// pushed off the end; each 23 characters and a terminating zero.
using RuggedTable = char[kRuggedRecords + 1][kRuggedTextSize + 2];

// "DDMONYY": day, month abbreviation, year of the century.
void RuggedDate(const struct date& d, char out[8]);
// The 23 characters of a record.
void RuggedRecord(float average, int rounds, const char* name, const char* dateText,
                  char out[kRuggedTextSize + 1]);
// The table as a file of `length` bytes holds it, whatever those bytes are.
void RuggedRead(const unsigned char* file, long length, RuggedTable table);
// Below every record that is greater or equal; the thirteenth falls out.
void RuggedInsert(RuggedTable table, const char* record);
// The twelve records as the file stores them.
void RuggedImage(const RuggedTable table, unsigned char out[kRuggedFileSize]);

// One line of the F5 table, its fields as the file holds them.
struct RuggedLine {
    char name[9];
    char average[5];
    char rounds[5];
    char date[8];
};
// The lines the table shows: up to the first record with nothing to read.
int RuggedLines(const unsigned char* file, long length, RuggedLine lines[kRuggedRecords]);

void TenRcrd();      // the players of the game that ends go into the file
void RuggedShow();   // F5

}  // namespace tessra
