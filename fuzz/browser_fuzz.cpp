// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a board's solutions file: the record check, a browser
// page and a take-over must never write outside the board, never change the
// working board when they draw, and load only what passes the check.
//   input: byte 0 picks the board, bytes 1-2 the first solution shown,
//   the rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "shell/catalogue.h"
#include "solutions/browser.h"
#include "solutions/record.h"
#include "solutions/solfile.h"

namespace {

using namespace tessra;

void Once() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzz::EnterScratchDir("browser");
    std::string error;
    if (!UseHeadlessBackend(HeadlessOptions{}, &error)) std::abort();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
}

// What a page must leave as it found: the whole store but the snapshot, which
// holds the saved board, and the unused cells between a row's end marker and
// its left wall, which the page blanks.
bool SameGrid(const char* before) {
    const long base = &find[0][0] - gridStore;
    const long snap = &LnG[0][0] - gridStore;
    for (int k = 0; k < kGridStoreSize; ++k) {
        if (k >= snap && k < snap + kGridRows * kGridCols) continue;
        const long at = k - base;
        const long row = at / kGridCols, col = at % kGridCols;
        if (at >= 0 && row < rm && col > cm && col < 20) continue;
        if (gridStore[k] != before[k]) return false;
    }
    return true;
}

// After a take-over: the stack is the record, every piece lies where it says.
bool Loaded(const unsigned char* rec) {
    if (progCt != 36 || std::memcmp(progA, rec, 36) != 0 || !RecordCheck(progA)) return false;
    int covered = 0;
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) covered += find[r][c] != '^' && find[r][c] != '.';
    return covered == 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Once();
    if (size < 3) return 0;
    const BoardRow& board = kCatalogue[data[0] % 7];
    SetBoard(board);
    Holes(1);
    inAuto = data[0] & 0x80 ? 1 : 0;  // a page drawn from a paused search
    const uint8_t* bytes = data + 3;
    const size_t n = size - 3;

    for (size_t at = 0; at + kRecordData <= n; at += kRecordSize) RecordCheck(bytes + at);

    if (std::FILE* f = std::fopen(SolFileName(), "wb")) {
        std::fwrite(bytes, 1, n, f);
        std::fclose(f);
    }

    static char before[kGridStoreSize];
    std::memcpy(before, gridStore, sizeof before);
    solNum = data[1] | data[2] << 8;
    if (solNum >= static_cast<int>(n / kRecordSize)) solNum = 0;
    grab = 0;
    SolRead();
    if (!SameGrid(before)) std::abort();

    const int r = solNum;
    grab = 1;
    progCt = 0;
    SolRead();
    grab = 0;
    const bool fits = static_cast<size_t>(r + 1) * kRecordSize <= n && RecordCheck(bytes + kRecordSize * r);
    if (fits != (progCt == 36)) std::abort();
    if (fits && !Loaded(bytes + kRecordSize * r)) std::abort();
    if (!fits && !SameGrid(before)) std::abort();
    inAuto = 0;
    return 0;
}
