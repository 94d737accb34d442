// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "games/games.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "solver/display.h"
#include "solver/placement.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

using solvertest::BoardRows;
using solvertest::PlaceByHand;
using solvertest::ResetBoard;
using solvertest::SetBoard;
using solvertest::StackEntries;

// What the store saw of each solution.
struct Stored {
    std::vector<std::string> rows, stack;
    std::int32_t got[4];
};
std::vector<Stored> stored;
int Store() {
    Stored s{BoardRows(), StackEntries(), {got[0], got[1], got[2], got[3]}};
    stored.push_back(s);
    return 0;
}

// The poll: stops the run at every stopEvery-th poll and at the restart poll
// number stopAtPass (counting passes), records everything.
int polls = 0, stopEvery = 0, passes = 0, stopAtPass = 1;
std::vector<std::string> pollBottoms;  // bottom stack entry at each poll
int Poll() {
    ++polls;
    pollBottoms.push_back(progCt ? StackEntries().front() : "-");
    if (progCt == 0 && ++passes >= stopAtPass) return 1;
    return stopEvery > 0 && polls % stopEvery == 0;
}

// Every picture the player sees during a search, folded into one number.
std::uint64_t pictureHash;
long pictures;
int extraPieces = -1;  // pieces in the grid beyond the stack at each picture
int badPictures = 0;
void Watch() {
    ++pictures;
    if (extraPieces >= 0 && progCt < 36) {
        int covered = 0;
        for (int r = 0; r < rm; ++r)
            for (int c = 0; c < cm; ++c) covered += find[r][c] != '.' && find[r][c] != '^';
        badPictures += covered != 5 * (progCt / 3 + extraPieces);
    }
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) {
            pictureHash ^= static_cast<unsigned char>(find[r][c]);
            pictureHash *= 0x100000001b3ULL;
        }
    for (int k = 0; k < 3; ++k) {
        pictureHash ^= static_cast<std::uint64_t>(got[k]);
        pictureHash *= 0x100000001b3ULL;
    }
    pictureHash ^= static_cast<std::uint64_t>(progCt);
    pictureHash *= 0x100000001b3ULL;
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStore = solutionStore;
        savedPoll = searchPoll;
        solutionStore = &Store;
        searchPoll = &Poll;
        stored.clear();
        pollBottoms.clear();
        polls = stopEvery = passes = 0;
        stopAtPass = 1;
        pictureHash = 0xcbf29ce484222325ULL;
        pictures = 0;
        extraPieces = -1;
        badPictures = 0;
        trialCt = 0;
        deadEndCt = 0;
        ResetBoard(6, 10);
    }
    void TearDown() override {
        solutionStore = savedStore;
        searchPoll = savedPoll;
        showWatch = nullptr;
        inAuto = 0;
        zF = 0;
        continu = -1;
        showSize = 2;
    }
    // The pre-search check and start, as Alt+A does them.
    void Start() {
        zF = zF == 3 ? 3 : zF;
        ASSERT_EQ(OLapChk(), 0);
        ASSERT_LE(progCt / 3, 12 - dotTot / 5);
        pastlast = 0;
        inAuto = 1;
    }
    // Runs and resumes until the search gives the board back (a solution, or
    // the restart poll that stops it); returns the number of runs.
    int RunToEnd(int maxRuns = 100000) {
        int runs = 0;
        do {
            Auto();
            ++runs;
        } while (inAuto == 1 && passes < stopAtPass && runs < maxRuns);
        return runs;
    }
    // A stopped search stands on a consistent stack: every entry lies stamped
    // at its anchor and nothing else is on the board.
    static void ExpectConsistentStack() {
        int covered = 0;
        for (const std::string& row : BoardRows())
            for (char k : row) covered += k != '.' && k != '^';
        EXPECT_EQ(covered, 5 * progCt / 3);
        for (int e = 0; e < progCt; e += 3) {
            char man;
            int rot, rf, cf;
            DecodeEntry(&progA[e], &man, &rot, &rf, &cf);
            for (const Offset& o : kShape[man - 'a'][rot - 1])
                EXPECT_EQ(find[rf + o.dr][cf + o.dc], man) << "entry " << e / 3;
        }
    }
    SolutionStore savedStore;
    SearchPoll savedPoll;
};

