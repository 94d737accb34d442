// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <set>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "shell/catalogue.h"
#include "solgen.h"
#include "solver/placement.h"
#include "solver/search.h"

namespace tessra::solgen {

// Collects the tilings the search finds and reduces them to one record per symmetry class. A
// record is twelve three-byte triples in piece order: letter, turn, position. Generate hooks
// KeepClass into the search; for each solution Canonical builds the four images through ImageOf
// and Express and picks the one to keep. Express takes the first fit in the order of
// SearchOrientations, so equal cells give equal bytes. The hooks share file-level pointers, so
// only one Generate may run at a time.
int SearchOrientations(int piece, Orientation out[8]) {
    const char base = static_cast<char>('a' + piece);
    if (base == 'a') {
        out[0] = {'a', 1};
        return 1;
    }
    if (base == 'b') {
        out[0] = {'b', 1};
        out[1] = {'b', 2};
        return 2;
    }
    if (base == 'f') {
        out[0] = {'f', 1};
        out[1] = {'f', 2};
        out[2] = {'r', 1};
        out[3] = {'r', 2};
        return 4;
    }
    int n = 0;
    for (int rot = 1; rot <= 4; ++rot) out[n++] = {base, rot};
    // From h on a piece also has a mirror image, lettered 12 further on (h gives t, l gives x),
    // which makes 8 orientations; c, d, e and g stop at 4.
    if (base >= 'h')
        for (int rot = 1; rot <= 4; ++rot) out[n++] = {static_cast<char>(base + 12), rot};
    return n;
}

void TripleCells(const unsigned char* t, int cols, Cell out[5]) {
    // A row takes cols + 1 positions, and 30 is added to the whole. With 10 columns the byte 54
    // gives 24, so row 24 / 11 = 2 and column 24 % 11 = 2.
    const int pos = t[2] - 30;
    const int rf = pos / (cols + 1);
    const int cf = pos % (cols + 1);
    const Offset* o = kShape[t[0] - 'a'][t[1] - 1];
    for (int k = 0; k < 5; ++k) out[k] = {rf + o[k].dr, cf + o[k].dc};
}

bool StampRecord(const unsigned char* rec, int rows, int cols, char map[8][20]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 20; ++c) map[r][c] = '.';
    for (int i = 0; i < 12; ++i) {
        const unsigned char* t = rec + 3 * i;
        if (t[0] != 'a' + i && t[0] != 'm' + i) return false;
        if (t[1] < 1 || t[1] > 4) return false;
        // The extra position at the end of each row is no cell.
        if (t[2] < 30 || (t[2] - 30) % (cols + 1) == cols) return false;
        Cell cells[5];
        TripleCells(t, cols, cells);
        for (const Cell& q : cells) {
            if (q.r < 0 || q.r >= rows || q.c < 0 || q.c >= cols) return false;
            if (map[q.r][q.c] != '.') return false;
            map[q.r][q.c] = static_cast<char>(t[0]);
        }
    }
    return true;
}

bool Express(int piece, const Cell cells[5], int cols, unsigned char out[3]) {
    Orientation ors[8];
    const int n = SearchOrientations(piece, ors);
    for (int k = 0; k < n; ++k) {
        const Offset* o = kShape[ors[k].letter - 'a'][ors[k].rot - 1];
        // Mirroring changes which cell comes first, so each of the five is tried as the shape's
        // first. The offsets differ, so five hits mean the same set of cells.
        for (int a = 0; a < 5; ++a) {
            const int rf = cells[a].r - o[0].dr;
            const int cf = cells[a].c - o[0].dc;
            bool same = true;
            for (int j = 0; j < 5 && same; ++j) {
                bool hit = false;
                for (int m = 0; m < 5; ++m)
                    if (cells[m].r == rf + o[j].dr && cells[m].c == cf + o[j].dc) hit = true;
                same = hit;
            }
            if (!same) continue;
            out[0] = static_cast<unsigned char>(ors[k].letter);
            out[1] = static_cast<unsigned char>(ors[k].rot);
            out[2] = static_cast<unsigned char>(rf * (cols + 1) + cf + 30);
            return true;
        }
    }
    return false;
}

