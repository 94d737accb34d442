// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora through the real program: two players at one keyboard, their
// turns, the scoring of a round and the hint, read back from the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

constexpr char kFace = 2;

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string Message(const ScriptResult& run, const std::string& dump) {
    return Trimmed(run.ScreenLine(dump, 403));
}

// The game line split at the mode title: player 1's half and player 2's.
struct GameLine {
    std::string left, right;
};
GameLine Halves(const ScriptResult& run, const std::string& dump) {
    const std::string line = run.ScreenLine(dump, 390);
    const std::size_t title = line.find("WEDGORA");
    if (title == std::string::npos) return {line, ""};
    return {line.substr(0, title), line.substr(title + 7)};
}

// Index of the player the smiling face marks, -1 for none, 2 for both.
int Marked(const ScriptResult& run, const std::string& dump) {
    const GameLine g = Halves(run, dump);
    const bool one = g.left.find(kFace) != std::string::npos;
    const bool two = g.right.find(kFace) != std::string::npos;
    return one && two ? 2 : one ? 0 : two ? 1 : -1;
}

int ScoreIn(const std::string& half) {
    const std::size_t at = half.find("Score ");
    if (at == std::string::npos) return -1;
    return std::stoi(half.substr(at + 6));
}
struct Scores {
    int p1, p2;
    bool operator==(const Scores&) const = default;
};
Scores ScoresOf(const ScriptResult& run, const std::string& dump) {
    const GameLine g = Halves(run, dump);
    return {ScoreIn(g.left), ScoreIn(g.right)};
}
std::ostream& operator<<(std::ostream& os, const Scores& s) { return os << s.p1 << ":" << s.p2; }

Scores Credit(int player, int points) { return player == 0 ? Scores{points, 0} : Scores{0, points}; }

std::string RoundBox(const ScriptResult& run, const std::string& dump) {
    const std::string line = run.ScreenLine(dump, 415);
    const std::size_t at = line.find("RO ");
    return at == std::string::npos ? std::string() : line.substr(at, line.find(' ', at + 3) - at);
}

// Start minutes whose random first player is player 1 and player 2.
constexpr int kMinutes[] = {0, 5};

RunOptions AtMinute(int minute) {
    RunOptions o;
    o.minute = minute;
    return o;
}

// 6X10 at the start size: 57-pixel cells from (34,23).
constexpr int kLeft = 34, kTop = 23, kCell = 57;

// Pixels of a cell in colour 0: none when solid, many for a pattern.
int DarkPixels(const std::vector<std::uint8_t>& shot, int row, int col) {
    int dark = 0;
    for (int y = kTop + row * kCell + 1; y < kTop + (row + 1) * kCell; ++y)
        for (int x = kLeft + col * kCell + 1; x < kLeft + (col + 1) * kCell; ++x)
            dark += shot[static_cast<std::size_t>(y) * 640 + x] == 0;
    return dark;
}

TEST(Wedgora, StartOnAnEmptyBoardNamesThePlayersAndMarksOneAtRandom) {
    bool seen[2] = {false, false};
    for (int minute : kMinutes) {
        SCOPED_TRACE(minute);
        const ScriptResult run = RunScript("H <F3> <Enter> <Enter> <dump:start>", AtMinute(minute));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Value("start", "zF"), "3");
        EXPECT_EQ(run.Value("start", "hatch"), "-1") << "the game draws flipped pieces solid";
        EXPECT_EQ(Message(run, "start"),
                  "Player with the have-a-nice-day face goes first or can flip with \"K\"eep");
        const GameLine g = Halves(run, "start");
        EXPECT_EQ(Trimmed(g.left).substr(0, 1), "Z");
        EXPECT_EQ(Trimmed(g.right).substr(0, 1), "z");
        EXPECT_EQ(ScoresOf(run, "start"), (Scores{0, 0}));
        EXPECT_EQ(RoundBox(run, "start"), "RO 1");
        const int marked = Marked(run, "start");
        ASSERT_TRUE(marked == 0 || marked == 1) << run.ScreenLine("start", 390);
        seen[marked] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both players can be first";
}