TEST_F(SearchTest, FirstSolutionsOnTheEmptyRectangles) {
    struct Case {
        int rows, cols;
        std::vector<std::string> board;
        std::int32_t got[4];
    };
    const Case cases[] = {
        {6, 10,
         {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww", "uurrttcdew", "uurjtdddew", "urrjjjjeee"},
         {5, 6, 0, 0}},
        {5, 12,
         {"jjabbbbbeggw", "jaaacceeegww", "jharrccdeggw", "jhhruucdlllw", "hhrruuudddll"},
         {111, 102, 8, 0}},
    };
    for (const Case& k : cases) {
        SetUp();
        ResetBoard(k.rows, k.cols);
        Start();
        EXPECT_EQ(RunToEnd(), 1);
        ASSERT_EQ(stored.size(), 1u) << k.rows << "X" << k.cols;
        EXPECT_EQ(stored[0].rows, k.board);
        for (int g = 0; g < 4; ++g) EXPECT_EQ(stored[0].got[g], k.got[g]) << "got[" << g << "]";
        EXPECT_EQ(BoardRows(), k.board) << "the solution stays on the board";
        for (int g = 0; g < 4; ++g) EXPECT_EQ(got[g], 0) << "counters cleared after the store";
        EXPECT_EQ(inAuto, 0);
        EXPECT_EQ(Man, static_cast<char>(progA[33]));
        EXPECT_EQ(dotTot, 0);
    }
    const std::vector<std::string> stack6x10 = {"a 1 (1,1)", "b 1 (0,3)", "c 1 (1,4)", "d 2 (2,7)",
                                                "e 3 (5,9)", "r 2 (3,2)", "g 4 (2,0)", "t 2 (2,4)",
                                                "u 2 (3,0)", "j 3 (5,6)", "w 4 (4,9)", "x 1 (1,6)"};
    SetUp();
    Start();
    RunToEnd();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].stack, stack6x10);
}

TEST_F(SearchTest, StoppedAndResumedAnyNumberOfTimesItEndsTheSame) {
    ResetBoard(5, 12);
    Start();
    RunToEnd();
    ASSERT_EQ(stored.size(), 1u);
    const Stored once = stored[0];
    const std::int64_t trials = trialCt, deadEnds = deadEndCt;
    const int unstoppedPolls = polls;

    for (int every : {1, 2, 3, 5, 13, 100, 997}) {
        SetUp();
        ResetBoard(5, 12);
        stopEvery = every;
        Start();
        int runs = 0;
        do {
            Auto();
            ++runs;
            if (inAuto == 1) ExpectConsistentStack();
        } while (inAuto == 1 && runs < 100000);
        EXPECT_EQ(runs, unstoppedPolls / every + 1) << every;
        ASSERT_EQ(stored.size(), 1u) << every;
        EXPECT_EQ(stored[0].rows, once.rows) << every;
        EXPECT_EQ(stored[0].stack, once.stack) << every;
        for (int g = 0; g < 4; ++g) EXPECT_EQ(stored[0].got[g], once.got[g]) << every;
        EXPECT_EQ(trialCt, trials) << every;
        EXPECT_EQ(deadEndCt, deadEnds) << every;
    }
}

