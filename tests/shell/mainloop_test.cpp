// SPDX-License-Identifier: GPL-3.0-or-later
// The settings keys, run in-process on their handlers.
#include "shell/mainloop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "games/games.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/catalogue.h"
#include "shell/shell_support.h"
#include "text/messages.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using shelltest::ShellTest;
using shelltest::StartFresh;
using shelltest::UseBoard;

using SettingsKeys = ShellTest;

// Calls the handler directly, with no key queue or main loop between, and notes showSize after
// each press, so a whole run of zoom steps compares as one vector. The size carries over from call
// to call: a second Press goes on where the first stopped.
std::vector<int> Press(int kb, int times, bool extended = false) {
    std::vector<int> sizes;
    for (int i = 0; i < times; ++i) {
        if (extended)
            ExtendedKey(kb);
        else
            NormalKey(kb);
        sizes.push_back(showSize);
    }
    return sizes;
}

TEST_F(SettingsKeys, ZoomStepsOnEveryBoard) {
    struct Case {
        char board;
        // The sizes expected after each press. The length of a list is also the number of presses
        // made, so adding a size adds a press.
        std::vector<int> down, up, back;
    };
    const Case cases[] = {
        {'6', {49, 41, 33, 25, 17, 9, 3, 3}, {8, 16, 24, 32, 40, 48, 56, 64, 64}, {57}},
        {'3', {23, 18, 13, 8, 3, 3}, {5, 10, 15, 20, 25, 30, 32}, {28}},
        {'8', {37, 31, 25, 19, 13, 7, 3}, {6, 12, 18, 24, 30, 36, 42, 48, 48}, {43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        UseBoard(c.board);
        sF = 0;
        // On board '6' the step is 8, from 57 down to 9; the next step would give 1 and is held at
        // 3. Going up, the first stop is 8 and not 3 + 8 = 11, so sizes return to multiples of the
        // step until 64 holds them. Board '3' steps by 5 and ends at 32, board '8' by 6 and ends
        // at 48.
        EXPECT_EQ(Press('<', static_cast<int>(c.down.size())), c.down);
        // A press held at the lower limit leaves sF at 1, one held at the upper limit leaves 2,
        // and a step that meets no limit puts it back to 0.
        EXPECT_EQ(sF, 1);
        EXPECT_EQ(Press('>', static_cast<int>(c.up.size())), c.up);
        EXPECT_EQ(sF, 2);
        // A plain step down would give 64 - 8 = 56, 32 - 5 = 27 or 48 - 6 = 42; each board lands
        // one higher, on the size it started with.
        EXPECT_EQ(Press(',', 1), c.back) << "from the largest size back to the start size";
        EXPECT_EQ(sF, 0);
    }
}

TEST_F(SettingsKeys, CommaAndPeriodZoomLikeTheAngleKeys) {
    EXPECT_EQ(Press(',', 2), (std::vector<int>{49, 41}));
    // Starts from the 41 left by the commas, so the two periods retrace the same sizes to 57.
    EXPECT_EQ(Press('.', 2), (std::vector<int>{49, 57}));
}

TEST_F(SettingsKeys, AltAngleKeysJumpToTheEndsAndKeepTheLimitState) {
    sF = 0;
    // The jump goes to 2, one below the 3 at which the stepping key stops, and neither jump may
    // touch sF.
    EXPECT_EQ(Press(kAltComma, 1, true), std::vector<int>{2});
    EXPECT_EQ(sF, 0);
    EXPECT_EQ(Press(kAltPeriod, 1, true), std::vector<int>{64});
    EXPECT_EQ(sF, 0);
    // At 2 the smaller key still steps down and is caught at 3.
    ExtendedKey(kAltComma);
    EXPECT_EQ(Press('<', 1), std::vector<int>{3});
    EXPECT_EQ(sF, 1);
}

TEST_F(SettingsKeys, BoardColourWrapsBothWays) {
    // The colour runs through the sixteen values 95 to 110. Starting on the last one, C wraps to
    // 95 and then steps to 96; two Alt+C presses undo both, the second wrapping from 95 to 110.
    bdColor = 110;
    NormalKey('C');
    EXPECT_EQ(bdColor, 95);
    NormalKey('C');
    EXPECT_EQ(bdColor, 96);
    ExtendedKey(kAltC);
    ExtendedKey(kAltC);
    EXPECT_EQ(bdColor, 110);
}

TEST_F(SettingsKeys, TogglesAndTheirLimits) {
    // These switches hold 1 or -1, never 0, and each press flips the sign. Hatching and glow start
    // at 1, continu and pF further down at -1.
    NormalKey('H');
    EXPECT_EQ(hatch, -1);
    NormalKey('H');
    EXPECT_EQ(hatch, 1);
    NormalKey('V');
    EXPECT_EQ(glow, -1);
    NormalKey('V');
    EXPECT_EQ(glow, 1);

    zF = 3;  // two players: hatching stays off whatever H does
    hatch = -1;
    NormalKey('H');
    EXPECT_EQ(hatch, -1);
    zF = 0;

    // The speed stays within -2 to 1. From 0, four Alt+W presses reach -2 on the second and stick
    // there; four W presses then climb to 1 on the third and stick again.
    std::vector<int> speeds;
    for (int i = 0; i < 4; ++i) {
        ExtendedKey(kAltW);
        speeds.push_back(showF);
    }
    for (int i = 0; i < 4; ++i) {
        NormalKey('W');
        speeds.push_back(showF);
    }
    EXPECT_EQ(speeds, (std::vector<int>{-1, -2, -2, -2, -1, 0, 1, 1}));

    ExtendedKey(kF12);
    EXPECT_EQ(continu, 1);
    ExtendedKey(kF12);
    EXPECT_EQ(continu, -1);

    NormalKey('P');
    EXPECT_EQ(pF, 1);
    NormalKey('P');
    EXPECT_EQ(pF, -1);
}

// One key and its answer: extended picks the handler that gets the code, type is the suffix type
// handed to ReplyIs along with the text.
struct KeyReply {
    int code;
    bool extended;
    const char* text;
    int type;
};

// Every reply of both key tables, with some of the keys that fall through to
// the catch-all replies.
const KeyReply kReplies[] = {
    {' ', false, "You know you dont know nothin' about computers", 1},
    {'Z', false, "Welcome to Brightwick of software diversions!", 0},
    {'~', false, "Of course that's only an approximation", 2},
    {'`', false, "What's that key for anyway", 3},
    {'"', false, "Dyin' ain't much of a livin'", 1},
    {'\'', false, "Sayin' it ain't doin' it", 1},
    {';', false, "Could a bee be before four foreheads at once?", 0},
    {':', false, "Can you explain plain plane plane plainly", 3},
    {'A', false, "Press ALT+A for auto solve", 1},
    {kEsc, false, "There's no escape from this level unless you \"Q\"uit", 1},
    {'K', false, "Keep on keepin' on", 2},
    {'E', false, "Check your sources", 1},
    {'I', false, "Check your sources", 1},
    {'J', false, "Check your sources", 1},
    {'L', false, "Check your sources", 1},
    {'O', false, "Check your sources", 1},
    {'R', false, "Check your sources", 1},
    {'T', false, "Check your sources", 1},
    {'U', false, "Check your sources", 1},
    {'Y', false, "Check your sources", 1},
    {'?', false, "Check your sources", 1},
    {'[', false, "Check your sources", 1},
    {']', false, "Check your sources", 1},
    {'{', false, "Check your sources", 1},
    {'}', false, "Check your sources", 1},
    {'\\', false, "Check your sources", 1},
    {'|', false, "Check your sources", 1},
    {kTab, false, "Check your sources", 1},
    {kEnter, false, "Check your sources", 1},
    {1, false, "Check your sources", 1},
    {31, false, "Check your sources", 1},
    {127, false, "Check your sources", 1},
    {255, false, "Check your sources", 1},
    {kF7, true, "Self-destruction sequence initiated!", 0},
    {kF10, true, "You know you dont know nothin' about computers", 1},
    {kF11, true, "You are sadly mistaken", 0},
    {kIns, true, "Put input in!", 0},
    {kDel, true, "Keep output out", 3},
    {kAltZ, true, "Very good! Self-destruct mode deactivated. Proceed.", 0},
    {kF8, true, "You sit corrected", 1},
    {kF9, true, "You sit corrected", 1},
    {kHome, true, "You sit corrected", 1},
    {kEnd, true, "You sit corrected", 1},
    {kPgUp, true, "You sit corrected", 1},
    {kPgDn, true, "You sit corrected", 1},
    {0x30, true, "You sit corrected", 1},  // Alt+B
    {0x10, true, "You sit corrected", 1},  // Alt+Q
    {0x01, true, "You sit corrected", 1},
};

using ReplyKeys = ShellTest;

TEST_F(ReplyKeys, EveryReplyWithItsSuffixType) {
    for (const KeyReply& r : kReplies) {
        SCOPED_TRACE(r.code);
        // Many neighbouring rows share one text, so without clearing the line a key that printed
        // nothing would pass on the reply of the row before.
        ClearRect(kMessageLine);
        if (r.extended)
            ExtendedKey(r.code);
        else
            NormalKey(r.code);
        EXPECT_TRUE(ReplyIs(ReadTextLine(403), r.text, r.type));
        // A joking reply must change neither the zoom nor the game mode.
        EXPECT_EQ(showSize, 57);
        EXPECT_EQ(zF, 0);
    }
}

TEST_F(ReplyKeys, SettingsKeysDuringDerivedGamesOnly) {
    zF = 1;
    ExtendedKey(kF2);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Your mind ain't right", 2));
    NormalKey('B');
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Your mind ain't right", 2));
    ExtendedKey(kF6);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "I'll be back!", 0));
    NormalKey('N');
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "The fickle finger of fate has spoken", 2));
    zF = 2;
    ExtendedKey(kAltA);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "You forgot to press \"N\"ew", 1));
    for (int mode : {3, 4, 5}) {
        zF = mode;
        // The three modes give the same reply, so the line is emptied to make each of them print
        // it anew.
        ClearRect(kMessageLine);
        ExtendedKey(kAltA);
        EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Our vast expertise is currently unavailable", 2)) << mode;
        EXPECT_EQ(inAuto, 0);
    }
    zF = 5;
    NormalKey('K');
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Keep on keepin' on", 2));
    zF = 0;
}