TEST(Wedgora, TypedNamesAndANewStartFromNothing) {
    const ScriptResult run =
        RunScript("<F3> A l <Enter> B o b <Enter> <dump:named> 5 K N <dump:r1> <Esc> <Esc> <F3> <Enter> <Enter> <dump:again>");
    ASSERT_EQ(run.status, 0) << run.output;
    const GameLine named = Halves(run, "named");
    EXPECT_EQ(Trimmed(named.left).substr(0, 2), "Al");
    EXPECT_EQ(Trimmed(named.right).substr(0, 3), "Bob");
    EXPECT_NE(ScoresOf(run, "r1"), (Scores{0, 0}));
    EXPECT_EQ(RoundBox(run, "r1"), "RO 2");
    EXPECT_EQ(ScoresOf(run, "again"), (Scores{0, 0}));
    EXPECT_EQ(RoundBox(run, "again"), "RO 1");
    EXPECT_EQ(Trimmed(Halves(run, "again").left).substr(0, 1), "Z");
}

TEST(Wedgora, TakingBackWhileWaitingLeavesTheBoardWhole) {
    // Piece a picked up again below the top one: X must not lift c at a's place.
    const ScriptResult run = RunScript("1 2 3 1 <dump:board> <F3> <Enter> <Enter> X <dump:x> <Backspace> <Esc> <Esc> <dump:back>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(Message(run, "x"), "Not clear on the \"N\"ew concept", 3));
    for (const char* dump : {"x", "back"}) {
        EXPECT_EQ(run.Board(dump), run.Board("board")) << dump;
        EXPECT_EQ(run.Value(dump, "progA"), run.Value("board", "progA")) << dump;
        EXPECT_EQ(run.Value(dump, "nxManA"), run.Value("board", "nxManA")) << dump;
    }
}

