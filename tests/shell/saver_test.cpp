// SPDX-License-Identifier: GPL-3.0-or-later
// The screen saver through the real program: the show, the key that ends
// it, and the paused search it leaves behind.
#include "shell/saver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/grid.h"
#include "model/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"
#include "solutions/solfile.h"
#include "solver/search.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using shelltest::ShellTest;
using testing::RunScript;
using testing::ScriptResult;

// Times of the result line's two tones (1200 Hz 25 ms, 500 Hz 12 ms, then
// silence); any other use of 1200 Hz fails the test.
std::vector<double> ResultTones(const ScriptResult& run) {
    std::vector<double> at;
    const auto& t = run.tones;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].hz != 1200) continue;
        EXPECT_LT(i + 2, t.size());
        if (i + 2 >= t.size()) break;
        EXPECT_EQ(t[i + 1].hz, 500u);
        EXPECT_NEAR(t[i + 1].ms - t[i].ms, 25, 0.01);
        EXPECT_EQ(t[i + 2].hz, 0u);
        EXPECT_NEAR(t[i + 2].ms - t[i + 1].ms, 12, 0.01);
        at.push_back(t[i].ms);
    }
    return at;
}

std::string Message(const ScriptResult& run, const std::string& dump) {
    const std::string line = run.ScreenLine(dump, 403);
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// Cells of `letter` on a board, as (row, column).
std::set<std::pair<int, int>> CellsOf(const std::vector<std::string>& board, char letter) {
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < static_cast<int>(board.size()); ++r)
        for (int c = 0; c < static_cast<int>(board[r].size()); ++c)
            if (board[r][c] == letter) cells.insert({r, c});
    return cells;
}

// The saver's first solutions on the empty 6X10 board, worked out by a search
// of our own: continuous mode with a store that only takes notes, so the stack
// keeps its order as under the saver. The store clears the counters after each
// note; the saver's run on, so they are summed.
struct Seen {
    std::string line, board, stack;
};
std::vector<Seen> seen;
long nearMisses11 = 0, nearMisses10 = 0;
constexpr std::size_t kWanted = 4;

int TakeNote() {
    nearMisses11 += got[2];
    nearMisses10 += got[1];
    char line[96];
    std::snprintf(line, sizeof line, "Found %zu Solutions! Near Misses 11=%ld 10=%ld", seen.size() + 1,
                  nearMisses11, nearMisses10);
    Seen s{line, "", ""};
    for (int r = 0; r < rm; ++r) s.board.append(find[r], static_cast<std::size_t>(cm)) += '\n';
    for (int k = 0; k < progCt; k += 3) {
        char man = 0;
        int rot = 0, rf = 0, cf = 0;
        DecodeEntry(progA + k, &man, &rot, &rf, &cf);
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s%c:%d:%d:%d", k == 0 ? "" : " ", man, rot, rf, cf);
        s.stack += entry;
    }
    seen.push_back(s);
    return 0;
}

int EnoughSeen() { return seen.size() >= kWanted ? 1 : 0; }

std::vector<Seen> OurOwnSearch() {
    shelltest::StartFresh();
    seen.clear();
    nearMisses11 = nearMisses10 = 0;
    solutionStore = &TakeNote;
    searchPoll = &EnoughSeen;
    continu = 1;
    inAuto = 1;
    Auto();
    solutionStore = &SolWrite;
    searchPoll = &kbhit;
    continu = -1;
    return seen;
}

std::string BoardText(const ScriptResult& run, const std::string& dump) {
    std::string text;
    for (const std::string& row : run.Board(dump)) text += row + '\n';
    return text;
}

