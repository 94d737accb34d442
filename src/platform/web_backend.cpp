// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a web page: the canvas shows the picture, keys come from the
// page's key events, the speaker is a Web Audio oscillator. The browser runs
// the program only while it waits (Asyncify unwinds it to the event loop), so
// every wait here gives the page its turn: a redraw waits for the next display
// frame, a delay for its timer, a key read for the key.
#include "platform/web_backend.h"

#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/animation.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/screen_text.h"
#include "platform/typed_keys.h"
#include "platform/web_keys.h"

// The page's side lives in web/page.js (TessraPage).
EM_JS(void, JsOpen, (), { TessraPage.open(); });
EM_JS(void, JsClose, (), { TessraPage.close(); });
EM_JS(void, JsShow, (const void* rgba, const std::uint32_t* palette), { TessraPage.show(rgba, palette); });
EM_ASYNC_JS(void, JsNextFrame, (), { await TessraPage.nextFrame(); });
EM_ASYNC_JS(void, JsSleep, (double ms), { await TessraPage.sleep(ms, 'delay'); });
EM_ASYNC_JS(void, JsWaitForKey, (double ms), { await TessraPage.sleep(ms, 'key'); });
EM_ASYNC_JS(void, JsHoldFile, (const char* name, int exclusive), {
    await TessraPage.holdFile(UTF8ToString(name), exclusive !== 0);
});
EM_ASYNC_JS(void, JsLetGoFile, (const char* name), { await TessraPage.letGoFile(UTF8ToString(name)); });
EM_JS(void, JsIdle, (int on), { TessraPage.idle(on); });
EM_JS(void, JsKeyTaken, (), { TessraPage.keyTaken(); });
EM_JS(void, JsTone, (unsigned hz), { TessraPage.tone(hz); });
EM_JS(double, JsNowMs, (), { return performance.now(); });
EM_JS(void, JsClock, (int* out), {
    const d = new Date();
    const f = [d.getHours(), d.getMinutes(), d.getSeconds(), Math.floor(d.getMilliseconds() / 10),
               d.getFullYear(), d.getMonth() + 1, d.getDate()];
    for (let i = 0; i < f.length; ++i) HEAP32[(out >> 2) + i] = f[i];
});

namespace tessra {

namespace {

using platform::KeyStroke;

constexpr std::size_t kKeyBuffer = 16;  // like the PC's keyboard buffer
constexpr double kKeyWakeMs = 100;     // a blocked read still looks for breaks this often
constexpr double kLongestRunMs = 50;   // work that neither draws nor waits yields this often
constexpr unsigned kPollsPerClock = 512;

class Web;
Web* web = nullptr;

class Web final : public platform::Backend {
public:
    ~Web() override {
        if (web == this) web = nullptr;
    }

    bool OpenDisplay(std::string*) override {
        JsOpen();
        lastYieldMs_ = JsNowMs();
        return true;
    }

    void CloseDisplay() override {
        JsTone(0);
        JsClose();
    }

    KeyStroke ReadKey() override {
        platform::KeyReadScope reading(inRead_);
        for (;;) {
            PresentIfChanged();
            if (!queue_.empty()) {
                KeyStroke k = queue_.front();
                queue_.pop_front();
                JsKeyTaken();
                return k;
            }
            JsWaitForKey(kKeyWakeMs);
            Yielded();
            platform::ServiceBreak();  // a break while waiting runs now; the wait goes on
        }
    }

    // Called after every placement of a search: cheap, but a search that
    // neither draws nor pauses must still let the page take its keys.
    bool KeyWaiting() override {
        if (++polls_ % kPollsPerClock == 0 && JsNowMs() - lastYieldMs_ >= kLongestRunMs) {
            PresentIfChanged();
            JsSleep(0);
            Yielded();
        }
        return !queue_.empty();
    }

    void IdleBegins() override { JsIdle(1); }
    void IdleEnds() override { JsIdle(0); }

    void Delay(unsigned ms) override {
        if (AnimationSkipped()) return;  // the next wait for a key shows where it ended
        PresentIfChanged();
        JsSleep(ms);
        Yielded();
    }

    // At most one redraw per display frame, each one shown.
    void Present() override {
        if (AnimationSkipped()) return;
        JsNextFrame();
        Yielded();
        PresentNow();
    }

    void Tone(unsigned hz) override { JsTone(hz); }

    // Another tab may store into the same file: the page takes the file's
    // lock, reads the file afresh from the browser's storage, and at the
    // end stores what was written before the lock passes on.
    void FileHeld(const char* name, bool exclusive) override {
        JsHoldFile(name, exclusive ? 1 : 0);
        Yielded();
    }
    void FileLetGo(const char* name) override {
        JsLetGoFile(name);
        Yielded();
    }

