// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS-like keyboard, break, speaker, clock and random calls over the
// current back end.
#include "platform/console.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/internal.h"

namespace tessra {

// Passes DOS-style calls on to one installed back end, which Current() makes on first use. A break
// is only noted when requested; key reads, polls, waits and finished redraws serve it, so its
// handler runs inside the game's own call. Key codes, the tone in force and the text cursor are
// kept here, and Install() resets them for the new back end.
bool MakeDefaultBackend();  // headless_backend.cpp: a silent back end with no keys

namespace {

std::unique_ptr<platform::Backend> current;
std::atomic<bool> breakRequested{false};
BreakHandler breakHandler = nullptr;
int secondCode = -1;  // the scan code of an extended key, read by the next getch
bool idle = false;
long polls = 0;
long redraws = 0;
unsigned toneHz = 0;

// The text console's cursor and window, in 8x8 cells of the graphics screen.
struct Console {
    int left = 1, top = 1, right = 80, bottom = 60;
    int x = 1, y = 1;  // absolute cell
} con;

void EndIdle() {
    if (!idle) return;
    idle = false;
    platform::Current().IdleEnds();
}

}  // namespace

namespace platform {

Backend& Current() {
    if (!current) MakeDefaultBackend();
    return *current;
}

// Takes ownership of the back end and destroys the one before. The random seed is not reset.
void Install(Backend* backend) {
    current.reset(backend);
    ForgetDisplay();
    breakRequested = false;
    breakHandler = nullptr;
    secondCode = -1;
    idle = false;
    polls = 0;
    redraws = 0;
    toneHz = 0;
    con = Console{};
}

void RequestBreak() { breakRequested = true; }

void ServiceBreak() {
    // Reads and clears the request in one step, so a break that arrives during the handler stays
    // noted for the next call.
    if (!breakRequested.exchange(false)) return;
    // Uninstalled before the call, so a handler that calls signal() for itself stays installed.
    BreakHandler h = breakHandler;
    breakHandler = nullptr;  // DOS style: a handler serves one break
    if (!h) throw ProgramEnd{kBreakStatus};
    h(kSigInt);
}

}  // namespace platform

int getch() {
    EndIdle();
    // The second half of an extended key goes out before a break is served, so the pair stays
    // together: a stroke with ascii 0 and scan 72 returns 0 now and 72 on the next call.
    if (secondCode >= 0) {
        int c = secondCode;
        secondCode = -1;
        return c;
    }
    platform::ServiceBreak();
    platform::KeyStroke k = platform::Current().ReadKey();
    if (k.ascii == 0) {
        secondCode = k.scan;
        return 0;
    }
    return k.ascii;
}

int kbhit() {
    ++polls;
    // A pending scan code counts as a waiting key, though the back end no longer holds it.
    if (secondCode >= 0) return 1;
    platform::ServiceBreak();
    return platform::Current().KeyWaiting() ? 1 : 0;
}

void IdleWaitBegins() {
    if (idle) return;
    idle = true;
    platform::Current().IdleBegins();
}

void window(int left, int top, int right, int bottom) {
    con.left = left;
    con.top = top;
    con.right = right;
    con.bottom = bottom;
    con.x = left;
    con.y = top;
}

void gotoxy(int x, int y) {
    // Positions are relative to the window and not clamped to it: after window(10, 5, ...),
    // gotoxy(1, 1) gives cell (10, 5).
    con.x = con.left + x - 1;
    con.y = con.top + y - 1;
}

// With graphics on, the console's echo lands on the graphics screen, one
// 8x8 cell per character; otherwise it is plain standard output.
void ConsoleWrite(const char* text) {
    if (!platform::GraphicsOpen()) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\b') {
            if (con.x > con.left) --con.x;
        } else if (c == '\r') {
            con.x = con.left;
        } else if (c == '\n') {
            con.x = con.left;
            if (con.y < con.bottom) ++con.y;
        } else {
            // Cells count from 1, so cell (80, 60) starts at pixel (632, 472).
            int px = (con.x - 1) * 8, py = (con.y - 1) * 8;
            const unsigned char* g = platform::Glyph8x8(c);
            std::uint8_t* fb = platform::MutableFrameBuffer();
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 8; ++col) {
                    int x = px + col, y = py + r;
                    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) continue;
                    // Clear bits are written as 0, so a character replaces what its cell held.
                    fb[y * kScreenW + x] = (g[r] & (0x80 >> col)) ? 7 : 0;
                }
            platform::MarkChanged();
            // At the right edge the cursor stays put, and further characters overwrite the last
            // cell.
            if (con.x < con.right) ++con.x;
        }
    }
}

void signal(int sig, BreakHandler handler) {
    if (sig == kSigInt) breakHandler = handler;
}

void sound(unsigned hz) {
    // A repeat of the sounding frequency is not sent on.
    if (hz <= 18 || hz == toneHz) return;
    toneHz = hz;
    platform::Current().Tone(hz);
}

void nosound() {
    if (toneHz == 0) return;
    toneHz = 0;
    platform::Current().Tone(0);
}

void delay(unsigned ms) {
    platform::ServiceBreak();
    platform::Current().Delay(ms);
    platform::ServiceBreak();
}

void gettime(struct time* t) {
    struct date d;
    platform::Current().Now(t, &d);
}

void getdate(struct date* d) {
    struct time t;
    platform::Current().Now(&t, d);
}

namespace {
unsigned long randSeed = 1;
}

int rand() {
    // The mask keeps 32 bits where unsigned long is wider. From seed 1 the state becomes 22695478,
    // and its bits 16 to 30 give 346.
    randSeed = (randSeed * 22695477UL + 1) & 0xFFFFFFFFUL;
    return static_cast<int>((randSeed >> 16) & 0x7FFF);
}

void SeedRand(unsigned s) { randSeed = s; }

void RedrawDone() {
    ++redraws;
    platform::ServiceBreak();
    platform::Current().Present();
    platform::ServiceBreak();
}

long RedrawCount() { return redraws; }
long PollCount() { return polls; }

}  // namespace tessra