TEST(ScreenSaver, ResultLinesCountAsTheSearchKeepsItsCounters) {
    const std::vector<Seen> expected = OurOwnSearch();
    ASSERT_EQ(expected.size(), kWanted);
    ASSERT_EQ(expected[0].line, "Found 1 Solutions! Near Misses 11=0 10=6");

    // After the fourth line the key waits at the saver's own look at the
    // keyboard: the show ends there.
    const ScriptResult run = RunScript(
        "<F6> <dump-at-pause:r1> <dump-at-pause:r2> <dump-at-pause:r3> <shot-at-pause:r4> "
        "<poll:1> <Space> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    for (std::size_t i = 0; i + 1 < kWanted; ++i) {
        std::string dump = std::to_string(i + 1);
        dump.insert(dump.begin(), 'r');  // (no "r" + ...: GCC 12 warns falsely about it)
        SCOPED_TRACE(dump);
        EXPECT_EQ(run.ScreenLine(dump, 415), expected[i].line);
        EXPECT_EQ(run.ScreenLine(dump, 403), "") << "the line stands alone in its band";
        EXPECT_EQ(BoardText(run, dump), expected[i].board);
        EXPECT_EQ(run.Value(dump, "progA"), expected[i].stack) << "not brought into standard order";
        EXPECT_EQ(run.Value(dump, "inAuto"), "1");
    }

    // The fourth, centred in colour 13.
    const std::vector<std::uint8_t> shot = run.Shot("r4");
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(kScreenW * kScreenH));
    int left = kScreenW;
    std::set<int> colours;
    for (int y = 403; y <= 424; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (const int c = shot[y * kScreenW + x]; c != 0) {
                left = std::min(left, x);
                colours.insert(c);
                EXPECT_GE(y, 415);
                EXPECT_LE(y, 422);
            }
    const std::string& fourth = expected[3].line;
    const unsigned char* f = platform::Glyph8x8('F');
    int firstColumn = 8;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (f[r] & (0x80 >> c)) firstColumn = std::min(firstColumn, c);
    EXPECT_EQ(left, (640 - 8 * static_cast<int>(fourth.size())) / 2 + firstColumn);
    EXPECT_EQ(colours, std::set<int>{13});

    const std::vector<double> at = ResultTones(run);
    ASSERT_EQ(at.size(), kWanted);
    EXPECT_FALSE(run.HasFile("6X10.SOL"));
    EXPECT_EQ(run.Value("after", "got"), "0 0 0 0");
    EXPECT_EQ(BoardText(run, "after"), expected[3].board) << "the last solution stays on the board";
    EXPECT_EQ(run.Value("after", "Man"), expected[3].stack.substr(expected[3].stack.rfind(' ') + 1, 1));
}

