// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/islands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

using solvertest::BoardRows;
using solvertest::ResetBoard;
using solvertest::SetBoard;
using solvertest::StackEntries;

class IslandsTest : public ::testing::Test {
protected:
    void TearDown() override { inAuto = 0; }

    // Snapshot, stamp the trial as the placement test does, then judge it.
    int Trial(char man, int rot, int rf, int cf) {
        TransferA(find, LnG);
        inAuto = 1;
        Man = man;
        Rot = rot;
        Rf = rf;
        Cf = cf;
        EXPECT_EQ(DrawMan(man, rf, cf, rot, man), 0);
        EXPECT_EQ(OLapChk(), 0) << "the trial must pass the count first";
        stamped = BoardRows();
        return Islands();
    }
    std::vector<std::string> stamped;
};

// 8X15 boards whose holes leave a 60-cell free region.
const std::vector<std::string> kFiveRows = {
    "............^^^", "............^^^", "............^^^", "............^^^",
    "............^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^",
};
const std::vector<std::string> kFourRows = {
    "...............", "...............", "...............", "...............",
    "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^", "^^^^^^^^^^^^^^^",
};

TEST_F(IslandsTest, AreasOfTwentyFiveAndThirtyAreAccepted) {
    SetBoard(kFiveRows);
    const auto before = BoardRows();
    EXPECT_EQ(Trial('b', 2, 0, 5), 0);  // a wall down column 5: 25 left, 30 right
    EXPECT_EQ(BoardRows(), stamped) << "accepted: the grid is as after the stamp, no marks left";
    EXPECT_EQ(islCt, 30) << "the last area filled is the right-hand one";
}

TEST_F(IslandsTest, AreasOfTwentySevenAndTwentyEightAreRejected) {
    SetBoard(kFourRows);
    const auto before = BoardRows();
    // An L down column 7 with its foot to the left: 27 cells left, 28 right.
    EXPECT_EQ(Trial('j', 2, 0, 7), 1);
    EXPECT_EQ(islCt, 27);
    EXPECT_EQ(BoardRows(), before) << "rejected: the snapshot is back, without the trial";
    // The same L one column on: 31 and 24 — still rejected; two on: 35 and 20.
    EXPECT_EQ(Trial('j', 2, 0, 8), 1);
    EXPECT_EQ(Trial('j', 2, 0, 9), 0);
}

TEST_F(IslandsTest, AShutInPocketRejectsWhereverTheTrialLies) {
    // Holes shut in three free cells in the top-left corner.
    SetBoard({"...^......", "^^^.......", "..........", "..........", "..........",
              ".........^"});
    for (int cf = 0; cf < 6; ++cf) EXPECT_EQ(Trial('b', 1, 3, cf), 1) << cf;
    EXPECT_EQ(islCt, 3);
}

TEST_F(IslandsTest, OutsideTheSearchTheTestTouchesNothing) {
    SetBoard(kFourRows);
    TransferA(find, LnG);
    DrawMan('j', 0, 7, 2, 'j');
    const auto before = BoardRows();
    inAuto = 0;
    EXPECT_EQ(Islands(), 0);
    EXPECT_EQ(BoardRows(), before);
}

TEST_F(IslandsTest, ACombOfTeethNeverOverflowsThePendingSeeds) {
    // 60 free cells: a row with a one-cell stretch above and below it at every
    // other column. The walk along row 6 leaves sixteen seeds pending at once,
    // more than the fourteen of a small list (AddressSanitizer builds catch
    // any write past the list).
    SetBoard({"^^^^^^^^^^^^^^.", ".^.^.^^^^^^^^^.", ".^.^.^.^.^.^.^.", ".^.^.^.^.^.^.^.",
              ".^.^.^.^.^.^.^.", ".^.^.^.^.^.^.^.", "...............", ".^.^.^.^.^.^.^."});
    ASSERT_EQ(OLapChk(), 0);
    ASSERT_EQ(dotTot, 60);
    EXPECT_EQ(Trial('b', 2, 0, 14), 0) << "the tip of the long tooth: one area of 55";
    EXPECT_EQ(islCt, 55);
    DrawMan('b', 0, 14, 2, '.');
    EXPECT_EQ(Trial('b', 2, 1, 14), 1) << "one cell below the tip cuts the tip off";
    EXPECT_EQ(islCt, 1);
}

TEST_F(IslandsTest, SeedListHoldsOneHundredTwentySeedsLastInFirstOut) {
    char cells[120];
    char sentinel = 0;
    isSrch[0] = &sentinel;
    is_PP = isSrch;
    for (char& cell : cells) filoIn(&cell);
    EXPECT_EQ(is_PP, &isSrch[120]);
    for (int k = 119; k >= 0; --k) {
        EXPECT_EQ(filoOut(), &cells[k]);
        EXPECT_EQ(is_P, &cells[k]);
    }
    EXPECT_EQ(filoOut(), &sentinel);
    EXPECT_EQ(filoOut(), &sentinel) << "the sentinel stays";
}

TEST_F(IslandsTest, BoardsTooWideForTheBitMapGetTheSameAnswers) {
    // 8 rows of 20 columns (past 128 bits with the row spare) take the marking
    // fill; widened with holes, the cases above must come out the same.
    auto widen = [](std::vector<std::string> rows) {
        for (auto& row : rows) row += std::string(20 - row.size(), '^');
        return rows;
    };
    struct Case {
        std::vector<std::string> board;
        char man;
        int rot, rf, cf, want, area;
    };
    const Case cases[] = {
        {widen(kFiveRows), 'b', 2, 0, 5, 0, 30},
        {widen(kFourRows), 'j', 2, 0, 7, 1, 27},
        {widen(kFourRows), 'j', 2, 0, 9, 0, 20},
    };
    for (const Case& k : cases) {
        SetBoard(k.board);
        ASSERT_EQ(cm, 20);
        const auto before = BoardRows();
        EXPECT_EQ(Trial(k.man, k.rot, k.rf, k.cf), k.want);
        EXPECT_EQ(islCt, k.area);
        EXPECT_EQ(BoardRows(), k.want ? before : stamped) << "no marks left, trial kept only if accepted";
    }
}

