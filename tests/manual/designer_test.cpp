// SPDX-License-Identifier: GPL-3.0-or-later
// The board designer through the real program: B and a board with holes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunScript;
using testing::ScriptResult;

// Plays scripts of keys through the program and checks the dumps taken at named points in them. A
// dump gives the board's rows, the message line and named values; in the rows a hole is ^, and b
// once it is the one being moved. The scripts open the designer with B and a board's number, step
// and move holes, and leave with Esc. Each script is a run of its own, so the holes start from the
// board's own layout.
const char* const kInstruction = "Move holes with arrows then \"K\"eep for next hole. Press ESC when done";

// A blank line is handled apart because substr would throw when given npos. Blanks at the end are
// kept.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The message line of a dump, without the blanks that centre it.
std::string Message(const ScriptResult& run, const std::string& dump) {
    return Trimmed(run.ScreenLine(dump, 403));
}

// A type-1 reply: the text, a blank and a nickname.
bool WithNickname(const std::string& line, const std::string& text) {
    // The nickname may be any text but must be there: for the 25 characters of "None of that
    // tricky stuff" the line needs at least 27. An exact comparison would tie the test to one
    // nickname.
    return line.size() > text.size() + 1 && line.compare(0, text.size() + 1, text + " ") == 0;
}

std::vector<std::string> Rows(std::initializer_list<const char*> rows) {
    return std::vector<std::string>(rows.begin(), rows.end());
}

TEST(Designer, KeepCyclesThroughTheHolesAndBack) {
    // K, k and Enter are mixed on purpose: the three step to the next hole alike.
    const ScriptResult run = RunScript(
        "B 8 <dump:start> K <dump:k1> k <dump:k2> <Enter> <dump:k3> K <dump:k4> <Esc> <dump:done>");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(run.Value("start", "bdColor"), "107");
    EXPECT_EQ(Message(run, "start"), kInstruction);
    // Keeps the middle two of the eight rows, where the holes are. With another number of rows it
    // returns them all, so the failure prints what was there.
    const auto board = [&](const char* dump) {
        const auto rows = run.Board(dump);
        return rows.size() == 8 ? std::vector<std::string>{rows[3], rows[4]} : rows;
    };
    // No hole is marked yet, though hole 0 is already the one an arrow would move.
    EXPECT_EQ(board("start"), Rows({"...^^...", "...^^..."}));
    // The steps run clockwise through the square: row 3 column 4, row 4 column 4, row 4 column 3,
    // then back to row 3 column 3.
    EXPECT_EQ(board("k1"), Rows({"...^b...", "...^^..."}));
    EXPECT_EQ(board("k2"), Rows({"...^^...", "...^b..."}));
    EXPECT_EQ(board("k3"), Rows({"...^^...", "...b^..."}));
    EXPECT_EQ(board("k4"), Rows({"...b^...", "...^^..."}));
    EXPECT_EQ(Message(run, "k4"), kInstruction);

    EXPECT_EQ(board("done"), Rows({"...^^...", "...^^..."}));
    EXPECT_EQ(run.Value("done", "bdColor"), "96");
    EXPECT_EQ(Message(run, "done"), "");
    EXPECT_EQ(run.Board("done")[0], "........");
}

TEST(Designer, CoincidingHolesAreRefused) {
    const ScriptResult run = RunScript(
        "B 8 <Right> <dump:on> K <dump:force> <Esc> <dump:luke> <Enter> <dump:force2> "
        "<Left> <dump:off> <Esc> <dump:done>");
    ASSERT_EQ(run.status, 0) << run.output;
    // Hole 0 passed onto hole 1.
    EXPECT_EQ(run.Board("on")[3], "....b...");
    // Moving onto another hole is allowed and brings no complaint; it is keeping or leaving there
    // that gets refused.
    EXPECT_EQ(Message(run, "on"), kInstruction);

    EXPECT_TRUE(WithNickname(Message(run, "force"), "That would create a disturbance in the Force"))
        << Message(run, "force");
    EXPECT_EQ(run.Board("force")[3], "....b...") << "the same hole stays current";

    // Compared whole, since this reply carries no nickname, unlike the one for K and Enter.
    EXPECT_EQ(Message(run, "luke"), "You are not one with the Force Luke!");
    EXPECT_EQ(run.Value("luke", "bdColor"), "107") << "still designing";
    EXPECT_TRUE(WithNickname(Message(run, "force2"), "That would create a disturbance in the Force"));

    // Hole 1 is back in column 4 once hole 0 steps off it, so covering a hole does not lose it.
    EXPECT_EQ(run.Board("off")[3], "...b^...");
    EXPECT_EQ(run.Board("done")[3], "...^^...");
    EXPECT_EQ(run.Value("done", "bdColor"), "96");
}

