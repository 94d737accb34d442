// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include "platform/platform_support.h"
#include "platform/screen_text.h"

namespace tessra {
namespace {

using platformtest::ColourBox;
using platformtest::Fresh;

// Every bit is set, so a bar in this pattern has no gaps and the pixel counts below can be exact.
const char kSolid[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};

// The viewport goes back to the full screen first because bar counts from its corner. Viewport,
// pattern and fill colour stay changed afterwards, so a test sets its own after calling this.
void Fill(int x0, int y0, int x1, int y1, int colour) {
    setviewport(0, 0, 639, 479, 1);
    setfillpattern(kSolid, colour);
    bar(x0, y0, x1, y1);
}

TEST(Bar, PatternFollowsScreenCoordinatesNotTheViewport) {
    Fresh();
    Fill(0, 0, 639, 479, 9);
    // Irregular rows so that any shift of the pattern shows.
    const unsigned char rows[8] = {0x80, 0x41, 0x22, 0x14, 0xF0, 0x0F, 0x3C, 0x01};
    setfillpattern(reinterpret_cast<const char*>(rows), 5);
    setviewport(3, 5, 40, 40, 1);
    bar(0, 0, 15, 12);  // screen (3,5)-(18,17), both corners included
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            int want = 9;
            // Unset pattern bits are painted in colour 0; they do not let the 9 show through. Row
            // and bit come from the screen position: at (8,8) row 0 is 0x80 and its top bit is
            // set, giving 5, while (9,8) gives 0. Counted from the viewport corner, (8,8) would be
            // row 3, bit 5.
            if (x >= 3 && x <= 18 && y >= 5 && y <= 17) want = (rows[y % 8] & (0x80 >> (x % 8))) ? 5 : 0;
            ASSERT_EQ(GetPixel(x, y), want) << "at " << x << "," << y;
        }
}

TEST(Bar, DrawsOutsideTheViewportAndClipsOnlyToTheScreen) {
    Fresh();
    setfillpattern(kSolid, 4);
    setviewport(100, 100, 110, 110, 1);
    // The viewport only moves the origin by 100: x runs from 50 to 300 and y from 40 to 105, which
    // makes 251 by 66 pixels.
    bar(-50, -60, 200, 5);  // far outside the small viewport
    platformtest::Box b = ColourBox(4);
    EXPECT_EQ(b.x0, 50);
    EXPECT_EQ(b.y0, 40);
    EXPECT_EQ(b.x1, 300);
    EXPECT_EQ(b.y1, 105);
    EXPECT_EQ(b.count, 251 * 66);

    setviewport(600, 470, 639, 479, 1);
    setfillpattern(kSolid, 6);
    // On screen this is x -100 to 700 and y 470 to 570, so the left, right and bottom sides are
    // cut at 0, 639 and 479.
    bar(-700, 0, 100, 100);  // beyond every screen edge
    b = ColourBox(6);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.y0, 470);
    EXPECT_EQ(b.x1, 639);
    EXPECT_EQ(b.y1, 479);
}

TEST(Bar, ClearViewportFillsOnlyTheViewportWithColourZero) {
    Fresh();
    Fill(0, 0, 639, 479, 7);
    setviewport(10, 20, 29, 24, 1);
    clearviewport();
    platformtest::Box b = ColourBox(0);
    // Both corners belong to the viewport: x 10 to 29 is 20 columns and y 20 to 24 is 5 rows.
    EXPECT_EQ(b.count, 20 * 5);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y1, 24);
}

TEST(Colours, OnlyTheLowFourBitsCount) {
    Fresh();
    // 18 is 16 + 2, so 2 remains; the fill colour 29 below leaves 13 in the same way.
    setcolor(18);
    EXPECT_EQ(getcolor(), 2);
    setfillpattern(kSolid, 16 + 13);
    bar(0, 0, 3, 3);
    EXPECT_EQ(GetPixel(1, 1), 13);
    setviewport(0, 100, 639, 120, 1);
    outtextxy(0, 0, "I");
    // Equal counts for the whole screen and for one 8x8 cell prove that no ink fell elsewhere. The
    // next check rules out that both are zero.
    EXPECT_EQ(ColourBox(2).count, ColourBox(2, 0, 100, 7, 107).count);
    EXPECT_GT(ColourBox(2).count, 0);
}

