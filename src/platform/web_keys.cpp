// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_keys.h"

#include <cstring>

#include "platform/keymap.h"

namespace tessra::platform {

// Turns a browser key name into a usage ID: letters, digits, keypad digits and F1 to F12 are
// computed from their last characters, and other names go to the key map's lookup.
int UsageOfCode(const char* code) {
    if (!code) return 0;
    const std::size_t n = std::strlen(code);
    // The usage IDs follow the alphabet: "KeyC" gives 4 + 2 = 6.
    if (n == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') return 4 + (code[3] - 'A');
    // Zero comes after nine here: "Digit1" gives 30, "Digit9" 38, "Digit0" 39.
    if (n == 6 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? 39 : 30 + (code[5] - '1');
    if (n == 7 && std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9')
        return code[6] == '0' ? 98 : 89 + (code[6] - '1');
    if ((n == 2 || n == 3) && code[0] == 'F') {
        int f = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (code[i] < '0' || code[i] > '9') return 0;
            f = f * 10 + (code[i] - '0');
        }
        if (f >= 1 && f <= 12) return 58 + (f - 1);
        return 0;
    }
    return UsageOfKeyName(code);  // the rest, from the key map's own rows
}

}  // namespace tessra::platform