TEST(Designer, EdgesOfTheBoardStopTheHole) {
    const ScriptResult run = RunScript(
        "B 8 <Up> <Up> <Up> <dump:top> <Up> <dump:up> "
        "<Left> <Left> <Left> <Left> <dump:left> "
        "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <dump:down> "
        "<Right> <Right> <Right> <Right> <Right> <Right> <Right> <Right> <dump:right> "
        "<F1> x <dump:other> <Esc> <dump:done>");
    ASSERT_EQ(run.status, 0) << run.output;
    // Three steps take hole 0 from row 3 to row 0, and the fourth is refused with the hole left in
    // place.
    EXPECT_EQ(run.Board("top")[0], "...b....");
    EXPECT_EQ(run.Board("top")[3], "....^...");
    EXPECT_EQ(Message(run, "top"), kInstruction);

    EXPECT_EQ(run.Board("up")[0], "...b....");
    EXPECT_TRUE(WithNickname(Message(run, "up"), "None of that tricky stuff")) << Message(run, "up");
    // Column 3 to column 0 takes three steps; the fourth is the refused one, so the dump shows its
    // message.
    EXPECT_EQ(run.Board("left")[0], "b.......");
    EXPECT_TRUE(WithNickname(Message(run, "left"), "None of that tricky stuff"));
    // Seven steps lead from row 0 to row 7 and the eighth is refused; the same count holds for the
    // columns on the way right.
    EXPECT_EQ(run.Board("down")[7], "b.......");
    EXPECT_TRUE(WithNickname(Message(run, "down"), "None of that tricky stuff"));
    EXPECT_EQ(run.Board("right")[7], ".......b");
    EXPECT_TRUE(WithNickname(Message(run, "right"), "None of that tricky stuff"));
    // Other keys do nothing but bring the instruction back.
    EXPECT_EQ(run.Board("other"), run.Board("right"));
    EXPECT_EQ(Message(run, "other"), kInstruction);
    EXPECT_EQ(run.Board("done")[7], ".......^");
}

TEST(Designer, AfterTheLastHoleComesTheFirstOfTheBoard) {
    {
        const ScriptResult run = RunScript("B 7 K K K K <dump:last> K <dump:first> <Esc>");
        ASSERT_EQ(run.status, 0) << run.output;
        // Counting from hole 0, four steps reach hole 4 and the fifth wraps round to the first.
        EXPECT_EQ(run.Board("last")[3], "......b......");
        EXPECT_EQ(run.Board("first")[1], "......b......");
        EXPECT_EQ(run.Board("first")[3], "......^......");
    }
    {
        std::string script = "B 9 ";
        // After 59 steps hole 59 is current, the sixtieth; one more K has to wrap.
        for (int k = 0; k < 59; ++k) script += "K ";
        script += "<dump:last> K <dump:first> <Esc> <dump:done>";
        const ScriptResult run = RunScript(script);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Board("last")[6], "^.............b");
        EXPECT_EQ(run.Board("first")[6], "^.............^");
        // The first hole is the middle of row 4, not the first in reading order: row 4 has holes
        // to its left.
        EXPECT_EQ(run.Board("first")[4], "^^^....b....^^^");
        EXPECT_EQ(run.Board("done")[4], "^^^....^....^^^");
    }
}

// The design lasts for the rest of the run: resets, other boards and the
// designer opened again all start from it.
TEST(Designer, DesignedHolesAreKept) {
    const ScriptResult run = RunScript(
        "B 8 <Up> <Up> <Up> <Left> <Left> <Left> <Esc> <dump:designed> "
        "1 <dump:piece> N <dump:reset> 1 X <dump:removed> "
        "B 6 <dump:other> B 8 <dump:again> <Esc> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    // Hole 0 has gone from row 3, column 3 to the top left corner; the other three are where they
    // began.
    const std::vector<std::string> designed = {"^.......", "........", "........", "....^...",
                                               "...^^...", "........", "........", "........"};
    EXPECT_EQ(run.Board("designed"), designed);
    // Shows that the key 1 had an effect, so that N has something to reset.
    EXPECT_EQ(run.Value("piece", "progCt"), "3");
    EXPECT_EQ(run.Board("reset"), designed);
    EXPECT_EQ(run.Value("reset", "progCt"), "0");
    EXPECT_EQ(run.Board("removed"), designed);
    EXPECT_EQ(run.Value("removed", "Man"), ".");
    // Proves that another board was really set up before board 8 is opened again.
    EXPECT_EQ(run.Value("other", "rm"), "6");
    EXPECT_EQ(run.Board("again"), designed) << "the designer opens on the last design";
    EXPECT_EQ(run.Value("again", "bdColor"), "107");
    // Leaving without moving a hole must not bring back the original layout.
    EXPECT_EQ(run.Board("after"), designed);
}

}  // namespace
}  // namespace tessra
