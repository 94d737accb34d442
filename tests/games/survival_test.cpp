// SPDX-License-Identifier: GPL-3.0-or-later
// Tenacians through the real program: names, deals, turns, scores, the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "games/survival_support.h"
#include "model/pieces.h"
#include "shell/shell_support.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using gametest::Placed;
using gametest::PlaceAll;
using gametest::PlaceKeys;
using gametest::SignInKeys;
using gametest::SolutionPlace;
using shelltest::ReplyIs;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The six minute-0 pieces where the first solution has them: the search
// completes the board around them without touching one.
std::string SolutionBase() {
    // The solution's pieces do not overlap, so the order in which the six are laid does not matter
    // here.
    std::string keys;
    for (const char* p = gametest::kMinuteZeroPieces; *p; ++p) keys += PlaceKeys(SolutionPlace(*p));
    return keys;
}

// Bases of the minute-0 pieces, bottom of the stack first, from which the
// search has to give pieces up before it completes the board.
const std::vector<Placed> kGivesUpOne = {{'r', 1, 4, 1}, {'i', 1, 0, 3}, {'a', 1, 1, 5},
                                         {'j', 2, 1, 9}, {'l', 3, 2, 4}, {'g', 4, 5, 7}};
const std::vector<Placed> kGivesUpTwo = {{'f', 2, 1, 2}, {'a', 1, 2, 7}, {'x', 3, 4, 8},
                                         {'g', 4, 3, 5}, {'j', 1, 0, 1}, {'u', 1, 5, 0}};
const std::vector<Placed> kGivesUpThree = {{'i', 4, 5, 8}, {'g', 3, 5, 2}, {'a', 1, 3, 2},
                                           {'l', 4, 5, 5}, {'f', 1, 1, 7}, {'v', 1, 1, 2}};
// Nothing completes above the bottom two: the fourth piece is given up.
const std::vector<Placed> kTwoPieceRule = {{'a', 1, 4, 2}, {'g', 2, 1, 2}, {'i', 4, 2, 7},
                                           {'v', 1, 5, 6}, {'l', 1, 0, 3}, {'f', 2, 2, 6}};

// kShape gives the squares of a piece as offsets from its anchor, chosen by letter and by a
// rotation that counts from 1. The limits are tested before the square is read, so an empty or
// smaller board gives false.
bool InPlace(const std::vector<std::string>& board, const Placed& p) {
    for (const Offset& o : kShape[p.man - 'a'][p.rot - 1]) {
        const int r = p.rf + o.dr, c = p.cf + o.dc;
        if (r < 0 || r >= static_cast<int>(board.size()) || c < 0 || c >= static_cast<int>(board[r].size()) ||
            board[r][c] != p.man)
            return false;
    }
    return true;
}

bool Full(const std::vector<std::string>& board) {
    for (const std::string& row : board)
        if (row.find('.') != std::string::npos) return false;
    // An empty board has no '.' either; the row count keeps it from passing as full.
    return board.size() == 6;
}

// A 30 Hz tone held for 1300 ms: the sound of a turn without points.
bool HasNoPointsTone(const ScriptResult& run) {
    // A tone lasts until the next entry begins, so its length is the difference of two times and
    // the last entry cannot be judged. Writing i + 1 < size also keeps an empty list from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < run.tones.size(); ++i)
        if (run.tones[i].hz == 30 && std::abs(run.tones[i + 1].ms - run.tones[i].ms - 1300) < 1) return true;
    return false;
}