TEST(Wedgora, StartOnABoardWithPiecesWaitsForNew) {
    const ScriptResult run = RunScript("1 2 <F3> <Enter> <Enter> <dump:wait> 3 <dump:refused> <Right> D <dump:still> N <dump:new>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("wait", "zF"), "4");
    EXPECT_EQ(Message(run, "wait"), "Press \"N\"ew to start Wedgora or \"ESC\"ape back to TESSRA");
    const int marked = Marked(run, "wait");
    ASSERT_TRUE(marked == 0 || marked == 1);

    EXPECT_TRUE(ReplyIs(Message(run, "refused"), "Not clear on the \"N\"ew concept", 3));
    EXPECT_EQ(run.Value("refused", "progA"), run.Value("wait", "progA"));
    EXPECT_EQ(run.Board("still"), run.Board("wait")) << "nothing is stamped while waiting";

    EXPECT_EQ(run.Value("new", "zF"), "3");
    EXPECT_EQ(run.Value("new", "progCt"), "0");
    for (const std::string& row : run.Board("new")) EXPECT_EQ(row, "..........");
    EXPECT_EQ(Marked(run, "new"), marked) << "the player marked at F3 begins";
    EXPECT_EQ(RoundBox(run, "new"), "RO 1");
}

// A round, the player who moved first being A; who scores and how much.
struct RoundCase {
    const char* name;
    const char* keys;   // after F3
    bool aScores;       // else B
    int points;
};

constexpr RoundCase kRounds[] = {
    // A keeps, B concedes at once.
    {"KeptThenConceded", "5 K <dump:turn> N", true, 11},
    // B's piece lies at the centre on top of A's: not counted, A scores.
    {"OverlapConceded", "5 K <dump:turn> 3 N", true, 11},
    // B slides his piece clear and concedes without keeping it.
    {"ValidUnkeptConceded", "5 K <dump:turn> 3 <Right> <Right> <Right> <Right> N", false, 10},
    // A's piece is kept by B picking, B keeps his own, A concedes.
    {"KeptByPicking", "5 3 <dump:turn> <Right> <Right> <Right> <Right> K N", false, 10},
    // Three pieces, the last one kept by A.
    {"ThreeKept", "5 K <dump:turn> 3 <Right> <Right> <Right> <Right> K 2 <Down> <Down> <Down> K N", true, 9},
};

class WedgoraRound : public ::testing::TestWithParam<std::tuple<RoundCase, int>> {};

TEST_P(WedgoraRound, TheLastValidPlacementScoresThePiecesLeft) {
    const auto& [c, minute] = GetParam();
    const ScriptResult run =
        RunScript(std::string("<F3> <Enter> <Enter> <dump:start> ") + c.keys + " <dump:end>", AtMinute(minute));
    ASSERT_EQ(run.status, 0) << run.output;
    const int a = Marked(run, "start");
    ASSERT_TRUE(a == 0 || a == 1);
    EXPECT_EQ(Marked(run, "turn"), 1 - a) << "the turn has passed to B";
    EXPECT_EQ(ScoresOf(run, "end"), Credit(c.aScores ? a : 1 - a, c.points));
    EXPECT_EQ(RoundBox(run, "end"), "RO 2");
    EXPECT_EQ(run.Value("end", "zF"), "3");
    EXPECT_EQ(run.Value("end", "progCt"), "0");
    for (const std::string& row : run.Board("end")) EXPECT_EQ(row, "..........");
    const int next = Marked(run, "end");
    EXPECT_TRUE(next == 0 || next == 1) << run.ScreenLine("end", 390);
}

INSTANTIATE_TEST_SUITE_P(Cases, WedgoraRound,
                         ::testing::Combine(::testing::ValuesIn(kRounds), ::testing::ValuesIn(kMinutes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Wedgora, ScoresAndRoundsAddUp) {
    // Round 1: A keeps one piece and B concedes (11 for A). Round 2: whoever
    // is first concedes at once; nothing lies on the board, nobody scores.
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> <dump:start> 5 K N <dump:one> N <dump:two>");
    ASSERT_EQ(run.status, 0) << run.output;
    const int a = Marked(run, "start");
    EXPECT_EQ(ScoresOf(run, "one"), Credit(a, 11));
    EXPECT_EQ(ScoresOf(run, "two"), Credit(a, 11));
    EXPECT_EQ(RoundBox(run, "two"), "RO 3");
    // The round box keeps colour 9.
    const ScriptResult shot = RunScript("<F3> <Enter> <Enter> 5 K N N <shot:two>");
    const auto pixels = shot.Shot("two");
    ASSERT_EQ(pixels.size(), 640u * 480u);
    int ink9 = 0, other = 0;
    for (int y = 415; y <= 424; ++y)
        for (int x = 300; x <= 369; ++x) {
            const int p = pixels[static_cast<std::size_t>(y) * 640 + x];
            ink9 += p == 9;
            other += p != 9 && p != 0;
        }
    EXPECT_GT(ink9, 20);
    EXPECT_EQ(other, 0);
}

TEST(Wedgora, KeepOnTheEmptyBoardPassesTheFirstMove) {
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> <dump:start> K <dump:passed> 5 <dump:placing>");
    ASSERT_EQ(run.status, 0) << run.output;
    const int a = Marked(run, "start");
    EXPECT_EQ(Marked(run, "passed"), 1 - a);
    EXPECT_EQ(run.Value("passed", "zF"), "5");
    EXPECT_EQ(run.Value("passed", "progCt"), "0");
    EXPECT_EQ(run.Value("placing", "zF"), "3");
    EXPECT_EQ(Marked(run, "placing"), 1 - a) << "taking the first piece keeps the turn";
    EXPECT_EQ(run.Value("placing", "progCt"), "3");
}

struct Refusal {
    const char* keys;  // after F3
    const char* text;
    int type;
};

constexpr Refusal kRefusals[] = {
    {"<F3>", "Press \"ESC\"ape to quit Wedgora", 0},
    {"5 K K", "Keep on keepin' on", 2},
    {"5 K 3 K", "Fix overlap or press \"N\"ew to admit defeat", 0},
    {"5 K 3 1", "Fix active piece or press \"N\"ew to concede.", 0},
    {"5 5", "That piece likes where it's at", 1},
    {"5 K 5", "That piece likes where it's at", 1},
    {"5 X", "Must use your first selection", 0},
    {"5 <Backspace>", "Must use your first selection", 0},
    {"5 K X", "No preemptive strikes", 2},
    {"5 <key:37>", "No preemptive strikes", 2},
    {"5 K <key:37>", "No preemptive strikes", 2},
    {"5 <Ctrl+KP5>", "No preemptive strikes", 2},
    {"<Alt+A>", "Our vast expertise is currently unavailable", 2},
    {"5 K <Alt+A>", "Our vast expertise is currently unavailable", 2},
    {"B", "Your mind ain't right", 2},
    {"<F6>", "I'll be back!", 0},
    {"5 <F4>", "\"ESC\"ape Wedgora first", 1},
    {"5 K <F4>", "\"ESC\"ape Wedgora first", 1},
    {"5 <F5>", "We know no Wedgora masters", 1},
    {"5 K <F5>", "We know no Wedgora masters", 1},
};

class WedgoraRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(WedgoraRefusal, ChangesNothing) {
    const Refusal& r = GetParam();
    const std::string keys = r.keys;
    // The state just before the refused key.
    const std::size_t cut = keys.rfind(' ');
    const std::string before = cut == std::string::npos ? "" : keys.substr(0, cut);
    const std::string key = cut == std::string::npos ? keys : keys.substr(cut + 1);
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> " + before + " <dump:before> " + key + " <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(Message(run, "after"), r.text, r.type));
    EXPECT_EQ(run.Board("after"), run.Board("before"));
    for (const char* v : {"progA", "nxManA", "Man", "zF", "Rf", "Cf", "Rot"})
        EXPECT_EQ(run.Value("after", v), run.Value("before", v)) << v;
    EXPECT_EQ(run.ScreenLine("after", 390), run.ScreenLine("before", 390));
}

INSTANTIATE_TEST_SUITE_P(Keys, WedgoraRefusal, ::testing::ValuesIn(kRefusals));

TEST(Wedgora, TheSecondPieceOfATurnIsRefusedWhileTheBoardIsInError) {
    // B's piece overlaps A's: another piece is refused and his stays active.
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> 5 K 3 <dump:overlap> 4 <dump:refused> <Right> <Right> <Right> <Right> 4 <dump:taken>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("refused", "Man"), "c");
    EXPECT_EQ(run.Value("refused", "progCt"), "6");
    EXPECT_EQ(Marked(run, "refused"), Marked(run, "overlap"));
    // Once clear, the next piece keeps his and passes the turn.
    EXPECT_EQ(run.Value("taken", "Man"), "d");
    EXPECT_EQ(run.Value("taken", "progCt"), "9");
    EXPECT_EQ(Marked(run, "taken"), 1 - Marked(run, "overlap"));
}

TEST(Wedgora, EscapeTwiceLeavesTheGame) {
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> 5 K <Esc> <dump:asked> <Right> <dump:stays> <Esc> <Esc> <dump:left> <shot:left>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Message(run, "asked"), "Press \"ESC\"ape again to quit Wedgora");
    EXPECT_EQ(run.Value("stays", "zF"), "5") << "any other key keeps the game";
    EXPECT_EQ(run.Value("left", "zF"), "0");
    EXPECT_EQ(run.ScreenLine("left", 390), "TESSRA");
    EXPECT_EQ(run.ScreenLine("left", 415).find("RO "), std::string::npos);
    EXPECT_EQ(run.Value("left", "hatch"), "-1");
}

