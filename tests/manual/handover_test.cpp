// SPDX-License-Identifier: GPL-3.0-or-later
// A hand-placed beginning handed over to the search: the hand pieces stay at
// the bottom of the stack and are taken back last, the top one first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manual/manual.h"
#include "manual/manual_support.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "solver/placement.h"
#include "solver/search.h"

namespace tessra {
namespace {

using manualtest::ResetBoard;
using manualtest::Stack;
using manualtest::Take;

std::vector<std::vector<std::string>> seen;  // the stack at every poll
std::string handBottom;                      // the bottom hand piece's entry
// Stops the run once the bottom hand piece has been taken back and placed
// anew, or at the first new pass.
int Record() {
    seen.push_back(Stack());
    return progCt == 0 || seen.back()[0] != handBottom;
}
int Solutions() { return 0; }

class HandoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStore = solutionStore;
        savedPoll = searchPoll;
        solutionStore = &Solutions;
        searchPoll = &Record;
        seen.clear();
        ResetBoard(3, 20);
    }
    void TearDown() override {
        solutionStore = savedStore;
        searchPoll = savedPoll;
        ResetBoard(6, 10);
    }
    // Alt+A after its checks.
    void StartSearch() {
        const int mode = zF;
        zF = 3;
        ASSERT_EQ(OLapChk(), 0);
        ASSERT_LE(progCt / 3, 12 - dotTot / 5);
        zF = mode;
        Redun(1);
        Holes(0);
        slideF = 0;
        repick = 0;
        inAuto = 1;
        pastlast = 0;
    }
    SolutionStore savedStore;
    SearchPoll savedPoll;
};

TEST_F(HandoverTest, HandPiecesStayAtTheBottomAndComeOffTopFirst) {
    // Two pieces by hand; the second one moved, so its entry must have been
    // committed before the search sees it.
    Take('l');
    Take('c');
    Slide(kRight);
    const std::vector<std::string> hand = Stack();
    ASSERT_EQ(hand.size(), 2u);
    StartSearch();
    ASSERT_EQ(Stack()[1], hand[1].substr(0, 4) + std::to_string(Rf) + " " + std::to_string(Cf))
        << "the moved piece is committed at its new place";
    const std::vector<std::string> start = Stack();
    handBottom = start[0];

    continu = 1;  // on through any solution
    for (int runs = 0; runs < 1000 && (seen.empty() || seen.back() == std::vector<std::string>() ||
                                       seen.back()[0] == handBottom);
         ++runs)
        Auto();
    continu = -1;
    ASSERT_GE(seen.size(), 2u);
    ASSERT_FALSE(seen.back().empty()) << "the bottom hand piece came off before the pass ended";
    ASSERT_NE(seen.back()[0], handBottom);
    EXPECT_EQ(seen.back().size(), 1u) << "nothing else is on the stack when it comes off";
    EXPECT_EQ(seen.back()[0][0], 'l') << "resumed as the same piece";

    // Until then every stack seen holds both hand pieces at the bottom, the
    // top one moving on from its place in its own letter.
    bool topMoved = false;
    for (std::size_t k = 0; k + 1 < seen.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(seen[k].size(), 2u);
        EXPECT_EQ(seen[k][0], handBottom);
        EXPECT_EQ(seen[k][1][0], 'c');
        topMoved = topMoved || seen[k][1] != start[1];
    }
    EXPECT_TRUE(topMoved) << "the top hand piece came off first";
}

}  // namespace
}  // namespace tessra