// Colour indexes used in a screen rectangle.
std::vector<int> Colours(const ScriptResult& run, const std::string& shot, int x0, int y0, int x1, int y1) {
    // A picture of any other size gives an empty list, which keeps the index below within its
    // bytes. Both corners belong to the rectangle, colour 0 is left out, and the rest come in the
    // order in which they are first met.
    const auto px = run.Shot(shot);
    std::vector<int> seen;
    if (px.size() != 640u * 480u) return seen;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int c = px[y * 640 + x];
            if (c != 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
    return seen;
}

TEST(Tenacians, StageNamesMakeOneOrTwoPlayers) {
    // Each letter is a key of its own. The second Enter comes without a name and so makes a game
    // for one player.
    const ScriptResult one = RunScript("<F4> <dump:ask1> A N N <Enter> <dump:ask2> <Enter> <dump:one>");
    ASSERT_EQ(one.status, 0) << one.output;
    EXPECT_TRUE(ReplyIs(one.ScreenLine("ask1", 403), "Type in Stage Name for Contestant #1 then press ENTER", 0));
    EXPECT_TRUE(
        ReplyIs(one.ScreenLine("ask2", 403), "Type in Contestant #2 or press ENTER again for 1 player", 0));
    EXPECT_EQ(one.ScreenLine("ask2", 390).rfind("ANN ", 0), 0u) << "the name is echoed as it is typed";
    EXPECT_TRUE(
        ReplyIs(one.ScreenLine("one", 403), "Press \"N\"ew to shuffle and start or \"ESC\"ape back to TESSRA.", 0));
    EXPECT_EQ(one.ScreenLine("one", 390), "ANN  \x02  Total 0  PTA 0.00          TENACIANS") << "the face marks player 1";
    EXPECT_EQ(one.Value("one", "zF"), "2");

    const ScriptResult two = RunScript(SignInKeys("ANN", "BOB") + "<dump:two>");
    ASSERT_EQ(two.status, 0) << two.output;
    const std::string line = two.ScreenLine("two", 390);
    EXPECT_TRUE(Contains(line, "ANN  \x02  Total 0  PTA 0.00")) << line;
    EXPECT_TRUE(Contains(line, "BOB     Total 0  PTA 0.00")) << line;

    const ScriptResult nameless = RunScript(SignInKeys("", "") + "<dump:z>");
    EXPECT_EQ(nameless.ScreenLine("z", 390), "Z \x02   Total 0  PTA 0.00            TENACIANS")
        << "an empty first name is Z; the face sits at 9 x 1 + 10";
}

TEST(Tenacians, TheDealTakesSixPiecesOutOfPlay) {
    // Minutes whose draws repeat pieces before six distinct ones come up.
    for (int minute : {0, 7, 20, 42, 59}) {
        RunOptions options;
        options.minute = minute;
        const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N <dump:deal> <shot:deal>", options);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string deal = run.Value("deal", "nxManA");
        // nxManA holds one status letter for each of the twelve pieces: 'z' is out of play, 'a'
        // and 'b' mean that it waits in the pool. Counting both kinds shows that six distinct
        // pieces were dealt even where a draw came up twice.
        int out = 0, pool = 0;
        for (char s : deal) {
            out += s == 'z';
            pool += s == 'a' || s == 'b';
        }
        EXPECT_EQ(out, 6) << minute << " " << deal;
        EXPECT_EQ(pool, 6) << minute << " " << deal;
        EXPECT_EQ(run.Value("deal", "zF"), "1");
        EXPECT_EQ(run.Value("deal", "progCt"), "0");
        EXPECT_TRUE(Contains(run.ScreenLine("deal", 415), "RO 1"));
    }
}

TEST(Tenacians, SixPiecesKeptScoreSix) {
    // The first N deals, the one after Alt+A answers the store question and the last one starts
    // the next turn. The dumps between them catch the message of each stage.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N " + SolutionBase() +
                                       "<dump:placed> <Alt+A> <dump:ask> N <dump:scored> <shot:scored> N "
                                       "<dump:next> <shot:next>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("placed", 403), "Brilliant! Press ALT+ \"A\"uto to go.", 0));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("ask", 403), "Store this new solution? \"Y\"es or \"N\"o", 0));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("scored", 403), "Count it!!! Press \"N\"ew to start next turn.", 0));
    EXPECT_EQ(run.ScreenLine("scored", 390), "ANN  6  Total 6  PTA 6.00          TENACIANS")
        << "the marker box shows the points";
    // This is the first solution itself: the search filled the gaps and left the six pieces where
    // the player had put them, hence no loss of points.
    EXPECT_EQ(run.Board("scored"), (std::vector<std::string>{"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                                             "uurrttcdew", "uurjtdddew", "urrjjjjeee"}));
    EXPECT_EQ(run.Value("scored", "zF"), "2");
    EXPECT_EQ(run.Value("scored", "inAuto"), "0");
    EXPECT_EQ(run.Value("scored", "showSize"), "64");
    EXPECT_FALSE(HasNoPointsTone(run));

    // One player: the next turn is round 2.
    EXPECT_TRUE(Contains(run.ScreenLine("next", 415), "RO 2")) << run.ScreenLine("next", 415);
    // The new deal puts zF back from 2, waiting for "N"ew, to 1, a turn in play, and the board is
    // empty again.
    EXPECT_EQ(run.Value("next", "zF"), "1");
    EXPECT_EQ(run.Value("next", "progCt"), "0");
    // The rectangle covers the round number, which is drawn in a single colour: 9 in round 2 here,
    // 14 in round 7 further down.
    EXPECT_EQ(Colours(run, "next", 300, 415, 369, 424), std::vector<int>{9});
}

// points is six less the number of pieces the search has to take off the given base.
struct LossCase {
    const char* name;
    const std::vector<Placed>* base;
    int points;
};

TEST(Tenacians, EachPieceGivenUpCostsAPoint) {
    const LossCase cases[] = {{"one", &kGivesUpOne, 5}, {"two", &kGivesUpTwo, 4}, {"three", &kGivesUpThree, 3}};
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptResult run =
            RunScript(SignInKeys("ANN", "") + "N " + PlaceAll(*c.base) + "<dump:base> <Alt+A> N <dump:scored>");
        ASSERT_EQ(run.status, 0) << run.output;
        // progCt grows by three for each piece laid, so 18 stands for six. This and the check of
        // each place make sure that a piece found elsewhere later was moved by the search and not
        // misplaced by the keys.
        ASSERT_EQ(run.Value("base", "progCt"), "18");
        for (const Placed& p : *c.base) ASSERT_TRUE(InPlace(run.Board("base"), p)) << p.man;

        EXPECT_TRUE(ReplyIs(run.ScreenLine("scored", 403), "Count it!!! Press \"N\"ew to start next turn.", 0));
        // After one round the total and the average are the same number.
        const std::string total = "Total " + std::to_string(c.points) + "  PTA " + std::to_string(c.points) + ".00";
        EXPECT_TRUE(Contains(run.ScreenLine("scored", 390), total)) << run.ScreenLine("scored", 390);
        EXPECT_TRUE(Contains(run.ScreenLine("scored", 390), "ANN  " + std::to_string(c.points) + "  Total"));
        // Pieces move off from the top: a player's piece that moved leaves
        // at most its own depth in points, so those below the points stayed.
        const auto board = run.Board("scored");
        EXPECT_TRUE(Full(board));
        // With 5 points the pieces at indexes 0 to 3 must still lie where they were, and at least
        // one of those at 4 and 5 must have moved; with 3 points the line falls between indexes 1
        // and 2.
        for (int i = 0; i < c.points - 1; ++i) EXPECT_TRUE(InPlace(board, (*c.base)[i])) << i;
        int moved = 0;
        for (int i = c.points - 1; i < 6; ++i) moved += !InPlace(board, (*c.base)[i]);
        EXPECT_GE(moved, 1);
        EXPECT_EQ(run.Value("scored", "showSize"), "64") << "whole again once the turn is scored";
    }
}

TEST(Tenacians, ContinuousModeStillScoresTheTurnAtItsSolution) {
    // F12 before the game: the point search must not go on past the solution
    // it finds and take the player's pieces off.
    struct Case {
        const char* name;
        std::string base;
        int points;
    };
    const Case cases[] = {{"kept", SolutionBase(), 6}, {"two off", PlaceAll(kGivesUpTwo), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No N follows Alt+A in this script: in continuous mode the turn is scored without a key
        // for the store question.
        const ScriptResult run = RunScript("<F12> " + SignInKeys("ANN", "") + "N " + c.base + "<Alt+A> <dump:scored>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Value("scored", "continu"), "1");
        EXPECT_TRUE(ReplyIs(run.ScreenLine("scored", 403), "Count it!!! Press \"N\"ew to start next turn.", 0))
            << run.ScreenLine("scored", 403);
        EXPECT_TRUE(Contains(run.ScreenLine("scored", 390), "ANN  " + std::to_string(c.points) + "  Total"))
            << run.ScreenLine("scored", 390);
        EXPECT_TRUE(Full(run.Board("scored")));
        // The search has to be over and the game waiting for "N"ew, although continu is still on.
        EXPECT_EQ(run.Value("scored", "zF"), "2");
        EXPECT_EQ(run.Value("scored", "inAuto"), "0");
    }
}

TEST(Tenacians, TheFourthPieceGivenUpEndsTheTurnWithTwoLeft) {
    // The message stands while the tone sounds, so it is dumped at the pause; the second dump
    // shows what the turn leaves behind.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N " + PlaceAll(kTwoPieceRule) +
                                       "<Alt+A> <dump-at-pause:tone> <dump:scored> <shot:scored>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("tone", 403), "Two piece rule! No points! Press \"N\"ew for next turn.", 0));
    EXPECT_TRUE(HasNoPointsTone(run));
    // Two pieces at three entries each. They are the bottom two of the base, and their places are
    // checked below.
    EXPECT_EQ(run.Value("scored", "progCt"), "6");
    EXPECT_EQ(run.Value("scored", "zF"), "2");
    EXPECT_EQ(run.ScreenLine("scored", 390), "ANN  0  Total 0  PTA 0.00          TENACIANS");
    const auto board = run.Board("scored");
    EXPECT_TRUE(InPlace(board, kTwoPieceRule[0]));
    EXPECT_TRUE(InPlace(board, kTwoPieceRule[1]));
}

TEST(Tenacians, LeavingAfterTheTwoPieceRuleLeavesABoardThePuzzleCanUse) {
    // The turn ends with a third piece taken off; once the game is left, the
    // piece statuses, the stack, the grid and the piece in hand must agree, and
    // a slide must move a piece that lies on the board.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N " + PlaceAll(kTwoPieceRule) +
                                       "<Alt+A> <dump:scored> <Esc> <Esc> <dump:left> <Up> <dump:slid>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("scored", "progCt"), "6");
    // The board is checked three times: when the turn ends, after the game is left, and after a
    // slide, which would bring out a piece in hand that does not lie on the board.
    EXPECT_EQ(testing::DumpFault(run, "scored"), "");
    EXPECT_EQ(run.Value("left", "zF"), "0");
    EXPECT_EQ(testing::DumpFault(run, "left"), "");
    EXPECT_EQ(testing::DumpFault(run, "slid"), "");
    // The last word of progA describes the piece on top of the stack and begins with its letter,
    // which must be the piece in hand. If there is no blank, rfind gives npos and adding 1 wraps
    // to 0, so the whole text is taken.
    const std::string top = run.Value("left", "progA").substr(run.Value("left", "progA").rfind(' ') + 1);
    EXPECT_EQ(run.Value("left", "Man"), top.substr(0, 1));
}

TEST(Tenacians, AveragesArePointsPerRound) {
    // Round 1 scores 4, round 2 scores 6.
    const std::string first = SignInKeys("ANN", "") + "N " + PlaceAll(kGivesUpTwo) + "<Alt+A> N";
    const std::string script = gametest::PlaySolutionTurns(first, 1) + " <dump:two>";
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.ScreenLine("two", 390), "Total 10  PTA 5.00")) << run.ScreenLine("two", 390);
}