TEST_F(SearchTest, EachSpeedRedrawsAtItsOwnMoments) {
    // Pictures seen during the first-solution runs at each speed, recorded
    // from the plain form of the search: any faster inner loop must show the
    // player exactly these boards and counters at exactly these moments.
    struct Case {
        int rows, cols, speed;
        long pictures;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {6, 10, 1, 1, 0x67e00c2467a8137aULL},
        {6, 10, 0, 64, 0x69408c4beeb43313ULL},
        {6, 10, -1, 135, 0x0e8846db8e1d1adaULL},
        {6, 10, -2, 871, 0x48ed10ea049d95e2ULL},
        {5, 12, 1, 1, 0x34232e9722f8873cULL},
        {5, 12, 0, 443, 0xd2ffde09a6bb95b6ULL},
        {5, 12, -1, 1022, 0x949375e8fab48931ULL},
        {5, 12, -2, 6164, 0x5196c8599aaca3cdULL},
    };
    for (const Case& k : cases) {
        SetUp();
        ResetBoard(k.rows, k.cols);
        showF = k.speed;
        showWatch = &Watch;
        // Crawl shows each trial stamped on top of the stack; the others show
        // the stack alone.
        extraPieces = k.speed == -2 ? 1 : 0;
        Start();
        const double ms0 = VirtualMs();
        const long redraws0 = RedrawCount();
        RunToEnd();
        const double ms = VirtualMs() - ms0;
        const long redraws = RedrawCount() - redraws0;
        EXPECT_EQ(pictures, k.pictures) << k.rows << "X" << k.cols << " speed " << k.speed;
        EXPECT_EQ(pictureHash, k.hash) << k.rows << "X" << k.cols << " speed " << k.speed;
        EXPECT_EQ(redraws, pictures) << "every picture is presented";
        EXPECT_EQ(badPictures, 0) << k.rows << "X" << k.cols << " speed " << k.speed;
        ASSERT_EQ(stored.size(), 1u);
        switch (k.speed) {
            case 1:  // only the end of the run; a 6 ms pause per dead end
                EXPECT_EQ(pictures, 1);
                EXPECT_GE(ms, 6.0 * deadEndCt);
                break;
            case 0:  // each dead end, and the end of the run
                EXPECT_EQ(pictures, deadEndCt + 1);
                break;
            default:
                EXPECT_GT(pictures, deadEndCt + 1);
        }
    }
}

TEST_F(SearchTest, ABoardWithoutSolutionRestartsEveryPassUntilAKey) {
    // Holes shut in three cells: every trial fails the island test.
    SetBoard({"...^......", "^^^.......", "..........", "..........", "..........",
              ".........^"});
    music = 1;
    stopAtPass = 3;
    Start();
    const std::size_t tones0 = ToneLog().size();
    Auto();
    EXPECT_EQ(inAuto, 1) << "a key stops it; the search still owns the board";
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(polls, 3) << "only the new passes poll: nothing was ever placed";
    EXPECT_EQ(progCt, 0);
    EXPECT_EQ(deadEndCt, 3);
    EXPECT_GT(trialCt, 0);
    int beeps = 0;
    for (std::size_t k = tones0; k < ToneLog().size(); ++k) beeps += ToneLog()[k].hz == 560;
    EXPECT_EQ(beeps, 3);
    EXPECT_NE(ReadTextLine(kMessageLine.y0).find("Search was restarted!"), std::string::npos)
        << ReadTextLine(kMessageLine.y0);
    EXPECT_EQ(stored.size(), 0u);
    music = -1;
}

