// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keymap.h"

#include <cstring>

#include "platform/keys.h"

namespace tessra::platform {

namespace {

// Turns a physical key position and its modifiers into the keystroke a DOS program would read, or
// into an action such as a break. TranslateKey computes letters, digits, F keys and keypad digits
// from their position in a run of usage IDs, and looks up signs, navigation keys and keypad signs
// in kKeyRows. Extended keys leave through Ext with ascii 0, the others through Ascii. The two
// reverse lookups share this data: UsageOfKeyName searches the same table, and UsageOfAscii runs
// TranslateKey itself, so it follows whatever the forward mapping says.
KeyAction Ext(unsigned char scan, KeyStroke* key) {
    *key = {0, scan};
    return KeyAction::kKey;
}

KeyAction Ascii(unsigned char c, KeyStroke* key, unsigned char scan = 0) {
    *key = {c, scan};
    return KeyAction::kKey;
}

// Indexed by letter, a to z, not by keyboard row: entry 0 is 0x1E, the same code as kAltA.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Every key that is not a letter, a digit, an F key or a keypad digit, with
// the name a browser gives it (KeyboardEvent.code; null for none) and what
// the PC makes of it:
//   kSign     plain, shifted, the Alt scan (main-block keys after the digits)
//   kNav      the plain and the Ctrl scan (navigation keys)
//   kPadSign  plain, the Ctrl scan (0: the plain sign with Ctrl too)
//   kOther    as TranslateKey spells out
enum class Kind : unsigned char { kSign, kNav, kPadSign, kOther };
struct KeyRow {
    int usage;
    const char* code;
    Kind kind;
    char plain, shifted;
    unsigned char scan, otherScan;
};
// Rows of kind kOther serve only to tie a name to a usage ID; TranslateKey never reads their zero
// fields.
constexpr KeyRow kKeyRows[] = {
    {40, "Enter", Kind::kOther, 0, 0, 0, 0},
    {41, "Escape", Kind::kOther, 0, 0, 0, 0},
    {42, "Backspace", Kind::kOther, 0, 0, 0, 0},
    {43, "Tab", Kind::kOther, 0, 0, 0, 0},
    {44, "Space", Kind::kOther, 0, 0, 0, 0},
    {45, "Minus", Kind::kSign, '-', '_', 0, 0x82},
    {46, "Equal", Kind::kSign, '=', '+', 0, 0x83},
    {47, "BracketLeft", Kind::kSign, '[', '{', 0, 0x1A},
    {48, "BracketRight", Kind::kSign, ']', '}', 0, 0x1B},
    {49, "Backslash", Kind::kSign, '\\', '|', 0, 0x2B},
    {50, nullptr, Kind::kSign, '\\', '|', 0, 0x2B},
    {51, "Semicolon", Kind::kSign, ';', ':', 0, 0x27},
    {52, "Quote", Kind::kSign, '\'', '"', 0, 0x28},
    {53, "Backquote", Kind::kSign, '`', '~', 0, 0x29},
    {54, "Comma", Kind::kSign, ',', '<', 0, 0x33},
    {55, "Period", Kind::kSign, '.', '>', 0, 0x34},
    {56, "Slash", Kind::kSign, '/', '?', 0, 0x35},
    {72, "Pause", Kind::kOther, 0, 0, 0, 0},
    // Ctrl+Break arrives as "Pause" on most keyboards, as "Cancel" on some.
    {72, "Cancel", Kind::kOther, 0, 0, 0, 0},
    {73, "Insert", Kind::kNav, 0, 0, 0x52, 0x92},
    {74, "Home", Kind::kNav, 0, 0, 0x47, 0x77},
    {75, "PageUp", Kind::kNav, 0, 0, 0x49, 0x84},
    {76, "Delete", Kind::kNav, 0, 0, 0x53, 0x93},
    {77, "End", Kind::kNav, 0, 0, 0x4F, 0x75},
    {78, "PageDown", Kind::kNav, 0, 0, 0x51, 0x76},
    {79, "ArrowRight", Kind::kNav, 0, 0, 0x4D, 0x74},
    {80, "ArrowLeft", Kind::kNav, 0, 0, 0x4B, 0x73},
    {81, "ArrowDown", Kind::kNav, 0, 0, 0x50, 0x91},
    {82, "ArrowUp", Kind::kNav, 0, 0, 0x48, 0x8D},
    {84, "NumpadDivide", Kind::kPadSign, '/', 0, 0, 0x95},
    {85, "NumpadMultiply", Kind::kPadSign, '*', 0, 0, 0x96},
    {86, "NumpadSubtract", Kind::kPadSign, '-', 0, 0, 0x8E},
    {87, "NumpadAdd", Kind::kPadSign, '+', 0, 0, 0x90},
    {88, "NumpadEnter", Kind::kOther, 0, 0, 0, 0},
    {99, "NumpadDecimal", Kind::kPadSign, '.', 0, 0, 0x93},
    {100, "IntlBackslash", Kind::kSign, '\\', '|', 0, 0x2B},
    {103, "NumpadEqual", Kind::kPadSign, '=', 0, 0, 0},
};

// The first match wins. Usage 72 has two rows, which differ only in the name, so either would do
// here.
const KeyRow* RowOf(int usage) {
    for (const KeyRow& row : kKeyRows)
        if (row.usage == usage) return &row;
    return nullptr;
}

}  // namespace

// Writes *key only when it returns kKey; for the other actions the caller's keystroke stays as it
// was. When several modifiers are down, the order of the tests below decides which one counts.
KeyAction TranslateKey(int usage, unsigned mods, KeyStroke* key) {
    bool shift = mods & kModShift, ctrl = mods & kModCtrl, alt = mods & kModAlt;
    if (usage >= 4 && usage <= 29) {  // letters
        int i = usage - 4;
        // Tested before Alt, so Ctrl+Alt+C is a break too and never the extended key.
        if (ctrl && i == 'c' - 'a') return KeyAction::kBreak;
        if (alt) return Ext(kLetterScan[i], key);
        // Control codes count from 1: Ctrl+A gives 1, Ctrl+Z gives 26.
        if (ctrl) return Ascii(static_cast<unsigned char>(i + 1), key, kLetterScan[i]);
        // Shift and Caps Lock cancel each other: with both on, the letter is lower case. Digits
        // and signs ignore Caps Lock.
        bool upper = shift != static_cast<bool>(mods & kModCaps);
        return Ascii(static_cast<unsigned char>((upper ? 'A' : 'a') + i), key, kLetterScan[i]);
    }
    if (usage >= 30 && usage <= 39) {  // 1..9, 0
        int i = usage - 30;
        // Runs from 0x78 for 1 to 0x81 for 0; minus and equals continue it with 0x82 and 0x83 in
        // kKeyRows.
        if (alt) return Ext(static_cast<unsigned char>(0x78 + i), key);
        if (ctrl) return KeyAction::kNone;
        static const char kPlain[] = "1234567890", kShifted[] = "!@#$%^&*()";
        return Ascii(static_cast<unsigned char>(shift ? kShifted[i] : kPlain[i]), key);
    }
    const KeyRow* row = RowOf(usage);
    if (row && row->kind == Kind::kSign) {
        if (alt) return Ext(row->otherScan, key);
        if (ctrl) {
            // Only these signs have a control code; the backslash test covers all three rows that
            // type one.
            if (row->plain == '[') return Ascii(27, key);
            if (row->plain == ']') return Ascii(29, key);
            if (row->plain == '\\') return Ascii(28, key);
            return KeyAction::kNone;
        }
        return Ascii(static_cast<unsigned char>(shift ? row->shifted : row->plain), key);
    }
    switch (usage) {
        case 40:  // Enter
        case 88:  // keypad Enter
            if (alt) return KeyAction::kFullscreen;
            return Ascii(ctrl ? 10 : 13, key, 0x1C);
        case 41:
            return Ascii(27, key, 0x01);
        case 42:
            return Ascii(ctrl ? 127 : 8, key, 0x0E);
        case 43:
            // Shift+Tab is an extended key with ascii 0, so a reader that looks only for code 9
            // does not see it.
            if (shift) return Ext(0x0F, key);
            return Ascii(9, key, 0x0F);
        case 44:
            return Ascii(' ', key, 0x39);
        case 72:  // Pause; with Ctrl it is Break
            return ctrl ? KeyAction::kBreak : KeyAction::kNone;
        default:
            break;
    }
    if (usage >= 58 && usage <= 69) {  // F1..F12
        int i = usage - 58;
        if (i < 10) {
            // Each modifier has its own run of ten codes, Alt before Ctrl before Shift: Shift+F3
            // is 0x54 + 2 = 0x56, which is kShiftF3.
            unsigned char base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
            return Ext(static_cast<unsigned char>(base + i), key);
        }
        // F11 and F12 do not continue the runs above but have pairs of their own, hence i - 10:
        // Ctrl+F12 is 0x89 + 1 = 0x8A.
        unsigned char base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        return Ext(static_cast<unsigned char>(base + (i - 10)), key);
    }
    if (row && row->kind == Kind::kNav) return Ext(ctrl ? row->otherScan : row->scan, key);
    // The keypad gives the main keys' codes; with Ctrl, the PC's Ctrl+pad codes.
    if (usage >= 89 && usage <= 98) {
        int i = usage - 89;
        // Uses the first ten entries of kCtrlPadKeys; its last two, for minus and slash, equal the
        // Ctrl codes in those keys' rows.
        if (ctrl) return Ext(static_cast<unsigned char>(kCtrlPadKeys[i]), key);  // keypad 1..9, 0
        return Ascii(static_cast<unsigned char>(i == 9 ? '0' : '1' + i), key);
    }
    if (row && row->kind == Kind::kPadSign) {
        if (ctrl && row->otherScan) return Ext(row->otherScan, key);
        return Ascii(static_cast<unsigned char>(row->plain), key);
    }
    return KeyAction::kNone;
}

int UsageOfKeyName(const char* code) {
    if (!code) return 0;
    for (const KeyRow& row : kKeyRows)
        if (row.code && std::strcmp(code, row.code) == 0) return row.usage;
    return 0;
}

// Tries the keys in usage order, plain before shifted: '!' is found at usage 30 with Shift, and a
// backslash at 49, ahead of its twin at 50. Space and control characters give 0.
int UsageOfAscii(int c) {
    if (c <= ' ' || c >= 0x7F) return 0;
    // Stopping here keeps the keypad out, so '/' gives the main key 56 and not 84.
    constexpr int kLastPrintable = 56;  // the letters, the digit row and the signs up to "/"
    for (int usage = 4; usage <= kLastPrintable; ++usage)
        for (unsigned mods : {0u, static_cast<unsigned>(kModShift)}) {
            KeyStroke k{};
            // An extended key has ascii 0 and c is above a space, so the two can never match.
            if (TranslateKey(usage, mods, &k) == KeyAction::kKey && k.ascii == c) return usage;
        }
    return 0;
}

}  // namespace tessra::platform