TEST(Tenacians, TwoPlayersTakeTurnsAndShareARound) {
    const std::string first = SignInKeys("ANN", "BOB") + "N " + PlaceAll(kGivesUpTwo) + "<Alt+A> N <dump:first>";
    // The first N in the joined script starts player 1's turn, the second answers the store
    // question and this one deals to player 2.
    const ScriptResult one = RunScript(first + " N <dump:second> <shot:second>");
    ASSERT_EQ(one.status, 0) << one.output;
    EXPECT_TRUE(Contains(one.ScreenLine("first", 390), "ANN  4  Total 4  PTA 4.00"));
    EXPECT_TRUE(Contains(one.ScreenLine("first", 390), "BOB     Total 0  PTA 0.00"));
    // Player 2 is on turn in the same round; the face moved to the box at 450.
    EXPECT_TRUE(Contains(one.ScreenLine("second", 415), "RO 1"));
    EXPECT_EQ(Colours(one, "second", 450, 390, 460, 399), std::vector<int>{13});
    // The box of player 1 begins at 9 x 3 + 10 = 37 for a name of three letters.
    EXPECT_TRUE(Colours(one, "second", 37, 390, 47, 399).empty()) << "player 1's box is blank";

    // The one solution turn is played by player 2, since player 1 already had hers in the first
    // script. The N after it begins the next round.
    const std::string script = gametest::PlaySolutionTurns(first, 1) + " <dump:round> N <dump:next>";
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string line = run.ScreenLine("round", 390);
    EXPECT_TRUE(Contains(line, "ANN     Total 4  PTA 4.00")) << line;
    EXPECT_TRUE(Contains(line, "BOB 6   Total 6  PTA 6.00")) << line;
    EXPECT_TRUE(Contains(run.ScreenLine("next", 415), "RO 2")) << "both players have had their turn";
}

