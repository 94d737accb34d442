// SPDX-License-Identifier: GPL-3.0-or-later
// The lean pass against the reference procedures: the same search, event for
// event, on every board of the catalogue and from positions a player built.
#include "solver/lean.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "games/games.h"
#include "model/grid.h"
#include "model/settings.h"
#include "solutions/solfile.h"
#include "solver/display.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "solver/solver_support.h"

namespace tessra {
namespace {

using solvertest::PlaceByHand;
using solvertest::ResetBoard;
using solvertest::SetBoard;

// Everything a player, a poll or a store could see of the model, folded into
// one number per moment: every picture, every poll (each re-placement) and
// every finished board. At Full speed each forward run ends in a picture of
// the whole stack, so every placement is in the log; at Crawl every trial
// that reaches the island test is.
std::vector<std::uint64_t> events;
int polls = 0, stopEvery = 0, pollLimit = 0;

void Record(std::uint64_t kind) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 0x100000001b3ULL;
    };
    mix(kind);
    for (int r = 0; r < rm; ++r)
        for (int c = 0; c < cm; ++c) mix(static_cast<unsigned char>(find[r][c]));
    mix(static_cast<std::uint64_t>(progCt));
    for (int k = 0; k < progCt && k < 39; ++k) mix(progA[k]);
    for (int k = 0; k < 13; ++k) mix(static_cast<unsigned char>(nxManA[k]));
    mix(static_cast<unsigned char>(Man));
    for (long v : {long(Rot), long(Rf), long(Cf), long(pastlast), long(dotTot), long(nxMan_P - nxManA)})
        mix(static_cast<std::uint64_t>(v));
    for (std::int32_t g : got) mix(static_cast<std::uint64_t>(g));
    mix(static_cast<std::uint64_t>(trialCt));
    mix(static_cast<std::uint64_t>(deadEndCt));
    events.push_back(h);
}

void Watch() { Record(1); }
int Poll() {
    Record(2);
    ++polls;
    return polls >= pollLimit || (stopEvery > 0 && polls % stopEvery == 0);
}
// As the solution store leaves the stack: in standard order.
int Store() {
    Record(3);
    Abc();
    return 0;
}

struct Case {
    const char* name;
    int rows, cols;
    void (*setUp)();  // hand-placed pieces, holes, game state
    int speed, continuous, stopEvery, polls;
};

void Empty() {}
void CornerX() { PlaceByHand('a', 1, 3, 4); }
void FlippedFSixth() { PlaceByHand('t', 2, 0, 4); }
// A straight laid flat along row 0 in Rot 3, which only a player makes: taken
// back, its scan skips the rest of row 0.
void FlatStraight() { PlaceByHand('b', 3, 0, 6); }
void ThreeByHand() {
    PlaceByHand('l', 1, 0, 0);
    PlaceByHand('c', 2, 2, 9);
    PlaceByHand('x', 1, 4, 3);
}
void TwoByHand8X8() {
    PlaceByHand('b', 2, 0, 7);
    PlaceByHand('a', 1, 6, 1);
}
// The X shuts in the corner cell: no trial ever passes, every pass restarts.
void ShutIn() { PlaceByHand('a', 1, 1, 0); }
void Pocket() {
    SetBoard({"...^......", "^^^.......", "..........", "..........", "..........", ".........^"});
}
// The survival game's turn: six pieces by hand, the fourth give-up ends it.
void Survival() {
    PlaceByHand('a', 1, 1, 0);
    PlaceByHand('b', 1, 5, 0);
    PlaceByHand('c', 1, 0, 5);
    PlaceByHand('d', 1, 3, 5);
    PlaceByHand('g', 1, 3, 0);
    PlaceByHand('k', 2, 2, 9);
    zF = 1;
    cheat = 1;
    tenPrg = 18;
    showSize = 30;
}
void SurvivalFits() {
    PlaceByHand('a', 1, 1, 1);
    PlaceByHand('b', 1, 0, 3);
    zF = 1;
    cheat = 1;
    tenPrg = 6;
    showSize = 30;
}

