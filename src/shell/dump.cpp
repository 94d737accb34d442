// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as text: the board as the grid holds it, then one
// "name value" line per variable.
#include "shell/dump.h"

#include <cstdio>
#include <string>

#include "model/grid.h"
#include "model/settings.h"
#include "solutions/solfile.h"
#include "solver/search.h"

namespace tessra {

namespace {

void Line(std::string& out, const char* name, long value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %ld\n", name, value);
    out += text;
}

}  // namespace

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
    // A refused selection can bring back a Man that was never set.
    if (Man > ' ' && Man < 127) {
        out += "Man ";
        out += Man;
        out += '\n';
    } else {
        Line(out, "Man", Man);
    }
    Line(out, "Rot", Rot);
    Line(out, "Rf", Rf);
    Line(out, "Cf", Cf);
    Line(out, "zF", zF);
    Line(out, "inAuto", inAuto);
    Line(out, "showF", showF);
    Line(out, "showSize", showSize);
    Line(out, "continu", continu);
    Line(out, "music", music);
    Line(out, "hatch", hatch);
    Line(out, "glow", glow);
    Line(out, "bdColor", bdColor);
    char counters[96];
    std::snprintf(counters, sizeof counters, "got %ld %ld %ld %ld\n", static_cast<long>(got[0]),
                  static_cast<long>(got[1]), static_cast<long>(got[2]), static_cast<long>(got[3]));
    out += counters;
    Line(out, "rm", rm);
    Line(out, "cm", cm);
    Line(out, "progCt", progCt);
    Line(out, "solNum", solNum);
    return out;
}

}  // namespace tessra
