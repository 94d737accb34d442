// SPDX-License-Identifier: GPL-3.0-or-later
// B and the seven boards, through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using testing::RunScript;
using testing::ScriptResult;

// Plays key scripts through the program and reads its state back by name: a <dump:x> in the script
// is what Value, Board and ScreenLine later return for "x". The tests cover keeping the current
// board, switching to each of the seven, and the boards with holes, which lead into a second
// dialogue. One script holds several changes in a row, so each B starts from the state the keys
// before it left. The prompts are read at 403 and the board's label at 415.
const char* kPrompt = "Change Board  3=3x20 4=4x15 5=5x12 6=6x10 7=5x13 8=8x8 9=8X15  ESC keeps same";
const char* kDesigner = "Move holes with arrows then \"K\"eep for next hole. Press ESC when done";

TEST(BoardChange, SameBoardKeepsThePieces) {
    // Four ways to end up with the same board: Esc, the current board's own key, an arrow and an
    // unknown letter. The piece placed by "1" must survive all of them.
    const ScriptResult run = RunScript(
        "1 <dump:one> B <dump:prompt> <Esc> <dump:esc> B 6 <dump:same> B <Up> <dump:arrow> B x <dump:x>");
    // Checked first, because the dumps mean nothing if the program failed.
    ASSERT_EQ(run.status, 0) << run.output;
    const auto board = run.Board("one");
    ASSERT_EQ(run.Value("one", "progCt"), "3");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("prompt", 403), kPrompt, 0));
    for (const char* dump : {"esc", "same", "arrow", "x"}) {
        SCOPED_TRACE(dump);
        EXPECT_EQ(run.Board(dump), board);
        EXPECT_EQ(run.Value(dump, "progCt"), "3");
        EXPECT_EQ(run.Value(dump, "rm"), "6");
        EXPECT_EQ(run.ScreenLine(dump, 403), "") << "the prompt is cleared";
    }
    EXPECT_EQ(run.Value("arrow", "hatch"), "1") << "the arrow's second code was read too";
}

TEST(BoardChange, EveryBoardWithItsSizeAndLabel) {
    struct Want {
        char key;
        const char* label;
        const char* rm;
        const char* cm;
        const char* size;
    };
    const Want boards[] = {{'3', "3X20", "3", "20", "28"}, {'4', "4X15", "4", "15", "37"},
                           {'5', "5X12", "5", "12", "47"}, {'6', "6X10", "6", "10", "57"},
                           {'7', "5X13", "5", "13", "43"}, {'8', "8X8", "8", "8", "43"},
                           {'9', "8X15", "8", "15", "37"}};
    // Puts a piece down, so the first change has something to clear.
    std::string script = "1 ";
    for (const Want& b : boards) {
        // The boards from '7' on have holes and open the designer, so they need an Esc before the
        // dump: "B 7 <Esc> <dump:b7>" but "B 6 <dump:b6>".
        script += std::string("B ") + b.key + (b.key >= '7' ? " <Esc>" : "") + " <dump:b" + b.key + ">\n";
    }
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const Want& b : boards) {
        const std::string dump = std::string("b") + b.key;
        SCOPED_TRACE(dump);
        EXPECT_EQ(run.Value(dump, "rm"), b.rm);
        EXPECT_EQ(run.Value(dump, "cm"), b.cm);
        EXPECT_EQ(run.Value(dump, "showSize"), b.size);
        EXPECT_EQ(run.Value(dump, "progCt"), "0") << "a new board starts empty";
        EXPECT_EQ(run.Value(dump, "bdColor"), "96");
        EXPECT_NE(run.ScreenLine(dump, 415).find(b.label), std::string::npos) << run.ScreenLine(dump, 415);
        EXPECT_EQ(run.ScreenLine(dump, 403), "");
        // Holes and pieces aren't shown as '.', so every empty board counts 60, even 8X15 with its
        // 120 squares.
        int free = 0;
        for (const std::string& row : run.Board(dump)) free += static_cast<int>(std::count(row.begin(), row.end(), '.'));
        EXPECT_EQ(free, 60);
    }
}

TEST(BoardChange, BoardsWithHolesOpenTheDesignerEveryTime) {
    // The second Esc answers the board prompt and opens the designer again; the last one closes
    // it.
    const ScriptResult run = RunScript("B 8 <dump:d> <Esc> <dump:done> 1 <dump:piece> B <Esc> <dump:again> <Esc>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("d", 403), kDesigner, 0));
    // The colour tells the two states apart: 107 while the designer is open, 96 once it is closed.
    EXPECT_EQ(run.Value("d", "bdColor"), "107");
    EXPECT_EQ(run.Value("done", "bdColor"), "96");
    EXPECT_EQ(run.ScreenLine("done", 403), "");
    EXPECT_EQ(run.Value("piece", "progCt"), "3");
    // ESC keeps the board, but a board with holes is set up again.
    EXPECT_TRUE(ReplyIs(run.ScreenLine("again", 403), kDesigner, 0));
    EXPECT_EQ(run.Value("again", "progCt"), "0");
    EXPECT_EQ(run.Value("again", "rm"), "8");
}

}  // namespace
}  // namespace tessra
