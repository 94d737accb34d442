// SPDX-License-Identifier: GPL-3.0-or-later
// A long random walk of piece keys, slides, spins, flips and removals on
// every board shape. After every step the grid must show exactly the pieces
// the stack and the active piece describe, every anchor must lie on the
// board, no cell off the board may land on another board cell, and the
// statuses must agree with the stack. Built with
// -DTESSRA_ASAN=ON the same walk proves that nothing writes outside the
// grid's storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "manual/consistency.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "manual/manual_support.h"
#include "manual/removal.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "platform/keys.h"

namespace tessra {
namespace {

using manualtest::ResetBoard;
using manualtest::RestoreStartingHoles;

void CheckConsistent(const std::string& step) {
    SCOPED_TRACE(step);
    const char* fault = BoardFault();
    ASSERT_EQ(fault, nullptr) << fault;
    // No derived game runs here, so no piece is ever out of play.
    for (int base = 0; base < 12; ++base) ASSERT_NE(nxManA[base], 'z') << static_cast<char>('a' + base);
}

std::string State() {
    std::string out = "stack";
    for (const std::string& e : manualtest::Stack()) out += " [" + e + "]";
    out += " Man " + std::string(1, Man) + " " + std::to_string(Rot) + " " + std::to_string(Rf) + "," +
           std::to_string(Cf) + " repick " + std::to_string(repick) + " at " +
           std::to_string(prog_P - progA) + " slideF " + std::to_string(slideF) + " prev " +
           std::string(1, prevMan ? prevMan : '0') + " inAuto " + std::to_string(inAuto) + " st " +
           std::string(nxManA, 12);
    return out;
}

// Random distinct hole cells for a board with holes, as a designer might leave them.
void DesignRandomHoles(std::mt19937& rng) {
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) cells.push_back({row, col});
    std::shuffle(cells.begin(), cells.end(), rng);
    for (int k = HoleFirst(), n = 0; k <= HoleLast(); ++k, ++n) {
        r[k] = cells[n].first;
        c[k] = cells[n].second;
    }
}

// What a paused search leaves: the stack committed, the top piece active.
// A search only starts on a board without overlaps.
void PauseSearchHere() {
    int free = 0;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) free += find[row][col] == '.';
    if (free % 5 != 0 || progCt / 3 > 12 - free / 5) return;
    Redun(1);
    Holes(0);
    slideF = 0;
    repick = 0;
    if (progCt == 0) return;
    DecodeEntry(progA + progCt - 3, &Man, &Rot, &Rf, &Cf);
    inAuto = 1;
}

void Walk(int rows, int cols, bool designed, unsigned seed, int steps) {
    std::mt19937 rng(seed);
    RestoreStartingHoles();
    ResetBoard(rows, cols);
    if (designed) {
        DesignRandomHoles(rng);
        Holes(1);
    }
    CheckConsistent("reset");
    if (::testing::Test::HasFatalFailure()) return;

    // Straight piece upright and pushed up first: the 3-row board's worst case.
    // Six steps up would take an anchor left at -2 past the guard rows.
    const char* const opening[] = {"2", "D", "Up", "Up", "Up", "Up", "Up", "Up", "S", "D", "Up", "X"};
    std::vector<std::string> script(std::begin(opening), std::end(opening));
    const char* const slides[] = {"Left", "Right", "Up", "Down"};
    const char* const pieces = "abcdefghijkl";
    for (int n = 0; n < steps; ++n) {
        const int roll = static_cast<int>(rng() % 100);
        std::string step;
        if (roll < 22) step = std::string(1, pieces[rng() % 12]);
        else if (roll < 62) step = slides[rng() % 4];
        else if (roll < 72) step = (rng() % 2) ? "D" : "S";
        else if (roll < 80) step = (rng() % 2) ? "F" : "G";
        else if (roll < 86) step = "X";
        else if (roll < 93) step = "!" + std::string(1, pieces[rng() % 12]);
        else if (roll < 97) step = "pause";
        else if (roll < 98) step = "N";
        else step = "take-all";
        script.push_back(step);
    }

    int n = 0;
    std::string history;
    for (const std::string& step : script) {
        history += State() + "  then " + step + "\n";
        SCOPED_TRACE(history.size() > 20000 ? history.substr(history.size() - 20000) : history);
        if (step == "Left") Slide(kLeft);
        else if (step == "Right") Slide(kRight);
        else if (step == "Up") Slide(kUp);
        else if (step == "Down") Slide(kDown);
        else if (step == "D" || step == "S") Spin(step[0]);
        else if (step == "F" || step == "G") Flip(step[0]);
        else if (step == "X") RemoveLast();
        else if (step == "pause") PauseSearchHere();
        else if (step == "N") Holes(1);
        else if (step == "take-all") {
            for (const char* p = pieces; *p; ++p) {
                Man = *p;
                ManUall();
            }
        } else if (step[0] == '!') {
            ManZ = step[1];
            Zap();
        } else if (step[0] >= '0' && step[0] <= '9') {
            Man = static_cast<char>('a' + (step[0] == '0' ? 9 : step[0] - '1'));
            ManUall();
        } else {
            Man = step[0];
            ManUall();
        }
        CheckConsistent("step " + std::to_string(n++) + ": " + step);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

struct WalkCase {
    int rows, cols;
    bool designed;
};

class RandomWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    void TearDown() override {
        RestoreStartingHoles();
        ResetBoard(6, 10);
    }
};

TEST_P(RandomWalk, GridStackAndStatusesStayConsistent) {
    const WalkCase& wc = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Walk(wc.rows, wc.cols, wc.designed, seed * 7919u + static_cast<unsigned>(wc.rows * 100 + wc.cols),
             800);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, RandomWalk,
                         ::testing::Values(WalkCase{3, 20, false}, WalkCase{4, 15, false},
                                           WalkCase{5, 12, false}, WalkCase{6, 10, false},
                                           WalkCase{5, 13, false}, WalkCase{8, 8, false},
                                           WalkCase{8, 15, false}, WalkCase{5, 13, true},
                                           WalkCase{8, 8, true}, WalkCase{8, 15, true}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::to_string(info.param.rows) + "X" + std::to_string(info.param.cols) +
                                    (info.param.designed ? "Designed" : "");
                         });

}  // namespace
}  // namespace tessra