TEST(Wedgora, PlayerTwosPiecesHaveTheirOwnPattern) {
    // Whoever begins, B's pieces are patterned if B is player 2, A's if A is.
    for (int minute : kMinutes) {
        SCOPED_TRACE(minute);
        const ScriptResult run = RunScript(
            "<F3> <Enter> <Enter> <dump:start> 5 <shot:a> K <shot:akept> 3 <Right> <Right> <Right> <Right> <shot:b> "
            "K <shot:bkept> 2 <Down> <Down> <Down> <shot:a2> <dump:a2>",
            AtMinute(minute));
        ASSERT_EQ(run.status, 0) << run.output;
        const bool aIsTwo = Marked(run, "start") == 1;
        // e's stem at (4,4), c's foot at (4,9), b along row 5.
        const auto patterned = [&](const std::string& shot, int row, int col) {
            return DarkPixels(run.Shot(shot), row, col) > 200;
        };
        EXPECT_EQ(patterned("a", 4, 4), aIsTwo);
        EXPECT_EQ(patterned("akept", 4, 4), aIsTwo) << "a kept piece keeps its owner's look";
        EXPECT_EQ(patterned("b", 4, 9), !aIsTwo);
        EXPECT_EQ(patterned("bkept", 4, 9), !aIsTwo);
        EXPECT_EQ(patterned("a2", 4, 4), aIsTwo);
        EXPECT_EQ(patterned("a2", 4, 9), !aIsTwo);
        EXPECT_EQ(patterned("a2", 5, 6), aIsTwo);
        EXPECT_EQ(DarkPixels(run.Shot("a2"), 4, 4) == 0, !aIsTwo) << "player 1's pieces are solid";
    }
}

