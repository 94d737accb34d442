// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/settings.h"
#include "shell/shell_support.h"
#include "solver/search.h"

namespace tessra {
namespace {

using shelltest::ShellTest;
using shelltest::UseBoard;

// Sets the game's globals by hand and compares the text of DumpState with literal lines: the
// board's rows first, then one line per variable in a fixed order. The fixture and UseBoard
// provide the starting state, and Lines splits the text without adding an empty line for the final
// newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

using DumpTest = ShellTest;

TEST_F(DumpTest, BoardRowsThenOneLinePerVariable) {
    UseBoard('9');  // 8X15: the widest stride of the position byte
    // Set before Progress, which records them with the letter as "x:4:7:14", here the board's last
    // square.
    Rot = 4;
    Rf = 7;
    Cf = 14;
    Progress('x');
    Rot = 2;
    Rf = 0;
    Cf = 3;
    Progress('b');
    find[0][0] = 'x';
    Man = 'b';
    // A 16-bit counter would show 4464.
    got[0] = 70000;  // counters are 32-bit
    got[3] = 2;

    const auto lines = Lines(DumpState());
    // Guards the indexing below and the jump past the eight rows.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "x^^^^^^.^^^^^^^");
    for (int r = 0; r < 8; ++r) EXPECT_EQ(lines[r].size(), 15u) << "row " << r;
    const std::vector<std::string> rest(lines.begin() + 8, lines.end());
    // Compared as a whole, so a variable added, dropped or moved in the dump changes this list.
    const std::vector<std::string> want = {
        "progA x:4:7:14 b:2:0:3",
        "nxManA aaaaababbbbb",
        "Man b",
        "Rot 2",
        "Rf 0",
        "Cf 3",
        "zF 0",
        "inAuto 0",
        "showF 0",
        "showSize 37",
        "continu -1",
        "music 1",
        "hatch 1",
        "glow 1",
        "bdColor 96",
        "got 70000 0 0 2",
        "rm 8",
        "cm 15",
        "progCt 6",
        "solNum 0",
    };
    EXPECT_EQ(rest, want);
}

TEST_F(DumpTest, EmptyStackGivesABareName) {
    const auto lines = Lines(DumpState());
    ASSERT_GE(lines.size(), 7u);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(lines[r], "..........");
    EXPECT_EQ(lines[6], "progA");
}

}  // namespace
}  // namespace tessra
