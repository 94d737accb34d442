// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, title and exit animations, the break handler.
#pragma once

namespace tessra {

extern int midx;           // the screen's middle column, where centred text is anchored
void ResetStartupState();  // the variables above back to their start values

// The program's palette, entry by entry in the order it is installed.
struct PaletteEntry {
    int entry, value;  // palette entry, 6-bit EGA value
};
constexpr int kProgramPaletteEntries = 13;
extern const PaletteEntry kProgramPalette[kProgramPaletteEntries];

int Main();  // the whole run; returns the exit status

// Main's steps that the fuzz harnesses and the tests take too, in this order.
void StartBoard();  // the loop's flags and the 6X10 board
// The graphics driver, the font and the graphics mode: grOk, kNoDriver when
// a driver or the font will not register, else what graphresult said.
constexpr int kNoDriver = 1;
int StartGraphics();
void InstallProgramPalette();  // the standard palette kept in palBor, the program's installed
void StartPlay();              // the board reset and the opening book, just before the loop
void Ccfun(int sig);
void TitleAnimation();
void ExitAnimation();

// The frame counters both animations run through, in order; returns how many.
constexpr int kAnimationFrames = 15;
int AnimationFrames(int frames[kAnimationFrames]);
void TitleFrame(int t1);
void ExitFrame(int t1, bool last);

}  // namespace tessra
