// SPDX-License-Identifier: GPL-3.0-or-later
// PC key codes from physical key positions (USB usage IDs, as SDL reports them).
#include "platform/keymap.h"

#include <gtest/gtest.h>

#include "platform/key_shorthand.h"

namespace tessra {
namespace {

using namespace keytest;
using platform::TranslateKey;

// Feeds USB usage IDs and modifier masks to TranslateKey and checks the action it returns and the
// key stroke it fills in. A row of the table stands for one key press that must give kKey: a
// normal key is judged by its character alone, an extended key by ascii 0 together with its scan
// code. The second test covers presses that end in another action, where the stroke itself is not
// looked at. The modifier masks come from the shared shorthand header and can be or-ed together.
struct Case {
    int usage;
    unsigned mods;
    int ascii, scan;  // scan -1: not checked (a normal key)
};

TEST(KeyMap, CodesOfAUsKeyboard) {
    // Shift and Caps Lock cancel each other on a letter: usage 4 gives 'A' with either one and 'a'
    // with both. Alt takes the character away, so the same key gives ascii 0 and scan 0x1E, and
    // adding Shift to Alt leaves the comma and period codes as they were.
    const Case cases[] = {
        {4, 0, 'a', -1},      {4, S, 'A', -1},      {4, L, 'A', -1},      {4, S | L, 'a', -1},
        {29, 0, 'z', -1},     {30, 0, '1', -1},     {39, 0, '0', -1},
        {30, S, '!', -1},     {31, S, '@', -1},     {32, S, '#', -1},     {33, S, '$', -1},
        {34, S, '%', -1},     {35, S, '^', -1},     {36, S, '&', -1},     {37, S, '*', -1},
        {38, S, '(', -1},     {39, S, ')', -1},     {45, S, '_', -1},     {46, S, '+', -1},
        {45, 0, '-', -1},     {46, 0, '=', -1},     {54, 0, ',', -1},     {55, 0, '.', -1},
        {54, S, '<', -1},     {55, S, '>', -1},     {56, 0, '/', -1},     {56, S, '?', -1},
        {42, 0, 8, -1},       {43, 0, 9, -1},       {40, 0, 13, -1},      {41, 0, 27, -1},
        {44, 0, ' ', -1},     {88, 0, 13, -1},
        {58, 0, 0, 0x3B},     {67, 0, 0, 0x44},     {68, 0, 0, 0x85},     {69, 0, 0, 0x86},
        {74, 0, 0, 0x47},     {82, 0, 0, 0x48},     {75, 0, 0, 0x49},     {80, 0, 0, 0x4B},
        {79, 0, 0, 0x4D},     {77, 0, 0, 0x4F},     {81, 0, 0, 0x50},     {78, 0, 0, 0x51},
        {73, 0, 0, 0x52},     {76, 0, 0, 0x53},
        {4, A, 0, 0x1E},      {26, A, 0, 0x11},     {6, A, 0, 0x2E},      {29, A, 0, 0x2C},
        {20, A, 0, 0x10},     {16, A, 0, 0x32},     {54, A, 0, 0x33},     {55, A, 0, 0x34},
        {54, A | S, 0, 0x33}, {55, A | S, 0, 0x34},
        // Keypad digits and signs give the main keys' codes...
        {89, 0, '1', -1},     {97, 0, '9', -1},     {98, 0, '0', -1},     {86, 0, '-', -1},
        {84, 0, '/', -1},     {87, 0, '+', -1},     {85, 0, '*', -1},
        // ... and with Ctrl the PC's Ctrl+keypad codes.
        {89, C, 0, 0x75},     {90, C, 0, 0x91},     {91, C, 0, 0x76},     {92, C, 0, 0x73},
        {93, C, 0, 0x8F},     {94, C, 0, 0x74},     {95, C, 0, 0x77},     {96, C, 0, 0x8D},
        {97, C, 0, 0x84},     {98, C, 0, 0x92},     {86, C, 0, 0x8E},     {84, C, 0, 0x95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "usage " << c.usage << " mods " << c.mods);
        // A new stroke for each row, so that values left by the row before cannot satisfy the
        // checks.
        KeyStroke k{};
        // A wrong action ends the whole test here, so the rows after it go unchecked.
        ASSERT_EQ(TranslateKey(c.usage, c.mods, &k), KeyAction::kKey);
        EXPECT_EQ(k.ascii, c.ascii);
        if (c.scan >= 0) {
            EXPECT_EQ(k.scan, c.scan);
        }
    }
}

// Usage 88 with Alt must act like the main Enter with Alt, and Pause gives a break only together
// with Ctrl.
TEST(KeyMap, PlatformKeysAndKeysThatGiveNothing) {
    KeyStroke k{};
    EXPECT_EQ(TranslateKey(platform::kUsageC, C, &k), KeyAction::kBreak);
    EXPECT_EQ(TranslateKey(platform::kUsagePause, C, &k), KeyAction::kBreak);
    EXPECT_EQ(TranslateKey(platform::kUsagePause, 0, &k), KeyAction::kNone);
    EXPECT_EQ(TranslateKey(platform::kUsageEnter, A, &k), KeyAction::kFullscreen);
    EXPECT_EQ(TranslateKey(88, A, &k), KeyAction::kFullscreen);
    EXPECT_EQ(TranslateKey(225, S, &k), KeyAction::kNone) << "a bare modifier";
    EXPECT_EQ(TranslateKey(57, 0, &k), KeyAction::kNone) << "Caps Lock";
}

}  // namespace
}  // namespace tessra
