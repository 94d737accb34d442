// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "solver/search.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

using solvertest::BoardRows;
using solvertest::PlaceByHand;
using solvertest::ResetBoard;
using solvertest::SetBoard;
using solvertest::SetRow;

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBoard(6, 10);
        inAuto = 1;
        trialCt = 0;
    }
    void TearDown() override {
        inAuto = 0;
        zF = 0;
    }
};

TEST_F(PlacementTest, XGoesFirstToOneOneOnTheEmptyBoard) {
    Rot = 1;
    Validfy('a', 0, -1);
    EXPECT_EQ(pastlast, 0);
    EXPECT_EQ(Man, 'a');
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 1);
    const std::vector<std::string> want = {"..a.......", ".aaa......", "..a.......",
                                           "..........", "..........", ".........."};
    EXPECT_EQ(BoardRows(), want);
    // Row 0 fails the count (the X reaches the row above), (1,0) the island
    // test (it shuts in the corner): twelve trials in all.
    EXPECT_EQ(trialCt, 12);
    EXPECT_EQ(dotTot, 55);
}

TEST_F(PlacementTest, OutsideTheSearchTheCountAloneDecides) {
    inAuto = 0;
    Rot = 1;
    Validfy('a', 0, -1);
    EXPECT_EQ(pastlast, 0);
    EXPECT_EQ(Rf, 1);
    EXPECT_EQ(Cf, 0) << "no island test outside the search";
    EXPECT_EQ(find[0][0], '.');
}

TEST_F(PlacementTest, StraightPieceScanResumesAfterItsAnchor) {
    Rot = 2;
    Validfy('b', 0, -1);
    EXPECT_EQ(pastlast, 0);
    EXPECT_EQ(Rf, 0);
    EXPECT_EQ(Cf, 0);
    DrawMan('b', 0, 0, 2, '.');
    pastlast = 0;
    Validfy('b', 0, 0);
    EXPECT_EQ(pastlast, 0);
    EXPECT_EQ(Rf, 0);
    EXPECT_EQ(Cf, 1);
    EXPECT_EQ(find[4][1], 'b');
}

TEST_F(PlacementTest, ScanEndsAtTheEndRowShortcutAfterASpineReject) {
    for (int r = 0; r < 4; ++r) SetRow(r, "eeeeeeeeee");
    TransferA(find, LnG);
    const auto before = BoardRows();
    Rot = 2;
    Validfy('d', 0, -1);
    EXPECT_EQ(pastlast, 1);
    EXPECT_EQ(Rf, 4);
    EXPECT_EQ(Cf, 1);
    EXPECT_EQ(trialCt, 1) << "only (4,0) is tried, and the spine test rejects it";
    EXPECT_EQ(BoardRows(), before);
}

TEST_F(PlacementTest, StartRowShortcutsSkipAnchorsWithoutTrials) {
    // Trials of one scan on the empty board up to the first fit.
    struct Case {
        char man;
        int rot;
        long long trials;
        int rf, cf;
    };
    const Case cases[] = {
        {'b', 4, 31, 4, 0},  // row 0 skipped; rows 1..3 fail by spine or count
        {'j', 3, 4, 1, 3},   // row 0 skipped; (1,3) is the first fit
        {'v', 1, 2, 1, 1},   // flipped Rot 1: row 0 skipped; (1,0) shuts in 3 cells
        {'c', 1, 1, 0, 0},   // no shortcut for Rot 1 unflipped
        {'e', 2, 4, 0, 3},   // (0,2) shuts in 2 cells
    };
    for (const Case& k : cases) {
        ResetBoard(6, 10);
        inAuto = 1;
        trialCt = 0;
        Rot = k.rot;
        Validfy(k.man, 0, -1);
        EXPECT_EQ(pastlast, 0) << k.man << k.rot;
        EXPECT_EQ(trialCt, k.trials) << k.man << k.rot;
        EXPECT_EQ(Rf, k.rf) << k.man << k.rot;
        EXPECT_EQ(Cf, k.cf) << k.man << k.rot;
    }
}

TEST_F(PlacementTest, EndRowShortcutsStopTheScan) {
    struct Case {
        char man;
        int rot;
        int R;             // rows 0..R are full; the scan resumes after (R, 9)
        int last;          // pastlast on return
        int stopR, stopC;  // where the scan stops or fits
        long long trials;
    };
    const Case cases[] = {
        {'b', 2, 3, 1, 4, 0, 0},   // Rot 2 on row rm-2
        {'e', 1, 4, 1, 5, 0, 0},   // unflipped Rot 1 on row rm-1
        {'x', 3, 4, 1, 5, 0, 0},   // flipped Rot 3 on row rm-1
        {'b', 1, 4, 0, 5, 0, 1},   // b is exempt and fits on the last row
        {'e', 4, 4, 1, 6, 0, 10},  // Rot 4 is exempt: ten spine rejects, then row rm
    };
    for (const Case& k : cases) {
        ResetBoard(6, 10);
        inAuto = 1;
        for (int r = 0; r <= k.R; ++r) SetRow(r, "gggggggggg");
        trialCt = 0;
        Rot = k.rot;
        Validfy(k.man, k.R, 9);
        EXPECT_EQ(pastlast, k.last) << k.man << k.rot;
        EXPECT_EQ(Rf, k.stopR) << k.man << k.rot;
        EXPECT_EQ(Cf, k.stopC) << k.man << k.rot;
        EXPECT_EQ(trialCt, k.trials) << k.man << k.rot;
    }
}

