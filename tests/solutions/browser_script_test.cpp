// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions browser through the real program on the shipped 6X10 file:
// what the pages show, where the keys go, what G and T load, and what a
// damaged file does (nothing, and says so).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/pieces.h"
#include "solgen.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;
using Shot = std::vector<std::uint8_t>;

// Binary mode matters: the records end in carriage return and line feed, and a translated line end
// would shift the 38-byte steps that RecordAt counts in. A file that cannot be opened gives an
// empty string.
std::string Shipped6x10() {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Read once per process. The string lives until exit, so the pointers that RecordAt makes into it
// stay good for a whole test.
const std::string& File6x10() {
    static const std::string file = Shipped6x10();
    return file;
}

// Empty `bytes` still means a file by that name, of length 0. For a missing file the tests pass no
// options at all.
RunOptions With(const std::string& name, const std::string& bytes) {
    RunOptions o;
    o.files = {{name, bytes}};
    return o;
}

// Record 5 starts at byte 190. Nothing is checked against the length: the file must hold record k,
// and it must outlive the pointer.
const unsigned char* RecordAt(const std::string& file, int k) {
    return reinterpret_cast<const unsigned char*>(file.data()) + 38 * k;
}

// Rows of a record as the working board shows it.
std::vector<std::string> RecordRows(const std::string& file, int k, int rows, int cols) {
    // Eight rows by twenty columns hold every board used here, from 3X20 to 8X15. A record that is
    // no tiling gives an empty list, which equals no real board.
    char map[8][20];
    if (!solgen::StampRecord(RecordAt(file, k), rows, cols, map)) return {};
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line(map[r], cols);
        for (char& ch : line)
            if (ch == '.') ch = '^';  // an uncovered square of a board with holes
        out.push_back(line);
    }
    return out;
}

