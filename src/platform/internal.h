// SPDX-License-Identifier: GPL-3.0-or-later
// Shared between the platform's own files; the game never includes this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace tessra::platform {

// One keystroke as the PC keyboard buffer holds it: ascii 0 means an
// extended key whose second code is `scan`.
struct KeyStroke {
    unsigned char ascii;
    unsigned char scan;
};

// What a back end provides; the common layer (console, dos, graphics) turns
// it into the DOS- and BGI-like calls.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool OpenDisplay(std::string* reason) = 0;
    virtual void CloseDisplay() = 0;
    // Blocks until a key is there and takes it. Breaks that arrive meanwhile
    // are serviced through ServiceBreak().
    virtual KeyStroke ReadKey() = 0;
    virtual bool KeyWaiting() = 0;
    virtual void IdleBegins() {}
    virtual void IdleEnds() {}
    virtual void Delay(unsigned ms) = 0;
    virtual void Present() = 0;          // a finished redraw (RedrawDone)
    virtual void Tone(unsigned hz) = 0;  // 0 = silence; only changes arrive here
    virtual void Now(struct time* t, struct date* d) = 0;
    // The game holds one of its files against other copies of the game and
    // lets it go (shared_files.h); a back end whose files live elsewhere
    // brings the file up to date here and stores it back.
    virtual void FileHeld(const char* /*name*/, bool /*exclusive*/) {}
    virtual void FileLetGo(const char* /*name*/) {}
};

Backend& Current();
void Install(Backend* backend);  // takes ownership

// Holds a back end's flag up for the length of a command's own key read,
// where pointer clicks must not answer for the player.
class KeyReadScope {
public:
    explicit KeyReadScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~KeyReadScope() { flag_ = false; }
    KeyReadScope(const KeyReadScope&) = delete;
    KeyReadScope& operator=(const KeyReadScope&) = delete;

private:
    bool& flag_;
};

// Break requests: set from anywhere (a signal handler too), run at the next
// wait or poll.
void RequestBreak();
void ServiceBreak();
constexpr int kBreakStatus = 130;  // a break with no handler installed

// Graphics internals the back ends and readers use.
bool GraphicsOpen();
std::uint64_t FrameVersion();        // changes whenever the picture may have changed
void MarkChanged();
std::uint8_t* MutableFrameBuffer();
void PaletteRGB(std::uint32_t rgb[16]);  // what each index shows now
void ResetGraphicsState();           // defaults and a cleared screen
void ForgetDisplay();                // a new back end: initgraph opens its display afresh

// The 8x8 bitmap font: eight bytes per code, one per row, MSB leftmost.
const unsigned char* Glyph8x8(unsigned char code);
bool HasGlyph8x8(unsigned char code);

// Writes an RGB image (w*h*3 bytes), or RGBA (w*h*4) with `alpha`, as PNG.
bool WritePng(const char* path, int w, int h, const unsigned char* pixels, bool alpha = false);
std::uint32_t Crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0);
std::uint32_t Adler32(const unsigned char* data, std::size_t n);

// The stroked font, generated from the Hershey data at build time.
struct StrokeGlyph {
    signed char left, right;  // horizontal extent in font units
    unsigned short first;     // index of its first point in kTriplexPoints
    unsigned short count;     // points; a pen-up is marked by kPenUp
};
constexpr signed char kPenUp = -128;
extern const StrokeGlyph kTriplexGlyphs[95];   // codes 32..126
extern const signed char kTriplexPoints[][2];  // x, y (y grows downward)
extern const int kTriplexCapTop;     // y of the capitals' top
extern const int kTriplexBaseline;   // y of the baseline

}  // namespace tessra::platform