TEST_F(SettingsKeys, PaletteKeySwitchesBetweenTheTwoPalettes) {
    // Colour number 4 stays the same throughout; only the RGB value shown for it changes.
    EXPECT_EQ(DisplayedRGB(4), 0xFF0000u) << "the program's bright red";
    NormalKey('P');
    EXPECT_EQ(DisplayedRGB(4), 0xAA0000u) << "the standard red";
    NormalKey('P');
    EXPECT_EQ(DisplayedRGB(4), 0xFF0000u);
}

using DerivedGameKeys = ShellTest;

TEST_F(DerivedGameKeys, EscapeTwiceLeavesTheGame) {
    for (int mode : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        // The queued Esc is the second press, read by the handler itself while it deals with the
        // first one passed to NormalKey.
        StartFresh("<Esc>");
        zF = mode;
        Messages();
        // Puts a name on the game line, so that finding TESSRA there alone afterwards proves the
        // line was really redrawn.
        setcolor(9);
        SetViewport(kPlayerNames);
        outtextxy(0, 0, "Player");
        NormalKey(kEsc);
        EXPECT_EQ(zF, 0);
        EXPECT_EQ(ReadTextLine(390), "TESSRA") << "the game line is cleared";
        EXPECT_EQ(ReadTextLine(403), "");
        EXPECT_NE(ReadTextLine(415).find("6X10"), std::string::npos);
    }
}

