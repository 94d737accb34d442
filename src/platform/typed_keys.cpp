// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/typed_keys.h"

namespace tessra::platform {

namespace {

// The Latin-1 characters of code page 437 that a keyboard may type.
struct PcChar {
    char32_t ch;
    unsigned char code;
};
constexpr PcChar kPcChars[] = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85}, {0xE5, 0x86},
    {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B}, {0xEE, 0x8C}, {0xEC, 0x8D},
    {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91}, {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94},
    {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97}, {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xA2, 0x9B},
    {0xA3, 0x9C}, {0xA5, 0x9D}, {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4},
    {0xD1, 0xA5}, {0xAA, 0xA6}, {0xBA, 0xA7}, {0xBF, 0xA8}, {0xAC, 0xAA}, {0xBD, 0xAB}, {0xBC, 0xAC},
    {0xA1, 0xAD}, {0xAB, 0xAE}, {0xBB, 0xAF}, {0xDF, 0xE1}, {0xB5, 0xE6}, {0xB1, 0xF1}, {0xF7, 0xF6},
    {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB2, 0xFD}, {0xA0, 0xFF},
};

constexpr int kUsageDigit1 = 30, kUsageEqual = 46;

// The pieces' row (1 to 0 and the two keys after it) and Enter, Esc,
// Backspace, Tab and Space between them: the same on every layout.
bool KeepsItsPlace(int usage) { return usage >= kUsageDigit1 && usage <= kUsageEqual; }

// The scan code still comes from the key's place, looked up without modifiers; a place that types
// nothing by itself gives scan code 0.
KeyAction Typed(int code, int usage, KeyStroke* key) {
    KeyStroke plain{};
    const bool placed = TranslateKey(usage, 0, &plain) == KeyAction::kKey && plain.ascii != 0;
    *key = {static_cast<unsigned char>(code), placed ? plain.scan : static_cast<unsigned char>(0)};
    return KeyAction::kKey;
}

}  // namespace

bool NeverTypes(int usage) { return (usage >= 40 && usage <= 43) || (usage >= 58 && usage <= 83); }

int PcCode(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    for (const PcChar& c : kPcChars)
        if (c.ch == ch) return c.code;
    return 0;
}

char32_t CharOfPc(unsigned char code) {
    if (code >= 0x20 && code < 0x7F) return code;
    switch (code) {
        case 0x01: return 0x263A;  // the faces
        case 0x02: return 0x263B;
        case 0x18: return 0x2191;  // the arrows
        case 0x19: return 0x2193;
        case 0x1A: return 0x2192;
        case 0x1B: return 0x2190;
        default: break;
    }
    for (const PcChar& c : kPcChars)
        if (c.code == code) return c.ch;
    return 0xFFFD;
}

const char* NextCharacter(const char* s, char32_t* ch) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    if (*p == 0) {
        *ch = 0;
        return s;
    }
    const int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
    if (*p >= 0x80 && extra == 0) {  // a continuation byte where a character should start
        *ch = 0xFFFD;
        return s + 1;
    }
    // The mask keeps the lead byte's payload: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = extra == 0 ? *p : *p & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // The closing zero fails this test too, so a sequence cut short never reads past the end.
        if ((p[k] & 0xC0) != 0x80) {
            *ch = 0xFFFD;
            return s + k;
        }
        c = (c << 6) | (p[k] & 0x3F);
    }
    *ch = c;
    return s + 1 + extra;
}

KeyAction TranslateTypedKey(int usage, unsigned mods, char32_t ch, bool altGr, KeyStroke* key) {
    const int code = PcCode(ch);
    if (altGr && ch != 0) {
        // An AltGr sign the PC cannot show is no key's own letter either.
        if (code == 0) return KeyAction::kNone;
        return Typed(code, usage, key);
    }
    if (code == 0 || KeepsItsPlace(usage)) return TranslateKey(usage, mods, key);
    // Alt with a key is the key the layout prints: Alt+A starts the search
    // wherever the A is. Ctrl keeps the place (Ctrl+keypad removes by place).
    if (mods & kModAlt) {
        const int printed = UsageOfAscii(code);
        return TranslateKey(printed ? printed : usage, mods, key);
    }
    if (mods & kModCtrl) return TranslateKey(usage, mods, key);
    return Typed(code, usage, key);
}

KeyAction TranslateWindowKey(int scancode, int keycode, unsigned mods, bool rightAlt, char32_t text,
                             KeyStroke* key) {
    const bool ownLetter = static_cast<char32_t>(keycode) == text ||
                           (keycode >= 'a' && keycode <= 'z' && static_cast<char32_t>(keycode - 32) == text);
    const bool altGr = rightAlt && text != 0 && !ownLetter;
    // With Alt a key often types no text; its keycode is what the layout prints on it.
    const bool printable = keycode > ' ' && keycode < 0x7F;
    if ((mods & kModAlt) && !altGr && printable) text = static_cast<char32_t>(keycode);
    return TranslateTypedKey(scancode, mods, text, altGr, key);
}

}  // namespace tessra::platform