// Keys that take a piece, turn it, bring its anchor to (row, col) by way of
// the top-left corner and keep it.
struct Placement {
    const char* take;  // piece key, then flips and spins
    int row, col;
};
std::string PlaceAndKeep(const Placement& p) {
    std::string keys = std::string(p.take) + " ";
    for (int k = 0; k < 6; ++k) keys += "<Up> ";
    for (int k = 0; k < 10; ++k) keys += "<Left> ";
    for (int k = 0; k < p.row; ++k) keys += "<Down> ";
    for (int k = 0; k < p.col; ++k) keys += "<Right> ";
    return keys + "K ";
}

// The search's first 6X10 solution, piece by piece in its stack order.
constexpr Placement kA{"1", 1, 1}, kB{"2", 0, 3}, kC{"3", 1, 4}, kD{"4 D", 2, 7}, kE{"5 D D", 5, 9},
    kR{"6 F D", 3, 2}, kG{"7 D D D", 2, 0}, kT{"8 F D", 2, 4}, kU{"9 F D", 3, 0}, kJ{"0 D D", 5, 6},
    kW{"- F D D D", 4, 9}, kX{"= F", 1, 6};
const std::vector<std::string> kSolution = {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                            "uurrttcdew", "uurjtdddew", "urrjjjjeee"};

std::string Keep(std::initializer_list<Placement> pieces) {
    std::string keys;
    for (const Placement& p : pieces) keys += PlaceAndKeep(p);
    return keys;
}

// Cells of a shot drawn in the highlight pattern of the given colour.
bool Highlighted(const std::vector<std::uint8_t>& shot, int row, int col) {
    constexpr unsigned char kHighlight[8] = {0x33, 0xFF, 0xCC, 0x22, 0xCC, 0xFF, 0x33, 0x44};
    for (int y = kTop + row * kCell + 1; y < kTop + (row + 1) * kCell; ++y)
        for (int x = kLeft + col * kCell + 1; x < kLeft + (col + 1) * kCell; ++x) {
            const bool set = (kHighlight[y % 8] >> (7 - x % 8)) & 1;
            if ((shot[static_cast<std::size_t>(y) * 640 + x] != 0) != set) return false;
        }
    return true;
}