// The search keeps the areas of each depth's snapshot from one test to the
// next; a board changed between two runs must be searched as if new.
class KeptAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStore = solutionStore;
        savedPoll = searchPoll;
        solutionStore = [] {
            if (!found) {
                found = true;
                foundRows = BoardRows();
                foundStack = StackEntries();
                for (int g = 0; g < 4; ++g) foundGot[g] = got[g];
            }
            return 0;
        };
        searchPoll = [] { return ++polls == stopAt || progCt == 0 ? 1 : 0; };
    }
    void TearDown() override {
        solutionStore = savedStore;
        searchPoll = savedPoll;
        inAuto = 0;
    }

    // Everything the search goes on from.
    struct Position {
        std::vector<std::string> rows;
        unsigned char stack[39];
        int count;
        char status[14];
    };
    static Position Take() {
        Position p{BoardRows(), {}, progCt, {}};
        std::memcpy(p.stack, progA, sizeof p.stack);
        std::memcpy(p.status, nxManA, sizeof p.status);
        return p;
    }
    static void Put(const Position& p) {
        SetBoard(p.rows);
        std::memcpy(progA, p.stack, sizeof p.stack);
        progCt = p.count;
        std::memcpy(nxManA, p.status, sizeof p.status);
    }

    // Runs from the position on the board to the first solution; what it
    // found, with its counters as they grew during this run.
    struct Result {
        std::vector<std::string> rows, stack;
        std::int32_t got[4];
        std::int64_t trials, deadEnds;
    };
    static Result RunOn() {
        found = false;
        polls = 0;
        stopAt = -1;
        std::int32_t got0[4];
        for (int g = 0; g < 4; ++g) got0[g] = got[g];
        trialCt = deadEndCt = 0;
        EXPECT_EQ(OLapChk(), 0);
        inAuto = 1;
        Auto();
        EXPECT_TRUE(found);
        Result r{foundRows, foundStack, {}, trialCt, deadEndCt};
        for (int g = 0; g < 4; ++g) r.got[g] = foundGot[g] - got0[g];
        return r;
    }
    static void ExpectSame(const Result& a, const Result& b, const std::string& label) {
        EXPECT_EQ(a.rows, b.rows) << label;
        EXPECT_EQ(a.stack, b.stack) << label;
        for (int g = 0; g < 4; ++g) EXPECT_EQ(a.got[g], b.got[g]) << "got[" << g << "] " << label;
        EXPECT_EQ(a.trials, b.trials) << label;
        EXPECT_EQ(a.deadEnds, b.deadEnds) << label;
    }

    static inline bool found = false;
    static inline std::vector<std::string> foundRows, foundStack;
    static inline std::int32_t foundGot[4];
    static inline int polls = 0, stopAt = -1;
    SolutionStore savedStore;
    SearchPoll savedPoll;
};

TEST_F(KeptAreasTest, AChangedBoardIsSearchedAsIfNew) {
    // Each change as the player makes it on a search stopped by a key.
    struct Change {
        const char* name;
        void (*apply)();
    };
    const Change changes[] = {
        {"the last piece taken off",
         [] {
             char man;
             int rot, rf, cf;
             DecodeEntry(&progA[progCt - 3], &man, &rot, &rf, &cf);
             DrawMan(man, rf, cf, rot, '.');
             char& status = StatusOf(man);
             status = status == 'u' ? 'a' : 'b';
             progCt -= 3;
         }},
        {"the second piece taken off",
         [] {
             char man;
             int rot, rf, cf;
             DecodeEntry(&progA[3], &man, &rot, &rf, &cf);
             DrawMan(man, rf, cf, rot, '.');
             char& status = StatusOf(man);
             status = status == 'u' ? 'a' : 'b';
             for (int k = 3; k + 3 < progCt; ++k) progA[k] = progA[k + 3];
             progCt -= 3;
         }},
        {"the last piece's cells made holes",
         [] {
             char man;
             int rot, rf, cf;
             DecodeEntry(&progA[progCt - 3], &man, &rot, &rf, &cf);
             DrawMan(man, rf, cf, rot, '^');
             char& status = StatusOf(man);
             status = status == 'u' ? 'a' : 'b';
             progCt -= 3;
         }},
    };
    for (const Change& change : changes) {
        for (int stop : {3, 40}) {
            const std::string label = std::string(change.name) + " after poll " + std::to_string(stop);
            ResetBoard(6, 10);
            found = false;
            polls = 0;
            stopAt = stop;
            ASSERT_EQ(OLapChk(), 0);
            inAuto = 1;
            Auto();
            ASSERT_FALSE(found) << label;
            ASSERT_GE(progCt, 9) << label;
            change.apply();
            const Position changed = Take();
            const Result resumed = RunOn();

            // The same position after a search on another board, which
            // leaves nothing kept for this one.
            ResetBoard(5, 12);
            ASSERT_EQ(OLapChk(), 0);
            inAuto = 1;
            Rot = 1;
            pastlast = 0;
            Validfy('a', 0, -1);
            Put(changed);
            for (auto& g : got) g = 0;
            ExpectSame(resumed, RunOn(), label);
        }
    }
}

}  // namespace
}  // namespace tessra