bool ImageOf(const unsigned char* rec, int t, int rows, int cols, unsigned char out[36]) {
    for (int i = 0; i < 12; ++i) {
        Cell cells[5];
        TripleCells(rec + 3 * i, cols, cells);
        for (Cell& q : cells) {
            // Bit 0 mirrors columns and bit 1 rows, so t = 3 does both: on 6 x 10, cell (1, 2)
            // moves to (4, 7).
            if (t & 1) q.c = cols - 1 - q.c;
            if (t & 2) q.r = rows - 1 - q.r;
        }
        if (!Express(i, cells, cols, out + 3 * i)) return false;
    }
    return true;
}

bool XInUpperLeft(const unsigned char* rec, int rows, int cols) {
    Cell cells[5];
    TripleCells(rec, cols, cells);
    const Cell centre = cells[1];  // every turn of the X is the same plus
    return centre.r <= (rows - 1) / 2 && centre.c <= (cols - 1) / 2;
}

bool Canonical(const unsigned char* rec, int rows, int cols, Record* out) {
    bool have = false;
    for (int t = 0; t < 4; ++t) {
        Record img;
        if (!ImageOf(rec, t, rows, cols, img.data())) return false;
        if (!XInUpperLeft(img.data(), rows, cols)) continue;
        // An X centred on row 2 of 5 stays there when flipped top to bottom, so two images can
        // qualify and the smaller bytes decide. `rec` must not lie in `out`, which is overwritten
        // while later images still read `rec`.
        if (!have || std::memcmp(img.data(), out->data(), kRecordData) < 0) *out = img;
        have = true;
    }
    return have;
}

namespace {
std::vector<Record>* keptClasses;
std::set<Record>* seenClasses;
long foundCount;

int KeepClass() {
    Abc();  // as SolWrite leaves the stack, so the search goes on the same way
    ++foundCount;
    Record canon;
    if (!Canonical(progA, rm, cm, &canon)) return 0;
    // The set only tells whether the class is new; the vector keeps the order of first meeting.
    if (seenClasses->insert(canon).second) keptClasses->push_back(canon);
    return 0;
}

// The search polls with an empty stack only when it starts its second pass.
int StopAtRestart() { return progCt == 0 ? 1 : 0; }
}  // namespace

std::vector<Record> Generate(int rows, int cols, long* solutions) {
    std::vector<Record> classes;
    std::set<Record> seen;
    keptClasses = &classes;
    seenClasses = &seen;
    foundCount = 0;

    for (const BoardRow& row : kCatalogue)
        if (row.rm == rows && row.cm == cols) SetBoard(row);
    // Set here as well, so the size holds even when no catalogue row matches.
    rm = rows;
    cm = cols;
    zF = kPuzzleMode;
    ssave = 0;
    music = -1;
    showF = 1;
    continu = 1;
    Holes(kHolesReset);
    OLapChk();
    pastlast = 0;  // the placement test's snapshot is of some earlier board
    for (auto& g : got) g = 0;

    const SolutionStore oldStore = solutionStore;
    const SearchPoll oldPoll = searchPoll;
    solutionStore = &KeepClass;
    searchPoll = &StopAtRestart;
    inAuto = 1;
    Auto();
    solutionStore = oldStore;
    searchPoll = oldPoll;

    continu = -1;
    Holes(kHolesReset);
    if (solutions) *solutions = foundCount;
    keptClasses = nullptr;
    seenClasses = nullptr;
    return classes;
}

std::vector<unsigned char> FileBytes(const std::vector<Record>& records) {
    std::vector<unsigned char> bytes;
    bytes.reserve(records.size() * kRecordSize);
    // CR LF follows the last record too; there is no header, and an empty list gives an empty
    // file.
    for (const Record& rec : records) {
        bytes.insert(bytes.end(), rec.begin(), rec.end());
        bytes.push_back(0x0D);
        bytes.push_back(0x0A);
    }
    return bytes;
}

}  // namespace tessra::solgen
