// SPDX-License-Identifier: GPL-3.0-or-later
// Whole rounds against the computer through the key handlers, on every
// board and at levels 1 to 3: a player who makes random legal moves with the
// piece keys, spins, flips, arrows and K. After every turn the stack, the
// statuses and the grid describe one board, and every round's points go to
// whoever made the last placement.
#include <gtest/gtest.h>

#include <string>

#include "games/games.h"
#include "games/opponent.h"
#include "manual/consistency.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"
#include "wedgora/engine.h"

namespace tessra {
namespace {

using namespace wedgora;

constexpr char kPieceKeys[] = "1234567890-=";

// The kept pieces as the engine sees them (the computer's board).
Position Kept(const wedgora::Board& b) {
    Position pos;
    for (int k = 0; k < progCt; k += 3) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + k, &letter, &rot, &rf, &cf);
        const int index = FindPlacement(b, letter, rot, rf, cf);
        EXPECT_GE(index, 0);
        if (index >= 0) DoMove(b, pos, index);
    }
    return pos;
}

// The player's move with the keys a player would press.
void PlayWithKeys(const Placement& p) {
    NormalKey(kPieceKeys[p.piece]);
    if (Man != p.letter) NormalKey('F');
    for (int k = 0; k < 4 && Rot != p.rot; ++k) NormalKey('D');
    for (int k = 0; k < 40 && (Rf != p.row || Cf != p.col); ++k) {
        if (Rf < p.row) ExtendedKey(kDown);
        else if (Rf > p.row) ExtendedKey(kUp);
        else if (Cf < p.col) ExtendedKey(kRight);
        else ExtendedKey(kLeft);
    }
    NormalKey('K');
}

struct WedgoraComputerWalk : ::testing::TestWithParam<char> {
    void TearDown() override {
        vsComputer = 0;
        shelltest::StartFresh();
    }
};

TEST_P(WedgoraComputerWalk, RoundsScoreByTheRuleAndTheBoardStaysWhole) {
    static wedgora::Board b;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        shelltest::StartFresh("A <Enter> " + std::to_string(level) + " <Enter> <wait:100000>");
        shelltest::UseBoard(GetParam());
        ExtendedKey(kShiftF3);
        ASSERT_EQ(vsComputer, 1);
        bool blocked[8][20] = {};
        for (int row = 0; row < rm; ++row)
            for (int col = 0; col < cm; ++col) blocked[row][col] = find[row][col] == '^';
        ASSERT_TRUE(SetupBoard(b, rm, cm, blocked));
        unsigned seed = 11u * static_cast<unsigned>(level) + static_cast<unsigned>(GetParam());
        int rounds = 0, computerMoves = 0;
        for (int step = 0; step < 200 && rounds < 2; ++step) {
            const float before[2] = {gmTot[0], gmTot[1]};
            const int pieces = progCt / 3;
            if (ComputerOnTurn()) {
                const int roundBefore = round;
                ComputerTurn();
                if (round != roundBefore) {
                    // It placed nothing and pressed N: the player scored.
                    EXPECT_EQ(gmTot[0] - before[0], 12 - pieces);
                    ++rounds;
                } else {
                    ASSERT_EQ(progCt / 3, pieces + 1);
                    ASSERT_EQ(zF, 5);
                    ++computerMoves;
                }
                ASSERT_EQ(BoardFault(), nullptr) << BoardFault();
                continue;
            }
            const Position pos = Kept(b);
            std::uint16_t moves[kMaxPlacements];
            const int n = GenerateMoves(b, pos, moves);
            if (n == 0) {
                NormalKey('N');  // the player gives up: the computer scored, if anyone placed
                if (pieces > 0) {
                    EXPECT_EQ(gmTot[1] - before[1], 12 - pieces);
                }
                ++rounds;
                continue;
            }
            seed = seed * 1103515245u + 12345u;
            PlayWithKeys(b.placements[moves[(seed >> 8) % static_cast<unsigned>(n)]]);
            ASSERT_EQ(zF, 5) << "the player's move was kept";
            ASSERT_EQ(progCt / 3, pieces + 1);
            ASSERT_EQ(BoardFault(), nullptr) << BoardFault();
        }
        EXPECT_EQ(rounds, 2);
        EXPECT_GE(computerMoves, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, WedgoraComputerWalk, ::testing::Values('3', '4', '5', '6', '7', '8', '9'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string("Board") + info.param;
                         });

}  // namespace
}  // namespace tessra
