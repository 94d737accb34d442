// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run: start-up, the title, the main loop, the exit animation.
#include "shell/startup.h"

#include <cstdio>

#include "games/opponent.h"
#include "manual/holes.h"
#include "model/state_table.h"
#include "platform/animation.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "screen/layout.h"
#include "shell/catalogue.h"
#include "shell/mainloop.h"
#include "text/messages.h"
#include "wedgora/book.h"

namespace tessra {

// The screen's middle with their start values, listed once for the definitions and
// ResetStartupState.
#define TESSRA_STARTUP_STATE(X) \
    X(int, midx, 319)
TESSRA_STARTUP_STATE(TESSRA_STATE_DEFINE)

void ResetStartupState() {
    TESSRA_STARTUP_STATE(TESSRA_STATE_RESET)
}

// Entries 7, 8 and 15 keep their standard values.
const PaletteEntry kProgramPalette[kProgramPaletteEntries] = {
    {0, 0},   {4, 36},  {1, 1},   {2, 10},  {5, 38},  {6, 12}, {14, 9},
    {13, 50}, {9, 54},  {10, 52}, {11, 27}, {12, 45}, {3, 6},
};

namespace {

void TitleTextStyle() {
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
}

}  // namespace

// Colours 7 and 8 are skipped; the last frame repeats colour 0.
int AnimationFrames(int frames[kAnimationFrames]) {
    int n = 0;
    int t1 = 0;
    int t2 = 0;
    do {
        if (t1 == 16) {
            t1 = 0;
            t2 = 1;
        }
        if (t1 == 7) t1 = 9;
        frames[n++] = t1;
        if (t2 == 1) break;
        ++t1;
    } while (t1 < 17);
    return n;
}

// Each frame draws the same texts again in new colours on a new background.
void TitleFrame(int t1) {
    setbkcolor(t1);
    setcolor(t1 + 4);
    setusercharsize(7, 2, 5, 1);
    outtextxy(midx, 50, "ZZZZZZZZZZ");
    setcolor(t1 + 5);
    setusercharsize(4, 1, 7, 1);
    outtextxy(midx, 200, "TESSRA");
    setcolor(t1 + 6);
    setusercharsize(7, 2, 5, 1);
    outtextxy(midx, 370, "ZZZZZZZZZZ");
}

void TitleAnimation() {
    AnimationScope animating;
    int frames[kAnimationFrames];
    const int n = AnimationFrames(frames);
    for (int i = 0; i < n; ++i) {
        delay(frames[i] == 1 ? 2500 : 70);  // the first frame stands 2.5 s
        TitleFrame(frames[i]);
    }
}

void ExitFrame(int t1, bool last) {
    setbkcolor(t1);
    if (last) ClearRect(kWholeScreen);
    setcolor(t1 - 2);
    setusercharsize(4, 1, 7, 1);
    outtextxy(midx, 200, "TESSRA");
}

// Plays in whichever palette the player last chose; one key ends it.
void ExitAnimation() {
    TitleTextStyle();
    ClearRect(kWholeScreen);
    {
        AnimationScope animating;
        int frames[kAnimationFrames];
        const int n = AnimationFrames(frames);
        for (int i = 0; i < n; ++i) {
            delay(40);
            ExitFrame(frames[i], i == n - 1);
        }
        delay(2000);
    }
    KeyWaitScope reading(KeyWait::kAnyKey);
    getch();  // one code only: an extended key's second code stays unread
}

void Ccfun(int) {
    // Blank the console's echo of the break in the top-left corner.
    window(1, 1, 1, 1);
    gotoxy(1, 1);
    ConsoleWrite("  \b\b");
    Goof("DOS desperately tries to interrupt!", kPlain);
}

void StartBoard() {
    quit = 1;
    pF = -1;
    sF = 0;
    SetBoard(kCatalogue[3]);  // 6X10
}

int StartGraphics() {
    if (registerbgidriver(EGAVGA_driver) < 0) return kNoDriver;
    if (registerbgifont(triplex_font) < 0) return kNoDriver;
    int gdriver = DETECT;
    int gmode = 0;
    initgraph(&gdriver, &gmode, "");
    const int errorcode = graphresult();
    if (errorcode == grOk) midx = getmaxx() / 2;
    return errorcode;
}

void InstallProgramPalette() {
    setgraphmode(getgraphmode());
    getpalette(&palBor);
    for (const PaletteEntry& p : kProgramPalette) setpalette(p.entry, p.value);
    getpalette(&palWg);
    pF = -1;
}

void StartPlay() {
    Holes(kHolesReset);
    SetOpeningBook(&wedgora::solver::BookMove);  // the proven lines, for the computer's top level
}

int Main() {
    // rand is never seeded: the minute alone varies the draws between runs.
    struct time t;
    gettime(&t);
    for (int i = 0; i < t.ti_min; ++i) rand();

    StartBoard();

    const int errorcode = StartGraphics();
    if (errorcode == kNoDriver) return 1;
    if (errorcode != grOk) {
        char text[512];  // room for a library's own words in the reason
        // The line end keeps the shell's prompt off the reason's line.
        std::snprintf(text, sizeof text, "Graphics error: \n %s\n", grapherrormsg(errorcode));
        ConsoleWrite(text);
        return 1;
    }

    TitleTextStyle();
    TitleAnimation();

    InstallProgramPalette();
    StartPlay();
    MainLoop();

    ExitAnimation();
    setallpalette(&palBor);
    closegraph();
    return 0;
}

}  // namespace tessra
