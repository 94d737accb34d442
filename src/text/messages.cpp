// SPDX-License-Identifier: GPL-3.0-or-later
// The message line, the status line and the nicknames that season the replies.
#include "text/messages.h"

#include <cstdio>
#include <cstring>

#include "model/grid.h"
#include "model/settings.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/layout.h"

namespace tessra {

// Draws the text around the board from global settings that it only reads. Goof replaces the
// message line with one centred reply, while Messages redraws the mode title, board name, help
// hint, speed and continue marker in one pass. Each part selects its own rectangle first, and the
// text coordinates after that count from its corner, so a draw must directly follow its ClearRect
// or SetViewport.
const char* const kNicknames[40] = {
    " Mona",   " Babe",  " Toots",  " Ma'am",  " Smiley", " Slick",  " Slim",   " Buddy",
    " Champ",  " Curly", " Sonny",  " Sport",  " Ace",    " Mac",    " Bub",    " Guy",
    " Dude",   " Chief", " Junior", " Luke",   " Butch",  " Fella",  " Boss",   " Pal",
    " Pops",   " Miss",  " Sparky", " Hoss",   " Doc",    " Buster", " DaddyO", " Brains",
    " Mate",   " Surely", " Sis",   " Coach",  " Cutie",  " Boris",  " Betty",  " Skipper",
};

const char* RIG() { return kNicknames[rand() % 40]; }

void ClearMessageLine() { ClearRect(kMessageLine); }

void Goof(const char* text, int type) {
    ClearRect(kMessageLine);
    setcolor(14);
    const char* nick = "";
    const char* suffix = "";
    // Types outside 1 to 3 keep both strings empty and draw no random number.
    if (type >= kNickname && type <= kNicknameAsk) {
        nick = RIG();
        suffix = type == kNicknameBang ? "!" : type == kNicknameAsk ? "?" : "";
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s%s%s", text, nick, suffix);
    const int len = static_cast<int>(std::strlen(line));
    // Characters are 8 pixels wide on a 640-pixel line: "Good Mona!" has 10, so it starts at (640
    // - 80) / 2 = 280. Beyond 80 characters the start turns negative.
    outtextxy((640 - 8 * len) / 2, 0, line);
}

namespace {

const char* SpeedName() {
    switch (showF) {
        case kWarp: return "Warp";
        case kFull: return "Full";
        case kHalf: return "Half";
        default: return "Crawl";
    }
}

void DrawModeTitle() {
    setcolor(13);
    // Cleared before the tests, so a mode that matches none leaves the title blank.
    ClearRect(kModeTitle);
    if (zF == kPuzzleMode)
        outtextxy(16, 0, "TESSRA");
    else if (SurvivalMode())
        outtextxy(3, 0, "TENACIANS");
    else if (TwoPlayerMode())
        outtextxy(12, 0, "WEDGORA");
}

// The games write their round counter where the board's name goes.
void DrawBoardName() {
    ClearRect(kBoardLabel);
    // 120, 64 and 65 cells each mean one board. The 60-cell boards share their product, so their
    // row count tells them apart. Other sizes leave the label empty.
    if (rm * cm == 120)
        outtextxy(4, 0, "8X15");
    else if (rm * cm == 64)
        outtextxy(8, 0, "8X8");
    else if (rm == 6)
        outtextxy(4, 0, "6X10");
    else if (rm == 5 && cm == 12)
        outtextxy(4, 0, "5X12");
    else if (rm * cm == 65)
        outtextxy(4, 0, "5X13");
    else if (rm == 4)
        outtextxy(4, 0, "4X15");
    else if (rm == 3 && cm == 20)
        outtextxy(4, 0, "3X20");
}

}  // namespace

void Messages() {
    // A finished board keeps its "Known Solution #" or "New solution stored".
    if (progCt != 36) ClearRect(kMessageLine);
    DrawModeTitle();

    // DrawModeTitle left colour 13 set.
    setcolor(9);
    if (zF == kPuzzleMode) DrawBoardName();

    if (inAuto == 1) {
        ClearRect(kHelpHint);
        ClearRect(kBottomLine);
    } else {
        // Two strings laid over each other: F1 in its own colour fills the gap.
        SetViewport(kHelpHint);
        setcolor(9);
        outtextxy(0, 0, "      F1");
        setcolor(2);
        outtextxy(0, 0, "Press    for HELP");
    }

    setcolor(2);
    ClearRect(kSpeedText);
    // The longest text, "Running at Crawl Speed", takes 23 bytes with its terminator.
    char speed[24];
    if (inAuto != 1)
        std::snprintf(speed, sizeof speed, "%s Speed Ready", SpeedName());
    else
        std::snprintf(speed, sizeof speed, "Running at %s Speed", SpeedName());
    outtextxy(0, 0, speed);

    SetViewport(kConOn);
    if (continu == 1)
        outtextxy(0, 0, "Con On");
    else
        clearviewport();
}

}  // namespace tessra