// The range part of the bottom line.
std::string Range(const ScriptResult& run, const std::string& dump) {
    // The range ends at the first double space, which comes before the key legend. If "Viewing" is
    // missing the whole line is returned, so that a failed comparison shows what was there
    // instead.
    const std::string line = run.ScreenLine(dump, 470);
    const std::size_t at = line.find("Viewing");
    if (at == std::string::npos) return line;
    const std::size_t end = line.find("  ", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// One 11-pixel square of a small board at screen (x, y): its colour and
// whether cleared pattern bits show through, from the pixels only it owns.
struct Look {
    // -1 means that no inked pixel has been met yet; SquareAt turns it into 0 for a square without
    // ink.
    int colour = -1;
    bool hatched = false;
    // Two different nonzero colours were found in one square, which no correctly drawn square has.
    bool mixed = false;
};
Look SquareAt(const Shot& shot, int x, int y) {
    Look look;
    int zeros = 0;
    // Squares lie 11 pixels apart and share their border lines with their neighbours, so just the
    // 10 by 10 pixels inside are read.
    for (int yy = y + 1; yy <= y + 10; ++yy)
        for (int xx = x + 1; xx <= x + 10; ++xx) {
            const int c = shot[yy * 640 + xx];
            if (c == 0) {
                ++zeros;
                continue;
            }
            if (look.colour >= 0 && c != look.colour) look.mixed = true;
            look.colour = c;
        }
    if (look.colour < 0) look.colour = 0;
    // Colour 0 inside a square counts as hatching only where there is ink as well; a square of
    // nothing but 0 is an empty one.
    look.hatched = zeros > 0 && look.colour != 0;
    return look;
}

// The small board at (bx, by) shows record k in the board display's colours.
::testing::AssertionResult ShowsRecord(const Shot& shot, int bx, int by, const std::string& file, int k,
                                       int rows, int cols, bool hatch) {
    char map[8][20];
    // What the board should look like is worked out from the file's bytes, not from the program. A
    // record that StampRecord rejects fails here, so a damaged record has to be checked another
    // way.
    if (!solgen::StampRecord(RecordAt(file, k), rows, cols, map))
        return ::testing::AssertionFailure() << "record " << k << " is no tiling";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char code = map[r][c];
            const Look look = SquareAt(shot, bx + 11 * c, by + 11 * r);
            const int colour = code == '.' ? 0 : PieceColour(code);
            // The pieces are 'a' to 'l', and a flipped piece has its letter moved on by twelve:
            // 'i' becomes 'u'. So any letter above 'l' is flipped, and it is hatched when hatching
            // is on.
            const bool hatched = hatch && code > 'l';
            if (look.mixed || look.colour != colour || look.hatched != hatched)
                return ::testing::AssertionFailure()
                       << "record " << k << " square " << r << "," << c << " (" << code << "): colour "
                       << look.colour << " hatched " << look.hatched << ", expected " << colour << " "
                       << hatched;
        }
    return ::testing::AssertionSuccess();
}

// Both corners are included, and the shot is taken to be 640 pixels wide.
bool Blank(const Shot& shot, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (shot[y * 640 + x] != 0) return false;
    return true;
}

// Five columns end at 4 * 131 + 110 = 634 and six rows at 5 * 79 + 66 = 461, so thirty boards fit
// above the bottom line at 470.
constexpr int kCol = 131;  // 6X10: 11 * 10 + 21
constexpr int kRow = 79;   // 6X10: 11 * 6 + 13

TEST(Browser, FirstPageShowsThirtyBoardsColumnByColumnWithRangeAndLegend) {
    const auto run = RunScript("<F2> <shot:page> <dump:page> <Esc>", With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("page", 470),
              "View# Grab#     TakeTop  Viewing 0 thru 29 of 2339        HOME \x1B \x18PG\x19 \x1A END  ESC");
    const Shot shot = run.Shot("page");
    ASSERT_EQ(shot.size(), 640u * 480u);
    // Numbers run down a column before going on to the next one: record 8 is in column 1, row 2.
    for (int j = 0; j < 5; ++j)
        for (int u = 0; u < 6; ++u)
            EXPECT_TRUE(ShowsRecord(shot, j * kCol, u * kRow, File6x10(), j * 6 + u, 6, 10, true));
    // The key letters in colour 9 over the words in colour 2: V, then "iew#".
    auto inks = [&](int x0, int x1) {
        std::vector<int> seen(16);
        for (int y = 470; y <= 479; ++y)
            for (int x = x0; x <= x1; ++x) ++seen[shot[y * 640 + x]];
        return seen;
    };
    // In each box the expected ink and colour 0 must add up to the whole area, which shows that no
    // other colour is present: 8 * 10 = 80 for V, 32 * 10 = 320 for the rest of the word, and 241
    // * 10 for the range.
    const auto v = inks(0, 7), iew = inks(8, 39), range = inks(200, 440);
    EXPECT_GT(v[9], 0);
    EXPECT_EQ(v[9] + v[0], 80);
    EXPECT_GT(iew[2], 0);
    EXPECT_EQ(iew[2] + iew[0], 320);
    EXPECT_GT(range[2], 0);
    EXPECT_EQ(range[2] + range[0], 241 * 10);
}

TEST(Browser, PagingKeysAndTheirLimits) {
    const auto run = RunScript(
        "<F2> <Down> <dump:down0> <PgDn> <dump:pgdn0> <Up> <dump:up> <Left> <dump:left> <Right> <dump:right> "
        "<PgUp> <dump:pgup> <Home> <shot:home> <dump:home> <Up> <dump:past> <End> <dump:end> "
        "V 2 3 3 0 <Enter> <dump:v2330> <PgUp> <dump:pgup2330> <Esc> <dump:closed>",
        With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    struct Step {
        const char* dump;
        const char* range;
    };
    // Up and Down move by one solution, Left and Right by a column of six, PgUp and PgDn by a page
    // of thirty. Home goes to the last solution and End to the first. The start is held within 0
    // and 2338, so PgUp from 2330 stops at 2338 and not at 2360. The second number is always the
    // start plus 29, even past the end of the file: 2338 + 29 = 2367.
    const Step steps[] = {
        {"down0", "Viewing 0 thru 29 of 2339"},         {"pgdn0", "Viewing 0 thru 29 of 2339"},
        {"up", "Viewing 1 thru 30 of 2339"},            {"left", "Viewing 7 thru 36 of 2339"},
        {"right", "Viewing 1 thru 30 of 2339"},         {"pgup", "Viewing 31 thru 60 of 2339"},
        {"home", "Viewing 2338 thru 2367 of 2339"},     {"past", "Viewing 2338 thru 2367 of 2339"},
        {"end", "Viewing 0 thru 29 of 2339"},           {"v2330", "Viewing 2330 thru 2359 of 2339"},
        {"pgup2330", "Viewing 2338 thru 2367 of 2339"},
    };
    for (const Step& s : steps) EXPECT_EQ(Range(run, s.dump), s.range) << s.dump;

    // Home: the last solution alone at the top left.
    const Shot home = run.Shot("home");
    EXPECT_TRUE(ShowsRecord(home, 0, 0, File6x10(), 2338, 6, 10, true));
    // The two blank areas overlap, and together they cover everything above the bottom line except
    // the place of the top left board.
    EXPECT_TRUE(Blank(home, 0, kRow, 639, 469));
    EXPECT_TRUE(Blank(home, kCol, 0, 639, 469));

    // Closing keeps where the browser stood; the board was never touched.
    EXPECT_EQ(run.Value("closed", "solNum"), "2338");
    EXPECT_EQ(run.Value("closed", "progCt"), "0");
    for (const std::string& row : run.Board("closed")) EXPECT_EQ(row, "..........");
    EXPECT_EQ(run.File("6X10.SOL"), File6x10());
}

TEST(Browser, ViewTakesTheTypedNumberLimitedToTheFile) {
    const auto run = RunScript(
        "<F2> V 9 9 9 9 <Enter> <shot:v9999> <dump:v9999> V <Enter> <dump:v0> V 4 2 <Enter> <shot:v42> <Esc>",
        With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    // 9999 is cut to the last number, 2339 - 1 = 2338. Enter without any digit counts as 0.
    EXPECT_EQ(run.Value("v9999", "solNum"), "2338");
    EXPECT_TRUE(ShowsRecord(run.Shot("v9999"), 0, 0, File6x10(), 2338, 6, 10, true));
    EXPECT_EQ(Range(run, "v9999"), "Viewing 2338 thru 2367 of 2339");
    EXPECT_EQ(run.Value("v0", "solNum"), "0");
    EXPECT_TRUE(ShowsRecord(run.Shot("v42"), 0, 0, File6x10(), 42, 6, 10, true));
    // The last place on the page is column 4, row 5, which is 4 * 6 + 5 = 29 places after the
    // start.
    EXPECT_TRUE(ShowsRecord(run.Shot("v42"), 4 * kCol, 5 * kRow, File6x10(), 42 + 29, 6, 10, true));
}

TEST(Browser, GrabLoadsTheTypedSolutionAndReopensWhereItWasPressed) {
    const auto run = RunScript("<F2> <PgUp> G 5 <Enter> <dump:g5> <shot:g5> <F2> <dump:again> <Esc> <dump:after>",
                               With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("g5"), RecordRows(File6x10(), 5, 6, 10));
    EXPECT_EQ(run.ScreenLine("g5", 403), "Now using Solution #5");
    EXPECT_EQ(run.Value("g5", "progCt"), "36");
    // The page stood at 30 when G was pressed. Loading #5 leaves that number alone, and this is
    // why F2 opens at 30 again.
    EXPECT_EQ(run.Value("g5", "solNum"), "30");
    // Pieces without a mirror form are 'u', the others 'v' or 'w' by their letter.
    const unsigned char* rec = RecordAt(File6x10(), 5);
    std::string status;
    for (int i = 0; i < 12; ++i) {
        const char base = static_cast<char>('a' + i);
        // The first byte of a triple is the piece's letter, moved on by twelve if it is flipped.
        // For the sixth piece an 'f' in the file gives 'v' and an 'r' gives 'w'.
        status += std::string("abcdeg").find(base) != std::string::npos ? 'u' : rec[3 * i] > 'l' ? 'w' : 'v';
    }
    EXPECT_EQ(run.Value("g5", "nxManA"), status);
    // Byte 33 is 3 * 11, the letter of the twelfth piece, so the last piece loaded is the one left
    // in Man.
    EXPECT_EQ(run.Value("g5", "Man"), std::string(1, static_cast<char>(rec[33])));
    EXPECT_EQ(Range(run, "again"), "Viewing 30 thru 59 of 2339");
    EXPECT_EQ(run.Board("after"), RecordRows(File6x10(), 5, 6, 10));
    EXPECT_EQ(run.File("6X10.SOL"), File6x10());
}

TEST(Browser, TakeTopLoadsTheTopLeftBoard) {
    // PgUp goes to 30 and Up to 31. T needs no number: it takes the solution the page starts with.
    const auto run = RunScript("<F2> <PgUp> <Up> T <dump:t> <F2> <dump:again> <Esc>", With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("t"), RecordRows(File6x10(), 31, 6, 10));
    EXPECT_EQ(run.ScreenLine("t", 403), "Now using Solution #31");
    EXPECT_EQ(Range(run, "again"), "Viewing 31 thru 60 of 2339");
}

// The first record with a flipped piece, and one of its flipped squares.
struct Flipped {
    int k = -1, row = 0, col = 0;
};
// The search stops after record 29, so that the board found is on the first page. Without one, k
// stays -1 and the caller's ASSERT stops the test.
Flipped FirstFlipped(const std::string& file) {
    for (int k = 0; k < 30; ++k) {
        char map[8][20];
        if (!solgen::StampRecord(RecordAt(file, k), 6, 10, map)) continue;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 10; ++c)
                if (map[r][c] > 'l') return {k, r, c};
    }
    return {};
}

TEST(Browser, HatchFlipsThePageAndTheMainBoardAlike) {
    const Flipped f = FirstFlipped(File6x10());
    ASSERT_GE(f.k, 0);
    const std::string k = std::to_string(f.k);
    std::string keys = "<F2> <shot:hatched> H <shot:solid> <dump:solid> G";
    // Each digit is a key press of its own in the script, so 12 is sent as "1 2".
    for (char ch : k) keys += std::string(" ") + ch;
    keys += " <Enter> <shot:board-solid> <dump:board> <F2> H <shot:again> <Esc> <shot:board-hatched> <dump:end>";
    const auto run = RunScript(keys, With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;

    // Number to place on the page: record 8 is in column 1, row 2, so its board starts at (131,
    // 158).
    const int bx = (f.k / 6) * kCol, by = (f.k % 6) * kRow;
    EXPECT_TRUE(ShowsRecord(run.Shot("hatched"), bx, by, File6x10(), f.k, 6, 10, true));
    EXPECT_TRUE(ShowsRecord(run.Shot("solid"), bx, by, File6x10(), f.k, 6, 10, false));
    EXPECT_TRUE(ShowsRecord(run.Shot("again"), bx, by, File6x10(), f.k, 6, 10, true));
    EXPECT_EQ(run.Value("solid", "hatch"), "-1");
    EXPECT_EQ(run.Value("end", "hatch"), "1");

    // The main board at 57-pixel cells, centred: the flipped square's pixels.
    const int s = 57, x0 = (639 - s * 10) / 2, y0 = (389 - s * 6) / 2;
    auto zeros = [&](const Shot& shot) {
        int n = 0;
        // The outermost pixels of the cell are left out, since they may belong to its border.
        for (int y = y0 + f.row * s + 1; y < y0 + (f.row + 1) * s - 1; ++y)
            for (int x = x0 + f.col * s + 1; x < x0 + (f.col + 1) * s - 1; ++x) n += shot[y * 640 + x] == 0;
        return n;
    };
    EXPECT_EQ(run.Board("board"), RecordRows(File6x10(), f.k, 6, 10));
    // The solution is loaded while hatching is off, so the flipped square is solid. The later H is
    // pressed inside the browser, and closing it must show the main board hatched without loading
    // anything again.
    EXPECT_EQ(zeros(run.Shot("board-solid")), 0);
    EXPECT_GT(zeros(run.Shot("board-hatched")), 0);
}

TEST(Browser, TheBoardAndThePieceInHandSurviveBrowsing) {
    // Two pieces placed, a third slid about and not yet committed.
    const std::string setup = "1 <Right> <Down> 2 <Down> <Down> <Down> 3 <Right> <Right> D <dump:before> ";
    // H is pressed twice, so hatching ends as it began.
    const auto run = RunScript(setup + "<F2> <PgUp> H V 7 <Enter> H <Home> <Esc> <dump:after>",
                               With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("after"), run.Board("before"));
    // These values hold the placed pieces, the piece in hand and the search state. solNum is not
    // among them, because browsing is meant to change it.
    for (const char* key : {"progA", "progCt", "nxManA", "Man", "Rot", "Rf", "Cf", "inAuto", "hatch"})
        EXPECT_EQ(run.Value("after", key), run.Value("before", key)) << key;
    EXPECT_EQ(run.File("6X10.SOL"), File6x10());
}

TEST(Browser, FromAPausedSearchItShowsWholeBoardsAndTheSearchStaysPaused) {
    const auto browsed = RunScript("<Alt+A> <poll:40> <F2> <dump:page> <shot:page> <Up> <dump:up> <Esc> <dump:after> A "
                                   "<dump:solved>",
                                   With("6X10.SOL", File6x10()));
    ASSERT_EQ(browsed.status, 0) << browsed.output;
    // During a paused search the bottom line holds this text in place of the range, so the move
    // made by Up is checked through solNum further down.
    const std::string jest = browsed.ScreenLine("page", 470);
    const std::string head = "ESCape now resets Self-destruction Mode nominal";
    ASSERT_EQ(jest.rfind(head, 0), 0u) << jest;
    EXPECT_EQ(jest.back(), '!');
    EXPECT_TRUE(ShowsRecord(browsed.Shot("page"), 0, 0, File6x10(), 0, 6, 10, true));
    EXPECT_TRUE(ShowsRecord(browsed.Shot("page"), 4 * kCol, 5 * kRow, File6x10(), 29, 6, 10, true));
    EXPECT_EQ(browsed.Value("up", "solNum"), "1");
    // Looking at solutions leaves inAuto at 1. Taking one sets it to 0, as the next test shows.
    EXPECT_EQ(browsed.Value("after", "inAuto"), "1");
    EXPECT_NE(browsed.ScreenLine("after", 415).find("Running"), std::string::npos)
        << browsed.ScreenLine("after", 415);

    // Resumed, it finds what it finds without the browser in between.
    const auto plain = RunScript("<Alt+A> <poll:40> Z A <dump:solved>", With("6X10.SOL", File6x10()));
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(browsed.Board("solved"), plain.Board("solved"));
    EXPECT_EQ(browsed.ScreenLine("solved", 403), plain.ScreenLine("solved", 403));
}

TEST(Browser, GrabbingFromAPausedSearchEndsTheSearch) {
    // T is pressed without any paging, so record 0 is the one loaded.
    const auto run = RunScript("<Alt+A> <poll:40> <F2> T <dump:t> <Alt+A> <dump:again>", With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Board("t"), RecordRows(File6x10(), 0, 6, 10));
    EXPECT_EQ(run.Value("t", "inAuto"), "0");
    EXPECT_EQ(run.ScreenLine("t", 403), "Now using Solution #0");
    // A search started on the loaded board finds it at once, as stored.
    const std::string known = run.ScreenLine("again", 403);
    EXPECT_EQ(known.rfind("Known Solution", 0), 0u) << known;
    // It made no near misses: none of the abandoned search's are shown.
    EXPECT_EQ(run.Value("t", "got"), "0 0 0 0");
    EXPECT_EQ(run.ScreenLine("again", 470), "0      0      0");
}

// The reference to an array of 36 makes the compiler reject a record of another length. With the
// line end added, the string has the 38 bytes that RecordAt steps by.
std::string RecordFile(const unsigned char (&triples)[36]) {
    return std::string(reinterpret_cast<const char*>(triples), 36) + "\r\n";
}

// Solutions of boards whose holes lie elsewhere than where the board starts.
struct HoledBoard {
    const char* key;   // board key of B
    const char* file;
    int rows, cols;
    // Twelve groups of three bytes in the order of the pieces 'a' to 'l'. A flipped piece has its
    // letter moved on by twelve but keeps its place: the 'u' of the first board stands where 'i'
    // would.
    unsigned char record[36];
};
// The twelve pieces cover 60 squares, which leaves 4 holes on 8X8, 5 on 5X13 and 60 on 8X15.
const HoledBoard kHoled[] = {
    {"8", "8X8.SOL", 8, 8,  // holes in the four corners
     {'a', 1, 39, 'b', 1, 32, 'c', 1, 42, 'd', 1, 44, 'e', 2, 80, 'f', 1, 77,
      'g', 3, 59, 'h', 4, 69, 'u', 2, 66, 'j', 3, 97, 'k', 2, 54, 'l', 2, 73}},
    {"7", "5X13.SOL", 5, 13,  // the top of the plus moved to the corner
     {'a', 1, 44, 'b', 1, 32, 'c', 2, 47, 'd', 3, 88, 'e', 1, 37, 'r', 1, 82,
      'g', 2, 42, 't', 1, 53, 'i', 1, 75, 'v', 3, 51, 'k', 3, 97, 'x', 1, 91}},
    {"9", "8X15.SOL", 8, 15,  // the triangle's lone hole one row lower
     {'a', 1, 67, 'b', 1, 142, 'c', 3, 71, 'd', 4, 132, 'e', 2, 115, 'f', 1, 136,
      'g', 3, 121, 'h', 3, 135, 'i', 3, 99, 'j', 1, 85, 'w', 1, 153, 'x', 3, 114}},
};

TEST(Browser, AGrabbedSolutionOfABoardWithHolesBringsItsHoles) {
    for (const HoledBoard& b : kHoled) {
        SCOPED_TRACE(b.file);
        const std::string file = RecordFile(b.record);
        // The board is dumped before the browser opens, after T, and after N resets it, so the
        // holes can be compared at each stage.
        const auto run = RunScript(std::string("B ") + b.key + " <Esc> <dump:start> <F2> <shot:page> T <dump:took> N <dump:reset>",
                                   With(b.file, file));
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> loaded = RecordRows(file, 0, b.rows, b.cols);
        // An empty list would mean that the record in the table is no tiling, and the comparisons
        // below would prove nothing.
        ASSERT_FALSE(loaded.empty());
        // If the board already started with the record's holes, the test could not tell whether
        // loading had brought them.
        EXPECT_NE(run.Board("start"), run.Board("reset")) << "the start holes were those of the record";
        EXPECT_TRUE(ShowsRecord(run.Shot("page"), 0, 0, file, 0, b.rows, b.cols, true));
        EXPECT_EQ(run.Board("took"), loaded);
        EXPECT_EQ(run.ScreenLine("took", 403), "Now using Solution #0");
        // The reset board is the loaded one's design: its holes, all else free.
        std::vector<std::string> design = loaded;
        for (std::string& row : design)
            for (char& ch : row)
                if (ch != '^') ch = '.';
        EXPECT_EQ(run.Board("reset"), design);
    }
}

TEST(Browser, InTheSurvivalGameOpenOnlyBetweenTurns) {
    // Between turns zF is 2 and F2 opens the browser. N begins the placing, zF becomes 1, and the
    // same key is refused.
    const auto run = RunScript(
        "<F4> A l <Enter> <Enter> <dump:waiting> <F2> <Up> <dump:page> <Esc> <dump:back> "
        "N <F2> <dump:placing>",
        With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("waiting", "zF"), "2");
    EXPECT_EQ(Range(run, "page"), "Viewing 1 thru 30 of 2339");
    // Leaving redraws the game's own line over the cleared screen.
    EXPECT_EQ(run.ScreenLine("back", 390), run.ScreenLine("waiting", 390));
    EXPECT_NE(run.ScreenLine("back", 390).find("Total 0"), std::string::npos) << run.ScreenLine("back", 390);
    EXPECT_EQ(run.Value("back", "zF"), "2");

    EXPECT_EQ(run.Value("placing", "zF"), "1");
    const std::string refused = run.ScreenLine("placing", 403);
    EXPECT_EQ(refused.rfind("Your mind ain't right", 0), 0u) << refused;
    EXPECT_EQ(refused.back(), '!');
    // Still the 1 left by Up in the first visit: the refused F2 did not touch the browser's place.
    EXPECT_EQ(run.Value("placing", "solNum"), "1");
}

TEST(Browser, ThreeByTwentyPagesTwoBoards) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/3X20.SOL", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    // Two records of 38 bytes.
    ASSERT_EQ(file.size(), 76u);
    // A page of this board holds two solutions. PgUp would go from 0 to 2, but it is held at the
    // last number, 1, and the range then reads 1 thru 2 although the file ends at 1.
    const auto run = RunScript("B 3 <F2> <shot:page> <dump:page> <PgUp> <dump:pgup> <Esc>", With("3X20.SOL", file));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Range(run, "page"), "Viewing 0 thru 1 of 2");
    EXPECT_TRUE(ShowsRecord(run.Shot("page"), 0, 0, file, 0, 3, 20, true));
    EXPECT_TRUE(ShowsRecord(run.Shot("page"), 0, 53, file, 1, 3, 20, true));
    EXPECT_EQ(Range(run, "pgup"), "Viewing 1 thru 2 of 2");
}

// Files a player could have: cut, edited, or from elsewhere.
struct Damaged {
    const char* what;
    std::string bytes;
    int records;        // solMax
    int damagedAt;      // record number of the damaged one, -1 for none
};

std::vector<Damaged> DamagedFiles() {
    const std::string good = File6x10().substr(0, 38);
    const std::string ff = std::string(36, '\xFF') + "\r\n";
    // Exchanges the letters of the first two pieces. Each byte keeps a value that a good record
    // could hold, so a check of byte ranges alone would not notice the damage.
    std::string swapped = good;
    std::swap(swapped[0], swapped[3]);
    // Only whole records of 38 bytes count: 38 + 20 bytes make one record, and 36 bytes without
    // the line end make none.
    return {
        {"every byte out of range", ff, 1, 0},
        {"every byte out of range between good ones", good + ff + good, 3, 1},
        {"two pieces swapped", swapped, 1, 0},
        {"a record cut short", good + good.substr(0, 20), 1, -1},
        {"a full record without its line end", good.substr(0, 36), 0, -1},
        {"only trailing bytes", good.substr(0, 20), 0, -1},
        {"empty", "", 0, -1},
    };
}

TEST(Browser, DamagedFilesAreShownPlainlyLoadNothingAndStayAsTheyWere) {
    for (const Damaged& d : DamagedFiles()) {
        SCOPED_TRACE(d.what);
        // G is given the damaged record, or record 0 where no record is damaged or none exists.
        const std::string target = std::to_string(d.damagedAt < 0 ? 0 : d.damagedAt);
        std::string keys = "<F2> <shot:page> <dump:page> <End> <Home> T <dump:t> <F2> G";
        for (char ch : target) keys += std::string(" ") + ch;
        keys += " <Enter> <dump:g> <F2> V 9 <Enter> <Esc> <dump:end>";
        const auto run = RunScript(keys, With("6X10.SOL", d.bytes));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Range(run, "page"), "Viewing 0 thru 29 of " + std::to_string(d.records));
        // Neither showing nor trying to load a record may repair, trim or rewrite the file.
        EXPECT_EQ(run.File("6X10.SOL"), d.bytes);

        const Shot page = run.Shot("page");
        for (int k = 0; k < d.records; ++k) {
            if (k == d.damagedAt) {
                // A grey plate: every square the out-of-play pattern in colour 7.
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 10; ++c) {
                        // No file here has more than three records, so all their boards are in the
                        // first column of the page, one below the other.
                        const Look look = SquareAt(page, 11 * c, k * kRow + 11 * r);
                        EXPECT_EQ(look.colour, 7) << r << "," << c;
                        EXPECT_TRUE(look.hatched && !look.mixed) << r << "," << c;
                    }
            } else {
                EXPECT_TRUE(ShowsRecord(page, 0, k * kRow, d.bytes, k, 6, 10, true)) << k;
            }
        }
        EXPECT_TRUE(Blank(page, 0, d.records * kRow, 639, 469));
        EXPECT_TRUE(Blank(page, kCol, 0, 639, 469));

        if (d.damagedAt >= 0) {
            // Home went to the last record, and T took it.
            const bool lastDamaged = d.damagedAt == d.records - 1;
            // Where the damaged record lies between good ones, T loads the last record without
            // complaint, and G alone meets the damage.
            if (lastDamaged) {
                EXPECT_EQ(run.ScreenLine("t", 403), "That solution is damaged, nothing was loaded");
                EXPECT_EQ(run.Value("t", "progCt"), "0");
            }
            EXPECT_EQ(run.ScreenLine("g", 403), "That solution is damaged, nothing was loaded");
        } else {
            const std::string none = d.records == 0 ? "No solutions stored yet, nothing was loaded"
                                                    : "Now using Solution #0";
            EXPECT_EQ(run.ScreenLine("t", 403), none);
            EXPECT_EQ(run.ScreenLine("g", 403), none);
        }
        // In the other cases a good record was loaded by T or by G, so the board is not empty.
        // With the damaged record in the middle, T has already filled the board before G is
        // refused.
        if (d.records == 0 || d.damagedAt == d.records - 1) {
            for (const std::string& row : run.Board("g")) EXPECT_EQ(row, "..........");
        }
    }
}