// The run's search in the third base stops at a poll with the given key.
std::string StoppedBy(const std::string& key) {
    // This base loses three pieces in a full search, so a stop at the third poll falls in the
    // middle of it. The blank at the end lets callers add further keys directly.
    return SignInKeys("ANN", "") + "N " + PlaceAll(kGivesUpThree) + "<Alt+A> <poll:3> " + key + " <dump:stopped> ";
}

TEST(Tenacians, AForfeitedTurnLeavesOnlyTheBottomTwoPieces) {
    // The pieces the forfeit drops from the stack leave the grid and go back
    // to the pool, so the board agrees with the stack, also once the game is
    // left for the puzzle.
    const ScriptResult run = RunScript(StoppedBy("<Left>") + "<Alt+A> <dump:forfeit> <Esc> <Esc> <dump:left>");
    ASSERT_EQ(run.status, 0) << run.output;
    // Three for each of the two pieces that are left.
    ASSERT_EQ(run.Value("forfeit", "progCt"), "6");
    EXPECT_EQ(testing::DumpFault(run, "forfeit"), "");
    EXPECT_EQ(testing::DumpFault(run, "left"), "");
    const auto board = run.Board("forfeit");
    EXPECT_TRUE(InPlace(board, kGivesUpThree[0]));
    EXPECT_TRUE(InPlace(board, kGivesUpThree[1]));
    int covered = 0;
    for (const std::string& row : board) covered += static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) {
        return c >= 'a' && c <= 'x';
    }));
    // Two pieces of five squares each. A dropped piece still standing on the grid would raise the
    // count.
    EXPECT_EQ(covered, 10);
}