TEST(ScreenSaver, APausedSearchsCountersRunOnIntoTheShow) {
    const ScriptResult run = RunScript(
        "<Alt+A> <poll:40> <Space> <dump:paused> <F6> <dump-at-pause:r1> <poll:1> <Space>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("paused", "got"), "2 2 0 0");
    // The same first solution with the counters of a run never stopped.
    EXPECT_EQ(run.ScreenLine("r1", 415), "Found 1 Solutions! Near Misses 11=0 10=6");
}

TEST(ScreenSaver, AKeyDuringTheSearchEndsItAfterOneResultLineAndIsThenRun) {
    // C, V and W first: the saver must bring back the colour and set its own
    // shimmer and speed. The key comes long before the first solution.
    const ScriptResult run =
        RunScript("C V W <F6> <poll:5> <shot:during> Q <dump:asked> <shot:asked> <Esc> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<std::uint8_t> during = run.Shot("during");
    ASSERT_EQ(during.size(), static_cast<std::size_t>(kScreenW * kScreenH));
    int lit = 0;
    for (int y = 390; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) lit += during[y * kScreenW + x] != 0;
    EXPECT_EQ(lit, 0) << "nothing but the board while the show runs";

    EXPECT_EQ(ResultTones(run).size(), 1u);
    EXPECT_EQ(Message(run, "asked"),
              "Press \"Q\"uit again if you're serious about some total major Tessra quitage.");
    EXPECT_EQ(run.Value("asked", "inAuto"), "1");
    EXPECT_EQ(run.Value("asked", "showF"), "0");
    EXPECT_EQ(run.Value("asked", "glow"), "1");
    EXPECT_EQ(run.Value("asked", "bdColor"), "97");
    EXPECT_EQ(run.Value("asked", "got"), "0 0 0 0");
    EXPECT_EQ(run.ScreenLine("asked", 415).rfind("Running at Full Speed", 0), 0u)
        << run.ScreenLine("asked", 415);
    EXPECT_EQ(run.ScreenLine("asked", 390), "TESSRA");
    EXPECT_NE(run.Value("asked", "progCt"), "0") << "the search's position stays on the board";

    // Esc is no Q: the program goes on with the search paused.
    EXPECT_EQ(run.Value("after", "inAuto"), "1");
    EXPECT_FALSE(run.HasFile("6X10.SOL"));
}

TEST(ScreenSaver, TheSearchGoesOnFromSolutionToSolutionAndStoresNone) {
    // Continuous mode must not swallow the result lines either.
    for (const char* before : {"", "<F12>"}) {
        SCOPED_TRACE(before);
        const ScriptResult run = RunScript(std::string(before) + " <F6> <poll:300> <Space> <dump:after>");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<double> at = ResultTones(run);
        ASSERT_GE(at.size(), 3u);
        for (std::size_t i = 1; i < at.size(); ++i)
            EXPECT_GT(at[i] - at[i - 1], 5000.0) << "each line stands five seconds";
        EXPECT_FALSE(run.HasFile("6X10.SOL"));
        EXPECT_EQ(run.Value("after", "got"), "0 0 0 0");
        EXPECT_EQ(run.Value("after", "bdColor"), "96");
    }
}

TEST(ScreenSaver, HandPlacedPiecesStayUnderTheSearch) {
    const ScriptResult run = RunScript("= <Down> <Right> <dump:placed> <F6> <poll:300> <Space> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string after = run.Value("after", "progA");
    EXPECT_EQ(after.rfind("l:1:1:1 ", 0), 0u) << "the slid piece was committed first: " << after;
    const auto placed = CellsOf(run.Board("placed"), 'l');
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(CellsOf(run.Board("after"), 'l'), placed);
    EXPECT_GE(ResultTones(run).size(), 2u) << "solutions were found around it";
}

TEST(ScreenSaver, ABoardWithoutAnyFitLeavesNoPieceActive) {
    // 8X8 with two holes moved to shut in the top-left cell: no piece fits
    // anywhere, the stack stays empty.
    const ScriptResult run = RunScript(
        "B 8 <Up> <Up> <Up> <Left> <Left> K <Up> <Up> <Left> <Left> <Left> <Left> <Esc> "
        "<dump:designed> <F6> <poll:3> <Space> <dump:after> D <dump:spun>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> board = run.Board("designed");
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[0].substr(0, 2), ".^");
    EXPECT_EQ(board[1].substr(0, 2), "^.");
    EXPECT_EQ(run.Value("after", "progCt"), "0");
    EXPECT_EQ(run.Value("after", "Man"), ".");
    EXPECT_EQ(run.Value("after", "inAuto"), "1");
    EXPECT_EQ(run.Value("spun", "progCt"), "0");
}

TEST(ScreenSaver, OverlappingPiecesAreRefusedAsByAltA) {
    const ScriptResult run = RunScript("1 2 <Left> <Left> <dump:overlap> <F6> <dump:f6>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Board("overlap")[0], "bbbbb.....") << "b lies over the top cell of a";
    EXPECT_TRUE(ReplyIs(Message(run, "f6"), "Something must be wrong with the picture", 2)) << Message(run, "f6");
    EXPECT_EQ(run.Board("f6"), run.Board("overlap"));
    EXPECT_EQ(run.Value("f6", "inAuto"), "0");
    EXPECT_EQ(run.Value("f6", "bdColor"), "96");
    EXPECT_TRUE(ResultTones(run).empty());
}

TEST(ScreenSaver, F6InTheSurvivalGameOnlyReplies) {
    const ScriptResult run = RunScript("<F4> A n n <Enter> <Enter> <dump:game> <F6> <dump:f6>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("game", "zF"), "2");
    EXPECT_EQ(Message(run, "f6"), "I'll be back!");
    EXPECT_EQ(run.ScreenLine("f6", 390), run.ScreenLine("game", 390));
    EXPECT_EQ(run.Value("f6", "zF"), "2");
    EXPECT_EQ(run.Value("f6", "inAuto"), "0");
    EXPECT_TRUE(ResultTones(run).empty());
}

// On a full board the show finds its first "solution" without placing a
// piece. With another piece picked up before F6, the top entry must still
// come back into the hand where it lies: the key after the show then moves
// it exactly as it moves the piece a solved search leaves in hand.
TEST(ScreenSaver, AShowOnAFullBoardHandsBackTheTopPieceWhereItLies) {
    for (const char* key : {"<Left>", "<Up>", "D", "S", "F", "G"}) {
        SCOPED_TRACE(key);
        const std::string moves = std::string(key) + " <dump:moved> <shot:moved>";
        const ScriptResult run =
            RunScript("<Alt+A> N <dump:solved> 1 <F6> <dump-at-pause:r1> <poll:1> <Space> <dump:paused> " + moves);
        const ScriptResult plain = RunScript("<Alt+A> N " + moves);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(plain.status, 0) << plain.output;
        ASSERT_EQ(run.Value("solved", "progCt"), "36");
        ASSERT_EQ(run.ScreenLine("r1", 415).rfind("Found 1 Solutions!", 0), 0u) << run.ScreenLine("r1", 415);

        // Paused, the search still owns a board that agrees with its stack.
        EXPECT_EQ(testing::DumpFault(run, "paused"), "");
        EXPECT_EQ(run.Value("paused", "inAuto"), "1");
        EXPECT_EQ(run.Board("paused"), run.Board("solved"));
        const std::string stack = run.Value("paused", "progA");
        const std::string top = stack.substr(stack.rfind(' ') + 1);
        EXPECT_EQ(run.Value("paused", "Man") + ":" + run.Value("paused", "Rot") + ":" + run.Value("paused", "Rf") +
                      ":" + run.Value("paused", "Cf"),
                  top);

        // The key ends the search and moves that piece and no other.
        EXPECT_EQ(testing::DumpFault(run, "moved"), "");
        EXPECT_EQ(run.Value("moved", "inAuto"), "0");
        EXPECT_EQ(run.ScreenLine("moved", 415).rfind("Full Speed Ready", 0), 0u) << run.ScreenLine("moved", 415);
        EXPECT_EQ(run.Board("moved"), plain.Board("moved"));
        EXPECT_EQ(run.Value("moved", "progA"), plain.Value("moved", "progA"));
        const std::vector<std::uint8_t> shot = run.Shot("moved"), expected = plain.Shot("moved");
        ASSERT_EQ(shot.size(), static_cast<std::size_t>(kScreenW * kScreenH));
        ASSERT_EQ(expected.size(), shot.size());
        int differ = 0;
        for (int i = 0; i < kScreenW * 390; ++i) differ += shot[i] != expected[i];
        EXPECT_EQ(differ, 0) << "pixels of the board picture";
    }
}

using SaverInGames = ShellTest;

TEST_F(SaverInGames, F6OnlyReplies) {
    for (int mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        zF = mode;
        ClearRect(kMessageLine);
        ExtendedKey(kF6);
        EXPECT_TRUE(ReplyIs(ReadTextLine(403), "I'll be back!", 0));
        EXPECT_EQ(ssave, 0);
        EXPECT_EQ(inAuto, 0);
        EXPECT_EQ(bdColor, 96);
        EXPECT_NE(ReadTextLine(415), "") << "the screen was not cleared";
    }
}

}  // namespace
}  // namespace tessra
