// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/settings.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/catalogue.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::Pixels;
using shelltest::ShellTest;
using shelltest::UseBoard;

std::vector<std::uint8_t> Area(const Rect& r) { return Pixels(r.x0, r.y0, r.x1, r.y1); }

// What `text` looks like drawn at x in the 8x8 font and `colour`, alone in `rect`.
std::vector<std::uint8_t> Reference(const Rect& rect, int x, const char* text, int colour) {
    // Overwrites `rect` on the screen, so a caller must save what it wants to compare with Area
    // before calling this. The text is placed relative to `rect`: y 0 is its top row.
    ClearRect(rect);
    setcolor(colour);
    outtextxy(x, 0, text);
    return Area(rect);
}

// Compares contents, leading blank included, so the caller passes the suffix exactly as it follows
// the message.
bool IsNickname(const std::string& s) {
    for (const char* n : kNicknames)
        if (s == n) return true;
    return false;
}

// The set drops repeats, so a size of 40 also proves that no name occurs twice. The spot checks
// hold the order, on which the draw by index in the next test depends.
TEST(Nicknames, FortyInTheirOrderEachWithALeadingBlank) {
    std::set<std::string> seen;
    for (const char* n : kNicknames) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n[0], ' ') << n;
        EXPECT_GT(std::strlen(n), 2u) << n;
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 40u);
    EXPECT_STREQ(kNicknames[0], " Mona");
    EXPECT_STREQ(kNicknames[10], " Sonny");
    EXPECT_STREQ(kNicknames[19], " Luke");
    EXPECT_STREQ(kNicknames[30], " DaddyO");
    EXPECT_STREQ(kNicknames[33], " Surely");
    EXPECT_STREQ(kNicknames[39], " Skipper");
}

// Notes 200 values of the generator, seeds it again and expects RIG to follow them. This holds
// only if RIG takes exactly one value per call; one extra rand() would shift every later draw.
TEST(Nicknames, EachDrawIsTheGeneratorsNextValueModuloForty) {
    SeedRand(12345);
    std::vector<int> values;
    for (int i = 0; i < 200; ++i) values.push_back(rand() % 40);
    // Goes back to the start of the same sequence, which the first loop has used up.
    SeedRand(12345);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(RIG(), kNicknames[values[i]]) << "draw " << i;
}

using GoofTest = ShellTest;

TEST_F(GoofTest, CentredInColourFourteen) {
    struct Case {
        const char* text;
        int x;
    };
    // Each x is (640 - 8 * length) / 2. "Back off" has 8 characters, giving 288; the board prompt
    // has 77, giving 12; the row of 80 digits fills the line and starts at 0.
    const Case cases[] = {
        {"Back off", 288},
        {"Change Board  3=3x20 4=4x15 5=5x12 6=6x10 7=5x13 8=8x8 9=8X15  ESC keeps same", 12},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", 0},
    };
    for (const Case& c : cases) {
        Goof(c.text, 0);
        // Saved before Reference draws over the same line.
        const auto drawn = Area(kMessageLine);
        EXPECT_EQ(drawn, Reference(kMessageLine, c.x, c.text, 14)) << c.text;
        EXPECT_EQ(ReadTextLine(403).find(c.text) != std::string::npos, true) << ReadTextLine(403);
    }
}

TEST_F(GoofTest, EmptyTextJustClearsTheLine) {
    Goof("Something", 0);
    Goof("", 0);
    for (std::uint8_t p : Area(kMessageLine)) ASSERT_EQ(p, 0);
}

// Type 0 adds nothing, 1 a nickname, 2 a nickname and "!", 3 a nickname and "?". The nickname is
// random, so the test takes the line apart instead of expecting a fixed text.
TEST_F(GoofTest, SuffixTypesAddANicknameAndAMark) {
    const char* marks[] = {"", "", "!", "?"};
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        Goof("Back off", type);
        std::string line = ReadTextLine(403);
        const auto start = line.find_first_not_of(' ');
        ASSERT_NE(start, std::string::npos);
        line = line.substr(start);
        ASSERT_EQ(line.rfind("Back off", 0), 0u) << line;
        // "Back off" is 8 characters long. From "Back off Luke!" this leaves " Luke!", and without
        // the mark " Luke", blank included, as in kNicknames.
        std::string rest = line.substr(8);
        const std::string mark = marks[type];
        if (!mark.empty()) {
            ASSERT_GE(rest.size(), 1u);
            EXPECT_EQ(rest.substr(rest.size() - 1), mark);
            rest.pop_back();
        }
        if (type == 0)
            EXPECT_EQ(rest, "");
        else
            EXPECT_TRUE(IsNickname(rest)) << "'" << rest << "'";
        // Centred as the whole composed line.
        const std::string whole = line;
        // The suffix counts towards the centring: "Back off Luke!" has 14 characters and starts at
        // (640 - 112) / 2 = 264, not at the 288 of the bare message.
        const int x = (640 - 8 * static_cast<int>(whole.size())) / 2;
        const auto drawn = Area(kMessageLine);
        EXPECT_EQ(drawn, Reference(kMessageLine, x, whole.c_str(), 14)) << whole;
    }
}

using StatusLineTest = ShellTest;

