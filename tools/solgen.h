// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped solutions files, made by the game's own search: every tiling of
// an empty rectangle, one record per class of the four board symmetries.
// Shared by tessra-solgen and the tests that check and regenerate the files.
#pragma once

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "shell/catalogue.h"
#include "solutions/solfile.h"
#include "solver/placement.h"
#include "solver/search.h"

namespace tessra::solgen {

using Record = std::array<unsigned char, kRecordData>;

struct Cell {
    int r, c;
};

struct Orientation {
    char letter;
    int rot;
};

// The orientations the search gives piece `piece` (0..11), in its order.
int SearchOrientations(int piece, Orientation out[8]);

void TripleCells(const unsigned char* t, int cols, Cell out[5]);

// Stamps a record into `map` (rows x cols, row stride 20). False when triple i
// is not piece i, a rotation is out of range, or a cell leaves the board or
// lands on another piece.
bool StampRecord(const unsigned char* rec, int rows, int cols, char map[8][20]);

// The triple the search would have pushed for piece `piece` covering `cells`.
bool Express(int piece, const Cell cells[5], int cols, unsigned char out[3]);

// Image `t` of a record: 0 as it is, 1 left-right, 2 top-bottom, 3 half turn.
bool ImageOf(const unsigned char* rec, int t, int rows, int cols, unsigned char out[36]);

// The X's centre lies in the upper-left quadrant, centre lines included.
bool XInUpperLeft(const unsigned char* rec, int rows, int cols);

// The one image of its class that the files keep: X in the upper-left
// quadrant, the smallest record where more than one image has it there.
bool Canonical(const unsigned char* rec, int rows, int cols, Record* out);

// Runs the game's search over the empty rows x cols board in continuous mode
// until it starts over; returns the classes in the order the search first
// meets them. `solutions` gets the number of tilings it found.
// The headless back end must be in use, with a virtual-time limit that the
// search's pauses cannot reach.
std::vector<Record> Generate(int rows, int cols, long* solutions);

// The bytes of a file of these records.
std::vector<unsigned char> FileBytes(const std::vector<Record>& records);

}  // namespace tessra::solgen
