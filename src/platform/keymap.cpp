// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keymap.h"

#include "platform/keys.h"

namespace tessra::platform {

namespace {

KeyAction Ext(unsigned char scan, KeyStroke* key) {
    *key = {0, scan};
    return KeyAction::kKey;
}

KeyAction Ascii(unsigned char c, KeyStroke* key, unsigned char scan = 0) {
    *key = {c, scan};
    return KeyAction::kKey;
}

constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Main-block keys after the digits: usage, plain, shifted, Alt scan (0: none).
struct Punct {
    int usage;
    char plain, shifted;
    unsigned char altScan;
};
constexpr Punct kPunct[] = {
    {45, '-', '_', 0x82}, {46, '=', '+', 0x83}, {47, '[', '{', 0x1A}, {48, ']', '}', 0x1B},
    {49, '\\', '|', 0x2B}, {50, '\\', '|', 0x2B}, {51, ';', ':', 0x27}, {52, '\'', '"', 0x28},
    {53, '`', '~', 0x29}, {54, ',', '<', 0x33}, {55, '.', '>', 0x34}, {56, '/', '?', 0x35},
    {100, '\\', '|', 0x2B},
};

// Navigation keys: usage, plain scan, Ctrl scan.
struct Nav {
    int usage;
    unsigned char plain, ctrl;
};
constexpr Nav kNav[] = {
    {73, 0x52, 0x92}, {74, 0x47, 0x77}, {75, 0x49, 0x84}, {76, 0x53, 0x93},
    {77, 0x4F, 0x75}, {78, 0x51, 0x76}, {79, 0x4D, 0x74}, {80, 0x4B, 0x73},
    {81, 0x50, 0x91}, {82, 0x48, 0x8D},
};

}  // namespace

KeyAction TranslateKey(int usage, unsigned mods, KeyStroke* key) {
    bool shift = mods & kModShift, ctrl = mods & kModCtrl, alt = mods & kModAlt;
    if (usage >= 4 && usage <= 29) {  // letters
        int i = usage - 4;
        if (ctrl && i == 'c' - 'a') return KeyAction::kBreak;
        if (alt) return Ext(kLetterScan[i], key);
        if (ctrl) return Ascii(static_cast<unsigned char>(i + 1), key, kLetterScan[i]);
        bool upper = shift != static_cast<bool>(mods & kModCaps);
        return Ascii(static_cast<unsigned char>((upper ? 'A' : 'a') + i), key, kLetterScan[i]);
    }
    if (usage >= 30 && usage <= 39) {  // 1..9, 0
        int i = usage - 30;
        if (alt) return Ext(static_cast<unsigned char>(0x78 + i), key);
        if (ctrl) return KeyAction::kNone;
        static const char kPlain[] = "1234567890", kShifted[] = "!@#$%^&*()";
        return Ascii(static_cast<unsigned char>(shift ? kShifted[i] : kPlain[i]), key);
    }
    for (const Punct& p : kPunct)
        if (p.usage == usage) {
            if (alt) return Ext(p.altScan, key);
            if (ctrl) {
                if (p.plain == '[') return Ascii(27, key);
                if (p.plain == ']') return Ascii(29, key);
                if (p.plain == '\\') return Ascii(28, key);
                return KeyAction::kNone;
            }
            return Ascii(static_cast<unsigned char>(shift ? p.shifted : p.plain), key);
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
            unsigned char base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
            return Ext(static_cast<unsigned char>(base + i), key);
        }
        unsigned char base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        return Ext(static_cast<unsigned char>(base + (i - 10)), key);
    }
    for (const Nav& n : kNav)
        if (n.usage == usage) return Ext(ctrl ? n.ctrl : n.plain, key);
    // The keypad gives the main keys' codes; with Ctrl, the PC's Ctrl+pad codes.
    if (usage >= 89 && usage <= 98) {
        int i = usage - 89;
        if (ctrl) return Ext(static_cast<unsigned char>(kCtrlPadKeys[i]), key);  // keypad 1..9, 0
        return Ascii(static_cast<unsigned char>(i == 9 ? '0' : '1' + i), key);
    }
    switch (usage) {
        case 84:
            return ctrl ? Ext(0x95, key) : Ascii('/', key);
        case 85:
            return ctrl ? Ext(0x96, key) : Ascii('*', key);
        case 86:
            return ctrl ? Ext(0x8E, key) : Ascii('-', key);
        case 87:
            return ctrl ? Ext(0x90, key) : Ascii('+', key);
        case 99:
            return ctrl ? Ext(0x93, key) : Ascii('.', key);
        case 103:  // keypad =
            return Ascii('=', key);
        default:
            return KeyAction::kNone;
    }
}

int UsageOfAscii(int c) {
    if (c <= ' ' || c >= 0x7F) return 0;
    constexpr int kLastPrintable = 56;  // the letters, the digit row and the signs up to "/"
    for (int usage = 4; usage <= kLastPrintable; ++usage)
        for (unsigned mods : {0u, static_cast<unsigned>(kModShift)}) {
            KeyStroke k{};
            if (TranslateKey(usage, mods, &k) == KeyAction::kKey && k.ascii == c) return usage;
        }
    return 0;
}

}  // namespace tessra::platform
