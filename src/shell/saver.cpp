// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver: the bare board, the search at Full speed, and after each
// solution five seconds of "Found ..." before it searches on.
#include "shell/saver.h"

#include <cstdio>
#include <cstring>

#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "screen/layout.h"
#include "screen/tones.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

namespace {

constexpr Tone kResultTones[] = {{1200, 25}, {500, 12}};

void ResultLine() {
    ClearRect(kMessageStatusBand);
    setcolor(13);
    char line[96];
    std::snprintf(line, sizeof line, "Found %ld Solutions! Near Misses 11=%ld 10=%ld",
                  static_cast<long>(got[3]), static_cast<long>(got[2]), static_cast<long>(got[1]));
    const int len = static_cast<int>(std::strlen(line));
    outtextxy((640 - 8 * len) / 2, 12, line);  // the status line's row of the band
}

}  // namespace

void ScreenSaver() {
    // The search would take a board with overlapping pieces apart wrongly and
    // leave it to be stored after the show: the same check as Alt+A.
    if (BuiltBoardInError()) {
        Goof("Something must be wrong with the picture", kNicknameBang);
        return;
    }
    got[3] = 1;  // the other counters run on from where they stood
    glow = 1;
    showF = kFull;
    ssave = 1;
    ClearRect(kWholeScreen);
    const int keptColor = bdColor;
    bdColor = 95;  // free cells in the background colour
    Redun(kRedunCommit);
    Holes(kHolesStamp);
    KeyWaitScope saving(KeyWait::kSaver);
    do {
        inAuto = 1;
        Auto();
        ResultLine();
        Beep(kResultTones);
        delay(5000);
        ClearRect(kMessageStatusBand);
        dotTot = 1;  // the solution on the board is passed, not found again
    } while (kbhit() == 0);

    ssave = 0;
    for (auto& g : got) g = 0;
    bdColor = keptColor;
    slideF = 0;
    repick = 0;
    // Not the letter alone: a show that ends at its first line on a full
    // board has placed nothing, and the turn and anchor are still those of
    // the piece in hand before it, which the next slide would lift.
    TopEntryInHand();
    ClearRect(kWholeScreen);
    Messages();
    ShowMen();
}

}  // namespace tessra