TEST(Palette, SixBitValuesShowAsTwoThirdsAndOneThird) {
    Fresh();
    struct Case {
        int index;
        std::uint32_t rgb;
    };
    // The standard palette as the display shows it.
    const Case standard[] = {{0, 0x000000}, {1, 0x0000AA}, {2, 0x00AA00}, {3, 0x00AAAA},
                             {4, 0xAA0000}, {5, 0xAA00AA}, {6, 0xAA5500}, {7, 0xAAAAAA},
                             {8, 0x555555}, {9, 0x5555FF}, {10, 0x55FF55}, {11, 0x55FFFF},
                             {12, 0xFF5555}, {13, 0xFF55FF}, {14, 0xFFFF55}, {15, 0xFFFFFF}};
    for (const Case& c : standard) EXPECT_EQ(DisplayedRGB(c.index), c.rgb) << "index " << c.index;

    // Here index holds a six-bit value to store in entry 3, not an entry number as in the table
    // above. Bits 4, 2 and 1 add 0xAA to red, green and blue; bits 32, 16 and 8 add 0x55. So 50 =
    // 32 + 16 + 2 gives red 0x55, green 0xFF and blue 0.
    const Case values[] = {{36, 0xFF0000}, {54, 0xFFFF00}, {9, 0x0000FF}, {50, 0x55FF00}, {27, 0x00FFFF}};
    for (const Case& c : values) {
        setpalette(3, c.index);
        EXPECT_EQ(DisplayedRGB(3), c.rgb) << "value " << c.index;
        EXPECT_EQ(DisplayedRGB(19), c.rgb) << "an index wraps";
    }
    palettetype p;
    getpalette(&p);
    EXPECT_EQ(p.size, 16);
    // getpalette hands back the stored six-bit value, here the last one of the loop, not the
    // displayed colour.
    EXPECT_EQ(p.colors[3], 27);
}

TEST(Palette, BackgroundColourShowsAnotherEntryInColourZero) {
    Fresh();
    setpalette(4, 36);
    // Colour 0 now shows whatever entry 4 holds, here red from value 36. Setting it back to 0
    // brings its own entry into view again.
    setbkcolor(4);
    EXPECT_EQ(getbkcolor(), 4);
    EXPECT_EQ(DisplayedRGB(0), 0xFF0000u);
    EXPECT_EQ(DisplayedRGB(4), 0xFF0000u);
    palettetype p;
    getpalette(&p);
    EXPECT_EQ(p.colors[0], 0) << "the palette entry itself is untouched";
    setbkcolor(0);
    EXPECT_EQ(DisplayedRGB(0), 0u);
}

TEST(Palette, SetAllPaletteSkipsNegativeEntries) {
    Fresh();
    palettetype p = kStandardPalette;
    p.colors[1] = 36;
    // A negative entry means "leave as it is", so colour 2 keeps its standard green.
    p.colors[2] = -1;
    setallpalette(&p);
    EXPECT_EQ(DisplayedRGB(1), 0xFF0000u);
    EXPECT_EQ(DisplayedRGB(2), 0x00AA00u);
}

TEST(GraphMode, SetGraphModeRestoresEveryDefault) {
    Fresh();
    // Each setting is moved off its default first; otherwise a reset that was left out would go
    // unnoticed.
    Fill(0, 0, 639, 479, 12);
    setpalette(5, 63);
    setbkcolor(3);
    setcolor(4);
    setviewport(100, 100, 200, 200, 1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(4, 1, 7, 1);
    const char stripes[8] = {'\xAA', 0, '\xAA', 0, '\xAA', 0, '\xAA', 0};
    setfillpattern(stripes, 9);

    setgraphmode(getgraphmode());
    EXPECT_EQ(ColourBox(0).count, kScreenW * kScreenH) << "the screen is cleared";
    palettetype p;
    getpalette(&p);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.colors[i], kStandardPalette.colors[i]);
    EXPECT_EQ(DisplayedRGB(0), 0u);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getbkcolor(), 0);
    // Full-screen viewport, 8x8 font, left/top justification.
    outtextxy(0, 0, "Hi");
    // Viewport, font and justification are tested by their effect: a leftover of any of them would
    // move or enlarge this text, which must fit two 8x8 cells at the top left.
    EXPECT_EQ(ReadTextLine(0), "Hi");
    platformtest::Box b = ColourBox(15);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.y0, 0);
    EXPECT_LE(b.x1, 15);
    EXPECT_LE(b.y1, 7);
    // Drawn after the text box was measured, since it uses the same colour. A leftover stripe
    // pattern or fill colour could not give 64 white pixels.
    bar(20, 0, 27, 7);  // the default fill is solid in white
    EXPECT_EQ(ColourBox(15, 20, 0, 27, 7).count, 64);
}

TEST(GraphMode, ResultReadsOnceAndNoDisplayGivesAReason) {
    HeadlessOptions o;
    o.noDisplay = true;
    std::string error;
    platformtest::Fresh();  // a display was open before
    ASSERT_TRUE(UseHeadlessBackend(o, &error));
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    // Kept in a variable because a second call already returns grOk.
    int r = graphresult();
    EXPECT_NE(r, grOk);
    EXPECT_EQ(graphresult(), grOk) << "reading the result resets it";
    const std::string reason = grapherrormsg(r);
    EXPECT_NE(reason, "");
    EXPECT_NE(reason, grapherrormsg(grOk));
    // The size and the register calls must work even though no display could be opened.
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_GE(registerbgidriver(EGAVGA_driver), 0);
    EXPECT_GE(registerbgifont(triplex_font), 0);
}

