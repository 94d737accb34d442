// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the player's keyboard layout prints them. A key that types a
// character gives that character's PC code wherever the key sits, as the
// keyboard driver of a German or French PC did; keys without a character of
// their own keep their place (keymap.h):
//   - F-keys, arrows, Home and the rest, Enter, Esc, Tab, Backspace, Space;
//   - any key with Ctrl (AltGr is no Ctrl or Alt: it types characters);
//   - a dead key, and a character the PC has no code for;
//   - the digit row with the two keys right of 0, plain and with Shift: it
//     is the pieces' row, 1 to = to select and Shift with them to remove, on
//     every layout (on a French keyboard the digits need Shift, and the
//     help's "SHIFT+ 1" must still remove piece 1; the keys printed ")" and
//     "=" there are pieces 11 and 12).
// Alt with a key is Alt with what the layout prints on it, so the prompts'
// ALT+A is the printed A on every layout.
#pragma once

#include "platform/keymap.h"

namespace tessra::platform {

// `ch`: the character the layout gives for the press (a Unicode code point),
// 0 when it gives none. `altGr`: `ch` came with AltGr, so Ctrl and Alt in
// `mods` are AltGr's own and not the player's.
KeyAction TranslateTypedKey(int usage, unsigned mods, char32_t ch, bool altGr, KeyStroke* key);

// A press in the desktop window: its scancode (the place), its keycode under
// the layout (the character of the key unshifted, for a character key), the
// modifiers, whether right Alt was down, and the character its text input
// brought (0 when none came). Right Alt that types something other than the
// key's own letter is AltGr; on a US keyboard it is plain Alt.
KeyAction TranslateWindowKey(int scancode, int keycode, unsigned mods, bool rightAlt, char32_t text,
                             KeyStroke* key);

// Enter, Esc, Backspace, Tab, the F-keys and the keys from Print Screen to
// the arrows: keys that never type a character.
bool NeverTypes(int usage);

// The PC's code (code page 437) of a character, 0 when it has none.
int PcCode(char32_t ch);
// And back: the character a PC code shows (the letters above, the arrows,
// the faces); 0xFFFD for one a page has no use for.
char32_t CharOfPc(unsigned char code);

// The first character of UTF-8 text and where the next one starts; a broken
// sequence is one character 0xFFFD. At the end, 0 and `s` itself.
const char* NextCharacter(const char* s, char32_t* ch);

}  // namespace tessra::platform