TEST_F(SearchTest, AHandPlacedPieceIsResumedInItsOwnOrientation) {
    // The X fits nowhere on this board, so each re-placement of the player's
    // piece is a dead end at once and the search takes it back again.
    SetBoard({"^^^...^^^^^^^^^", "^^^^..^^^^^^^^^", "^^^^..^^^^^^^^^", "^^^^..^^^^^^^^^",
              "^^^^..^^^^^^^^^", "^^^^..^^^^^^^^^", "^^^^..^^^^^^^^^", "^^^^.....^^^^^^"});
    PlaceByHand('t', 2, 0, 4);  // F flipped, Rot 2: its sixth orientation
    Start();
    ASSERT_EQ(dotTot, 15);
    Auto();
    ASSERT_EQ(passes, 1);
    // Every re-placement before the pass ended was the flipped F at Rot 2 or
    // later: never Rot 1, never unflipped.
    ASSERT_FALSE(pollBottoms.empty());
    for (std::size_t k = 0; k + 1 < pollBottoms.size(); ++k) {
        const std::string& e = pollBottoms[k];
        EXPECT_EQ(e[0], 't') << e;
        EXPECT_GE(e[2], '2') << e;
    }
    EXPECT_EQ(nxManA['h' - 'a'], 'b') << "exhausted, it goes back to the pool as a mirrored piece";
    // Taken from the pool again, it starts unflipped at Rot 1.
    SetBoard({"^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^.^^^^^^^^^^^^^",
              "^...^^^^^^^^^^^", "^^.^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^"});
    for (char k : std::string("abcdefg")) nxManA[k - 'a'] = 'z';
    Start();
    TryFit();
    ASSERT_GE(progCt, 3);
    EXPECT_EQ(StackEntries().front(), "h 1 (4,1)");
}

TEST_F(SearchTest, ContinuousModeStoresSolutionAfterSolution) {
    continu = 1;
    stopEvery = 0;
    Start();
    // Stop with a key once two solutions are in.
    searchPoll = [] { return stored.size() >= 2 ? 1 : 0; };
    Auto();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0].rows, stored[1].rows);
    const std::int32_t first[3] = {5, 6, 0};
    for (int g = 0; g < 3; ++g) EXPECT_EQ(stored[0].got[g], first[g]);
    EXPECT_EQ(inAuto, 1) << "continuous: the search keeps the board";
}

TEST_F(SearchTest, ABoardFilledByHandIsStoredAtOnce) {
    const struct {
        char man;
        int rot, rf, cf;
    } pieces[] = {{'x', 1, 1, 6}, {'a', 1, 1, 1}, {'b', 1, 0, 3}, {'c', 1, 1, 4},
                  {'d', 2, 2, 7}, {'e', 3, 5, 9}, {'r', 2, 3, 2}, {'g', 4, 2, 0},
                  {'t', 2, 2, 4}, {'u', 2, 3, 0}, {'j', 3, 5, 6}, {'w', 4, 4, 9}};
    for (const auto& p : pieces) PlaceByHand(p.man, p.rot, p.rf, p.cf);
    Start();
    ASSERT_EQ(dotTot, 0);
    Auto();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(trialCt, 0);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(inAuto, 0);
    EXPECT_EQ(stored[0].stack.front(), "x 1 (1,6)") << "the player's order, until the store sorts it";
}

TEST_F(SearchTest, SurvivalTurnEndsWhenTheFourthPieceIsGivenUp) {
    // Six pieces by hand; the bottom one shuts in the corner cell, so nothing
    // fits: the search gives up the sixth, fifth and fourth, then takes the
    // third off and stops.
    const struct {
        char man;
        int rot, rf, cf;
    } pieces[] = {{'a', 1, 1, 0}, {'b', 1, 5, 0}, {'c', 1, 0, 5},
                  {'d', 1, 3, 5}, {'g', 1, 3, 0}, {'k', 2, 2, 9}};
    for (const auto& p : pieces) PlaceByHand(p.man, p.rot, p.rf, p.cf);
    zF = 1;
    cheat = 1;
    tenPrg = 18;
    showSize = 30;
    static int smallest;
    smallest = showSize;
    showWatch = [] { smallest = std::min(smallest, showSize); };
    Start();
    ASSERT_EQ(dotTot, 30);
    Auto();
    EXPECT_EQ(progCt, 6);
    EXPECT_EQ(tenPrg, 0);
    EXPECT_EQ(cheat, 0) << "the turn is scored";
    EXPECT_EQ(smallest, 20) << "the board shrank at each of the two counted give-ups";
    EXPECT_EQ(showSize, brdMax) << "the scored turn shows the board whole again";
    EXPECT_EQ(stored.size(), 0u);
    EXPECT_EQ(passes, 0);
}

}  // namespace
}  // namespace tessra