    void Now(struct time* t, struct date* d) override {
        int f[7];
        JsClock(f);
        t->ti_hour = static_cast<unsigned char>(f[0]);
        t->ti_min = static_cast<unsigned char>(f[1]);
        t->ti_sec = static_cast<unsigned char>(f[2]);
        t->ti_hund = static_cast<unsigned char>(f[3]);
        d->da_year = f[4];
        d->da_mon = static_cast<char>(f[5]);
        d->da_day = static_cast<char>(f[6]);
    }

    // A key event from the page, with the character the layout gave it (0:
    // none); returns what became of it.
    int Key(const char* code, unsigned mods, char32_t ch, bool altGr) {
        KeyStroke stroke{};
        switch (platform::TranslateTypedKey(platform::UsageOfCode(code), mods, ch, altGr, &stroke)) {
            case platform::KeyAction::kKey:
                if (queue_.size() >= kKeyBuffer) return kDropped;  // a full buffer drops keys
                queue_.push_back(stroke);
                return kQueued;
            case platform::KeyAction::kBreak:
                platform::RequestBreak();
                return kBreak;
            case platform::KeyAction::kFullscreen:
                return kFullscreen;
            case platform::KeyAction::kNone:
                break;
        }
        return kNothing;
    }

    // A pointer event from the page, in picture coordinates; returns the
    // number of keys it made.
    int Pointer(const platform::PointerEvent& e) {
        KeyStroke keys[kKeyBuffer];
        const int room = static_cast<int>(kKeyBuffer - queue_.size());
        const int n = platform::TranslatePointer(pointerView, pointer_, e, inRead_, keys, room);
        for (int i = 0; i < n; ++i) queue_.push_back(keys[i]);
        return n;
    }

    enum KeyResult { kNothing = 0, kQueued = 1, kBreak = 2, kFullscreen = 3, kDropped = 4 };

private:
    void Yielded() { lastYieldMs_ = JsNowMs(); }

    void PresentIfChanged() {
        if (presented_ != platform::FrameVersion()) PresentNow();
    }

    void PresentNow() {
        std::uint32_t rgb[16];
        platform::PaletteRGB(rgb);
        const std::uint8_t* fb = FrameBuffer();
        // Canvas pixels are bytes R, G, B, A in memory order.
        for (int i = 0; i < kScreenW * kScreenH; ++i) {
            std::uint32_t c = rgb[fb[i] & 15];
            rgba_[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        presented_ = platform::FrameVersion();
        JsShow(rgba_, rgb);
    }

    std::deque<KeyStroke> queue_;
    std::uint64_t presented_ = 0;
    double lastYieldMs_ = 0;
    unsigned polls_ = 0;
    bool inRead_ = false;
    platform::PointerState pointer_;
    std::uint32_t rgba_[kScreenW * kScreenH];
};

char codeBuffer[32];

}  // namespace

void UseWebBackend() {
    web = new Web;
    platform::Install(web);
}

}  // namespace tessra

// The page's way in: it writes a key's code name into the buffer, then
// reports the key with its modifiers, the character it types (0: none) and
// whether that came with AltGr.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* tessra_web_code_buffer() { return tessra::codeBuffer; }

EMSCRIPTEN_KEEPALIVE int tessra_web_key(unsigned mods, unsigned ch, int altGr) {
    tessra::codeBuffer[sizeof tessra::codeBuffer - 1] = '\0';
    return tessra::web ? tessra::web->Key(tessra::codeBuffer, mods, ch, altGr != 0) : 0;
}

// kind: 0 press, 1 move, 2 release, 3 wheel, 4 cancel; button: 0 left,
// 1 middle, 2 right (as the page's own numbering).
EMSCRIPTEN_KEEPALIVE int tessra_web_pointer(int kind, int button, int x, int y, int clicks, int notches) {
    if (!tessra::web || kind < 0 || kind > 4 || button < 0 || button > 2) return 0;
    tessra::platform::PointerEvent e;
    e.kind = static_cast<tessra::platform::PointerKind>(kind);
    e.button = button == 0   ? tessra::platform::PointerButton::kLeft
               : button == 1 ? tessra::platform::PointerButton::kMiddle
                             : tessra::platform::PointerButton::kRight;
    e.x = x;
    e.y = y;
    e.clicks = clicks;
    e.notches = notches;
    return tessra::web->Pointer(e);
}

// The player asked for less motion and tapped: the animation under way ends at once.
EMSCRIPTEN_KEEPALIVE void tessra_web_skip_animation() { tessra::SkipAnimation(); }

// For the page's tests: the text on the screen, read from the picture.
EMSCRIPTEN_KEEPALIVE const char* tessra_web_screen_text() {
    static std::string text;
    text = tessra::ReadScreenText();
    return text.c_str();
}

// For the page's tests: the redraws the game has finished.
EMSCRIPTEN_KEEPALIVE long tessra_web_redraws() { return tessra::RedrawCount(); }

// For the page's tests: the colour indexes of the picture.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tessra_web_frame() { return tessra::FrameBuffer(); }

}