TEST_F(StatusLineTest, PuzzleModeAtRest) {
    // Puts a text there first, so that the blank line afterwards is the work of Messages.
    Goof("Old remark", 0);
    Messages();
    for (std::uint8_t p : Area(kMessageLine)) ASSERT_EQ(p, 0) << "the message line is cleared";

    const std::string line = ReadTextLine(415);
    EXPECT_EQ(line.rfind("Full Speed Ready", 0), 0u) << line;
    EXPECT_NE(line.find("6X10"), std::string::npos) << line;
    EXPECT_NE(line.find("Press F1 for HELP"), std::string::npos) << line;
    EXPECT_EQ(line.find("Con On"), std::string::npos) << line;
    EXPECT_NE(ReadTextLine(390).find("TESSRA"), std::string::npos);

    // Colours and places, against the same texts drawn alone.
    const auto title = Area(kModeTitle);
    EXPECT_EQ(title, Reference(kModeTitle, 16, "TESSRA", 13));
    const auto speed = Area(kSpeedText);
    EXPECT_EQ(speed, Reference(kSpeedText, 0, "Full Speed Ready", 2));
    const auto hint = Area(kHelpHint);
    // Rebuilds the hint from two overlaid texts. Six blanks move F1 to columns 6 and 7, inside the
    // four-column gap that "Press    for HELP" leaves after its first word.
    ClearRect(kHelpHint);
    setcolor(9);
    outtextxy(0, 0, "      F1");
    setcolor(2);
    outtextxy(0, 0, "Press    for HELP");
    EXPECT_EQ(hint, Area(kHelpHint)) << "F1 in colour 9 inside the colour-2 text";
    bool both[16] = {};
    for (std::uint8_t p : hint) both[p] = true;
    EXPECT_TRUE(both[9] && both[2]);
}

TEST_F(StatusLineTest, BoardNamesAtTheirPlaces) {
    for (const BoardRow& row : kCatalogue) {
        SCOPED_TRACE(row.name);
        SetBoard(row);
        Messages();
        const auto drawn = Area(kBoardLabel);
        // Both positions put the name around x 20 of the box: four characters at 4 reach 36, and
        // the three of "8X8" at 8 reach 32.
        const int x = std::strcmp(row.name, "8X8") == 0 ? 8 : 4;
        EXPECT_EQ(drawn, Reference(kBoardLabel, x, row.name, 9));
    }
}

TEST_F(StatusLineTest, RunningSearchSpeedsAndContinuousMode) {
    const char* names[] = {"Crawl", "Half", "Full", "Warp"};
    // showF runs from -2 to 1, so adding 2 gives the index into names: -2 is "Crawl", 1 is "Warp".
    for (int speed = -2; speed <= 1; ++speed) {
        showF = speed;
        inAuto = 0;
        Messages();
        EXPECT_EQ(ReadTextLine(415).rfind(std::string(names[speed + 2]) + " Speed Ready", 0), 0u);
        inAuto = 1;
        Messages();
        EXPECT_EQ(ReadTextLine(415).rfind(std::string("Running at ") + names[speed + 2] + " Speed", 0),
                  0u)
            << ReadTextLine(415);
    }
    // While a search runs the hint and the whole bottom line are blank.
    inAuto = 0;
    Messages();
    setcolor(5);
    // Writes into the bottom line while nothing runs, so that there is something for the next
    // Messages call to blank.
    SetViewport(kBottomLine);
    outtextxy(0, 0, "legend");
    inAuto = 1;
    Messages();
    for (std::uint8_t p : Area(kHelpHint)) ASSERT_EQ(p, 0);
    for (std::uint8_t p : Area(kBottomLine)) ASSERT_EQ(p, 0);

    continu = 1;
    Messages();
    const auto con = Area(kConOn);
    EXPECT_EQ(con, Reference(kConOn, 0, "Con On", 2));
    continu = -1;
    Messages();
    for (std::uint8_t p : Area(kConOn)) ASSERT_EQ(p, 0);
}

// Looks at both sides of the rule: at a progCt of 36 the message must survive, and at 33 the same
// message must go.
TEST_F(StatusLineTest, FinishedBoardKeepsItsMessage) {
    Goof("Known Solution #", 0);
    const auto kept = Area(kMessageLine);
    progCt = 36;
    Messages();
    EXPECT_EQ(Area(kMessageLine), kept);
    progCt = 33;
    Messages();
    for (std::uint8_t p : Area(kMessageLine)) ASSERT_EQ(p, 0);
}

TEST_F(StatusLineTest, DerivedGamesTitlesAndTheirOwnRoundBox) {
    struct Case {
        int zF;
        const char* title;
        int x;
    };
    const Case cases[] = {{1, "TENACIANS", 3}, {2, "TENACIANS", 3}, {3, "WEDGORA", 12},
                          {4, "WEDGORA", 12},  {5, "WEDGORA", 12}};
    for (const Case& c : cases) {
        // Returns to puzzle mode between the cases, which redraws that title and the board name;
        // no case can then pass on what the one before it left on the screen.
        zF = 0;
        Messages();
        setcolor(14);
        ClearRect(kBoardLabel);
        // Stands in for a game's own text in the board-name box. Messages must leave it untouched
        // in every game mode.
        outtextxy(0, 0, "RO 3");
        const auto roundBox = Area(kBoardLabel);
        zF = c.zF;
        Messages();
        const auto title = Area(kModeTitle);
        EXPECT_EQ(title, Reference(kModeTitle, c.x, c.title, 13)) << c.zF;
        EXPECT_EQ(Area(kBoardLabel), roundBox) << "the games own the board-name box";
    }
    zF = 6;
    Messages();
    for (std::uint8_t p : Area(kModeTitle)) ASSERT_EQ(p, 0);
    // zF is shared by the whole program, so it is put back to puzzle mode.
    zF = 0;
}

}  // namespace
}  // namespace tessra
