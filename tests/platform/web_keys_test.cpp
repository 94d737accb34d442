// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's physical key names give the codes a PC keyboard gives.
#include "platform/web_keys.h"

#include <gtest/gtest.h>

#include "platform/key_shorthand.h"
#include "platform/keymap.h"

namespace tessra {
namespace {

using namespace keytest;

// One key press and the stroke it must give. An ascii of 0 marks an extended key, which only its
// scan code tells apart: F11 and F12 both have ascii 0 and differ as 0x85 and 0x86. So each row
// with ascii 0 must also give a scan.
struct Case {
    const char* code;
    unsigned mods;
    int ascii, scan;  // scan -1: not checked (a normal key)
};

// Each name goes through two steps, UsageOfCode to a usage number and TranslateKey from there to
// the stroke, so a wrong entry in either fails the row. The mods matter only in the second step:
// Numpad1 gives '1' with none and the extended code 0x75 with C.
TEST(WebKeys, PhysicalKeyNamesGiveThePcCodes) {
    const Case cases[] = {
        {"KeyA", 0, 'a', 0x1E},        {"KeyZ", S, 'Z', 0x2C},        {"KeyQ", L, 'Q', 0x10},
        {"KeyW", A, 0, 0x11},          {"KeyA", A, 0, 0x1E},          {"KeyS", C, 19, -1},
        {"Digit1", 0, '1', -1},        {"Digit0", 0, '0', -1},        {"Digit9", S, '(', -1},
        {"Digit0", S, ')', -1},        {"Digit1", A, 0, 0x78},        {"Digit0", A, 0, 0x81},
        {"Minus", 0, '-', -1},         {"Equal", 0, '=', -1},         {"Equal", S, '+', -1},
        {"Minus", A, 0, 0x82},         {"Comma", 0, ',', -1},         {"Period", S, '>', -1},
        {"Comma", A, 0, 0x33},         {"Period", A, 0, 0x34},        {"Slash", 0, '/', -1},
        {"Backslash", 0, '\\', -1},    {"IntlBackslash", 0, '\\', -1}, {"Backquote", 0, '`', -1},
        {"BracketLeft", 0, '[', -1},   {"BracketRight", S, '}', -1},  {"Semicolon", S, ':', -1},
        {"Quote", 0, '\'', -1},        {"Enter", 0, 13, 0x1C},        {"NumpadEnter", 0, 13, 0x1C},
        {"Escape", 0, 27, 0x01},       {"Backspace", 0, 8, 0x0E},     {"Tab", 0, 9, 0x0F},
        {"Tab", S, 0, 0x0F},           {"Space", 0, ' ', 0x39},
        {"F1", 0, 0, 0x3B},            {"F10", 0, 0, 0x44},           {"F11", 0, 0, 0x85},
        {"F12", 0, 0, 0x86},           {"F2", S, 0, 0x55},            {"F12", A, 0, 0x8C},
        {"ArrowUp", 0, 0, 0x48},       {"ArrowDown", 0, 0, 0x50},     {"ArrowLeft", 0, 0, 0x4B},
        {"ArrowRight", 0, 0, 0x4D},    {"Home", 0, 0, 0x47},          {"End", 0, 0, 0x4F},
        {"PageUp", 0, 0, 0x49},        {"PageDown", 0, 0, 0x51},      {"Insert", 0, 0, 0x52},
        {"Delete", 0, 0, 0x53},        {"ArrowLeft", C, 0, 0x73},
        {"Numpad1", 0, '1', -1},       {"Numpad0", 0, '0', -1},       {"Numpad9", 0, '9', -1},
        {"Numpad1", C, 0, 0x75},       {"Numpad5", C, 0, 0x8F},       {"Numpad0", C, 0, 0x92},
        {"NumpadSubtract", 0, '-', -1}, {"NumpadSubtract", C, 0, 0x8E}, {"NumpadDivide", C, 0, 0x95},
        {"NumpadAdd", 0, '+', -1},     {"NumpadMultiply", 0, '*', -1}, {"NumpadDecimal", 0, '.', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " mods " << c.mods);
        // Zeroed anew for each row, so a stroke left from the row before cannot pass for this
        // one's.
        KeyStroke k{};
        // Fatal, since without kKey there is no stroke to compare; the rows after it are then not
        // run.
        ASSERT_EQ(platform::TranslateKey(platform::UsageOfCode(c.code), c.mods, &k), KeyAction::kKey);
        EXPECT_EQ(k.ascii, c.ascii);
        if (c.scan >= 0) {
            EXPECT_EQ(k.scan, c.scan);
        }
    }
}

// The answers other than kKey. The same name can change its answer with the mods: Pause is a break
// with C and nothing without.
TEST(WebKeys, BreakFullScreenAndKeysThatGiveNothing) {
    struct Other {
        const char* code;
        unsigned mods;
        KeyAction action;
    };
    // Several names come close to real ones: F0 and F13 lie just outside F1 to F12, and "Key",
    // "KeyAB" and "Keya" have no letter, one too many or a small one. A prefix match alone would
    // let them through.
    const Other cases[] = {
        {"KeyC", C, KeyAction::kBreak},      {"Pause", C, KeyAction::kBreak},
        {"Cancel", C, KeyAction::kBreak},    {"Enter", A, KeyAction::kFullscreen},
        {"NumpadEnter", A, KeyAction::kFullscreen},
        {"Pause", 0, KeyAction::kNone},      {"ShiftLeft", S, KeyAction::kNone},
        {"ControlRight", C, KeyAction::kNone}, {"AltLeft", A, KeyAction::kNone},
        {"CapsLock", 0, KeyAction::kNone},   {"MetaLeft", 0, KeyAction::kNone},
        {"F13", 0, KeyAction::kNone},        {"F0", 0, KeyAction::kNone},
        {"Key", 0, KeyAction::kNone},        {"KeyAB", 0, KeyAction::kNone},
        {"Keya", 0, KeyAction::kNone},       {"Digit", 0, KeyAction::kNone},
        {"Numpad", 0, KeyAction::kNone},     {"", 0, KeyAction::kNone},
        {"Unidentified", 0, KeyAction::kNone}, {"Digit1", C, KeyAction::kNone},
    };
    for (const Other& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.code << "' mods " << c.mods);
        KeyStroke k{};
        // Only the action counts here, so k is not looked at, and a row that fails does not stop
        // the rest.
        EXPECT_EQ(platform::TranslateKey(platform::UsageOfCode(c.code), c.mods, &k), c.action);
    }
    // A null name must give usage 0 without being read.
    EXPECT_EQ(platform::UsageOfCode(nullptr), 0);
}

}  // namespace
}  // namespace tessra
