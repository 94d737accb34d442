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
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, nullptr},               // fr: Alt keeps the place: Alt+Q
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr},
    };
    const std::vector<int> want = {'y', '-', '>', '&', '=', 0x82, '@', 'q', 'm', '1', 0, 0x10, 0, 0x3B, 0x84};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) TypeInChild(presses, "\xC3\xA4", static_cast<int>(want.size()), fds[1]);
    ::close(fds[1]);
    std::vector<int> got;
    unsigned char c;
    while (::read(fds[0], &c, 1) == 1) got.push_back(c);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no offscreen SDL video driver";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace tessra
