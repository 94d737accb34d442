// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a round against the computer, in process: the round is set up
// on the board as play would leave it and the player concedes with "N".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "games/games.h"
#include "games/opponent.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"
#include "wedgora/engine.h"
#include "wedgora/game_boards.h"

namespace tessra {
namespace {

using namespace wedgora;

// Moves laid on the board and the stack as kept pieces.
void LayMoves(const wedgora::Board& b, const std::uint16_t* played, int count) {
    for (int i = 0; i < count; ++i) {
        const Placement& p = b.placements[played[i]];
        DrawMan(p.letter, p.row, p.col, p.rot, p.letter);
        Man = p.letter;
        Rot = p.rot;
        Rf = p.row;
        Cf = p.col;
        Progress(p.letter);
        char& status = StatusOf(p.letter);
        status = p.letter > 'l' ? 'w' : status == 'a' ? 'u' : 'v';
    }
}

// A random game on the current board down to `left` pieces, laid on the
// board and the stack as kept pieces; the position it reached.
Position LayRandomGame(const wedgora::Board& b, int left, unsigned seed) {
    Position pos;
    std::uint16_t played[kPieces];
    const int count = RandomGame(b, left, &seed, played, &pos);
    LayMoves(b, played, count);
    return pos;
}

struct WedgoraComputerRound : shelltest::ShellTest {};

// The engine on a catalogue board, with a searcher and a table of its own
// (not the game's), to choose the positions a test lays on the board.
struct Engine {
    wedgora::Board b;
    TT tt;
    Searcher s;
};
Engine& EngineOn(const char* name) {
    static Engine e;
    EXPECT_TRUE(SetupCatalogueBoard(e.b, name));
    if (!e.tt.entries) TTInit(e.tt, std::size_t{16} << 20);
    TTClear(e.tt);
    SearcherInit(e.s, e.b, &e.tt);
    return e;
}

TEST_F(WedgoraComputerRound, ALostRoundFromAWonPositionShowsTheMissedWinAfterTheGamesOwnHint) {
    Engine& e = EngineOn("6X10");
    const wedgora::Board& b = e.b;
    // A seed whose game leaves the player on turn with a win.
    unsigned seed = 1;
    for (;; ++seed) {
        Position pos;
        std::uint16_t moves[kMaxPlacements];
        unsigned k = seed;
        if (RandomPosition(b, 5, &k, &pos) && GenerateMoves(b, pos, moves) > 0 &&
            IsWin(Solve(e.s, pos, Limits{}).value))
            break;
        ASSERT_LT(seed, 200u);
    }

    // The game's hint stands first, then the missed move: each is a pause.
    shelltest::StartFresh("A N N <Enter> 2 <Enter> <dump-at-pause:opp_hint> <dump-at-pause:opp_missed> <wait:100000>");
    ExtendedKey(kShiftF3);
    ASSERT_EQ(vsComputer, 1);
    LayRandomGame(b, 5, seed);
    BoardInError();  // the count a keep leaves behind
    zF = 5;
    pn = 1;  // the player is on turn, the computer kept last
    NormalKey('N');
    const auto read = [](const std::string& name) {
        std::ifstream in(::testing::TempDir() + "/" + name + ".txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string hint = read("opp_hint"), missed = read("opp_missed");
    EXPECT_NE(hint.find("Could have put Him There"), std::string::npos) << hint;
    EXPECT_NE(missed.find("403: You missed the win: piece "), std::string::npos) << missed;
    // The computer scored the pool, as the rule gives it.
    const std::string line = ReadTextLine(390);
    EXPECT_NE(line.substr(line.find("CPU 2")).find("Score 5"), std::string::npos) << line;
    EXPECT_EQ(progCt, 0);  // and the next round starts on an empty board
    vsComputer = 0;
}

TEST_F(WedgoraComputerRound, AWonRoundShowsNoMissedMove) {
    const wedgora::Board& b = EngineOn("6X10").b;
    shelltest::StartFresh("A N N <Enter> 2 <Enter> <wait:100000>");
    ExtendedKey(kShiftF3);
    LayRandomGame(b, 6, 3);
    zF = 5;
    pn = 0;  // the computer is on turn and gives up: the player scores
    NormalKey('N');
    EXPECT_EQ(ReadTextLine(403).find("You missed"), std::string::npos) << ReadTextLine(403);
    const std::string line = ReadTextLine(390);
    EXPECT_NE(line.substr(0, line.find("WEDGORA")).find("Score 6"), std::string::npos) << line;
    vsComputer = 0;
}

// The computer has kept `played` on catalogue board `key` and the player
// asks for the hint, the searches held to `budget` positions (0: the
// level's own): the message line's answer.
std::string HintAfter(char key, const wedgora::Board& b, const std::uint16_t* played, int count,
                      long long budget) {
    shelltest::StartFresh("A N N <Enter> 4 <Enter> <wait:100000>");
    shelltest::UseBoard(key);
    cpuTimeGuard = false;  // the budget in positions alone, however busy the machine
    cpuBudget = budget;
    ExtendedKey(kShiftF3);
    LayMoves(b, played, count);
    BoardInError();
    zF = 5;
    pn = 1;  // the computer kept last, the player is on turn
    ExtendedKey(kAltA);
    const std::string line = ReadTextLine(403);
    cpuTimeGuard = true;
    cpuBudget = 0;
    vsComputer = 0;
    return line;
}

TEST_F(WedgoraComputerRound, TheHintSaysWonWhereTheWinIsProvenButItsScoreIsNot) {
    // The search proves the win with l:2:4:5 (piece key "=") and runs out
    // of budget on the score.
    const wedgora::Board& b = EngineOn("8X15").b;
    const std::uint16_t played[] = {static_cast<std::uint16_t>(FindPlacement(b, 't', 1, 6, 10))};
    const std::string line = HintAfter('9', b, played, 1, 0);
    EXPECT_EQ(line.rfind("Piece = there and the round is won", 0), 0u) << line;
}

TEST_F(WedgoraComputerRound, TheHintSaysLostWithoutHoldingOutLongestWhereOnlyTheLossIsProven) {
    // A lost 6X10 position, and a budget that proves the loss but not its
    // score (such positions are rare under the level's own budget).
    Engine& e = EngineOn("6X10");
    const wedgora::Board& b = e.b;
    std::uint16_t played[kPieces];
    int count = 0;
    long long budget = 0;
    for (unsigned seed = 1; seed < 100 && !budget; ++seed) {
        Position pos;
        unsigned k = seed;
        count = RandomGame(b, 9, &k, played, &pos);
        std::uint16_t moves[kMaxPlacements];
        if (PoolCount(pos) != 9 || GenerateMoves(b, pos, moves) == 0) continue;
        TTClear(e.tt);
        const Result outcome = Solve(e.s, pos, Limits{}, true);
        if (IsWin(outcome.value)) continue;
        TTClear(e.tt);
        const Result exact = Solve(e.s, pos, Limits{});
        if (exact.nodes > outcome.nodes + 4 * 4096) budget = outcome.nodes + 3 * 4096;
    }
    ASSERT_GT(budget, 0);
    const std::string line = HintAfter('6', b, played, count, budget);
    EXPECT_EQ(line.rfind("Try piece ", 0), 0u) << line;
    EXPECT_NE(line.find(" there: the round is lost"), std::string::npos) << line;
    // With the level's own budget the score is proven too.
    const std::string full = HintAfter('6', b, played, count, 0);
    EXPECT_NE(full.find(" there holds out longest: the round is lost"), std::string::npos) << full;
}

// A book that knows one move of the empty 6X10, and one that answers nonsense.
bool BookOfOne(const char* board, const char* placements, char* out, int outSize) {
    if (std::string(board) != "6X10" || placements[0] != 0) return false;
    std::snprintf(out, static_cast<std::size_t>(outSize), "b:2:1:9");
    return true;
}
bool BookOfNonsense(const char*, const char*, char* out, int outSize) {
    std::snprintf(out, static_cast<std::size_t>(outSize), "b:1:0:8");  // off the board
    return true;
}

TEST_F(WedgoraComputerRound, LevelFourPlaysTheBooksMoveAndIgnoresOneThatDoesNotFit) {
    const struct {
        OpeningBook book;
        bool followed;
    } cases[] = {{&BookOfOne, true}, {&BookOfNonsense, false}};
    for (const auto& c : cases) {
        shelltest::StartFresh("A N N <Enter> 4 <Enter> <wait:100000>");
        SetOpeningBook(c.book);
        ExtendedKey(kShiftF3);
        pn = 0;  // the computer begins
        ASSERT_TRUE(ComputerOnTurn());
        ComputerTurn();
        ASSERT_EQ(progCt, 3);
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA, &letter, &rot, &rf, &cf);
        const bool booked = letter == 'b' && rot == 2 && rf == 1 && cf == 9;
        EXPECT_EQ(booked, c.followed);
        SetOpeningBook(nullptr);
        vsComputer = 0;
    }
}

}  // namespace
}  // namespace tessra