TEST(Wedgora, OwnershipEndsWithTheGame) {
    // Player 1 begins: e and b are his, c is player 2's. Back in the puzzle,
    // picking up e highlights e alone.
    const ScriptResult run = RunScript(
        "<F3> <Enter> <Enter> <dump:start> 5 K 3 <Right> <Right> <Right> <Right> K 2 <Down> <Down> <Down> K "
        "<shot:game> <Esc> <Esc> 5 <shot:puzzle> <dump:puzzle>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(Marked(run, "start"), 0);
    ASSERT_EQ(run.Board("puzzle")[4], "....e....c");
    EXPECT_GT(DarkPixels(run.Shot("game"), 4, 9), 200);
    EXPECT_TRUE(Highlighted(run.Shot("puzzle"), 4, 4));
    EXPECT_FALSE(Highlighted(run.Shot("puzzle"), 4, 9));
    EXPECT_EQ(DarkPixels(run.Shot("puzzle"), 4, 9), 0);
}

TEST(WedgoraHint, ThePiecesThatStillFitStandForFiveSecondsTheLastHighlighted) {
    // Ten pieces of a solution kept; X and I would still have gone in.
    const std::string round = "<F3> <Enter> <Enter> " + Keep({kC, kD, kE, kR, kG, kT, kU, kJ, kW, kX}) + "N ";
    const ScriptResult run = RunScript(round + "<dump-at-pause:hint> <dump:next>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("hint", "zF"), "6");
    EXPECT_EQ(run.Board("hint"), kSolution);
    const std::string stack = run.Value("hint", "progA");
    EXPECT_EQ(stack.substr(stack.size() - 15), "a:1:1:1 b:1:0:3") << stack;
    EXPECT_EQ(run.Value("hint", "Man"), "b");
    EXPECT_TRUE(ReplyIs(Message(run, "hint"), "Could have put Him There", 1));
    // Then the next round on an empty board.
    EXPECT_EQ(run.Value("next", "zF"), "3");
    for (const std::string& row : run.Board("next")) EXPECT_EQ(row, "..........");
    EXPECT_EQ(RoundBox(run, "next"), "RO 2");

    const ScriptResult shot = RunScript(round + "<shot-at-pause:hint>");
    ASSERT_EQ(shot.status, 0) << shot.output;
    const auto pixels = shot.Shot("hint");
    ASSERT_EQ(pixels.size(), 640u * 480u);
    for (int col = 3; col <= 7; ++col) EXPECT_TRUE(Highlighted(pixels, 0, col)) << col;
    EXPECT_FALSE(Highlighted(pixels, 1, 2)) << "the X is placed but not highlighted";
    EXPECT_EQ(DarkPixels(pixels, 1, 2), 0);
    EXPECT_EQ(DarkPixels(pixels, 3, 7), 0) << "kept pieces drawn as they are";

}

TEST(WedgoraHint, AFaultyPieceIsLiftedBeforeTheHint) {
    // B's piece lies across A's kept one when B concedes: the hint judges the
    // board A left, and B's piece may be among those that still fit.
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> 5 K 3 <dump:faulty> N <dump-at-pause:hint>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Board("faulty")[2], "...cce....");
    EXPECT_TRUE(ReplyIs(Message(run, "hint"), "Could have put Him There", 1));
    const std::vector<std::string> board = run.Board("hint");
    ASSERT_EQ(board.size(), 6u);
    EXPECT_EQ(board[2].substr(3, 3), "eee");
    EXPECT_EQ(board[3][4], 'e');
    EXPECT_EQ(board[4][4], 'e');
    int cells[128] = {};
    for (const std::string& row : board)
        for (char k : row) ++cells[static_cast<unsigned char>(k)];
    for (int k = 'a'; k <= 'x'; ++k)
        if (cells[k] != 0) {
            EXPECT_EQ(cells[k], 5) << static_cast<char>(k);
        }
    EXPECT_EQ(cells['c'], 5) << "B's piece found a place of its own";
    EXPECT_EQ(run.Value("hint", "progA").substr(0, 7), "e:1:2:3");
}

TEST(WedgoraHint, TheNextRoundsHintLooksAtItsOwnBoard) {
    // Round 1 ends with a scan that found nothing; round 2 is passed and
    // conceded at once, and its hint fills the empty board from scratch.
    const Placement bRight{"2", 0, 5};
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> " +
                                       Keep({kA, bRight, kC, kD, kE, kR, kG, kT, kU, kJ, kW}) +
                                       "N <dump-at-pause:one> K N <dump-at-pause:two>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Message(run, "one"), "Tough break");
    EXPECT_TRUE(ReplyIs(Message(run, "two"), "Could have put Him There", 1));
    const std::vector<std::string> board = run.Board("two");
    ASSERT_EQ(board.size(), 6u);
    int cells[128] = {};
    for (const std::string& row : board)
        for (char k : row) ++cells[static_cast<unsigned char>(k)];
    for (int k = 'a'; k <= 'x'; ++k) {
        if (cells[k] != 0) {
            EXPECT_EQ(cells[k], 5) << static_cast<char>(k);
        }
    }
    EXPECT_EQ(cells['.'] + 5 * std::stoi(run.Value("two", "progCt")) / 3, 60);
}

TEST(WedgoraHint, StandsFiveSecondsBeforeTheNewTone) {
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> 5 <Right> K N <dump:next>");
    ASSERT_EQ(run.status, 0) << run.output;
    // The last tone before N is the piece's take tone; N's own comes after the hint.
    const std::vector<testing::Tone>& t = run.tones;
    std::size_t at = 0;
    while (at < t.size() && t[at].hz != 100) ++at;
    ASSERT_GE(at, 1u);
    ASSERT_LE(at + 3, t.size() - 1);
    EXPECT_EQ(t[at - 1].hz, 0u);
    const double gap = t[at].ms - t[at - 1].ms;
    EXPECT_GE(gap, 5000);
    EXPECT_LT(gap, 5200);
    EXPECT_EQ(t[at + 1].hz, 500u);
    EXPECT_EQ(t[at + 2].hz, 800u);
    EXPECT_DOUBLE_EQ(t[at + 1].ms - t[at].ms, 160);
}

TEST(WedgoraHint, ToughBreakWhenNothingFits) {
    struct Case {
        const char* name;
        std::string keys;
        int points;  // for the player who kept last
    };
    const Placement bRight{"2", 0, 5};  // I moved two cells right: the L's hole is cut in two
    const Case cases[] = {
        {"FullBoard", Keep({kA, kB, kC, kD, kE, kR, kG, kT, kU, kJ, kW, kX}), 0},
        {"CutHole", Keep({kA, bRight, kC, kD, kE, kR, kG, kT, kU, kJ, kW}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string round = "<F3> <Enter> <Enter> <dump:start> " + c.keys + "<dump:kept> N ";
        const ScriptResult run = RunScript(round + "<dump-at-pause:hint> <dump:next>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Message(run, "hint"), "Tough break");
        EXPECT_EQ(run.Board("hint"), run.Board("kept")) << "nothing placed";
        // Twelve or eleven pieces kept in turn: the last one by the first player.
        const int a = Marked(run, "start");
        const int last = c.points == 0 ? 1 - a : a;
        EXPECT_EQ(ScoresOf(run, "next"), Credit(last, c.points)) << run.ScreenLine("next", 390);
    }
}

TEST(Wedgora, TheGameLineComesBackAfterAPage) {
    RunOptions o;
    o.files = {{"RUGGED.TEN", ""}};
    const ScriptResult run = RunScript("1 2 <F3> <Enter> <Enter> <dump:wait> <F5> <dump:page> <Space> <dump:back>", o);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("page", 390).find("Score"), std::string::npos) << "the table covers the screen";
    EXPECT_EQ(run.ScreenLine("back", 390), run.ScreenLine("wait", 390));
    EXPECT_EQ(RoundBox(run, "back"), "RO 1");
    EXPECT_EQ(run.Value("back", "zF"), "4");
    // N then starts with the player marked before the page.
    const ScriptResult n = RunScript("1 2 <F3> <Enter> <Enter> <dump:wait> <F5> <Space> N K <dump:passed>", o);
    ASSERT_EQ(n.status, 0) << n.output;
    EXPECT_EQ(Marked(n, "passed"), 1 - Marked(n, "wait"));
}

TEST(Wedgora, FullScreenPagesBringBackTheSameFaceAndScores) {
    // After a scored round: during a turn, and after a keep; the help pages
    // and the solutions browser.
    const char* states[] = {"3 <Right> <Right> <Right> <Right>", "3 <Right> <Right> <Right> <Right> K"};
    const char* pages[] = {"<F1> <dump:help> <PgDn> <Esc>", "<F2> <dump:help> <Esc>"};
    for (const char* keys : states) {
        for (const char* page : pages) {
            SCOPED_TRACE(std::string(keys) + " / " + page);
            const ScriptResult run = RunScript(std::string("<F3> <Enter> <Enter> 5 K N ") + keys + " <dump:before> " +
                                               page + " <dump:after> 1 <dump:next>");
            ASSERT_EQ(run.status, 0) << run.output;
            ASSERT_NE(ScoresOf(run, "before"), (Scores{0, 0}));
            EXPECT_EQ(run.ScreenLine("help", 390).find("WEDGORA"), std::string::npos) << "the page covers it";
            EXPECT_EQ(run.ScreenLine("after", 390), run.ScreenLine("before", 390));
            EXPECT_EQ(RoundBox(run, "after"), "RO 2");
            EXPECT_EQ(run.Value("after", "zF"), run.Value("before", "zF"));
            // The turn goes on from there: a new piece passes it, or starts it after a keep.
            const bool kept = run.Value("before", "zF") == "5";
            EXPECT_EQ(Marked(run, "next"), kept ? Marked(run, "before") : 1 - Marked(run, "before"));
        }
    }
}

TEST(Wedgora, StartKeysOfTheOtherGame) {
    const ScriptResult run = RunScript(
        "<F4> <Enter> <Enter> <F3> <dump:survival> <Esc> <Esc> 1 <F3> <Enter> <Enter> <F4> <dump:f4>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(Message(run, "survival"), "\"ESC\"ape Tenacians first", 1));
    EXPECT_EQ(run.Value("survival", "zF"), "2");
    EXPECT_TRUE(ReplyIs(Message(run, "f4"), "\"ESC\"ape Wedgora first", 1)) << "F4 while Wedgora waits for N";
    EXPECT_EQ(run.Value("f4", "zF"), "4");
}

}  // namespace
}  // namespace tessra
