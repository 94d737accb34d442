// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora against the computer through the real program: the sign-in, the
// computer's turns on the board, the player's hint, and F3's game left as it is.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

constexpr const char* kSignIn = "<ext:0x56> A N N <Enter> ";

std::string MessageOf(const ScriptResult& run, const std::string& dump) {
    std::string line = run.ScreenLine(dump, 403);
    const std::size_t first = line.find_first_not_of(' ');
    line = first == std::string::npos ? "" : line.substr(first);
    const std::size_t last = line.find_last_not_of(' ');
    return last == std::string::npos ? line : line.substr(0, last + 1);
}

// Cells of each piece letter on the board of a dump.
std::map<char, int> Cells(const ScriptResult& run, const std::string& dump) {
    std::map<char, int> n;
    for (const std::string& row : run.Board(dump))
        for (char ch : row)
            if (ch >= 'a' && ch <= 'x') ++n[ch];
    return n;
}

// Every piece on the board whole and alone on its cells, and as many of
// them as the stack holds.
void ExpectWholePieces(const ScriptResult& run, const std::string& dump) {
    const std::map<char, int> cells = Cells(run, dump);
    for (const auto& [letter, count] : cells) EXPECT_EQ(count, 5) << dump << " piece " << letter;
    EXPECT_EQ(static_cast<int>(cells.size()) * 3, std::stoi(run.Value(dump, "progCt"))) << dump;
}

int Score(const std::string& half) {
    const std::size_t at = half.find("Score ");
    return at == std::string::npos ? -1 : std::stoi(half.substr(at + 6));
}

TEST(WedgoraComputer, SignInNamesTheComputerByItsLevelAndItPlaysWhenGivenTheFirstMove) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        const std::string script = std::string(kSignIn) + std::to_string(level) +
                                   " <Enter> <dump:start> K <dump:after>";
        const ScriptResult run = RunScript(script);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string line = run.ScreenLine("start", 390);
        EXPECT_NE(line.find("ANN"), std::string::npos) << line;
        EXPECT_NE(line.find("CPU " + std::to_string(level)), std::string::npos) << line;
        // Whoever the face marked first, after K the computer has played
        // (at once, or after the player's flip) and the player is on turn.
        EXPECT_EQ(run.Value("after", "zF"), "5");
        const int placed = std::stoi(run.Value("after", "progCt")) / 3;
        EXPECT_GE(placed, 1);
        ExpectWholePieces(run, "after");
        EXPECT_EQ(MessageOf(run, "after").rfind("CPU " + std::to_string(level) + " kept piece ", 0), 0u)
            << MessageOf(run, "after");
        const std::string game = run.ScreenLine("after", 390);
        EXPECT_LT(game.find('\x02'), game.find("WEDGORA")) << "the face marks the player";
    }
}

TEST(WedgoraComputer, PlayerConcedesAndTheComputerScoresThePoolThenTheNextRoundGoesOn) {
    // K hands the first move over, N at once concedes: the computer made the
    // last placement and scores what the pool holds.
    const ScriptResult run = RunScript(std::string(kSignIn) + "2 <Enter> K <dump:kept> N <dump:next>");
    ASSERT_EQ(run.status, 0) << run.output;
    const int placed = std::stoi(run.Value("kept", "progCt")) / 3;
    const std::string line = run.ScreenLine("next", 390);
    const std::size_t title = line.find("WEDGORA");
    ASSERT_NE(title, std::string::npos);
    EXPECT_EQ(Score(line.substr(title)), 12 - placed) << line;
    EXPECT_EQ(Score(line.substr(0, title)), 0) << line;
    EXPECT_NE(run.ScreenLine("next", 415).find("RO 2"), std::string::npos);
    // A new round: empty, or the computer's first piece when it begins.
    const int now = std::stoi(run.Value("next", "progCt")) / 3;
    EXPECT_LE(now, 1);
    ExpectWholePieces(run, "next");
}

TEST(WedgoraComputer, EveryComputerMoveIsLegalThroughARoundOfPlayerMoves) {
    // The player takes pieces one after another and keeps them where they
    // land when they fit; a refused keep (overlap) is conceded with N.
    std::string script = std::string(kSignIn) + "3 <Enter> K ";
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
    int dumps = 0;
    for (const char* key : keys) {
        script += std::string(key) + " <Down> <Right> K <dump:d" + std::to_string(dumps++) + "> ";
    }
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    for (int k = 0; k < dumps; ++k) {
        const std::string d = "d" + std::to_string(k);
        if (run.Value(d, "zF") != "5") continue;  // a refused keep leaves the piece active
        ExpectWholePieces(run, d);
    }
}

TEST(WedgoraComputer, HintShowsABestMoveThatIsNotKept) {
    const ScriptResult run =
        RunScript(std::string(kSignIn) + "4 <Enter> K <dump:before> <Alt+A> <dump-at-pause:hint> <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = MessageOf(run, "hint");
    EXPECT_TRUE(text.rfind("Try piece ", 0) == 0 || text.rfind("Piece ", 0) == 0) << text;
    // The hint's piece stands on the board beside the kept ones ...
    const int before = static_cast<int>(Cells(run, "before").size());
    EXPECT_EQ(static_cast<int>(Cells(run, "hint").size()), before + 1);
    // ... and is gone again: nothing was kept, the turn is still the player's.
    EXPECT_EQ(run.Board("after"), run.Board("before"));
    EXPECT_EQ(run.Value("after", "progCt"), run.Value("before", "progCt"));
    EXPECT_EQ(run.Value("after", "zF"), "5");
}

TEST(WedgoraComputer, TwoPlayerGameStillRefusesTheHintAndHasNoComputer) {
    const ScriptResult run = RunScript("<F3> <Enter> <Enter> K <dump:k> <Alt+A> <dump:a>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("k", "progCt"), "0");  // nobody played for the other player
    EXPECT_EQ(MessageOf(run, "a").rfind("Our vast expertise is currently unavailable", 0), 0u)
        << MessageOf(run, "a");
}

TEST(WedgoraComputer, EscEscLeavesAndF3AfterwardsPlaysTwoPeople) {
    const ScriptResult run = RunScript(std::string(kSignIn) +
                                       "1 <Enter> K <Esc> <Esc> <dump:left> <F3> <Enter> <Enter> K <dump:f3>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("left", "zF"), "0");
    // The computer's piece is still on the board, so F3 waits for "N"ew, and
    // nobody plays for player 2.
    EXPECT_EQ(run.Value("f3", "zF"), "4");
    EXPECT_EQ(run.Value("f3", "progCt"), run.Value("left", "progCt"));
    EXPECT_EQ(run.ScreenLine("f3", 390).find("CPU"), std::string::npos);
}

TEST(WedgoraComputer, ShiftF3IsRefusedInsideEitherGame) {
    const ScriptResult run = RunScript(std::string(kSignIn) + "2 <Enter> <dump:in> <ext:0x56> <dump:again> <Esc> <Esc>"
                                                              " <F4> <Enter> <Enter> <ext:0x56> <dump:ten>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(MessageOf(run, "again").rfind("Press \"ESC\"ape to quit Wedgora", 0), 0u) << MessageOf(run, "again");
    EXPECT_EQ(run.Value("again", "progCt"), run.Value("in", "progCt"));
    EXPECT_EQ(MessageOf(run, "ten").rfind("\"ESC\"ape Tenacians first", 0), 0u) << MessageOf(run, "ten");
}

}  // namespace
}  // namespace tessra