TEST(BitmapText, MagnifiedAndJustified) {
    Fresh();
    setcolor(11);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(40, 40, "E");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(40, 80, "E");
    // Each pixel of the small E is a 2x2 block of the big one.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Comparing "is ink" on both sides also catches stray pixels in the big letter, not
            // just missing ones.
            bool set = GetPixel(40 + x, 80 + y) == 11;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(GetPixel(40 + 2 * x + dx, 40 + 2 * y + dy) == 11, set) << x << "," << y;
        }

    setviewport(100, 200, 300, 300, 1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    setcolor(12);
    outtextxy(20, 20, "ABCD");  // 32x8 centred on screen (120,220)
    EXPECT_EQ(ReadTextLine(216), "ABCD");
    platformtest::Box b = ColourBox(12);
    // Four characters are 32 wide, so centring on 120 gives x 104 to 135. The bounds are
    // inequalities because a glyph need not touch the sides of its cell.
    EXPECT_GE(b.x0, 104);
    EXPECT_LE(b.x1, 135);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    setcolor(13);
    outtextxy(20, 60, "XY");  // ends at x 119, bottom row 259
    // The text ends just before the point (120,260), so its 8 rows start at 252.
    EXPECT_EQ(ReadTextLine(252), "XY");
    b = ColourBox(13);
    EXPECT_GE(b.x0, 104);
    EXPECT_LE(b.x1, 119);
}

TEST(BitmapText, LeavesTheBackgroundAlone) {
    Fresh();
    Fill(0, 0, 63, 7, 6);
    setcolor(14);
    outtextxy(0, 0, "O");
    // The two colours together fill the whole cell, so text adds ink but paints no background of
    // its own.
    EXPECT_EQ(ColourBox(6, 0, 0, 7, 7).count + ColourBox(14, 0, 0, 7, 7).count, 64);
    EXPECT_GT(ColourBox(6, 0, 0, 7, 7).count, 20);
}

// The title's stroked texts: big, centred at the given point, bold.
TEST(StrokedText, TitleSizesAreCentredAndBold) {
    // mx/dx scales the width and my/dy the height; y is the row the text is centred on. The limits
    // are ranges, as the exact stroke shapes are not fixed here.
    struct Case {
        const char* text;
        int mx, dx, my, dy, y;
        int minWidth, maxWidth, minHeight, maxHeight;
    };
    const Case cases[] = {
        {"TESSRA", 4, 1, 7, 1, 200, 320, 520, 90, 150},
        {"ZZZZZZZZZZ", 7, 2, 5, 1, 50, 480, 630, 60, 98},
        {"ZZZZZZZZZZ", 7, 2, 5, 1, 370, 480, 630, 60, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fresh();
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
        setusercharsize(c.mx, c.dx, c.my, c.dy);
        setcolor(5);
        outtextxy(319, c.y, c.text);
        platformtest::Box b = ColourBox(5);
        int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
        EXPECT_GE(w, c.minWidth);
        EXPECT_LE(w, c.maxWidth);
        EXPECT_GE(h, c.minHeight);
        EXPECT_LE(h, c.maxHeight);
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, 319, 6);
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, c.y, 6);
        EXPECT_GT(b.x0, 0);
        EXPECT_LT(b.x1, 639);
        EXPECT_GE(b.y0, 0);
        // Bold: a good share of the box is ink, and the stems are wide runs.
        EXPECT_GT(b.count, w * h / 8);
        int longestRun = 0;
        // Walks the text's centre row and restarts the count at every pixel that is not ink, so
        // the result is the widest unbroken stroke crossing.
        for (int x = b.x0, run = 0; x <= b.x1; ++x) {
            run = GetPixel(x, c.y) == 5 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        EXPECT_GE(longestRun, 6) << "strokes are thicker than hairlines";
    }
}

TEST(StrokedText, LargerSizesDrawLargerText) {
    Fresh();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    setusercharsize(1, 1, 1, 1);
    setcolor(3);
    outtextxy(10, 10, "HI");
    platformtest::Box small = ColourBox(3);
    // Twice the width and three times the height of the first text. A second colour lets ColourBox
    // measure the two apart.
    setusercharsize(2, 1, 3, 1);
    setcolor(4);
    outtextxy(10, 100, "HI");
    platformtest::Box big = ColourBox(4);
    // Stops here if nothing was drawn, because the ratios below divide by the size of this box.
    ASSERT_GT(small.count, 0);
    EXPECT_NEAR((big.x1 - big.x0 + 1) / double(small.x1 - small.x0 + 1), 2.0, 0.4);
    EXPECT_NEAR((big.y1 - big.y0 + 1) / double(small.y1 - small.y0 + 1), 3.0, 0.6);
}

}  // namespace
}  // namespace tessra
