// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor read from scripted keys: what it returns, what it says,
// what it echoes, and that it stays inside the buffer it was given.
#include "text/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using shelltest::StartFresh;

constexpr char kNone[] = "";
constexpr char kWeird[] = "None of that wierd stuff";
constexpr char kFun[] = "I hope you're having fun";
constexpr char kThesis[] = "This aint your thesis";

struct EditCase {
    const char* what;
    const char* keys;  // script, ended by the editor's Enter
    int len, min, max;
    const char* text;   // what the editor returns
    const char* reply;  // the last refusal on the message line, kNone for none
};

const EditCase kCases[] = {
    {"five digits into the number field", "1 2 3 4 5 <Enter>", 4, '0', '9', "1234", kThesis},
    {"more keys at the full line", "1 2 3 4 5 6 7 8 <Enter>", 4, '0', '9', "1234", kThesis},
    {"Backspace frees the full line", "1 2 3 4 <Backspace> 9 <Enter>", 4, '0', '9', "1239", kNone},
    {"two letters and three Backspaces", "A b <Backspace> <Backspace> <Backspace> <Enter>", 8, 'A', 'z', "",
     kFun},
    {"Backspace on an empty line, then a name", "<Backspace> J o <Enter>", 8, 'A', 'z', "Jo", kFun},
    {"an arrow key in a name", "J o <Left> e <Enter>", 8, 'A', 'z', "Joe", kWeird},
    {"Esc first, then a name", "<Esc> J o <Enter>", 8, 'A', 'z', "Jo", kWeird},
    {"Enter on an empty line", "<Enter>", 8, 'A', 'z', "", kNone},
    {"Enter on an empty number", "<Enter>", 4, '0', '9', "", kNone},
    {"the characters 91 to 96 in a name", "[ \\ ] ^ _ ` <Enter>", 8, 'A', 'z', "[\\]^_`", kNone},
    {"a letter in a number", "1 x 2 <Enter>", 4, '0', '9', "12", kWeird},
    {"a blank in a name", "A <Space> B <Enter>", 8, 'A', 'z', "AB", kWeird},
    {"codes from 128 are below every range", "<key:200> <key:255> 7 <Enter>", 4, 0, 255, "7", kWeird},
    {"a refusal, then the full line", "1 2 3 4 x 5 <Enter>", 4, '0', '9', "1234", kThesis},
    {"a full name of eight", "A B C D E F G H I <Enter>", 8, 'A', 'z', "ABCDEFGH", kThesis},
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class Editor : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editor, ReturnsTheLineSaysTheLastRefusalAndStaysInItsBuffer) {
    const EditCase& c = GetParam();
    StartFresh(c.keys);
    ClearRect(kWholeScreen);
    setcolor(9);

    // Guards on both sides: the editor may write nPt[0] .. nPt[len + 1] only.
    char store[32];
    std::memset(store, '#', sizeof store);
    char* const buf = store + 8;
    GraphicEcho(buf, 90, 200, c.len, c.min, c.max);

    EXPECT_STREQ(buf, c.text) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(store[i], '#') << c.what << ": written before the buffer";
    for (int i = c.len + 2; i < static_cast<int>(sizeof store) - 8; ++i)
        EXPECT_EQ(buf[i], '#') << c.what << ": written at " << i;

    const std::string reply = ReadTextLine(kMessageLine.y0);
    if (c.reply == kNone)
        EXPECT_EQ(reply, "") << c.what;
    else
        EXPECT_TRUE(ReplyIs(reply.substr(reply.find_first_not_of(' ')), c.reply, 1)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Editor, ::testing::ValuesIn(kCases));

// The echo shows the line after every key, in the caller's colour even after
// a refusal has written the message line in its own.
TEST(EditorEcho, ShowsTheLineAtItsPlaceInTheCallersColour) {
    StartFresh("1 2 x <Backspace> 7 <Enter>");
    ClearRect(kWholeScreen);
    setcolor(9);
    char buf[6];
    GraphicEcho(buf, 90, 470, 4, '0', '9');
    EXPECT_STREQ(buf, "17");

    const std::string echo = ReadTextLine(470);
    EXPECT_EQ(echo.substr(echo.find_first_not_of(' ')), "17");
    int ink = 0;
    for (int y = 470; y < 478; ++y)
        for (int x = 80; x < 140; ++x) {
            const int colour = GetPixel(x, y);
            if (colour == 0) continue;
            ++ink;
            EXPECT_EQ(colour, 9) << x << "," << y;
            EXPECT_GE(x, 90);
            EXPECT_LT(x, 90 + 2 * 8);
        }
    EXPECT_GT(ink, 0);
}

// Enter draws nothing: what stood there before the last key stays.
TEST(EditorEcho, EnterLeavesTheEchoAsItWas) {
    StartFresh("4 2 <Enter>");
    ClearRect(kWholeScreen);
    setcolor(2);
    char buf[6];
    GraphicEcho(buf, 90, 300, 4, '0', '9');
    const std::string echo = ReadTextLine(300);
    EXPECT_EQ(echo.substr(echo.find_first_not_of(' ')), "42");
}

}  // namespace
}  // namespace tessra