const Case kCases[] = {
    // Every board of the catalogue, the designed holes too.
    {"6X10", 6, 10, Empty, 0, 1, 0, 4000},
    {"5X12", 5, 12, Empty, 0, 1, 0, 4000},
    {"4X15", 4, 15, Empty, 0, 1, 0, 4000},
    {"3X20", 3, 20, Empty, 0, 1, 0, 4000},
    {"8X8", 8, 8, Empty, 0, 1, 0, 3000},
    {"5X13", 5, 13, Empty, 0, 1, 0, 3000},
    {"8X15", 8, 15, Empty, 0, 1, 0, 2000},
    // Every speed, stopped and resumed at every poll or every few.
    {"6X10 Warp, a stop at each poll", 6, 10, Empty, 1, 1, 1, 3000},
    {"6X10 Half", 6, 10, Empty, -1, -1, 0, 2000},
    {"6X10 Crawl", 6, 10, Empty, -2, -1, 7, 200},
    {"8X15 Crawl", 8, 15, Empty, -2, -1, 3, 60},
    {"5X13 Warp, stops", 5, 13, Empty, 1, 1, 5, 3000},
    // Positions a player built.
    {"X by hand", 6, 10, CornerX, 0, 1, 0, 3000},
    {"flipped F in its sixth orientation", 6, 10, FlippedFSixth, 0, 1, 2, 3000},
    {"flat straight on row 0", 6, 10, FlatStraight, 0, 1, 3, 3000},
    {"three by hand, 5X12", 5, 12, ThreeByHand, 0, 1, 0, 3000},
    {"two by hand, 8X8", 8, 8, TwoByHand8X8, 0, 1, 4, 3000},
    {"a shut-in cell", 6, 10, ShutIn, 0, 1, 0, 5},
    {"a pocket of holes", 6, 10, Pocket, -2, 1, 0, 3},
    {"survival, the turn ends", 6, 10, Survival, 0, -1, 0, 3000},
    {"survival, a solution", 6, 10, SurvivalFits, 0, -1, 0, 3000},
};

class LeanTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        leanSearch = true;
        solutionStore = &SolWrite;
        searchPoll = savedPoll;
        showWatch = nullptr;
        inAuto = 0;
        zF = 0;
        continu = -1;
        showF = 1;
        showSize = 2;
    }
    std::vector<std::uint64_t> Run(const Case& k, bool lean) {
        leanSearch = lean;
        ResetBoard(k.rows, k.cols);
        k.setUp();
        showF = k.speed;
        continu = k.continuous;
        solutionStore = &Store;
        searchPoll = &Poll;
        showWatch = &Watch;
        events.clear();
        polls = 0;
        stopEvery = k.stopEvery;
        pollLimit = k.polls;
        trialCt = 0;
        deadEndCt = 0;
        EXPECT_EQ(OLapChk(), 0) << k.name;
        pastlast = 0;
        inAuto = 1;
        EXPECT_EQ(LeanTakes(), true) << k.name << ": the lean pass would not even run";
        for (int runs = 0; inAuto == 1 && polls < pollLimit && runs < 100000; ++runs) Auto();
        Record(4);
        return events;
    }
    SearchPoll savedPoll = searchPoll;
};

TEST_P(LeanTest, MakesTheReferencePlacementsEventForEvent) {
    const Case& k = GetParam();
    const std::vector<std::uint64_t> reference = Run(k, false);
    const std::int64_t trials = trialCt;
    const std::vector<std::uint64_t> lean = Run(k, true);
    EXPECT_GT(reference.size(), 1u);
    EXPECT_GT(trials, 0);
    ASSERT_EQ(lean.size(), reference.size()) << k.name;
    for (std::size_t e = 0; e < lean.size(); ++e)
        ASSERT_EQ(lean[e], reference[e]) << k.name << ": first difference at event " << e << " of "
                                         << lean.size();
}

INSTANTIATE_TEST_SUITE_P(Boards, LeanTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
});

// Positions the lean pass leaves to the reference: a stack that does not
// tell the same story as the grid.
TEST(LeanTakes, OnlyPositionsTheModelDescribesFully) {
    ResetBoard(6, 10);
    inAuto = 1;
    EXPECT_TRUE(LeanTakes());
    PlaceByHand('a', 1, 1, 1);
    EXPECT_TRUE(LeanTakes());
    find[0][2] = '.';  // a cell of the stacked X wiped from the grid
    EXPECT_FALSE(LeanTakes());
    find[0][2] = 'a';
    nxManA[3] = '?';
    EXPECT_FALSE(LeanTakes()) << "a piece state the search never makes";
    nxManA[3] = 'a';
    inAuto = 0;
    EXPECT_FALSE(LeanTakes()) << "outside the search the forward loop is a greedy fill";
    inAuto = 1;
    ResetBoard(8, 20);  // more cells than the bit maps hold
    inAuto = 1;
    EXPECT_FALSE(LeanTakes());
    inAuto = 0;
}

}  // namespace
}  // namespace tessra
