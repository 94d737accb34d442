// SPDX-License-Identifier: GPL-3.0-or-later
// The game in an SDL2 window: picture, keyboard, speaker and clock.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/keymap.h"
#include "platform/pointer.h"
#include "platform/sdl_audio.h"
#include "platform/speaker_mix.h"
#include "platform/typed_keys.h"

namespace tessra {

namespace {

using platform::KeyStroke;

constexpr std::size_t kKeyBuffer = 16;   // like the PC's keyboard buffer
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr Uint64 kPumpEveryMs = 4;       // polling stays cheap during a search
#ifndef TESSRA_APP_ID
#define TESSRA_APP_ID "tessra"
#endif
constexpr const char* kAppId = TESSRA_APP_ID;  // the desktop entry's name

void OnSigint(int) { platform::RequestBreak(); }

// Standard error into a file for a while; Release gives back both.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? dup(2) : -1;
        if (saved_ >= 0 && dup2(fileno(file_), 2) < 0) {
            close(saved_);
            saved_ = -1;
        }
    }
    ~HeldStderr() { Release(); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    std::string Release() {
        std::string text;
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
            std::rewind(file_);
            char buf[512];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
        }
        if (file_) std::fclose(file_);
        file_ = nullptr;
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

double NowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Sdl final : public platform::Backend {
public:
    ~Sdl() override { Shut(); }

    bool OpenDisplay(std::string* reason) override {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal is a break, not a quit
        // The desktop finds the menu entry, and so the icon, of a window by
        // its class (X11) or application id (Wayland).
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
        SDL_SetHint(SDL_HINT_APP_NAME, "Tessra");
        if (!InitVideo(reason)) return false;
        int scale = 2;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            while (scale > 1 && (kScreenW * scale > usable.w || kScreenH * scale > usable.h - 40)) --scale;
        window_ = SDL_CreateWindow("Tessra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW * scale,
                                   kScreenH * scale, SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         kScreenW, kScreenH);
        }
        if (!texture_) {
            *reason = SDL_GetError();
            Shut();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, kScreenW / 2, kScreenH / 2);
        SDL_StartTextInput();  // the characters the layout types come as text
        platform::SpeakerOpen();  // without a device the game runs on silently
        lastPump_ = SDL_GetTicks64();
        return true;
    }

    void CloseDisplay() override { Shut(); }

    KeyStroke ReadKey() override {
        platform::KeyReadScope reading(inRead_);
        for (;;) {
            PresentIfChanged();
            if (!queue_.empty()) {
                KeyStroke k = queue_.front();
                queue_.pop_front();
                return k;
            }
            SDL_Event e;
            if (window_ && SDL_WaitEventTimeout(&e, 50)) {
                Handle(e);
                Pump();
            } else if (!window_) {
                SDL_Delay(20);
            }
            platform::ServiceBreak();  // a break while waiting runs now; the wait goes on
        }
    }

    bool KeyWaiting() override {
        Uint64 now = SDL_GetTicks64();
        if (now - lastPump_ >= kPumpEveryMs) Pump();
        return !queue_.empty();
    }

    // The wait ends on the tone clock's time, so a tone lasts what was asked
    // even when the presented frame or the last wait took a little longer.
    void Delay(unsigned ms) override {
        const double start = platform::ToneClock(NowMs());
        PresentIfChanged();
        WaitUntil(start + ms);
        platform::ToneClockWaited(start, ms);
    }

    // At most one presented redraw per display frame: the caller waits for
    // the rest of the frame, then goes on with its picture on the screen.
    void Present() override {
        double wait = lastPresentMs_ + kFrameMs - NowMs();
        if (wait > 0) WaitMs(wait);
        PresentNow();
        Pump();
    }

    void Tone(unsigned hz) override { platform::SpeakerTone(hz, platform::ToneClock(NowMs())); }

    void Now(struct time* t, struct date* d) override {
        auto now = std::chrono::system_clock::now();
        std::time_t secs = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&secs, &local);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        t->ti_hour = static_cast<unsigned char>(local.tm_hour);
        t->ti_min = static_cast<unsigned char>(local.tm_min);
        t->ti_sec = static_cast<unsigned char>(local.tm_sec);
        t->ti_hund = static_cast<unsigned char>(ms / 10);
        d->da_year = local.tm_year + 1900;
        d->da_mon = static_cast<char>(local.tm_mon + 1);
        d->da_day = static_cast<char>(local.tm_mday);
    }

private:
    // What the display libraries write on standard error while a driver is
    // tried (Xlib's "Authorization required, ..." for one) is held back: it
    // follows after all when a driver opens, and joins the reason when none
    // does, so that nothing comes before the game's own "Graphics error".
    static bool InitVideo(std::string* reason) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            *reason = SDL_GetError();
            return false;
        }
        HeldStderr held;
        const bool opened = TryVideoDrivers(reason);
        std::string said = held.Release();
        if (opened) {
            std::fputs(said.c_str(), stderr);
            return true;
        }
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        std::replace(said.begin(), said.end(), '\n', ' ');
        if (said.size() > 200) said.resize(200);
        if (!said.empty()) *reason += " (" + said + ")";
        return false;
    }

    // SDL would fall back on drivers that show nothing; without a display
    // that is a graphics failure, unless SDL_VIDEODRIVER asks for one.
    static bool TryVideoDrivers(std::string* reason) {
        const char* forced = SDL_getenv("SDL_VIDEODRIVER");
        if (forced && *forced) {
            if (SDL_strcasecmp(forced, "wayland") == 0 && !WaylandSocketFound()) {
                *reason = "No Wayland compositor found";
                return false;
            }
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
            *reason = SDL_GetError();
            return false;
        }
        std::string tried, error;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            if (name == "wayland" && !WaylandSocketFound()) {
                tried += (tried.empty() ? "" : ", ") + name;
                continue;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
            tried += (tried.empty() ? "" : ", ") + name;
            error = SDL_GetError();
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        *reason = "No display found (video drivers tried: " + (tried.empty() ? std::string("none") : tried) +
                  (error.empty() ? "" : "; " + error) + ")";
        return false;
    }

    // The Wayland client library complains on the terminal when it finds no
    // runtime folder; without a compositor's socket there is nothing to ask.
    static bool WaylandSocketFound() {
        const char* fd = SDL_getenv("WAYLAND_SOCKET");
        if (fd && *fd) return true;
        const char* name = SDL_getenv("WAYLAND_DISPLAY");
        if (!name || !*name) name = "wayland-0";
        std::string path = name;
        if (name[0] != '/') {
            const char* run = SDL_getenv("XDG_RUNTIME_DIR");
            if (!run || !*run) return false;
            path = std::string(run) + "/" + name;
        }
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }

    void WaitMs(double ms) { WaitUntil(NowMs() + ms); }

    // Sleeps until an event comes or the time is nearly up, so an idle game
    // wakes about twice per wait rather than every few milliseconds; the last
    // millisecond is slept out exactly, for the tones' sake.
    void WaitUntil(double end) {
        Pump();
        for (;;) {
            if (exposed_) PresentNow();
            const double left = end - NowMs();
            if (left <= 0) break;
            SDL_Event e;
            if (window_ && left >= 2) {
                if (SDL_WaitEventTimeout(&e, static_cast<int>(left) - 1)) {
                    Handle(e);
                    Pump();
                }
            } else {
                SDL_Delay(left >= 2 ? static_cast<Uint32>(left) - 1 : 1);
            }
        }
    }

    void Shut() {
        platform::SpeakerTone(0, NowMs());
        platform::SpeakerClose();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void Pump() {
        lastPump_ = SDL_GetTicks64();
        if (!window_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        KeyDone(0);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                throw ProgramEnd{0};  // closing the window ends the game at once
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    exposed_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    platform::PointerEvent p;
                    p.kind = platform::PointerKind::kCancel;
                    Pointer(p, 0, 0);
                }
                break;
            case SDL_KEYDOWN: {
                // The text a key types follows its key event; until then the
                // key waits here, and one that brings none keeps its place.
                KeyDone(0);
                const SDL_Keysym& k = e.key.keysym;
                unsigned mods = 0;
                if (k.mod & KMOD_SHIFT) mods |= platform::kModShift;
                if (k.mod & KMOD_CTRL) mods |= platform::kModCtrl;
                if (k.mod & KMOD_ALT) mods |= platform::kModAlt;
                if (k.mod & KMOD_CAPS) mods |= platform::kModCaps;
                pending_ = {true, static_cast<int>(k.scancode), static_cast<int>(k.sym), mods,
                            (k.mod & (KMOD_RALT | KMOD_MODE)) != 0, e.key.repeat != 0};
                if (platform::NeverTypes(k.scancode)) KeyDone(0);
                break;
            }
            case SDL_TEXTINPUT: {
                const char* text = e.text.text;
                char32_t ch = 0;
                for (text = platform::NextCharacter(text, &ch); ch != 0; text = platform::NextCharacter(text, &ch))
                    KeyDone(ch);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                platform::PointerEvent p;
                p.kind = e.type == SDL_MOUSEBUTTONDOWN ? platform::PointerKind::kPress
                                                       : platform::PointerKind::kRelease;
                if (e.button.button == SDL_BUTTON_LEFT)
                    p.button = platform::PointerButton::kLeft;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    p.button = platform::PointerButton::kMiddle;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    p.button = platform::PointerButton::kRight;
                else
                    break;
                p.clicks = e.button.clicks;
                Pointer(p, e.button.x, e.button.y);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) {
                    platform::PointerEvent p;
                    p.kind = platform::PointerKind::kMove;
                    Pointer(p, e.motion.x, e.motion.y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                platform::PointerEvent p;
                p.kind = platform::PointerKind::kWheel;
                p.notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (p.notches != 0) Pointer(p, 0, 0);
                break;
            }
            default:
                break;
        }
    }

    // The key event waiting for its text, with the character that came (0:
    // none); a character without a key event (an input method's) is typed
    // on its own.
    void KeyDone(char32_t ch) {
        KeyStroke stroke{};
        platform::KeyAction action;
        bool repeat = false;
        if (pending_.on) {
            pending_.on = false;
            repeat = pending_.repeat;
            action = platform::TranslateWindowKey(pending_.scancode, pending_.keycode, pending_.mods,
                                                  pending_.rightAlt, ch, &stroke);
        } else if (ch != 0) {
            action = platform::TranslateTypedKey(0, 0, ch, false, &stroke);
        } else {
            return;
        }
        switch (action) {
            case platform::KeyAction::kKey:
                if (queue_.size() < kKeyBuffer) queue_.push_back(stroke);  // a full buffer drops keys
                break;
            case platform::KeyAction::kBreak:
                platform::RequestBreak();
                break;
            case platform::KeyAction::kFullscreen:
                if (!repeat) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    exposed_ = true;
                }
                break;
            case platform::KeyAction::kNone:
                break;
        }
    }

    // Window position to picture, then into keys that join the keyboard's.
    void Pointer(platform::PointerEvent p, int wx, int wy) {
        if (!window_ || !renderer_) return;
        int winW = 0, winH = 0, outW = 0, outH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        platform::PictureFromWindow(wx + 0.5, wy + 0.5, winW, winH, outW, outH, &p.x, &p.y);
        KeyStroke keys[kKeyBuffer];
        const int room = static_cast<int>(kKeyBuffer - queue_.size());
        const int n = platform::TranslatePointer(pointerView, pointer_, p, inRead_, keys, room);
        for (int i = 0; i < n; ++i) queue_.push_back(keys[i]);
    }

    void PresentIfChanged() {
        if (exposed_ || presented_ != platform::FrameVersion()) PresentNow();
    }

    void PresentNow() {
        if (!texture_) return;
        // The frame is paced from where its present began: a present that
        // takes a third of the frame must not stretch every frame by that.
        double began = NowMs();
        std::uint32_t rgb[16];
        platform::PaletteRGB(rgb);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            const std::uint8_t* fb = FrameBuffer();
            for (int y = 0; y < kScreenH; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < kScreenW; ++x) row[x] = 0xFF000000u | rgb[fb[y * kScreenW + x] & 15];
            }
            SDL_UnlockTexture(texture_);
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const platform::PictureRect r = platform::PictureIn(w, h);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
        presented_ = platform::FrameVersion();
        exposed_ = false;
        lastPresentMs_ = began;
        if (countFrames_) CountFrame();
    }

    // TESSRA_FPS=1 prints to stderr the frames presented per second, over
    // spans of a second or more (longer when the picture stood still).
    void CountFrame() {
        const double span = lastPresentMs_ - countStartMs_;
        if (span >= 1000) {
            if (countStartMs_ > 0) std::fprintf(stderr, "fps %.1f\n", frames_ * 1000.0 / span);
            countStartMs_ = lastPresentMs_;
            frames_ = 0;
        }
        ++frames_;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::deque<KeyStroke> queue_;
    struct PendingKey {
        bool on;
        int scancode, keycode;
        unsigned mods;
        bool rightAlt, repeat;
    } pending_{};
    Uint64 lastPump_ = 0;
    std::uint64_t presented_ = 0;
    double lastPresentMs_ = -1e9;
    bool exposed_ = false;
    bool fullscreen_ = false;
    bool inRead_ = false;
    platform::PointerState pointer_;
    bool countFrames_ = SDL_getenv("TESSRA_FPS") != nullptr;
    int frames_ = 0;
    double countStartMs_ = 0;
};

}  // namespace

void UseSdlBackend() {
    platform::Install(new Sdl);
    struct sigaction sa {};
    sa.sa_handler = OnSigint;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    std::atexit([] { SDL_Quit(); });
}

}  // namespace tessra
