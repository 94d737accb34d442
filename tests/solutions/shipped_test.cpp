// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions files that come with the game: complete, valid, one record
// per class of the board's symmetries, and what the search itself makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "solgen.h"

namespace tessra {
namespace {

using Bytes = std::vector<unsigned char>;

// One row describes one board: the file's base name, its size in cells and the exact number of
// records expected in it. Every test that walks the table takes its expectations from here.
struct Shipped {
    const char* name;
    int rows, cols;
    int count;
};
constexpr Shipped kShipped[] = {
    {"6X10", 6, 10, 2339}, {"5X12", 5, 12, 1010}, {"4X15", 4, 15, 368}, {"3X20", 3, 20, 2}};

// A file that cannot be opened yields an empty vector, so callers check the size before they index
// into the result.
Bytes DataFile(const char* name) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/" + name + ".SOL", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Rows(const unsigned char* rec, int rows, int cols) {
    // Twenty columns leave no room for a terminator on the 3X20 board, so each string below is
    // built with an explicit length of cols.
    char map[8][20];
    // A record that does not stamp gives no rows, which then fails the comparison with the
    // expected drawing.
    if (!solgen::StampRecord(rec, rows, cols, map)) return {};
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) out.emplace_back(map[r], cols);
    return out;
}

class ShippedFile : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedFile, HoldsEveryClassOnceInItsKeptImage) {
    const Shipped& s = GetParam();
    const Bytes file = DataFile(s.name);
    // The exact size rules out a missing record or a partial one at the end, and keeps every index
    // in the loop inside the buffer.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(s.count) * kRecordSize) << s.name;

    std::set<solgen::Record> classes;
    for (int k = 0; k < s.count; ++k) {
        const unsigned char* rec = &file[static_cast<std::size_t>(k) * kRecordSize];
        // Twelve triples fill bytes 0 to 35; a carriage return and line feed close the record.
        ASSERT_EQ(rec[36], 0x0D) << s.name << " #" << k;
        ASSERT_EQ(rec[37], 0x0A) << s.name << " #" << k;

        char map[8][20];
        ASSERT_TRUE(solgen::StampRecord(rec, s.rows, s.cols, map))
            << s.name << " #" << k << " does not tile the board";

        // Expressed as the search expresses it, X upper left, least of its
        // images there: the record is its own kept image.
        solgen::Record canon;
        ASSERT_TRUE(solgen::Canonical(rec, s.rows, s.cols, &canon));
        // Only the triples are compared, as canon holds no line end. Since each record equals its
        // canonical form, two records of one class would be identical and the insert below would
        // fail.
        ASSERT_TRUE(std::equal(canon.begin(), canon.end(), rec)) << s.name << " #" << k;
        EXPECT_TRUE(classes.insert(canon).second) << s.name << " #" << k << " repeats a class";
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ShippedFile, ::testing::ValuesIn(kShipped),
                         [](const auto& info) { return std::string("B") + info.param.name; });

TEST(ShippedFiles, FirstRecordIsTheSearchesFirstSolution) {
    const Bytes six = DataFile("6X10");
    ASSERT_GE(six.size(), 38u);
    EXPECT_EQ(Rows(six.data(), 6, 10),
              (std::vector<std::string>{"ggabbbbbxx", "gaaaccxxxw", "ggattccdww", "uurrttcdew",
                                        "uurjtdddew", "urrjjjjeee"}));
    const Bytes five = DataFile("5X12");
    ASSERT_GE(five.size(), 38u);
    EXPECT_EQ(Rows(five.data(), 5, 12),
              (std::vector<std::string>{"jjabbbbbeggw", "jaaacceeegww", "jharrccdeggw",
                                        "jhhruucdlllw", "hhrruuudddll"}));
}

TEST(ShippedFiles, ImagesOnACentreLineKeepTheLeastRecord) {
    // On 5X12 an X in the middle row is upper left in two images.
    const Bytes file = DataFile("5X12");
    int onLine = 0;
    for (std::size_t at = 0; at + kRecordSize <= file.size(); at += kRecordSize) {
        const unsigned char* rec = &file[at];
        // Positions count from 30 with a stride of cols + 1, here 13. A byte of 59 gives 29 / 13 =
        // 2, the middle of rows 0 to 4.
        if ((rec[2] - 30) / 13 != 2) continue;
        ++onLine;
        solgen::Record flipped;
        ASSERT_TRUE(solgen::ImageOf(rec, 2, 5, 12, flipped.data()));
        EXPECT_TRUE(solgen::XInUpperLeft(flipped.data(), 5, 12));
        // The comparison is strict, so the two images must also differ.
        EXPECT_LT(std::memcmp(rec, flipped.data(), kRecordData), 0);
    }
    // Without this the test would pass if no record reached the checks in the loop.
    EXPECT_GT(onLine, 0);
}

// The tool's own run over a board, in process.
Bytes Regenerate(int rows, int cols, long* tilings) {
    HeadlessOptions options;
    options.script = "";
    // A limit this large keeps the clock from ending the search early.
    options.limitSeconds = 1e15;
    std::string err;
    EXPECT_TRUE(UseHeadlessBackend(options, &err)) << err;
    const Bytes bytes = solgen::FileBytes(solgen::Generate(rows, cols, tilings));
    // Default options go back in only after the bytes are made, so later tests in this process do
    // not inherit the long limit.
    EXPECT_TRUE(UseHeadlessBackend(HeadlessOptions{}, &err)) << err;
    return bytes;
}

TEST(ShippedFiles, SmallBoardsRegenerateByteForByte) {
    for (const Shipped& s : kShipped) {
        if (s.count > 400) continue;
        long tilings = 0;
        EXPECT_EQ(Regenerate(s.rows, s.cols, &tilings), DataFile(s.name)) << s.name;
        // A rectangle has four symmetries, so each class stands for four tilings when none maps
        // onto itself: 368 records on 4X15 mean 1472.
        EXPECT_EQ(tilings, 4L * s.count) << s.name;
    }
}

// The large boards take the search a minute or more.
TEST(ShippedFiles, LargeBoardsRegenerateByteForByte) {
    // Only the variable's presence is tested, so any value turns the run on.
    if (!std::getenv("TESSRA_REGENERATE_ALL"))
        GTEST_SKIP() << "set TESSRA_REGENERATE_ALL=1 to run the search over 6X10 and 5X12";
    for (const Shipped& s : kShipped) {
        // The complement of the small-board condition, so each table row is regenerated by exactly
        // one of the two tests.
        if (s.count <= 400) continue;
        long tilings = 0;
        EXPECT_EQ(Regenerate(s.rows, s.cols, &tilings), DataFile(s.name)) << s.name;
        EXPECT_EQ(tilings, 4L * s.count) << s.name;
    }
}

}  // namespace
}  // namespace tessra
