// SPDX-License-Identifier: GPL-3.0-or-later
// PC keyboard codes from physical key positions (USB HID usage IDs, which
// is what SDL's scancodes are), as a US keyboard delivers them under DOS.
#pragma once

#include "platform/internal.h"

namespace tessra::platform {

enum KeyMods : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4, kModCaps = 8 };

enum class KeyAction {
    kNone,        // nothing for the game (a modifier, an unmapped key)
    kKey,         // `key` is delivered
    kBreak,       // Ctrl+C, Ctrl+Break
    kFullscreen,  // Alt+Enter
};

KeyAction TranslateKey(int usage, unsigned mods, KeyStroke* key);

// The key a browser names `code` (KeyboardEvent.code) among those that are
// not letters, digits, F keys or keypad digits; 0 for none.
int UsageOfKeyName(const char* code);

// The place of the US key that types `c`, plain or with Shift; 0 for none.
int UsageOfAscii(int c);

// A few usage IDs the back end and the tests name.
constexpr int kUsageA = 4, kUsageC = 6, kUsage1 = 30, kUsageEnter = 40, kUsageEsc = 41;
constexpr int kUsageF1 = 58, kUsagePause = 72, kUsageKp1 = 89, kUsageKpDivide = 84;

}  // namespace tessra::platform