TEST(Tenacians, InterruptedSearchForfeitsOnlyWhenTheTurnIsForced) {
    // An arrow is interference: the search is over and Alt+A takes the turn.
    const ScriptResult arrow = RunScript(StoppedBy("<Left>") + "<Alt+A> <dump:forfeit>");
    ASSERT_EQ(arrow.status, 0) << arrow.output;
    EXPECT_TRUE(ReplyIs(arrow.ScreenLine("stopped", 403), "Illegal interference! Must press ALT+ \"A\"uto.", 0));
    EXPECT_EQ(arrow.Value("stopped", "inAuto"), "0");
    // Two pieces were given up by then: the marker box counts four and the
    // board was drawn 5 pixels smaller at each.
    EXPECT_EQ(arrow.ScreenLine("stopped", 390), "ANN  4  Total 0  PTA 0.00          TENACIANS");
    // Two steps of 5 down from the full size of 64.
    EXPECT_EQ(arrow.Value("stopped", "showSize"), "54");
    EXPECT_TRUE(ReplyIs(arrow.ScreenLine("forfeit", 403), "No points! Next player press \"N\"ew to continue.", 0));
    EXPECT_EQ(arrow.ScreenLine("forfeit", 390), "ANN  0  Total 0  PTA 0.00          TENACIANS");
    EXPECT_EQ(arrow.Value("forfeit", "zF"), "2");
    EXPECT_TRUE(HasNoPointsTone(arrow));

    // A piece key and a removal are refused and leave the search paused;
    // A and M carry on without a penalty, to the same result as unstopped.
    const struct {
        const char* keys;
        const char* reply;
        int type;
        bool paused;  // the refusal leaves the search paused
    } goOn[] = {{"1 <dump:refused> A", "See how you are", 1, true},
                {"X <dump:refused> A", "See how you are", 1, true},
                {"! <dump:refused> A", "Definitely not clear on the concept", 1, true},
                {"M <dump:refused>", "Store this new solution? \"Y\"es or \"N\"o", 0, false}};
    for (const auto& k : goOn) {
        SCOPED_TRACE(k.keys);
        // This run ends at the store question; the second run below repeats it with N to reach the
        // score.
        const ScriptResult run = RunScript(StoppedBy("Z") + k.keys + " <dump:scored>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Value("stopped", "inAuto"), "1");
        EXPECT_TRUE(ReplyIs(run.ScreenLine("refused", 403), k.reply, k.type)) << run.ScreenLine("refused", 403);
        if (k.paused) {
            // Stack and board are compared with the dump taken at the stop, so a key that was
            // refused but still took a piece off would show.
            EXPECT_EQ(run.Value("refused", "progA"), run.Value("stopped", "progA")) << "nothing was taken off";
            EXPECT_EQ(run.Board("refused"), run.Board("stopped"));
            EXPECT_EQ(run.Value("refused", "inAuto"), "1");
        }
        // The search stored nothing yet: its question takes the last key.
        const ScriptResult done = RunScript(StoppedBy("Z") + k.keys + " N <dump:scored>");
        // Three pieces lost in all, the same result as for this base without a stop.
        EXPECT_TRUE(Contains(done.ScreenLine("scored", 390), "Total 3  PTA 3.00")) << done.ScreenLine("scored", 390);
        EXPECT_TRUE(ReplyIs(done.ScreenLine("scored", 403), "Count it!!! Press \"N\"ew to start next turn.", 0));
    }
}

TEST(Tenacians, TheBoardShrinksNoFurtherThanTwoPixels) {
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N " + PlaceAll(kGivesUpThree) +
                                       "< < < < < < < < <dump:small> <Alt+A> <poll:3> Z <dump:stopped>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("small", "showSize"), "3");
    // The search begins at size 3 and has given up two pieces by the stop, as the 4 in the marker
    // box shows. Two steps of 5 would lead to 3 - 10 = -7, so the size is held at 2.
    EXPECT_EQ(run.Value("stopped", "showSize"), "2");
    EXPECT_EQ(run.ScreenLine("stopped", 390), "ANN  4  Total 0  PTA 0.00          TENACIANS");
}

TEST(Tenacians, TheTableDuringAPausedSearchCostsNothing) {
    RunOptions options;
    options.files = {{"RUGGED.TEN", "5.00   6BOB     15JUN94\r\n"}};
    const ScriptResult run =
        RunScript(StoppedBy("<F5>") + "<dump:table> x <dump:back> A N <dump:scored>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("table", 70), "1)  BOB        5.00        6     15JUN94");
    // The game line comes back with the face; the turn goes on unscored.
    EXPECT_EQ(run.ScreenLine("back", 390), "ANN  \x02  Total 0  PTA 0.00          TENACIANS");
    EXPECT_TRUE(Contains(run.ScreenLine("back", 415), "RO 1"));
    // Looking at the table is no interference: the search is still under way, where an arrow would
    // have ended it.
    EXPECT_EQ(run.Value("back", "inAuto"), "1");
    EXPECT_EQ(run.Value("back", "zF"), "1");
    EXPECT_TRUE(Contains(run.ScreenLine("scored", 390), "Total 3  PTA 3.00")) << run.ScreenLine("scored", 390);
    // The file keeps its 25 bytes. An update would have filled it up to twelve records.
    EXPECT_EQ(run.File("RUGGED.TEN"), "5.00   6BOB     15JUN94\r\n");
}

TEST(Tenacians, RefusalsOfTheGameKeys) {
    // The keys go through the stages in order: Alt+A before a deal, F4 inside the game, Alt+A with
    // no piece laid, N in the middle of a turn, and Alt+A with two pieces that overlap.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") +
                                       "<Alt+A> <dump:early> <F4> <dump:again> N <Alt+A> <dump:few> N <dump:fate> "
                                       "1 6 <Alt+A> <dump:wrong>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("early", 403), "You forgot to press \"N\"ew", 1));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("again", 403), "Press \"ESC\"ape to quit Tenacians", 0));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("few", 403), "Place all six pieces first", 1));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("fate", 403), "The fickle finger of fate has spoken", 2));
    // The refused N has not dealt again or ended the turn.
    EXPECT_EQ(run.Value("fate", "zF"), "1");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("wrong", 403), "Something must be wrong with the picture", 2))
        << "piece f was put down over piece a";
}