TEST(Browser, APieceInHandStaysInHandWhenNothingIsLoaded) {
    // Piece #3 slid from its start and not yet committed; taking piece #1
    // commits it where it lies.
    const std::string slide = "3 <Right> <Right> <Down> ";
    // The run without the browser gives the expected result: pressing 1 commits piece #3 where it
    // was slid to.
    const auto plain = RunScript(slide + "1 <dump:next>");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const std::string damaged = std::string(36, '\xFF') + "\r\n";
    // Both ways of loading are tried on an empty file and on a damaged one. Had a refused load
    // dropped piece #3 or put it back at its start, the next key would commit something else and
    // progA would differ.
    for (const char* keys : {"<F2> T", "<F2> G <Enter>"}) {
        for (const std::string& bytes : {std::string(), damaged}) {
            SCOPED_TRACE(std::string(keys) + (bytes.empty() ? " empty file" : " damaged file"));
            const auto run = RunScript(slide + keys + " 1 <dump:next>", With("6X10.SOL", bytes));
            ASSERT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(run.Value("next", "progA"), plain.Value("next", "progA"));
            EXPECT_EQ(run.Board("next"), plain.Board("next"));
        }
    }
}

TEST(Browser, AMissingFileIsSaidAndNotMade) {
    // No files are passed, so the run starts without 6X10.SOL. The message has the ESC hint while
    // the browser is open and lacks it after T or G has closed the browser.
    const auto run = RunScript("<F2> <dump:page> <Home> <PgUp> <dump:keys> T <dump:t> <F2> G 3 <Enter> <dump:g>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("page", 403), "Cannot open [6X10].SOL file! Press ESC to continue.");
    EXPECT_EQ(Range(run, "keys"), "Viewing 0 thru 29 of 0");
    EXPECT_EQ(run.ScreenLine("t", 403), "Cannot open [6X10].SOL file");
    EXPECT_EQ(run.ScreenLine("g", 403), "Cannot open [6X10].SOL file");
    EXPECT_EQ(run.Value("g", "progCt"), "0");
    // An open for writing would have left an empty file behind.
    EXPECT_FALSE(run.HasFile("6X10.SOL"));
}

TEST(Browser, APipeOrADirectoryByTheFilesNameIsNoFile) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "directory");
        RunOptions o;
        // The process number keeps test processes that run at the same time out of each other's
        // directories.
        o.dir = (std::filesystem::temp_directory_path() /
                 ("tessra-browser-" + std::string(pipe ? "pipe-" : "dir-") + std::to_string(::getpid())))
                    .string();
        std::filesystem::remove_all(o.dir);
        std::filesystem::create_directories(o.dir);
        const std::string name = o.dir + "/6X10.SOL";
        if (pipe)
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(name);
        // No writer ever comes to the pipe: opening it must not wait for one.
        const auto run = RunScript("<F2> <dump:page> T <dump:t>", o);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.ScreenLine("page", 403), "Cannot open [6X10].SOL file! Press ESC to continue.");
        EXPECT_EQ(Range(run, "page"), "Viewing 0 thru 29 of 0");
        EXPECT_EQ(run.ScreenLine("t", 403), "Cannot open [6X10].SOL file");
        std::filesystem::remove_all(o.dir);
    }
}

TEST(Browser, AnotherBoardsCountDoesNotCarryOverToAMissingFile) {
    // The first Home leaves 2338 as the place and 2339 as the count. Board 5 has no file, so Home
    // there must go to 0; a count kept from the 6X10 board would send it to 2338. Its page holds
    // 28 boards, hence 0 thru 27.
    const auto run = RunScript("<F2> <Home> <Esc> B 5 <F2> <Home> <dump:other> <Esc>", With("6X10.SOL", File6x10()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Range(run, "other"), "Viewing 0 thru 27 of 0");
    EXPECT_EQ(run.Value("other", "solNum"), "0");
}

}  // namespace
}  // namespace tessra
