// SPDX-License-Identifier: GPL-3.0-or-later
// The framebuffer and the BGI-like drawing calls.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/pointer_view.h"

namespace tessra {

// Keeps one screen of colour indexes with the drawing state beside it, and paints into it
// directly. Indexes turn into RGB only when DisplayedRGB() looks them up, so a palette change
// recolours what is already drawn. initgraph() opens the back end's display and resets the state;
// later calls add the viewport origin to their coordinates and draw. Calls that change the visible
// picture raise a version number, which FrameVersion() reports.
const palettetype kStandardPalette = {16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
const char EGAVGA_driver[] = "EGAVGA";
const char triplex_font[] = "TRIP";

namespace {

constexpr int kVga = 9;

// Pixels per font unit of the stroked font at user size 1/1.
constexpr double kTriplexBase = 0.8;

struct State {
    std::uint8_t fb[kScreenW * kScreenH] = {};
    int vpLeft = 0, vpTop = 0, vpRight = kScreenW - 1, vpBottom = kScreenH - 1;
    int color = 15;
    int bkColor = 0;
    unsigned char palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    unsigned char pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int fillColor = 15;
    int hJustify = LEFT_TEXT, vJustify = TOP_TEXT;
    int font = DEFAULT_FONT, charSize = 1;
    int multX = 1, divX = 1, multY = 1, divY = 1;
    int result = grOk;
    int failCode = grOk;
    std::string failReason;
    bool open = false;
    std::uint64_t version = 1;
};

// Built on first use, so the state is ready even for a call made during static initialisation.
State& S() {
    static State s;
    return s;
}

void Touch() { ++S().version; }

// Takes screen coordinates, with the viewport origin already added, and clips to the screen rather
// than to the viewport.
inline void Plot(int x, int y, int c) {
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) return;
    S().fb[y * kScreenW + x] = static_cast<std::uint8_t>(c);
}

// 6-bit EGA value to 0xRRGGBB: the low bits at 2/3, the high bits at 1/3.
std::uint32_t EgaToRgb(int v) {
    // Example: 20 has bits 4 and 2 set. Bit 2 gives red 0xAA, bit 4 gives green 0x55, and blue
    // stays 0, so the result is 0xAA5500, a brown.
    auto channel = [v](int hi, int lo) {
        return ((v >> hi) & 1 ? 0xAA : 0) + ((v >> lo) & 1 ? 0x55 : 0);
    };
    std::uint32_t r = channel(2, 5), g = channel(1, 4), b = channel(0, 3);
    return (r << 16) | (g << 8) | b;
}

// Only set bits are plotted, so the picture shows through between the strokes, unlike in
// ConsoleWrite().
void DrawBitmapText(int x, int y, const char* s, int mag) {
    for (; *s; ++s, x += 8 * mag) {
        const unsigned char* g = platform::Glyph8x8(static_cast<unsigned char>(*s));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (g[r] & (0x80 >> c))
                    for (int dy = 0; dy < mag; ++dy)
                        for (int dx = 0; dx < mag; ++dx) Plot(x + c * mag + dx, y + r * mag + dy, S().color);
    }
}

const platform::StrokeGlyph& StrokeFor(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The glyph table starts at code 32, so 'A' (65) is entry 33; codes outside 32 to 126 are
    // drawn as a space.
    if (c < 32 || c > 126) c = ' ';
    return platform::kTriplexGlyphs[c - 32];
}

// Size 4 is the font's base scale of 0.8. A user size of 3/2 gives 0.8 * 3 / 2 = 1.2, and a zero
// divisor counts as 1.
void StrokeScale(double* sx, double* sy) {
    const State& s = S();
    if (s.charSize == USER_CHAR_SIZE) {
        *sx = kTriplexBase * s.multX / (s.divX ? s.divX : 1);
        *sy = kTriplexBase * s.multY / (s.divY ? s.divY : 1);
    } else {
        *sx = *sy = kTriplexBase * s.charSize / 4.0;
    }
}

// A thick pen: an ellipse stamped along the stroke, so the three parallel
// lines of each triplex stroke merge into one bold line at large sizes.
void Stamp(double fx, double fy, double hx, double hy, int c) {
    int x0 = static_cast<int>(std::floor(fx - hx)), x1 = static_cast<int>(std::ceil(fx + hx));
    int y0 = static_cast<int>(std::floor(fy - hy)), y1 = static_cast<int>(std::ceil(fy + hy));
    // The title's big letters are thousands of stamps: only pixels on the
    // screen are tried, each column's distance worked out once.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kScreenW - 1);
    static double dx2[kScreenW];
    for (int x = x0; x <= x1; ++x) {
        // Distance from the pixel's centre to the pen's centre, in units of the pen's radius: a
        // pixel is inside the ellipse when the two squares add up to at most 1.
        const double dx = (x + 0.5 - fx) / hx;
        dx2[x] = dx * dx;
    }
    std::uint8_t* fb = S().fb;
    for (int y = std::max(y0, 0); y <= std::min(y1, kScreenH - 1); ++y) {
        const double dy = (y + 0.5 - fy) / hy;
        const double dy2 = dy * dy;
        for (int x = x0; x <= x1; ++x)
            if (dx2[x] + dy2 <= 1.0) fb[y * kScreenW + x] = static_cast<std::uint8_t>(c);
    }
}

void Segment(double ax, double ay, double bx, double by, double hx, double hy, int c) {
    double len = std::max(std::fabs(bx - ax), std::fabs(by - ay));
    // Two steps per pixel of the longer axis leave no gaps: a length of 10 gives 20 steps and 21
    // points. The minimum of 1 keeps a zero-length stroke visible and the division below valid.
    int n = std::max(1, static_cast<int>(std::ceil(len * 2)));
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
        if (hx <= 0.5 && hy <= 0.5)
            Plot(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
        else
            Stamp(x, y, hx, hy, c);
    }
}

void DrawStrokeText(double x, double top, const char* s, double sx, double sy) {
    const int capTop = platform::kTriplexCapTop;
    // The pen's radii grow with the scale: at 2 by 2 they are 1.6 and 1.2. When both scales are
    // under 1.2 they drop to 0.5, which makes Segment() plot single pixels.
    double hx = std::max(0.5, sx * 0.8), hy = std::max(0.5, sy * 0.6);
    if (sx < 1.2 && sy < 1.2) hx = hy = 0.5;
    for (; *s; ++s) {
        const platform::StrokeGlyph& g = StrokeFor(*s);
        // Shifts the glyph so that its left bound, not its origin, falls on x.
        double ox = x - g.left * sx;
        bool penDown = false;
        double px = 0, py = 0;
        for (int i = 0; i < g.count; ++i) {
            const signed char* p = platform::kTriplexPoints[g.first + i];
            // A pen-up mark ends the stroke; the point after it only moves the pen, as penDown is
            // false when it is reached.
            if (p[0] == platform::kPenUp) {
                penDown = false;
                continue;
            }
            double qx = ox + p[0] * sx, qy = top + (p[1] - capTop) * sy;
            if (penDown) Segment(px, py, qx, qy, hx, hy, S().color);
            px = qx;
            py = qy;
            penDown = true;
        }
        // The same advance that outtextxy() sums for the width, so justified text ends where it
        // was measured to end.
        x += (g.right - g.left) * sx;
    }
}

}  // namespace

namespace platform {

bool GraphicsOpen() { return S().open; }
std::uint64_t FrameVersion() { return S().version; }
void MarkChanged() { Touch(); }
// Only drops the mark, without CloseDisplay(): Install() has already replaced the back end by the
// time it calls this. The next initgraph() then opens the new one's display.
void ForgetDisplay() { S().open = false; }
std::uint8_t* MutableFrameBuffer() { return S().fb; }

void PaletteRGB(std::uint32_t rgb[16]) {
    for (int i = 0; i < 16; ++i) rgb[i] = DisplayedRGB(i);
}

// Leaves the open mark and the error results alone, so it serves both initgraph() and
// setgraphmode(), and both clear the screen.
void ResetGraphicsState() {
    State& s = S();
    std::memset(s.fb, 0, sizeof s.fb);
    s.vpLeft = 0;
    s.vpTop = 0;
    s.vpRight = kScreenW - 1;
    s.vpBottom = kScreenH - 1;
    s.color = 15;
    s.bkColor = 0;
    for (int i = 0; i < 16; ++i) s.palette[i] = static_cast<unsigned char>(kStandardPalette.colors[i]);
    std::memset(s.pattern, 0xFF, sizeof s.pattern);
    s.fillColor = 15;
    s.hJustify = LEFT_TEXT;
    s.vJustify = TOP_TEXT;
    s.font = DEFAULT_FONT;
    s.charSize = 1;
    s.multX = s.divX = s.multY = s.divY = 1;
    Touch();
}

}  // namespace platform

int registerbgidriver(const void* driver) { return driver ? 0 : -1; }
int registerbgifont(const void* font) { return font ? 1 : -1; }

void initgraph(int* graphdriver, int* graphmode, const char*) {
    State& s = S();
    std::string reason;
    // With the display already open, this only resets the state. On failure the error code goes to
    // *graphdriver, and *graphmode is left unchanged.
    if (!s.open && !platform::Current().OpenDisplay(&reason)) {
        s.result = s.failCode = grNotDetected;
        s.failReason = reason.empty() ? "Graphics hardware not detected" : reason;
        if (graphdriver) *graphdriver = grNotDetected;
        return;
    }
    s.open = true;
    platform::ResetGraphicsState();
    s.result = grOk;
    if (graphdriver) *graphdriver = kVga;
    if (graphmode) *graphmode = VGAHI;
}

int graphresult() {
    // Reading the result clears it, so a second call returns grOk. failCode stays, which lets
    // grapherrormsg() still give the back end's reason.
    int r = S().result;
    S().result = grOk;
    return r;
}

const char* grapherrormsg(int errorcode) {
    // The returned pointer refers to this one string, so the next call replaces the text.
    static std::string text;
    const State& s = S();
    if (errorcode == grOk)
        text = "No error";
    else if (errorcode == s.failCode && !s.failReason.empty())
        text = s.failReason;
    else if (errorcode == grNoInitGraph)
        text = "(BGI) graphics not installed";
    else if (errorcode == grNotDetected)
        text = "Graphics hardware not detected";
    else if (errorcode == grInvalidDriver)
        text = "Invalid device driver file";
    else
        text = "Graphics error #" + std::to_string(errorcode);
    return text.c_str();
}

int getgraphmode() { return VGAHI; }
void setgraphmode(int) { platform::ResetGraphicsState(); }

void closegraph() {
    State& s = S();
    if (!s.open) return;
    platform::Current().CloseDisplay();
    s.open = false;
}

int getmaxx() { return kScreenW - 1; }
int getmaxy() { return kScreenH - 1; }

// Stored as given; clearviewport() and bar() clip to the screen when they use it. The last
// argument has no effect.
void setviewport(int left, int top, int right, int bottom, int) {
    State& s = S();
    s.vpLeft = left;
    s.vpTop = top;
    s.vpRight = right;
    s.vpBottom = bottom;
}

void clearviewport() {
    State& s = S();
    int x0 = std::max(0, s.vpLeft), x1 = std::min(kScreenW - 1, s.vpRight);
    int y0 = std::max(0, s.vpTop), y1 = std::min(kScreenH - 1, s.vpBottom);
    for (int y = y0; y <= y1; ++y)
        if (x0 <= x1) std::memset(s.fb + y * kScreenW + x0, 0, x1 - x0 + 1);
    // The pointer view gets the clipped area in screen coordinates.
    PointerSeesCleared(x0, y0, x1, y1);
    Touch();
}

void setcolor(int color) { S().color = color & 15; }
int getcolor() { return S().color; }
// Index 0 is shown through bkColor, so this changes pixels already on the screen without touching
// the framebuffer.
void setbkcolor(int color) {
    S().bkColor = color & 15;
    Touch();
}
int getbkcolor() { return S().bkColor; }

void getpalette(palettetype* palette) {
    palette->size = 16;
    for (int i = 0; i < 16; ++i) palette->colors[i] = static_cast<signed char>(S().palette[i]);
}

void setpalette(int colornum, int color) {
    S().palette[colornum & 15] = static_cast<unsigned char>(color & 63);
    Touch();
}

void setallpalette(const palettetype* palette) {
    // Entries past 16 are ignored, and a negative entry leaves its colour as it was.
    int n = std::min<int>(palette->size, 16);
    for (int i = 0; i < n; ++i)
        if (palette->colors[i] >= 0) S().palette[i] = static_cast<unsigned char>(palette->colors[i] & 63);
    Touch();
}

void setfillpattern(const char* upattern, int color) {
    std::memcpy(S().pattern, upattern, 8);
    S().fillColor = color & 15;
}

void bar(int left, int top, int right, int bottom) {
    State& s = S();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Both edges are included: 0 to 57 covers 58 pixels. Neighbouring board cells therefore share
    // an edge line, and the one painted later keeps it.
    int x0 = std::max(0, s.vpLeft + left), x1 = std::min(kScreenW - 1, s.vpLeft + right);
    int y0 = std::max(0, s.vpTop + top), y1 = std::min(kScreenH - 1, s.vpTop + bottom);
    // Each of the pattern's eight rows is laid out once, eight pixels repeated
    // across, and copied down: a search redraws the whole board with this
    // after every dead end.
    const int width = x1 - x0 + 1;
    std::uint8_t lines[8][kScreenW];
    for (int y = y0; y <= y1 && width > 0; ++y) {
        // The pattern is tied to screen coordinates, not to the bar's corner, so adjoining bars
        // continue it without a seam. The first eight rows fill all eight slots, whatever row the
        // bar starts on: from y0 = 5 the order is 5, 6, 7, 0 to 4.
        std::uint8_t* line = lines[y & 7];
        if (y < y0 + 8) {
            const unsigned char row = s.pattern[y & 7];
            for (int j = 0; j < 8 && j < width; ++j)
                line[j] = static_cast<std::uint8_t>((row & (0x80 >> ((x0 + j) & 7))) ? s.fillColor : 0);
            // Doubles the finished part until the row is full: a width of 58 copies 8, 16 and then
            // 26 pixels. Source and target do not overlap, as memcpy requires.
            for (int done = 8; done < width; done *= 2)
                std::memcpy(line + done, line, static_cast<std::size_t>(std::min(done, width - done)));
        }
        std::memcpy(s.fb + y * kScreenW + x0, line, static_cast<std::size_t>(width));
    }
    Touch();
}

void settextjustify(int horiz, int vert) {
    S().hJustify = horiz;
    S().vJustify = vert;
}

void settextstyle(int font, int, int charsize) {
    S().font = font;
    S().charSize = charsize;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    State& s = S();
    s.multX = multx;
    s.divX = divx;
    s.multY = multy;
    s.divY = divy;
}

void outtextxy(int x, int y, const char* textstring) {
    State& s = S();
    if (!textstring) return;
    int len = static_cast<int>(std::strlen(textstring));
    if (s.font == DEFAULT_FONT) {
        // The bitmap font scales by whole numbers only: a size of 0 or less uses the user ratio
        // rounded down, so 3/2 gives 1, and the result is at least 1.
        int mag = s.charSize > 0 ? s.charSize : std::max(1, s.multX / std::max(1, s.divX));
        int w = 8 * mag * len, h = 8 * mag;
        int left = s.vpLeft + x, top = s.vpTop + y;
        // Justification moves the start point: five characters at magnification 2 are 80 pixels
        // wide, so centring moves left by 40.
        if (s.hJustify == CENTER_TEXT) left -= w / 2;
        if (s.hJustify == RIGHT_TEXT) left -= w;
        if (s.vJustify == CENTER_TEXT) top -= h / 2;
        if (s.vJustify == BOTTOM_TEXT) top -= h;
        DrawBitmapText(left, top, textstring, mag);
    } else {
        double sx, sy;
        StrokeScale(&sx, &sy);
        double w = 0;
        // Stroked letters differ in width, so the total is summed before the text can be placed.
        for (const char* p = textstring; *p; ++p) w += (StrokeFor(*p).right - StrokeFor(*p).left) * sx;
        double h = (platform::kTriplexBaseline - platform::kTriplexCapTop) * sy;
        double left = s.vpLeft + x, top = s.vpTop + y;
        if (s.hJustify == CENTER_TEXT) left -= w / 2;
        if (s.hJustify == RIGHT_TEXT) left -= w;
        if (s.vJustify == CENTER_TEXT) top -= h / 2;
        if (s.vJustify == BOTTOM_TEXT) top -= h;
        DrawStrokeText(left, top, textstring, sx, sy);
    }
    Touch();
}

const std::uint8_t* FrameBuffer() { return S().fb; }

std::uint8_t GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) return 0;
    return S().fb[y * kScreenW + x];
}

std::uint32_t DisplayedRGB(int index) {
    const State& s = S();
    index &= 15;
    // After setbkcolor(1), index 0 is shown in palette entry 1's colour; entry 0 itself is used
    // only while the background colour is 0.
    int entry = index == 0 ? s.bkColor : index;
    return EgaToRgb(s.palette[entry]);
}

bool WriteScreenPng(const char* path) {
    std::uint32_t rgb[16];
    platform::PaletteRGB(rgb);
    std::vector<unsigned char> img(kScreenW * kScreenH * 3);
    const std::uint8_t* fb = S().fb;
    // Three bytes per pixel, red first, in the palette of this moment, so the image matches the
    // displayed colours.
    for (int i = 0; i < kScreenW * kScreenH; ++i) {
        std::uint32_t c = rgb[fb[i] & 15];
        img[3 * i] = static_cast<unsigned char>(c >> 16);
        img[3 * i + 1] = static_cast<unsigned char>(c >> 8);
        img[3 * i + 2] = static_cast<unsigned char>(c);
    }
    return platform::WritePng(path, kScreenW, kScreenH, img.data());
}

}  // namespace tessra