TEST_F(PlacementTest, AFailedScanLeavesTheSnapshotAndTakesNoNewOne) {
    for (int r = 0; r < 5; ++r) SetRow(r, "gggggggggg");
    const auto before = BoardRows();
    Rot = 1;
    Validfy('a', 0, -1);
    ASSERT_EQ(pastlast, 1);
    EXPECT_EQ(BoardRows(), before);
    // With pastlast still 1 no new snapshot is taken: the grid is assumed to
    // be the old snapshot still.
    find[0][0] = 'q';
    Validfy('b', 0, -1);
    ASSERT_EQ(pastlast, 0);
    EXPECT_EQ(Rf, 5);
    EXPECT_EQ(LnG[0][0], 'g') << "the snapshot was not taken again";
    // Outside the search a rejected trial restores that old snapshot.
    DrawMan('b', 5, 0, 1, '.');
    inAuto = 0;
    pastlast = 1;
    Validfy('a', 0, -1);  // (5,0) reaches under the board: rejected by the count
    EXPECT_EQ(pastlast, 1);
    EXPECT_EQ(find[0][0], 'g') << "the count's restore came from the old snapshot";
}

TEST_F(PlacementTest, CountRestoresUnlessTheBoardIsThePlayers) {
    inAuto = 0;
    DrawMan('b', 0, 0, 1, 'b');
    DrawMan('a', 2, 7, 1, 'a');
    TransferA(find, LnG);
    DrawMan('b', 0, 4, 2, 'b');  // shares (0,4) with the first straight
    zF = 3;
    EXPECT_EQ(OLapChk(), 1);
    EXPECT_EQ(dotTot, 46);
    EXPECT_EQ(find[4][4], 'b') << "kept";
    zF = 0;
    EXPECT_EQ(OLapChk(), 1);
    EXPECT_EQ(find[4][4], '.') << "restored from the snapshot";
    for (int r = 0; r < 6; ++r) SetRow(r, "kkkkkkkkkk");
    EXPECT_EQ(OLapChk(), 0);
    EXPECT_EQ(dotTot, 0);
}

TEST_F(PlacementTest, AShutInCellMakesEveryTrialOfTheSearchFail) {
    // The player's X shuts in the corner cell: 55 cells are free, a multiple
    // of 5, but one area holds a single cell, so no trial can ever pass the
    // island test. The same free cells on boards of each storage form: 64
    // cells or fewer, up to 128, and wider still.
    const std::vector<std::string> kSmall(6, "..........");
    std::vector<std::string> kTall(5, "............^^^");
    kTall.resize(8, "^^^^^^^^^^^^^^^");
    std::vector<std::string> kWide = kTall;
    for (auto& row : kWide) row += "^^^^^";
    long long tallTrials = -1;
    const std::vector<std::string>* const pictures[] = {&kSmall, &kTall, &kWide};
    for (const auto* picture : pictures) {
        // Only Crawl shows a trial before it is judged; its redraws are slow,
        // so it runs on the small board alone.
        for (int speed : {1, -2}) {
            if (speed == -2 && picture != &kSmall) continue;
            SetBoard(*picture);
            PlaceByHand('a', 1, 1, 0);  // its left arm at (1,0)
            showF = speed;
            ASSERT_EQ(OLapChk(), 0);
            const auto before = BoardRows();
            const std::string label = std::to_string(cm) + " columns, speed " + std::to_string(speed);
            inAuto = 1;
            trialCt = 0;
            pastlast = 0;
            // The forward loop: the first piece of the pool in all its forms.
            EXPECT_NE(TryFit(), 0) << label;
            EXPECT_EQ(progCt, 3) << label;
            EXPECT_EQ(pastlast, 1) << label;
            EXPECT_EQ(BoardRows(), before) << label;
            EXPECT_GT(trialCt, 0) << label;
            // Every orientation of every piece, each from a fresh snapshot.
            for (int k = 0; k < kLetters; ++k) {
                const char man = static_cast<char>('a' + k);
                for (int rot = 1; rot <= 4; ++rot) {
                    Rot = rot;
                    pastlast = 0;
                    Validfy(man, 0, -1);
                    EXPECT_EQ(pastlast, 1) << man << rot << ", " << label;
                    EXPECT_EQ(BoardRows(), before) << man << rot << ", " << label;
                }
            }
            // The tall and the wide board have the same free cells: the same
            // trials in either storage form.
            if (picture != &kSmall) {
                if (tallTrials < 0) tallTrials = trialCt;
                EXPECT_EQ(trialCt, tallTrials) << label;
            }
        }
    }
    showF = 1;
}

}  // namespace
}  // namespace tessra
