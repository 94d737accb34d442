// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys as SDL reports them from German and French keyboards:
// key events, each followed by the text it typed (or none), read back by the
// game's own getch through the real SDL back end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/sdl_child.h"

namespace tessra {
namespace {

struct Press {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    const char* text;  // the SDL_TEXTINPUT that follows; nullptr: none
};

void Push(const Press& p) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = p.scancode;
    e.key.keysym.sym = p.sym;
    e.key.keysym.mod = p.mod;
    SDL_PushEvent(&e);
    if (p.text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        std::strncpy(t.text.text, p.text, sizeof t.text.text - 1);
        SDL_PushEvent(&t);
    }
}

// In a child: the window nobody sees, the presses, and the codes getch gives
// written to `out`. 3 when no window opened.
[[noreturn]] void TypeInChild(const std::vector<Press>& presses, const char* alone, int codes, int out) {
    ::alarm(30);  // a key that never came must not stop the tests
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::OpenHiddenWindow();
    for (const Press& p : presses) Push(p);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;  // an input method's text, with no key event of its own
    std::strncpy(t.text.text, alone, sizeof t.text.text - 1);
    SDL_PushEvent(&t);
    for (int i = 0; i < codes; ++i) {
        const unsigned char c = static_cast<unsigned char>(getch());
        if (::write(out, &c, 1) != 1) _exit(4);
    }
    _exit(0);
}

// The codes getch gives for the presses (and a text of no key), through the
// window in a child of its own; empty when no window opened there.
std::vector<int> TypedInWindow(const std::vector<Press>& presses, const char* alone, int codes, bool* skipped) {
    int fds[2];
    *skipped = false;
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) TypeInChild(presses, alone, codes, fds[1]);
    ::close(fds[1]);
    std::vector<int> got;
    unsigned char c;
    while (::read(fds[0], &c, 1) == 1) got.push_back(c);
    ::close(fds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) *skipped = true;
    else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return got;
}

TEST(SdlKeys, GermanAndFrenchKeysReachTheGameAsPrinted) {
    const std::vector<Press> presses = {
        {SDL_SCANCODE_Z, SDLK_y, KMOD_NONE, "y"},                   // de: the printed Y
        {SDL_SCANCODE_SLASH, SDLK_MINUS, KMOD_NONE, "-"},           // de: "-"
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_LSHIFT, ">"},  // de: ">"
        {SDL_SCANCODE_7, SDLK_7, KMOD_LSHIFT, "/"},                 // de: Shift+7 removes piece 7
        {SDL_SCANCODE_EQUALS, 0xB4, KMOD_NONE, nullptr},            // de: dead acute, the row's "="
        {SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xC3\xA9"},            // and then é
        {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, "@"},      // de: AltGr+Q
        {SDL_SCANCODE_A, SDLK_q, KMOD_NONE, "q"},                   // fr: the printed Q
        {SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_NONE, "m"},           // fr: the printed M
        {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, "&"},           // fr: the digit row selects
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, nullptr},               // fr: Alt+ the printed A
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr},
    };
    const std::vector<int> want = {'y', '-', '>', '&', '=', 0x82, '@', 'q', 'm', '1', 0, 0x1E, 0, 0x3B, 0x84};
    bool skipped = false;
    const std::vector<int> got = TypedInWindow(presses, "\xC3\xA4", static_cast<int>(want.size()), &skipped);
    if (skipped) GTEST_SKIP() << "no offscreen SDL video driver";
    EXPECT_EQ(got, want);
}

// Pieces 11 and 12 on the keys right of 0, and Alt+ the printed letter, on
// French, German and US keyboards.
TEST(SdlKeys, ThePiecesRowAndAltFollowThePrintedKeys) {
    const std::vector<Press> presses = {
        {SDL_SCANCODE_MINUS, SDLK_RIGHTPAREN, KMOD_NONE, ")"},      // fr: piece 11
        {SDL_SCANCODE_MINUS, SDLK_RIGHTPAREN, KMOD_LSHIFT, "\xC2\xB0"},  // fr: Shift removes it
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, "="},         // fr: piece 12
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, "a"},                   // fr: Alt+A, text or not
        {SDL_SCANCODE_A, SDLK_q, KMOD_LALT, nullptr},               // fr: Alt+Q
        {SDL_SCANCODE_MINUS, 0xDF, KMOD_NONE, "\xC3\x9F"},          // de: "ß" is piece 11
        {SDL_SCANCODE_Z, SDLK_y, KMOD_LALT, "y"},                   // de: Alt+Y
        {SDL_SCANCODE_A, SDLK_a, KMOD_LALT, nullptr},               // us: Alt+A
        {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, "-"},           // us: piece 11
        {SDL_SCANCODE_A, SDLK_a, KMOD_RALT, "a"},                   // us: right Alt is Alt
    };
    const std::vector<int> want = {'-', '_', '=', 0, 0x1E, 0, 0x10, '-', 0, 0x15, 0, 0x1E, '-', 0, 0x1E, 'x'};
    bool skipped = false;
    const std::vector<int> got = TypedInWindow(presses, "x", static_cast<int>(want.size()), &skipped);
    if (skipped) GTEST_SKIP() << "no offscreen SDL video driver";
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace tessra
