// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as German and French keyboards type them, in the page (key names and
// characters as a browser reports them) and in the window (SDL scancodes,
// keycodes and text input as SDL reports them).
#include "platform/typed_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_shorthand.h"
#include "platform/web_keys.h"

namespace tessra {
namespace {

using namespace keytest;
constexpr int kNothing = -1;  // no key for the game

// ascii 0: an extended key with that scan code.
struct Expect {
    int ascii, scan;
};

void Check(KeyAction action, const KeyStroke& k, Expect want) {
    if (want.ascii == kNothing) {
        EXPECT_EQ(action, KeyAction::kNone);
        return;
    }
    ASSERT_EQ(action, KeyAction::kKey);
    EXPECT_EQ(k.ascii, want.ascii);
    if (want.ascii == 0) {
        EXPECT_EQ(k.scan, want.scan);
    }
}

struct PageCase {
    const char* layout;
    const char* code;  // KeyboardEvent.code
    const char32_t ch;  // KeyboardEvent.key as a character, 0 for a name ("Dead")
    unsigned mods;
    bool altGr;
    Expect want;
};

TEST(TypedKeys, GermanAndFrenchKeysInThePage) {
    const PageCase cases[] = {
        // The printed Y answers the store question, the printed Z is Z.
        {"de", "KeyZ", U'y', 0, false, {'y', 0}},
        {"de", "KeyZ", U'Y', S, false, {'Y', 0}},
        {"de", "KeyY", U'z', 0, false, {'z', 0}},
        {"de", "KeyN", U'n', 0, false, {'n', 0}},
        // "-" takes piece 11, "_" removes it, "<" and ">" zoom.
        {"de", "Slash", U'-', 0, false, {'-', 0}},
        {"de", "Slash", U'_', S, false, {'_', 0}},
        {"de", "IntlBackslash", U'<', 0, false, {'<', 0}},
        {"de", "IntlBackslash", U'>', S, false, {'>', 0}},
        {"de", "Period", U':', S, false, {':', 0}},
        {"de", "BracketRight", U'+', 0, false, {'+', 0}},
        {"de", "BracketRight", U'*', S, false, {'*', 0}},
        {"de", "Backslash", U'#', 0, false, {'#', 0}},
        {"de", "NumpadDecimal", U',', 0, false, {',', 0}},
        // Letters of its own give their PC codes; no game key takes them.
        {"de", "Semicolon", U'ö', 0, false, {0x94, 0}},
        {"de", "BracketLeft", U'Ü', S, false, {0x9A, 0}},
        // The digit row is the pieces' row, plain and with Shift.
        {"de", "Digit1", U'1', 0, false, {'1', 0}},
        {"de", "Digit2", U'"', S, false, {'@', 0}},
        {"de", "Digit7", U'/', S, false, {'&', 0}},
        {"de", "Digit0", U'=', S, false, {')', 0}},
        // So are the two keys right of 0: "ß" is piece 11 there, Shift with it removes it.
        {"de", "Minus", U'ß', 0, false, {'-', 0}},
        {"de", "Minus", U'?', S, false, {'_', 0}},
        // A dead key types nothing yet: it keeps its place (the row's "=").
        {"de", "Equal", 0, 0, false, {'=', 0}},
        {"de", "Equal", 0, S, false, {'+', 0}},
        // AltGr types (as Ctrl+Alt on Windows, alone elsewhere); a sign the PC
        // lacks is no key.
        {"de", "KeyQ", U'@', C | A, true, {'@', 0}},
        {"de", "KeyQ", U'@', 0, true, {'@', 0}},
        {"de", "Digit8", U'[', C | A, true, {'[', 0}},
        {"de", "KeyE", U'€', C | A, true, {kNothing, 0}},
        // Alt follows the printed letter; Ctrl keeps the place.
        {"de", "KeyZ", U'y', A, false, {0, 0x15}},  // printed Y: Alt+Y
        {"de", "KeyY", U'z', A, false, {0, 0x2C}},
        {"de", "KeyA", U'a', A, false, {0, 0x1E}},
        {"de", "KeyY", U'z', C, false, {25, 0}},
        {"de", "IntlBackslash", U'<', A, false, {0, 0x33}},  // Alt+< zooms to the least
        {"de", "IntlBackslash", U'>', A | S, false, {0, 0x34}},
        {"de", "Minus", U'ß', A, false, {0, 0x82}},         // the row keeps its place with Alt too

        {"fr", "KeyA", U'q', 0, false, {'q', 0}},
        {"fr", "KeyQ", U'a', 0, false, {'a', 0}},
        {"fr", "Semicolon", U'm', 0, false, {'m', 0}},
        {"fr", "KeyM", U',', 0, false, {',', 0}},
        {"fr", "Comma", U'.', S, false, {'.', 0}},  // Shift+; is the period
        {"fr", "Period", U'/', S, false, {'/', 0}},
        {"fr", "Slash", U'!', 0, false, {'!', 0}},
        {"fr", "Equal", U'=', 0, false, {'=', 0}},
        {"fr", "Equal", U'+', S, false, {'+', 0}},
        {"fr", "Minus", U')', 0, false, {'-', 0}},  // piece 11
        {"fr", "Minus", U'°', S, false, {'_', 0}},  // and Shift removes it
        {"fr", "Quote", U'ù', 0, false, {0x97, 0}},
        {"fr", "Backquote", U'²', 0, false, {0xFD, 0}},
        // Digits need Shift here; the row still selects plain, removes shifted.
        {"fr", "Digit1", U'&', 0, false, {'1', 0}},
        {"fr", "Digit1", U'1', S, false, {'!', 0}},
        {"fr", "Digit6", U'-', 0, false, {'6', 0}},
        {"fr", "Digit0", U'à', 0, false, {'0', 0}},
        {"fr", "Digit0", U'@', C | A, true, {'@', 0}},
        {"fr", "NumpadSubtract", U'-', 0, false, {'-', 0}},
        {"fr", "BracketLeft", 0, 0, false, {'[', 0}},          // dead circumflex
        {"fr", "KeyE", U'ê', 0, false, {0x88, 0}},             // the next key types the accented letter
        {"fr", "KeyQ", U'a', A, false, {0, 0x1E}},             // Alt+A is the printed A
        {"fr", "KeyA", U'q', A, false, {0, 0x10}},
        {"fr", "KeyQ", U'A', A | S, false, {0, 0x1E}},
        {"fr", "Semicolon", U'm', A, false, {0, 0x32}},
        {"fr", "KeyW", U'z', A, false, {0, 0x2C}},
        {"fr", "KeyZ", U'w', A, false, {0, 0x11}},             // Alt+W slows down
        {"fr", "Digit1", U'&', A, false, {0, 0x78}},
        {"mac", "KeyA", U'å', A, false, {0, 0x1E}},            // Option's own letter: the place
        {"ru", "KeyF", U'а', A, false, {0, 0x21}},             // Cyrillic: the place
        {"fr", "KeyQ", U'a', C, false, {17, 0}},
        {"fr", "KeyC", U'c', C, false, {kNothing, 0}},          // the break, below
        // Names are names: the place.
        {"fr", "F1", 0, 0, false, {0, 0x3B}},
        {"fr", "ArrowUp", 0, 0, false, {0, 0x48}},
        {"fr", "Numpad5", 0, C, false, {0, 0x8F}},
        {"fr", "Space", U' ', 0, false, {' ', 0}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " " << c.code << " U+" << std::hex
                                          << static_cast<unsigned>(c.ch) << " mods " << c.mods);
        KeyStroke k{};
        const KeyAction action = platform::TranslateTypedKey(platform::UsageOfCode(c.code), c.mods, c.ch, c.altGr, &k);
        if (std::string(c.code) == "KeyC") {
            EXPECT_EQ(action, KeyAction::kBreak);
            continue;
        }
        Check(action, k, c.want);
    }
}

struct WindowCase {
    const char* layout;
    int scancode;  // SDL_Scancode: the USB usage of the place
    int keycode;   // SDL_Keycode under the layout
    unsigned mods;
    bool rightAlt;
    const char* text;  // SDL_TEXTINPUT that followed, "" for none
    Expect want;
};

TEST(TypedKeys, GermanAndFrenchKeysInTheWindow) {
    const WindowCase cases[] = {
        {"de", 29, 'y', 0, false, "y", {'y', 0}},           // SDL_SCANCODE_Z, SDLK_y
        {"de", 29, 'y', S, false, "Y", {'Y', 0}},
        {"de", 28, 'z', 0, false, "z", {'z', 0}},           // SDL_SCANCODE_Y, SDLK_z
        {"de", 56, '-', 0, false, "-", {'-', 0}},           // SDL_SCANCODE_SLASH
        {"de", 45, 0xDF, 0, false, "\xC3\x9F", {'-', 0}},   // SDL_SCANCODE_MINUS, ß: piece 11
        {"de", 100, '<', S, false, ">", {'>', 0}},          // SDL_SCANCODE_NONUSBACKSLASH
        {"de", 55, '.', S, false, ":", {':', 0}},
        {"de", 36, '7', S, false, "/", {'&', 0}},           // Shift+7 removes piece 7
        {"de", 46, 0xB4, 0, false, "", {'=', 0}},           // dead acute: no text
        {"de", 20, 'q', C | A, true, "@", {'@', 0}},        // AltGr+Q on Windows (LCtrl+RAlt)
        {"de", 20, 'q', A, true, "@", {'@', 0}},            // AltGr+Q under X11
        {"de", 8, 'e', C | A, true, "\xE2\x82\xAC", {kNothing, 0}},  // €
        {"de", 29, 'y', A, false, "y", {0, 0x15}},          // left Alt: the printed Y
        {"de", 29, 'y', A, false, "", {0, 0x15}},           // and so without text
        {"de", 28, 'z', A, false, "", {0, 0x2C}},
        {"us", 4, 'a', A, true, "a", {0, 0x1E}},            // right Alt of a US keyboard is Alt
        {"us", 4, 'a', A | S, true, "A", {0, 0x1E}},

        {"fr", 4, 'q', 0, false, "q", {'q', 0}},            // SDL_SCANCODE_A, SDLK_q
        {"fr", 20, 'a', 0, false, "a", {'a', 0}},
        {"fr", 20, 'a', A, false, "", {0, 0x1E}},           // Alt+A: the printed A
        {"fr", 4, 'q', A, false, "", {0, 0x10}},
        {"fr", 45, ')', 0, false, ")", {'-', 0}},           // SDL_SCANCODE_MINUS: piece 11
        {"fr", 45, ')', S, false, "\xC2\xB0", {'_', 0}},
        {"fr", 46, '=', 0, false, "=", {'=', 0}},           // piece 12
        {"us", 4, 'a', A, false, "", {0, 0x1E}},
        {"fr", 51, 'm', 0, false, "m", {'m', 0}},           // SDL_SCANCODE_SEMICOLON, SDLK_m
        {"fr", 16, ',', 0, false, ",", {',', 0}},           // SDL_SCANCODE_M
        {"fr", 54, ';', S, false, ".", {'.', 0}},
        {"fr", 30, '&', 0, false, "&", {'1', 0}},           // SDL_SCANCODE_1
        {"fr", 30, '&', S, false, "1", {'!', 0}},
        {"fr", 35, '-', 0, false, "-", {'6', 0}},
        {"fr", 39, '0', C | A, true, "@", {'@', 0}},        // AltGr+0
        {"fr", 47, '^', 0, false, "", {'[', 0}},            // dead circumflex
        {"fr", 8, 'e', 0, false, "\xC3\xAA", {0x88, 0}},    // and then ê
        {"fr", 58, 0x4000003A, 0, false, "", {0, 0x3B}},    // F1
        {"fr", 89, 0x40000059, C, false, "", {0, 0x75}},    // Ctrl+keypad 1
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " scancode " << c.scancode << " text '" << c.text
                                          << "' mods " << c.mods);
        char32_t ch = 0;
        platform::NextCharacter(c.text, &ch);
        KeyStroke k{};
        Check(platform::TranslateWindowKey(c.scancode, c.keycode, c.mods, c.rightAlt, ch, &k), k, c.want);
    }
}

// On a US keyboard a key types what its place gives, so nothing changes there.
TEST(TypedKeys, AUsKeyboardTypesWhatItsPlaceGives) {
    for (int usage = 4; usage <= 103; ++usage)
        for (unsigned mods : {0u, S, L, S | L}) {
            KeyStroke placed{};
            if (platform::TranslateKey(usage, mods, &placed) != KeyAction::kKey || placed.ascii < 0x20) continue;
            SCOPED_TRACE(::testing::Message() << "usage " << usage << " mods " << mods);
            KeyStroke typed{};
            ASSERT_EQ(platform::TranslateTypedKey(usage, mods, placed.ascii, false, &typed), KeyAction::kKey);
            EXPECT_EQ(typed.ascii, placed.ascii);
        }
}

TEST(TypedKeys, TextIsReadCharacterByCharacter) {
    const char* text = "a\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\x80z\xC3";
    const char32_t want[] = {U'a', 0xDF, 0x20AC, 0x1F600, 0xFFFD, U'z', 0xFFFD};
    char32_t ch = 0;
    for (char32_t w : want) {
        text = platform::NextCharacter(text, &ch);
        EXPECT_EQ(ch, w);
    }
    EXPECT_EQ(platform::NextCharacter(text, &ch), text);
    EXPECT_EQ(ch, 0u);
    EXPECT_EQ(platform::PcCode(U'é'), 0x82);
    EXPECT_EQ(platform::PcCode(0x7F), 0);
    EXPECT_EQ(platform::PcCode(U'Ω'), 0) << "only what a Latin keyboard types";
}

}  // namespace
}  // namespace tessra
