// SPDX-License-Identifier: GPL-3.0-or-later
// BGI-like graphics: a 640x480 framebuffer of 4-bit colour indexes.
// The game draws only through these calls; the back end shows the buffer.
#pragma once

#include <cstdint>

namespace tessra {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// graphresult() codes.
enum GraphResult { grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grInvalidDriver = -4 };

enum TextJustify { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };
enum TextFont { DEFAULT_FONT = 0, TRIPLEX_FONT = 1 };
enum TextDirection { HORIZ_DIR = 0 };
constexpr int USER_CHAR_SIZE = 0;
constexpr int DETECT = 0;
constexpr int VGAHI = 2;

struct palettetype {
    unsigned char size;
    signed char colors[16];
};

// The standard EGA/VGA palette that setgraphmode installs.
extern const palettetype kStandardPalette;

// Registration of the linked-in driver and stroked font; >= 0 on success.
int registerbgidriver(const void* driver);
int registerbgifont(const void* font);
extern const char EGAVGA_driver[];
extern const char triplex_font[];

// Opens the display (window or headless buffer). Sets graphresult().
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();                    // last result; reading it resets it to grOk
const char* grapherrormsg(int errorcode);  // the back end's reason for the last failure
int getgraphmode();
void setgraphmode(int mode);          // clears the screen, restores every default
void closegraph();
int getmaxx();
int getmaxy();

// Drawing rectangle. Clipping is always off: drawing outside it lands on the
// screen, clipped only to the screen.
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();                 // fills the viewport with colour 0

void setcolor(int color);             // low four bits count
int getcolor();
void setbkcolor(int color);           // colour 0 shows the value of palette entry `color`
int getbkcolor();

void getpalette(palettetype* palette);
void setpalette(int colornum, int color);        // 6-bit EGA value
void setallpalette(const palettetype* palette);

// 8x8 pattern, MSB leftmost; set bits in `color`, clear bits in colour 0.
// Aligned to absolute screen coordinates (row y mod 8, bit x mod 8).
void setfillpattern(const char* upattern, int color);
void bar(int left, int top, int right, int bottom);  // inclusive, viewport-relative

void settextjustify(int horiz, int vert);
void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void outtextxy(int x, int y, const char* textstring);  // viewport-relative

// --- Reading the picture back (presentation, screenshots, tests) ---
const std::uint8_t* FrameBuffer();        // kScreenW*kScreenH colour indexes
std::uint8_t GetPixel(int x, int y);      // colour index at a screen pixel
std::uint32_t DisplayedRGB(int index);    // 0xRRGGBB as the display shows colour `index` now
// Writes the current picture as an RGB PNG; false when the file cannot be written.
bool WriteScreenPng(const char* path);

}  // namespace tessra
