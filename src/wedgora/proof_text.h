// SPDX-License-Identifier: GPL-3.0-or-later
// The proof file's text line by line, for the solver's reader and the
// checker's alike; each reads the moves in it for itself.
#pragma once

#include <cstdio>
#include <cstring>

namespace tessra::wproof {

// Calls take(word, rest) for every line that is neither empty nor a comment
// until it returns false. False, with a message in err, when the file cannot
// be opened, a line is refused, or no board line came (`haveBoard`, which
// take sets).
template <typename Take>
bool ReadProofLines(const char* path, char* err, int errSize, const bool& haveBoard, Take take) {
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::snprintf(err, errSize, "%s: cannot open", path);
        return false;
    }
    char line[512];
    int lineNo = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, f)) {
        ++lineNo;
        line[std::strcspn(line, "\r\n")] = 0;
        char word[16];
        int used = 0;
        if (line[0] == '#' || std::sscanf(line, "%15s%n", word, &used) != 1) continue;
        ok = take(word, line + used);
    }
    std::fclose(f);
    if (!ok) std::snprintf(err, errSize, "%s:%d: cannot read this line", path, lineNo);
    else if (!haveBoard) std::snprintf(err, errSize, "%s: no board line", path), ok = false;
    return ok;
}

}  // namespace tessra::wproof
