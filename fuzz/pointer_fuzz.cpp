// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary views and pointer events: whatever the picture and however the
// pointer moves, the translation stays inside the view, writes no more keys
// than there is room for, and makes only keys the game knows from a pointer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/pointer.h"

namespace {

using tessra::platform::KeyStroke;

// Reads the input from the front. Once it is used up every further read gives 0, so an operation
// begun on the last byte still gets all its arguments.
struct Bytes {
    const uint8_t* p;
    size_t n;
    int Next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    // Signed 16 bits, -32768 to 32767, so positions and sizes come out negative and zero as well
    // as large.
    int Wide() { return static_cast<int16_t>(Next() << 8 | Next()); }
};

// A non-zero ascii decides alone and scan is then ignored. The zero test has to come first, since
// strchr would also find the string's own terminator.
bool Known(const KeyStroke& k) {
    if (k.ascii != 0) return std::strchr("1234567890-=DSFT", k.ascii) != nullptr;
    switch (k.scan) {
        case 0x4B: case 0x4D: case 0x48: case 0x50: case 0x49: case 0x51: return true;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessra;
    using namespace tessra::platform;
    Bytes in{data, size};
    // The view is a global: without this reset a result would depend on the inputs run before it.
    pointerView = PointerView{};
    PointerState state;
    char grid[kViewRows * kViewCols];
    // Each pass takes at least the byte that picks the case, so the loop ends.
    while (in.n > 0) {
        switch (in.Next() % 6) {
            case 0: {
                for (char& c : grid) c = static_cast<char>(in.Next());
                const int left = in.Wide(), top = in.Wide(), cell = in.Wide();
                // The remainders allow zero rows or columns up to the whole view, never more than
                // grid holds.
                PointerSeesBoard(left, top, cell, in.Next() % (kViewRows + 1), in.Next() % (kViewCols + 1), grid,
                                 kViewCols, static_cast<char>(in.Next()));
                break;
            }
            case 1: {
                int x[kStripPieces];
                for (int& v : x) v = in.Wide();
                PointerSeesStrip(x, in.Wide(), in.Wide());
                break;
            }
            case 2: {
                const long first = in.Wide(), shown = in.Wide();
                const int per = in.Wide(), cols = in.Wide(), w = in.Wide(), h = in.Wide();
                PointerSeesPage(first, shown, per, cols, w, h, in.Wide(), in.Wide());
                break;
            }
            case 3:
                PointerSeesCleared(in.Wide(), in.Wide(), in.Wide(), in.Wide());
                break;
            // Both 4 and 5 land here, so events get two of the six values.
            default: {
                PointerEvent e;
                e.kind = static_cast<PointerKind>(in.Next() % 5);
                e.button = static_cast<PointerButton>(in.Next() % 3);
                e.x = in.Wide();
                e.y = in.Wide();
                e.clicks = in.Next() % 4;
                e.notches = in.Wide();
                const bool prompt = in.Next() & 1;
                // 0 to 19, so out, with 21 entries, has at least one guard entry past the room
                // offered.
                const int room = in.Next() % 20;
                KeyStroke out[20 + 1];
                std::memset(out, 0xEE, sizeof out);
                const int n = TranslatePointer(pointerView, state, e, prompt, out, room);
                if (n < 0 || n > room) std::abort();
                // The first entry past the room must still hold the fill: with room 3, out[0] to
                // out[2] may change and out[3] may not.
                if (out[room].ascii != 0xEE || out[room].scan != 0xEE) std::abort();
                for (int i = 0; i < n; ++i)
                    if (!Known(out[i])) std::abort();
                break;
            }
        }
    }
    return 0;
}
