// SPDX-License-Identifier: GPL-3.0-or-later
// What the board picture shows of a piece that hangs off the board, and of
// a board that shrinks back to its start size: read from the framebuffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "model/pieces.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using testing::DumpFault;
using testing::RunScript;
using testing::ScriptResult;

constexpr int kW = 640;

// Pixels of colour `colour` inside cell (row, col), its edge lines left out.
int CellPixels(const std::vector<std::uint8_t>& shot, int left, int top, int size, int row, int col, int colour) {
    int n = 0;
    for (int y = top + row * size + 1; y < top + row * size + size; ++y)
        for (int x = left + col * size + 1; x < left + col * size + size; ++x) n += shot[y * kW + x] == colour;
    return n;
}

std::string Repeat(const std::string& key, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += key + " ";
    return out;
}

struct Hang {
    const char* name;
    std::string keys;  // after B 3: one piece, then moves toward an edge
    bool hangs;        // it ends partly off the board
};

// On 3X20 a grid row has no spare column past the board: these pieces reach
// past the right edge into the next row, or past the left one into the row above.
const Hang kHangs[] = {
    {"StraightRight", "2 " + Repeat("<Right>", 22), true},
    {"PlusRight", "1 " + Repeat("<Right>", 22), true},
    {"LongLRight", "0 " + Repeat("<Right>", 22), true},
    {"TeeLeft", "5 D " + Repeat("<Left>", 22), true},
    {"LongLTurnedLeft", "0 D D " + Repeat("<Left>", 22), true},
    {"SpunAtTheRightEdge", "0 " + Repeat("<Right>", 22) + "S S", false},
    {"FlippedAtTheRightEdge", "0 " + Repeat("<Right>", 22) + "G <Down>", false},
};

void PrintTo(const Hang& hang, std::ostream* os) { *os << hang.name; }

class HangingPiece : public ::testing::TestWithParam<Hang> {};

TEST_P(HangingPiece, OnlyItsOwnCellsShowItAndTheGridAgrees) {
    const ScriptResult run = RunScript("B 3 " + GetParam().keys + " <dump:end> <shot:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(DumpFault(run, "end"), "");
    const std::string man = run.Value("end", "Man");
    ASSERT_EQ(man.size(), 1u);
    const int rot = std::atoi(run.Value("end", "Rot").c_str());
    const int rf = std::atoi(run.Value("end", "Rf").c_str()), cf = std::atoi(run.Value("end", "Cf").c_str());
    ASSERT_TRUE(rot >= 1 && rot <= 4);

    bool covered[3][20] = {};
    int onBoard = 0;
    for (const Offset& o : kShape[man[0] - 'a'][rot - 1]) {
        const int row = rf + o.dr, col = cf + o.dc;
        if (row >= 0 && row < 3 && col >= 0 && col < 20) {
            covered[row][col] = true;
            ++onBoard;
        }
    }
    if (GetParam().hangs) {
        EXPECT_LT(onBoard, 5) << "the moves take the piece partly off the board";
    }
    EXPECT_GE(onBoard, 1);

    const std::vector<std::uint8_t> shot = run.Shot("end");
    ASSERT_EQ(shot.size(), 640u * 480u);
    const int size = 28, left = (639 - size * 20) / 2, top = (389 - size * 3) / 2;
    const int colour = PieceColour(man[0]);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 20; ++col) {
            const int n = CellPixels(shot, left, top, size, row, col, colour);
            // Piece cells are (nearly) solid; a free cell's sparse pattern
            // may share the colour (piece 2 and the free cells both use 1).
            const int inner = (size - 1) * (size - 1);
            if (covered[row][col])
                EXPECT_GT(n, inner * 3 / 5) << "cell " << row << "," << col << " should show " << man;
            else
                EXPECT_LT(n, inner * 2 / 5) << "cell " << row << "," << col << " shows " << man << " at " << rf << "," << cf
                                << " Rot " << rot;
        }
}

INSTANTIATE_TEST_SUITE_P(ThreeRows, HangingPiece, ::testing::ValuesIn(kHangs),
                         [](const ::testing::TestParamInfo<Hang>& info) { return std::string(info.param.name); });

TEST(HangingPiece, SlidesAtTheEdgeAreTheSameOnTheNarrowerBoards) {
    // Four columns of a straight piece may hang off the right edge there.
    const ScriptResult run = RunScript("B 4 2 " + Repeat("<Right>", 20) + "<dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("end", "Cf"), "14");
    EXPECT_EQ(DumpFault(run, "end"), "");
}

TEST(BoardPicture, TheSameBoardAtItsStartSizeLeavesNoOldPictureAround) {
    // Largest cells, then B with the same board: back to 57-pixel cells.
    const ScriptResult run = RunScript("<Alt+.> <shot:large> B 6 <shot:same> <dump:same>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("same", "showSize"), "57");
    const std::vector<std::uint8_t> large = run.Shot("large"), same = run.Shot("same");
    ASSERT_EQ(same.size(), 640u * 480u);
    const int size = 57, left = (639 - size * 10) / 2, top = (389 - size * 6) / 2;
    int outside = 0, oldThere = 0;
    for (int y = 0; y <= 389; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inBoard = x >= left && x <= left + size * 10 && y >= top && y <= top + size * 6;
            if (inBoard) continue;
            outside += same[y * kW + x] != 0;
            oldThere += large[y * kW + x] != 0;
        }
    EXPECT_GT(oldThere, 1000) << "the larger picture reached past the new board";
    EXPECT_EQ(outside, 0) << "pixels of the old picture left round the new board";
}

}  // namespace
}  // namespace tessra
