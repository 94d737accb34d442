// SPDX-License-Identifier: GPL-3.0-or-later
// Which stored records may be laid on the board: every shipped one, and no
// record with any kind of damage a cut, edited or foreign file can carry.
#include "solutions/record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/grid.h"
#include "solutions/solfile.h"

namespace tessra {
namespace {

using Bytes = std::vector<unsigned char>;
using Record = std::array<unsigned char, kRecordData>;

Bytes DataFile(const char* name) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct BoardSize {
    int rows, cols;
};

class OnBoard : public ::testing::Test {
protected:
    void SetUp() override {
        keepRm_ = rm;
        keepCm_ = cm;
    }
    void TearDown() override {
        rm = keepRm_;
        cm = keepCm_;
    }
    static void Use(BoardSize b) {
        rm = b.rows;
        cm = b.cols;
    }

private:
    int keepRm_ = 6, keepCm_ = 10;
};

TEST_F(OnBoard, EveryShippedRecordPassesOnItsOwnBoard) {
    struct File {
        const char* name;
        BoardSize size;
    };
    const File files[] = {{"6X10.SOL", {6, 10}}, {"5X12.SOL", {5, 12}}, {"4X15.SOL", {4, 15}},
                          {"3X20.SOL", {3, 20}}};
    for (const File& f : files) {
        const Bytes bytes = DataFile(f.name);
        ASSERT_GE(bytes.size(), static_cast<std::size_t>(kRecordSize)) << f.name;
        Use(f.size);
        for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize)
            ASSERT_TRUE(RecordCheck(&bytes[at])) << f.name << " #" << at / kRecordSize;
    }
}

TEST_F(OnBoard, ARecordOfAnotherBoardIsTurnedAway) {
    const Bytes bytes = DataFile("6X10.SOL");
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(kRecordSize));
    for (BoardSize other : {BoardSize{5, 12}, BoardSize{4, 15}, BoardSize{3, 20}, BoardSize{8, 8}}) {
        Use(other);
        EXPECT_FALSE(RecordCheck(bytes.data())) << other.rows << "x" << other.cols;
    }
}

// Damage done to record 0 of the shipped 6X10 file: byte offset and new value.
struct Damage {
    const char* what;
    std::vector<std::pair<int, int>> edits;
};

TEST_F(OnBoard, EveryKindOfDamageIsTurnedAway) {
    const Bytes bytes = DataFile("6X10.SOL");
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(kRecordSize));
    Record good;
    std::memcpy(good.data(), bytes.data(), kRecordData);
    Use({6, 10});
    ASSERT_TRUE(RecordCheck(good.data()));

    // Record 0 lays the X (triple 0) at row 1 column 1 and the straight
    // piece (triple 1) along row 0 from column 3.
    const Damage damages[] = {
        {"letter of another piece", {{0, 'b'}}},
        {"two triples swapped",
         {{0, good[3]}, {1, good[4]}, {2, good[5]}, {3, good[0]}, {4, good[1]}, {5, good[2]}}},
        {"letter zero", {{0, 0}}},
        {"letter above the flipped range", {{33, 'y'}}},
        {"letter with the high bit", {{0, 0xE1}}},
        {"flipped form of a piece without one", {{0, 'm'}}},
        {"flipped form of the straight piece", {{3, 'n'}}},
        {"rotation 0", {{1, 0}}},
        {"rotation 5", {{1, 5}}},
        {"rotation 255", {{4, 255}}},
        {"position below 30", {{2, 29}}},
        {"position 0", {{2, 0}}},
        {"anchor on the end-of-row column", {{2, 30 + 10}}},
        {"anchor below the last row", {{2, 30 + 6 * 11 + 1}}},
        {"position 255", {{2, 255}}},
        {"X reaching above row 0", {{2, 30 + 0 * 11 + 6}}},
        {"straight piece past the right edge", {{5, 30 + 0 * 11 + 6}}},
        {"X on other pieces, all its cells on the board", {{2, 30 + 2 * 11 + 3}}},
    };
    for (const Damage& d : damages) {
        Record rec = good;
        for (auto [at, value] : d.edits) rec[at] = static_cast<unsigned char>(value);
        EXPECT_FALSE(RecordCheck(rec.data())) << d.what;
    }

    // The whole tiling moved one square: no two pieces meet, but the pieces
    // at the edge leave the board.
    for (int step : {1, 11}) {
        Record moved = good;
        for (int i = 0; i < 12; ++i) moved[3 * i + 2] = static_cast<unsigned char>(good[3 * i + 2] + step);
        EXPECT_FALSE(RecordCheck(moved.data())) << "moved by " << step;
    }

    Record all;
    all.fill(0xFF);
    EXPECT_FALSE(RecordCheck(all.data())) << "every byte out of range";
    all.fill(0);
    EXPECT_FALSE(RecordCheck(all.data())) << "every byte zero";
}

// The 6X10 tiling re-encoded one square in from the edges of an 8 x 12
// board, so that a piece can be moved over each edge without meeting another.
class Bordered : public OnBoard {
protected:
    void SetUp() override {
        OnBoard::SetUp();
        const Bytes bytes = DataFile("6X10.SOL");
        ASSERT_GE(bytes.size(), static_cast<std::size_t>(kRecordSize));
        for (int i = 0; i < 12; ++i) {
            const int pos = bytes[3 * i + 2] - 30;
            Place(i, bytes[3 * i], bytes[3 * i + 1], pos / 11 + 1, pos % 11 + 1);
        }
        Use({8, 12});
    }
    void Place(int i, int letter, int rot, int row, int col) {
        rec_[3 * i] = static_cast<unsigned char>(letter);
        rec_[3 * i + 1] = static_cast<unsigned char>(rot);
        rec_[3 * i + 2] = static_cast<unsigned char>(row * 13 + col + 30);
    }
    Record rec_{};
};

TEST_F(Bordered, APieceOverAnEdgeIsTurnedAwayAndOnlyThat) {
    ASSERT_TRUE(RecordCheck(rec_.data()));
    struct Move {
        const char* what;
        int rot, row, col;
        bool fits;
    };
    // The straight piece (triple 1) taken into the free border.
    const Move moves[] = {
        {"along the free top row", 1, 0, 0, true},
        {"down the free left column", 2, 0, 0, true},
        {"up from row 0", 4, 0, 0, false},
        {"left from column 0", 3, 0, 0, false},
        {"down past the last row", 2, 7, 0, false},
        {"right past the last column", 1, 7, 8, false},
        {"anchor on the end-of-row column", 1, 0, 12, false},
    };
    for (const Move& m : moves) {
        Record keep = rec_;
        Place(1, 'b', m.rot, m.row, m.col);
        EXPECT_EQ(RecordCheck(rec_.data()), m.fits) << m.what;
        rec_ = keep;
    }
    // Rotation 5 would read the next piece's shape: a straight line that fits here.
    Place(0, 'a', 5, 0, 1);
    EXPECT_FALSE(RecordCheck(rec_.data()));
}

}  // namespace
}  // namespace tessra
