// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/internal.h"
#include "platform/platform_support.h"

namespace tessra {
namespace {

using platformtest::Fresh;

// Draws text through the graphics calls and checks that reading the pixels back gives the same
// strings. The font test comes first because reading depends on it: glyphs that looked alike could
// not be told apart. The reading tests each begin with Fresh, draw with this helper, then read one
// row by its top or the whole screen. The helper sets viewport, style, justification and colour on
// every call, so nothing left by an earlier drawing affects the next.
void Text(int x, int y, int colour, const char* s, int size = 1) {
    setviewport(0, 0, 639, 479, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setcolor(colour);
    outtextxy(x, y, s);
}

// Every glyph must differ from every other one, also when shifted
// sideways: text is read back at any x offset.
TEST(Font8x8, GlyphsAreCompleteAndDistinctUnderShifts) {
    std::vector<int> codes = {2, 0x18, 0x19, 0x1A, 0x1B};
    for (int c = 32; c <= 126; ++c) codes.push_back(c);
    // Packs one glyph column into an int, bit r for row r, with column 0 at mask 0x80. Ink in row
    // 3 alone gives 8. Columns outside 0 to 7 count as blank.
    auto column = [](int code, int c) {
        if (c < 0 || c > 7) return 0;
        const unsigned char* g = platform::Glyph8x8(static_cast<unsigned char>(code));
        int col = 0;
        for (int r = 0; r < 8; ++r)
            if (g[r] & (0x80 >> c)) col |= 1 << r;
        return col;
    };
    for (int a : codes) {
        ASSERT_TRUE(platform::HasGlyph8x8(static_cast<unsigned char>(a))) << a;
        int ink = 0;
        for (int c = 0; c < 8; ++c) ink |= column(a, c);
        EXPECT_EQ(ink == 0, a == ' ') << "only the blank is empty: " << a;
        for (int b : codes)
            for (int shift = -7; shift <= 7; ++shift) {
                if (a == b && shift == 0) continue;
                bool lost = false, same = true;
                for (int c = 0; c < 8; ++c) {
                    // Ink pushed out of the cell means the glyph is no longer whole there, so that
                    // shift cannot be a confusion.
                    if (column(a, c) && (c + shift < 0 || c + shift > 7)) lost = true;
                    // With a shift of 2, column 5 of b is compared with column 3 of a.
                    if (column(a, c - shift) != column(b, c)) same = false;
                }
                // `ink` exempts the blank, which equals itself at every shift.
                EXPECT_FALSE(!lost && same && ink) << a << " shifted by " << shift << " reads as " << b;
            }
    }
}

TEST(ReadText, EveryCharacterAtEveryOffsetAndColour) {
    std::string all;
    for (int c = 33; c <= 126; ++c) all += static_cast<char>(c);
    all += "\x02\x18\x19\x1A\x1B";
    for (int offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        Fresh();
        // All 99 characters would need 792 pixels; 60 take 480 and fit the 640 of a row, leaving
        // 39 for the second.
        std::string first = all.substr(0, 60), second = all.substr(60);
        // Over the eight offsets the two rows use colours 1 to 8 and 15 down to 8, so every colour
        // but 0 is read.
        Text(offset + 8, 101, 1 + offset, first.c_str());
        Text(offset, 237, 15 - offset, second.c_str());
        EXPECT_EQ(ReadTextLine(101), first);
        EXPECT_EQ(ReadTextLine(237), second);
        EXPECT_EQ(ReadTextLine(100), "") << "a band off the text's rows reads nothing";
    }
}

TEST(ReadText, BlanksAreKeptAsSpaces) {
    Fresh();
    // Two colours interleaved, as the help hint draws its key name.
    Text(500, 415, 9, "      F1");
    // F1 stands in cells 6 and 7, at x 548, under the four blanks of this string; drawing blanks
    // must not erase it.
    Text(500, 415, 2, "Press    for HELP");
    Text(3, 403, 14, "Back off");
    Text(3 + 8 * 12, 403, 14, "Mona");
    Text(3 + 8 * 20 + 3, 403, 5, "x");  // 3 pixels off the grid still counts as its cell
    EXPECT_EQ(ReadTextLine(415), "Press F1 for HELP");
    EXPECT_EQ(ReadTextLine(403), "Back off    Mona    x");
}

TEST(ReadText, TextOnAColouredPatchAndOverFills) {
    Fresh();
    const char solid[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
    setfillpattern(solid, 4);
    bar(200, 300, 280, 309);
    // The text's rows 301 to 308 lie inside the patch, so the colour around the letters is 4, not
    // the screen's background.
    Text(210, 301, 14, "RO 5");
    EXPECT_EQ(ReadTextLine(301), "RO 5");
    // The smiling face is mostly ink; it still reads against the background.
    Text(40, 301, 13, "\x02");
    // From x 40 to 210 is 170 pixels, 21 whole cells and 2 pixels over; the face takes one cell
    // and 20 blanks remain.
    EXPECT_EQ(ReadTextLine(301), std::string("\x02") + std::string(20, ' ') + "RO 5");
}

TEST(ReadScreen, RowsAtTheirOwnTopsIncludingMagnifiedTitles) {
    Fresh();
    // A board of free cells above the text must not read as text.
    const char freeCell[8] = {0x08, 0x22, 0x08, 0x55, 0x08, 0x22, 0x08, '\x80'};
    setfillpattern(freeCell, 1);
    bar(40, 40, 600, 380);
    const char solid[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
    setfillpattern(solid, 3);
    bar(0, 437, 39, 445);  // a piece-strip block just above the bottom line
    Text(296, 390, 13, "TESSRA");
    Text(50, 403, 14, "OK! Break is over");
    Text(0, 415, 2, "Full Speed Ready");
    Text(0, 470, 3, "1      2");
    // At size 2 the letters are 16 pixels high, yet the row is reported once, by its top. It is
    // drawn last but listed first, as rows go by height on the screen.
    Text(170, 0, 14, "RUGGED TENACIANS", 2);
    EXPECT_EQ(ReadScreenText(),
              "0: RUGGED TENACIANS\n"
              "390: TESSRA\n"
              "403: OK! Break is over\n"
              "415: Full Speed Ready\n"
              "470: 1      2\n");
}

TEST(ReadScreen, AnEmptyScreenHasNoRows) {
    Fresh();
    EXPECT_EQ(ReadScreenText(), "");
    EXPECT_EQ(ReadTextLine(-3), "");
    // Eight rows from 475 would reach 482, past the last row, 479; such a band reads as empty.
    EXPECT_EQ(ReadTextLine(475), "");
}

}  // namespace
}  // namespace tessra
