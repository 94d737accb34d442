// Start-up, title and exit animations, the break handler.
#pragma once

namespace tessra {

extern int midx;

// The program's palette, entry by entry in the order it is installed.
struct PaletteEntry {
    int entry, value;  // palette entry, 6-bit EGA value
};
constexpr int kProgramPaletteEntries = 13;
extern const PaletteEntry kProgramPalette[kProgramPaletteEntries];

int Main();  // the whole run; returns the exit status
void Ccfun(int sig);
void TitleAnimation();
void ExitAnimation();

// The frame counters both animations run through, in order; returns how many.
constexpr int kAnimationFrames = 15;
int AnimationFrames(int frames[kAnimationFrames]);
void TitleFrame(int t1);
void ExitFrame(int t1, bool last);

}  // namespace tessra
