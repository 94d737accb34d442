// Program-wide settings with their start values. The key handlers, the board
// catalogue, the search and the games change them.
#pragma once

namespace tessra {

extern int solrow;    // small boards per column on a browser page
extern int showSize;  // edge of one board cell in pixels
extern int brdMax;    // largest cell edge for the current board
extern int music;     // +1 sound on, -1 off
extern int showF;     // search speed: 1 Warp, 0 Full, -1 Half, -2 Crawl
extern int continu;   // +1 continuous search, -1 stop at each solution
extern int ssave;     // 1 while the screen saver runs
extern int hatch;     // +1 flipped pieces hatched
extern int glow;      // +1 the two bottom stack pieces shimmer during a search
extern int bdColor;   // free-cell colour + 95 (95..110)
extern int zF;        // play mode: 0 puzzle, 1-2 survival, 3-6 two-player
extern int inAuto;    // 1 while the automatic search owns the board

// Every setting back to the value the program starts with.
void ResetSettings();

}  // namespace tessra
