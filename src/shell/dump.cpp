// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as text: the board as the grid holds it, then one
// "name value" line per variable the state tables mark for it.
#include "shell/dump.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "model/grid.h"
#include "model/settings.h"
#include "solutions/solfile.h"
#include "solver/search.h"

namespace tessra {

namespace {

void Field(std::string& out, const char* name, long value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %ld\n", name, value);
    out += text;
}

void Field(std::string& out, const char* name, int value) { Field(out, name, static_cast<long>(value)); }

// A refused selection can bring back a Man that was never set.
void Field(std::string& out, const char* name, char value) {
    if (value > ' ' && value < 127) {
        out += name;
        out += ' ';
        out += value;
        out += '\n';
    } else {
        Field(out, name, static_cast<long>(value));
    }
}

// All of an array on one line.
template <class T, std::size_t N>
void Field(std::string& out, const char* name, const T (&values)[N]) {
    out += name;
    for (const T& v : values) out += ' ' + std::to_string(static_cast<long>(v));
    out += '\n';
}

}  // namespace

// The variables the state tables mark with D, table by table.
#define TESSRA_DUMP_SKIP(type, name, start)
#define TESSRA_DUMP(type, name, start) Field(out, #name, name);
#define TESSRA_DUMP_SKIP_SETTING(name, start)
#define TESSRA_DUMP_SETTING(name, start) Field(out, #name, static_cast<long>(name));

std::string DumpState() {
    std::string out;
    for (int row = 0; row < rm; ++row) {
        out.append(find[row], static_cast<std::size_t>(cm));
        out += '\n';
    }

    out += "progA";
    for (int k = 0; k + 3 <= progCt && k + 3 <= 36; k += 3) {
        char man = 0;
        int rot = 0, rf = 0, cf = 0;
        DecodeEntry(progA + k, &man, &rot, &rf, &cf);
        char text[32];
        std::snprintf(text, sizeof text, " %c:%d:%d:%d", man, rot, rf, cf);
        out += text;
    }
    out += '\n';

    out += "nxManA ";
    out.append(nxManA, 12);
    out += '\n';
    TESSRA_GRID_PIECE_STATE(TESSRA_DUMP_SKIP, TESSRA_DUMP)
    TESSRA_SETTINGS(TESSRA_DUMP_SKIP_SETTING, TESSRA_DUMP_SETTING)
    TESSRA_SEARCH_ARRAYS(TESSRA_DUMP_SKIP, TESSRA_DUMP)
    TESSRA_GRID_BOARD_STATE(TESSRA_DUMP_SKIP, TESSRA_DUMP)
    TESSRA_SOLFILE_STATE(TESSRA_DUMP_SKIP, TESSRA_DUMP)
    return out;
}

}  // namespace tessra