TEST_F(DerivedGameKeys, EscapeThenAnotherKeyStaysInTheGame) {
    StartFresh("<Up> Z");
    zF = 1;
    NormalKey(kEsc);
    EXPECT_EQ(zF, 1);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Press \"ESC\"ape again to quit Tenacians", 0));
    // An arrow arrives as two codes. Had the handler read just the first, getch would return the
    // second, 0x48, instead of Z.
    EXPECT_EQ(getch(), 'Z') << "both codes of the arrow were read";

    StartFresh("x");
    zF = 4;
    NormalKey(kEsc);
    EXPECT_EQ(zF, 4);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Press \"ESC\"ape again to quit Wedgora", 0));
}

TEST_F(DerivedGameKeys, KeepPassesTheTurnOnlyOnASoundBoard) {
    zF = 3;
    // With nothing placed there is no overlap, so the turn passes and the mode goes from 3 to 5.
    NormalKey('K');
    EXPECT_EQ(zF, 5);

    // One stacked piece on an empty grid: more pieces than covered cells.
    zF = 3;
    // A stack entry takes three bytes, piece letter, rotation and packed position, and progCt
    // counts bytes: one piece makes it 3. The grid is left alone, which creates the mismatch.
    progA[0] = 'a';
    progA[1] = 1;
    progA[2] = PositionByte(1, 1);
    progCt = 3;
    NormalKey('K');
    EXPECT_EQ(zF, 3);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Fix overlap or press \"N\"ew to admit defeat", 0));
    zF = 0;
}

TEST_F(DerivedGameKeys, NewRoundFromTheWaitingState) {
    zF = 4;
    // Marks a cell by hand so that the '.' found later shows that N emptied the grid.
    find[0][0] = 'a';
    NormalKey('N');
    EXPECT_EQ(zF, 3);
    EXPECT_EQ(find[0][0], '.');
    zF = 0;
}

TEST_F(DerivedGameKeys, SurvivalStepsOfTheSearchKey) {
    zF = 1;
    ExtendedKey(kAltA);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Place all six pieces first", 1));
    EXPECT_EQ(inAuto, 0);

    cheat = 1;  // the turn's search was interrupted: Alt+A ends the turn
    // Six entries of three bytes. Ending the turn cuts the stack to 6 bytes, two entries, and
    // starts no search.
    progCt = 18;
    ExtendedKey(kAltA);
    EXPECT_EQ(progCt, 6);
    EXPECT_EQ(tenPrg, 0);
    EXPECT_EQ(inAuto, 0);
    cheat = 0;
    zF = 0;
}

}  // namespace
}  // namespace tessra
