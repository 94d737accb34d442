// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web_keys.h"

#include <cstring>

namespace tessra::platform {

namespace {

struct Named {
    const char* code;
    int usage;
};

// Letters and digits follow from their names; these are the rest.
constexpr Named kCodes[] = {
    {"Enter", 40},         {"Escape", 41},        {"Backspace", 42},     {"Tab", 43},
    {"Space", 44},         {"Minus", 45},         {"Equal", 46},         {"BracketLeft", 47},
    {"BracketRight", 48},  {"Backslash", 49},     {"Semicolon", 51},     {"Quote", 52},
    {"Backquote", 53},     {"Comma", 54},         {"Period", 55},        {"Slash", 56},
    {"Pause", 72},         {"Insert", 73},        {"Home", 74},          {"PageUp", 75},
    {"Delete", 76},        {"End", 77},           {"PageDown", 78},      {"ArrowRight", 79},
    {"ArrowLeft", 80},     {"ArrowDown", 81},     {"ArrowUp", 82},       {"NumpadDivide", 84},
    {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87},   {"NumpadEnter", 88},
    {"NumpadDecimal", 99}, {"IntlBackslash", 100}, {"NumpadEqual", 103},
    // Ctrl+Break arrives as "Pause" on most keyboards, as "Cancel" on some.
    {"Cancel", 72},
};

}  // namespace

int UsageOfCode(const char* code) {
    if (!code) return 0;
    const std::size_t n = std::strlen(code);
    if (n == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') return 4 + (code[3] - 'A');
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
    for (const Named& k : kCodes)
        if (std::strcmp(code, k.code) == 0) return k.usage;
    return 0;
}

}  // namespace tessra::platform