TEST(Tenacians, EscapeNeedsASecondEscape) {
    // Any other key takes the question back. It is tried in both states: the arrow while the game
    // waits for "N"ew, where zF stays 2, and Z during a turn, where zF stays 1.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "<Esc> <dump:ask> <Up> <dump:stay> N <Esc> Z <dump:still>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("ask", 403), "Press \"ESC\"ape again to quit Tenacians", 0));
    EXPECT_EQ(run.Value("stay", "zF"), "2");
    EXPECT_EQ(run.Value("still", "zF"), "1");
    EXPECT_TRUE(Contains(run.ScreenLine("still", 390), "TENACIANS"));
}

TEST(Tenacians, LeavingBeforeRoundSevenWritesNothing) {
    // After Alt+A the first N answers the store question and the second one starts round 2, so the
    // game is left after a single complete round.
    const ScriptResult run = RunScript(SignInKeys("ANN", "") + "N " + SolutionBase() +
                                       "<Alt+A> N N <Esc> <Esc> <dump-at-pause:rugged> <dump:left> <shot:left>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("rugged", 403), "Didn't hang long enough to be considered rugged", 1));
    EXPECT_FALSE(run.HasFile("RUGGED.TEN"));
    EXPECT_EQ(run.Value("left", "zF"), "0");
    EXPECT_EQ(run.ScreenLine("left", 390), "TESSRA");
    EXPECT_TRUE(Contains(run.ScreenLine("left", 415), "6X10"));
    // The deal had marked six pieces with 'z'; leaving the game has to give them back to the
    // puzzle.
    EXPECT_EQ(run.Value("left", "nxManA").find('z'), std::string::npos) << "every piece is back in play";
    EXPECT_EQ(run.ScreenLine("left", 403), "");
}

TEST(Tenacians, SixCompleteRoundsQualify) {
    const std::string six = gametest::PlaySolutionTurns(SignInKeys("ANN", ""), 6);
    // The N after the sixth turn deals round 7, which is left unplayed, so the record counts six
    // rounds: 36 / 6 = 6.00.
    const ScriptResult run = RunScript(six + " <dump:six> <shot:six> N <dump:seven> <shot:seven> <Esc> <Esc> <dump:left> <F5> "
                                             "<dump:table> <shot:table> x <dump:back>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.ScreenLine("six", 390), "Total 36  PTA 6.00"));
    EXPECT_TRUE(Contains(run.ScreenLine("seven", 415), "RO 7"));
    EXPECT_EQ(Colours(run, "seven", 300, 415, 369, 424), std::vector<int>{14});

    std::string want = "6.00   6ANN     15JUN94\r\n";
    // The player's record is the first line, so eleven blank ones follow to make twelve.
    for (int i = 1; i < 12; ++i) want += std::string(23, ' ') + "\r\n";
    EXPECT_EQ(run.File("RUGGED.TEN"), want);
    EXPECT_FALSE(run.HasFile("RUGGED.NEW"));
    EXPECT_EQ(run.Value("left", "zF"), "0");

    EXPECT_EQ(run.ScreenLine("table", 0), "RUGGED TENACIANS");
    EXPECT_EQ(run.ScreenLine("table", 50), "PTA      Rounds");
    EXPECT_EQ(run.ScreenLine("table", 70), "1)  ANN        6.00        6     15JUN94");
    EXPECT_EQ(run.ScreenLine("table", 100), "2)");
    // The rows are 30 pixels apart, which puts the twelfth at 70 + 11 x 30 = 400. Blank records
    // still show their number.
    EXPECT_EQ(run.ScreenLine("table", 400), "12)");
    EXPECT_EQ(run.ScreenLine("table", 442), "(At least 6 rounds needed to qualify)");
    EXPECT_EQ(run.ScreenLine("table", 455), "Press any key to exit");
    EXPECT_EQ(run.ScreenLine("back", 390), "TESSRA");
    // The table covers the whole screen, so the line with the piece keys has to be drawn again as
    // well.
    EXPECT_TRUE(Contains(run.ScreenLine("back", 470), "1      2      3"));
}

}  // namespace
}  // namespace tessra
