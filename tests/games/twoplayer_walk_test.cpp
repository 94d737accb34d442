// SPDX-License-Identifier: GPL-3.0-or-later
// Long random Wedgora sessions through the key handlers, on every board
// shape. After every key: the kept pieces lie on free board cells without
// touching each other, the grid shows exactly them and the active piece,
// and every round's points go to the player the rule names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "games/games.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

struct Piece {
    char letter;
    int rot, rf, cf;
};

bool IsHole(int row, int col) {
    for (int k = HoleFirst(); k <= HoleLast(); ++k)
        if (r[k] == row && c[k] == col) return true;
    return false;
}

// Board cells of a piece; false when one of them lies off the board.
bool Cells(const Piece& p, std::vector<int>* out) {
    out->clear();
    bool on = true;
    for (const Offset& o : kShape[p.letter - 'a'][p.rot - 1]) {
        const int row = p.rf + o.dr, col = p.cf + o.dc;
        if (row < 0 || row >= rm || col < 0 || col >= cm || IsHole(row, col))
            on = false;
        else
            out->push_back(row * cm + col);
    }
    return on;
}

struct Board {
    std::vector<Piece> kept;
    bool active = false;
    Piece live{};
};

// The stack as the rule sees it: in state 3 the top entry is the piece being
// placed, at its live place; everything else has been kept.
Board Read() {
    Board b;
    for (int k = 0; k < progCt; k += 3) {
        Piece p;
        DecodeEntry(progA + k, &p.letter, &p.rot, &p.rf, &p.cf);
        b.kept.push_back(p);
    }
    if (zF == 3 && !b.kept.empty()) {
        EXPECT_EQ(BaseLetter(b.kept.back().letter), BaseLetter(Man)) << "the active piece is the top entry";
        b.kept.pop_back();
        b.active = true;
        b.live = {Man, Rot, Rf, Cf};
    }
    return b;
}

// Whether the active piece lies wholly on board cells no kept piece covers.
bool ActiveValid(const Board& b) {
    std::vector<int> cells, other;
    if (!Cells(b.live, &cells)) return false;
    for (const Piece& p : b.kept) {
        Cells(p, &other);
        for (int x : cells)
            for (int y : other)
                if (x == y) return false;
    }
    return true;
}

void Check(const Board& b) {
    ASSERT_TRUE(zF == 3 || zF == 5) << zF;
    ASSERT_EQ(hatch, -1);
    ASSERT_TRUE(progCt >= 0 && progCt <= 36 && progCt % 3 == 0) << progCt;
    std::vector<char> expect(static_cast<std::size_t>(rm * cm), '.');
    std::vector<int> cells;
    for (const Piece& p : b.kept) {
        ASSERT_TRUE(Cells(p, &cells)) << "kept piece " << p.letter << " off the board";
        for (int x : cells) {
            ASSERT_EQ(expect[x], '.') << "kept pieces overlap at " << x / cm << "," << x % cm;
            expect[x] = p.letter;
        }
        ASSERT_TRUE(nxManA[BaseLetter(p.letter) - 'a'] >= 'u') << p.letter;
    }
    // The active piece's cells, holes included: a piece just taken lies on
    // a hole at the centre until it is first moved.
    std::vector<bool> underActive(expect.size(), false);
    if (b.active)
        for (const Offset& o : kShape[b.live.letter - 'a'][b.live.rot - 1]) {
            const int row = b.live.rf + o.dr, col = b.live.cf + o.dc;
            if (row >= 0 && row < rm && col >= 0 && col < cm) underActive[row * cm + col] = true;
        }
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) {
            const int x = row * cm + col;
            const char cell = find[row][col];
            if (IsHole(row, col)) {
                ASSERT_TRUE(cell == '^' || (underActive[x] && cell == b.live.letter)) << row << "," << col;
            } else if (underActive[x]) {
                ASSERT_TRUE(cell == b.live.letter || cell == expect[x]) << row << "," << col << " " << cell;
            } else {
                ASSERT_EQ(cell, expect[x]) << row << "," << col;
            }
        }
}

void Press(const std::string& key) {
    if (key == "Left") ExtendedKey(kLeft);
    else if (key == "Right") ExtendedKey(kRight);
    else if (key == "Up") ExtendedKey(kUp);
    else if (key == "Down") ExtendedKey(kDown);
    else NormalKey(key[0]);
}

class WedgoraWalk : public ::testing::TestWithParam<char> {
protected:
    // Back to the puzzle for the tests that follow in this process.
    void TearDown() override { shelltest::StartFresh(); }
};

TEST_P(WedgoraWalk, KeptPiecesStayPutAndRoundsScoreByTheRule) {
    shelltest::StartFresh("<Enter> <Enter>");
    shelltest::UseBoard(GetParam());
    ExtendedKey(kF3);
    ASSERT_EQ(zF, 3);

    std::mt19937 rng(1234 + GetParam());
    const char* const pieceKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
    const char* const removeKeys[] = {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "_", "+"};
    const char* const arrows[] = {"Left", "Right", "Up", "Down"};
    int rounds = 0, scored = 0;
    std::string history;
    for (int n = 0; n < 4000; ++n) {
        const int roll = static_cast<int>(rng() % 100);
        const char* pick;
        if (roll < 20) pick = pieceKeys[rng() % 12];
        else if (roll < 62) pick = arrows[rng() % 4];
        else if (roll < 72) pick = (rng() % 2) ? "D" : "S";
        else if (roll < 78) pick = (rng() % 2) ? "F" : "G";
        else if (roll < 82) pick = "X";
        else if (roll < 93) pick = "K";
        else if (roll < 96) pick = removeKeys[rng() % 12];
        else pick = "N";
        const std::string key = pick;
        history += key + " ";
        SCOPED_TRACE(history.size() > 600 ? history.substr(history.size() - 600) : history);

        const Board before = Read();
        const int stateBefore = zF, pnBefore = pn, roundBefore = round;
        const float totals[2] = {gmTot[0], gmTot[1]};
        Press(key);
        if (key == "N") {
            // State 5: the keeper, who is not on turn. State 3: the placer,
            // who is, when his piece is good; else his opponent.
            const bool good = stateBefore == 5 || !before.active || ActiveValid(before);
            const int valid = static_cast<int>(before.kept.size()) + (before.active && good ? 1 : 0);
            const int winner = stateBefore == 3 && good ? 1 - pnBefore : pnBefore;
            const float points = valid == 0 ? 0.0f : static_cast<float>(12 - valid);
            EXPECT_EQ(gmTot[winner], totals[winner] + points) << "winner " << winner;
            EXPECT_EQ(gmTot[1 - winner], totals[1 - winner]);
            EXPECT_EQ(round, roundBefore + 1);
            EXPECT_EQ(progCt, 0);
            ++rounds;
            scored += points > 0;
        } else {
            EXPECT_EQ(round, roundBefore);
        }
        Check(Read());
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(rounds, 20);
    EXPECT_GT(scored, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, WedgoraWalk, ::testing::Values('3', '4', '5', '6', '7', '8', '9'),
                         [](const auto& info) { return std::string("Board") + info.param; });

}  // namespace
}  // namespace tessra
