// SPDX-License-Identifier: GPL-3.0-or-later
// The store of finished boards: standard order, look-up, the question, the
// record bytes on disk and what a failed store leaves behind.
#include "solutions/solfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "screen/layout.h"
#include "solgen.h"
#include "text/messages.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// One laid piece: its letter as stamped on the board, its rotation from 1 to 4, and the anchor's
// row and column, counted from 0. A few cases further down break these ranges on purpose.
struct Entry {
    char letter;
    int rot, row, col;
};

// The first 6X10 solution the search finds, in the order it places them.
const Entry kFirst6x10[12] = {
    {'a', 1, 1, 1}, {'b', 1, 0, 3}, {'c', 1, 1, 4}, {'d', 2, 2, 7}, {'e', 3, 5, 9}, {'r', 2, 3, 2},
    {'g', 4, 2, 0}, {'t', 2, 2, 4}, {'u', 2, 3, 0}, {'j', 3, 5, 6}, {'w', 4, 4, 9}, {'x', 1, 1, 6},
};
// The board that find must show once kFirst6x10 is laid, one string to a row. Flipped pieces
// appear under their flipped letters, such as r, t, u and w.
const char* const kFirst6x10Rows[6] = {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                       "uurrttcdew", "uurjtdddew", "urrjjjjeee"};

// Builds the 36 data bytes by hand, apart from the code under test, so they can serve as the
// expected value. The entries may come in any order, because the base letter picks the triple.
Bytes RecordOf(const Entry (&entries)[12], int cols) {
    Bytes rec(kRecordData);
    for (const Entry& e : entries) {
        const int i = BaseLetter(e.letter) - 'a';
        rec[3 * i] = static_cast<unsigned char>(e.letter);
        rec[3 * i + 1] = static_cast<unsigned char>(e.rot);
        // Row and column share one byte, with a stride of cols + 1 and an offset of 30. On the
        // 6X10 board the w at row 4, column 9 gives 4 * 11 + 9 + 30 = 83, kept in byte 32 because
        // its base letter is k, index 10.
        rec[3 * i + 2] = static_cast<unsigned char>(e.row * (cols + 1) + e.col + 30);
    }
    return rec;
}

// A record on disk is the 36 data bytes followed by CR and LF, 38 bytes in all. The line end
// counts towards the record size, so record n starts at n * 38.
Bytes OnDisk(const Bytes& rec) {
    Bytes out = rec;
    out.push_back(0x0D);
    out.push_back(0x0A);
    return out;
}

// A missing file reads as empty, the same as a file of no bytes. The tests that expect nothing to
// be stored lean on this.
Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes on return, so the bytes are out before the
// next look at the file or its size.
void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record that is no tiling; only its bytes matter to the look-up.
Bytes Filler(int k) {
    Bytes rec(kRecordData);
    for (int i = 0; i < 12; ++i) {
        rec[3 * i] = static_cast<unsigned char>('a' + i);
        // The rotations spell k in base 4, lowest digit first, plus 1, so different k give
        // different records. For k = 7, which is 13 in base 4, piece 0 gets rotation 4, piece 1
        // gets rotation 2 and the rest get 1.
        rec[3 * i + 1] = static_cast<unsigned char>(1 + ((k >> (2 * i)) & 3));
        // Stays within 30 to 126, so a filler holds no zero byte and cannot be taken for padding.
        rec[3 * i + 2] = static_cast<unsigned char>(30 + (k * 7 + i) % 97);
    }
    rec[35] = 200;  // no real record ends in this position byte
    return rec;
}

// A whole file of distinct records numbered 0 to count - 1. A board stored after them must
// therefore be found again as number count.
Bytes Fillers(int count) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(count) * kRecordSize);
    for (int k = 0; k < count; ++k) {
        const Bytes rec = OnDisk(Filler(k));
        out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
}

// A copy and not a view: Abc() rearranges progA in place, so a test that compares before and after
// needs its own bytes.
Bytes StackBytes() { return Bytes(progA, progA + kRecordData); }

// SolWrite() takes its input from globals (board size, piece stack, grid, mode switches) and its
// file name is relative. The fixture therefore gives each test a working directory of its own, a
// fresh headless backend and known values for those globals.
class SolFile : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        // The process id keeps test runs at the same time apart, and the test name keeps the tests
        // of one run apart.
        dir_ = fs::temp_directory_path() /
               ("tessra-solfile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a directory left by an earlier run is cleared
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        Keys("");
        zF = 0;
        ssave = 0;
        // Tones are off and boards are stored without asking unless a test says otherwise: music =
        // 1 turns the tones on, continu = -1 brings the question.
        music = -1;
        continu = 1;
        Board(6, 10);
    }
    void TearDown() override {
        // Leave the directory before deleting it. The error code keeps a failed clean-up from
        // throwing out of TearDown.
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The keys the question will read.
    static void Keys(const std::string& script) {
        // Installs a new headless backend with this script, so a later call replaces the keys set
        // by an earlier one. A failed ASSERT here leaves this helper but not the test that called
        // it.
        HeadlessOptions options;
        options.script = script;
        std::string err;
        ASSERT_TRUE(UseHeadlessBackend(options, &err)) << err;
    }

    static void Board(int rows, int cols) {
        // The size goes in before Holes(1), which is not passed it. PlaceRecord() also reads cm,
        // so choose the board before placing anything.
        rm = rows;
        cm = cols;
        Holes(1);
    }

    // Lays the pieces in the order given, as a player or the search would
    // have left them: stamped, stacked, statuses set.
    static void Place(const std::vector<Entry>& order) {
        // Starts from a bare board, so one test can lay several boards in a row without clearing
        // up between them.
        Holes(1);
        for (const Entry& e : order) {
            // Progress() is passed the letter alone, so the rotation and anchor have to stand in
            // these globals before it is called.
            Rot = e.rot;
            Rf = e.row;
            Cf = e.col;
            DrawMan(e.letter, e.row, e.col, e.rot, e.letter);
            Progress(e.letter);
            const char base = BaseLetter(e.letter);
            const bool symmetric = base <= 'e' || base == 'g';
            // The status follows the letter laid: w for a flipped piece, u for an unflipped one
            // whose base letter is a to e or g, v for the others. So b gets u and j gets v.
            StatusOf(e.letter) = IsFlipped(e.letter) ? 'w' : symmetric ? 'u' : 'v';
        }
        Man = order.back().letter;
    }
    static void Place(const Entry (&entries)[12]) { Place(std::vector<Entry>(entries, entries + 12)); }

    // Places a standard-order record, pieces in the given order.
    static void PlaceRecord(const Bytes& rec, const std::vector<int>& order) {
        std::vector<Entry> entries;
        for (int i : order) {
            // Undoes the packing in RecordOf(): 83 - 30 = 53, and with cm = 10 that is row 53 / 11
            // = 4, column 53 % 11 = 9. With the wrong cm the pieces would land elsewhere.
            const int pos = rec[3 * i + 2] - 30;
            entries.push_back({static_cast<char>(rec[3 * i]), rec[3 * i + 1], pos / (cm + 1),
                               pos % (cm + 1)});
        }
        Place(entries);
    }

    // Reads the message back from the screen itself, so the tests check what the player sees.
    static std::string MessageLine() { return ReadTextLine(kMessageLine.y0); }

    // Pass the log's size from before the call to get the frequencies sounded since. Durations are
    // left out, and the 0 that ends the expected lists is an entry in the log like the others.
    static std::vector<unsigned> TonesSince(std::size_t from) {
        std::vector<unsigned> hz;
        const auto& log = ToneLog();
        for (std::size_t k = from; k < log.size(); ++k) hz.push_back(log[k].hz);
        return hz;
    }

    // The working directory to go back to, and the scratch directory that TearDown deletes.
    fs::path old_, dir_;
};

// Sets rm and cm without Holes(), since the name depends on the size alone. Sizes with one and two
// digits are both covered, as is a square board.
TEST_F(SolFile, FileNameFollowsTheBoard) {
    const struct {
        int rows, cols;
        const char* name;
    } cases[] = {{6, 10, "6X10.SOL"}, {5, 12, "5X12.SOL"}, {4, 15, "4X15.SOL"}, {3, 20, "3X20.SOL"},
                 {8, 8, "8X8.SOL"},   {5, 13, "5X13.SOL"}, {8, 15, "8X15.SOL"}};
    for (const auto& c : cases) {
        rm = c.rows;
        cm = c.cols;
        EXPECT_STREQ(SolFileName(), c.name) << c.rows << "x" << c.cols;
    }
}

// Checks Abc() on its own, without a file: whatever order the pieces were laid in, triple i must
// end up holding piece i with its rotation and position unchanged.
TEST_F(SolFile, StandardOrderPutsPieceIAtTripleI) {
    const Bytes expected = RecordOf(kFirst6x10, 10);
    Place(kFirst6x10);
    for (int row = 0; row < 6; ++row)
        ASSERT_EQ(std::string(&find[row][0], 10), kFirst6x10Rows[row]) << "row " << row;

    // Already in piece order: nothing moves.
    Abc();
    EXPECT_EQ(StackBytes(), expected);

    // Reversed, and shuffled: the same record, letters flipped where they were.
    const std::vector<std::vector<int>> orders = {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                                  {5, 7, 0, 11, 2, 9, 1, 8, 3, 10, 4, 6}};
    for (const auto& order : orders) {
        PlaceRecord(expected, order);
        // Makes sure the stack really is out of order first; otherwise an Abc() that did nothing
        // would pass.
        ASSERT_NE(StackBytes(), expected);
        Abc();
        EXPECT_EQ(StackBytes(), expected);
    }
}

// With no file there yet, the store must create one that holds just this record, with no header
// before it.
TEST_F(SolFile, FirstStoreCreatesTheFileWithOneRecord) {
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 0);
    EXPECT_EQ(ReadFile("6X10.SOL"), OnDisk(RecordOf(kFirst6x10, 10)));
    EXPECT_EQ(MessageLine(), "New solution stored");
}

TEST_F(SolFile, SameBoardInAnotherOrderIsKnownUnderItsNumber) {
    // Three fillers take numbers 0 to 2, so the new board becomes record 3.
    WriteFile("6X10.SOL", Fillers(3));
    const Bytes rec = RecordOf(kFirst6x10, 10);
    PlaceRecord(rec, {3, 1, 4, 5, 9, 2, 6, 0, 7, 8, 10, 11});
    ASSERT_EQ(SolWrite(), 0);
    const Bytes stored = ReadFile("6X10.SOL");
    ASSERT_EQ(stored.size(), 4u * kRecordSize);

    // The same tiling laid backwards. The look-up has to compare in standard order, or this would
    // go in as a second copy.
    PlaceRecord(rec, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    music = 1;
    const std::size_t before = ToneLog().size();
    EXPECT_EQ(SolWrite(), 0);
    EXPECT_EQ(ReadFile("6X10.SOL"), stored);
    const std::string line = MessageLine();
    EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
    // The space is part of the check, so a number such as 13 would not pass for 3.
    EXPECT_EQ(line.substr(line.size() - 2), " 3") << line;
    EXPECT_EQ(TonesSince(before), (std::vector<unsigned>{2000, 1700, 0}));
}

// Turned and mirrored boards count as solutions of their own. The three other images of the
// rectangle are stored one after another, and each must be appended as new.
TEST_F(SolFile, MirrorImageIsANewSolution) {
    const Bytes rec = RecordOf(kFirst6x10, 10);
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);

    for (int t = 1; t < 4; ++t) {
        solgen::Record img;
        ASSERT_TRUE(solgen::ImageOf(rec.data(), t, 6, 10, img.data()));
        const Bytes image(img.begin(), img.end());
        PlaceRecord(image, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        ASSERT_EQ(SolWrite(), 0);
        EXPECT_EQ(MessageLine(), "New solution stored") << "image " << t;
        const Bytes file = ReadFile("6X10.SOL");
        // The original is record 0 and image t is record t, so after image 1 the file has 2 * 38 =
        // 76 bytes.
        ASSERT_EQ(file.size(), static_cast<std::size_t>(t + 1) * kRecordSize);
        EXPECT_EQ(Bytes(file.end() - kRecordSize, file.end()), OnDisk(image));
    }
}

// The first key alone decides, and anything but y or Y refuses. That covers Enter, Alt+Y and a y
// that comes after an arrow key. Refusing is no error: SolWrite() still returns 0.
TEST_F(SolFile, OnlyYesStoresANewSolution) {
    const struct {
        const char* keys;
        bool stores;
    } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}, {"<Esc>", false},
                 {"<Left> y", false}, {"<Enter>", false}, {"<Alt+Y>", false}};
    continu = -1;
    for (const auto& c : cases) {
        // Each case starts without a file; a record left by the case before would make the board
        // known, and no question would come.
        fs::remove("6X10.SOL");
        Keys(c.keys);
        Place(kFirst6x10);
        music = 1;
        const std::size_t before = ToneLog().size();
        EXPECT_EQ(SolWrite(), 0) << c.keys;
        // The question's own tones sound before the answer is read, so they are the same for yes
        // and no.
        EXPECT_EQ(TonesSince(before), (std::vector<unsigned>{700, 1100, 1700, 0})) << c.keys;
        if (c.stores) {
            EXPECT_EQ(ReadFile("6X10.SOL"), OnDisk(RecordOf(kFirst6x10, 10))) << c.keys;
            EXPECT_EQ(MessageLine(), "New solution stored") << c.keys;
        } else {
            EXPECT_TRUE(ReadFile("6X10.SOL").empty()) << c.keys;
            // After a refusal the question must be gone from the line and no other message left in
            // its place.
            EXPECT_EQ(MessageLine(), "") << c.keys;
        }
    }
}

TEST_F(SolFile, QuestionStandsWhileTheAnswerIsRead) {
    continu = -1;
    // The dump step writes the screen to asking.txt while the question is waiting for its key; the
    // y that follows then answers it.
    Keys("<dump:asking> y");
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    std::ifstream in("asking.txt");
    const std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dump.find("403: Store this new solution? \"Y\"es or \"N\"o"), std::string::npos) << dump;
    EXPECT_EQ(ReadFile("6X10.SOL").size(), 38u);
}

TEST_F(SolFile, ExtendedAnswerIsReadWhole) {
    continu = -1;
    // The arrow arrives as two codes. If the question read just the first, the second would be
    // left in the queue and getch() below would return it instead of n.
    Keys("<Left> n");
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_EQ(getch(), 'n');  // the arrow's second code went with it
    EXPECT_TRUE(ReadFile("6X10.SOL").empty());
}

TEST_F(SolFile, ContinuousModeStoresWithoutAskingOrTones) {
    continu = 1;
    Keys("n");  // a key that would refuse, if it were read
    Place(kFirst6x10);
    // Tones are switched on, so the silence checked below comes from the continuous mode and not
    // from the music setting.
    music = 1;
    const std::size_t before = ToneLog().size();
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_TRUE(TonesSince(before).empty());
    EXPECT_EQ(ReadFile("6X10.SOL").size(), 38u);
}

// In the survival game a known board sounds 1800 and 1500 instead of 2000 and 1700, followed by a
// pause. The first store, made with the tones off, puts the board on file.
TEST_F(SolFile, KnownTonesInTheSurvivalGameWaitFourSeconds) {
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    Place(kFirst6x10);
    music = 1;
    zF = 1;
    const double t0 = VirtualMs();
    const std::size_t before = ToneLog().size();
    ASSERT_EQ(SolWrite(), 0);
    zF = 0;
    EXPECT_EQ(TonesSince(before), (std::vector<unsigned>{1800, 1500, 0}));
    // The two tones and the pause come to at least 200 + 110 + 4000 = 4310 ms. The backend's
    // virtual clock measures this, so the test need not wait in real time.
    EXPECT_GE(VirtualMs() - t0, 200 + 110 + 4000);

    Place(kFirst6x10);
    music = -1;
    const std::size_t quiet = ToneLog().size();
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_TRUE(TonesSince(quiet).empty());
}

TEST_F(SolFile, After2339RecordsTheNextIs2339) {
    // 2339 records of 38 bytes make 88882 bytes. They hold numbers 0 to 2338, which makes the next
    // one 2339.
    WriteFile("6X10.SOL", Fillers(2339));
    ASSERT_EQ(fs::file_size("6X10.SOL"), 88882u);
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    ASSERT_EQ(fs::file_size("6X10.SOL"), 88882u + 38);

    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    const std::string line = MessageLine();
    EXPECT_EQ(line.substr(line.size() - 5), " 2339") << line;
}

TEST_F(SolFile, NumberShownInFullAbove32767) {
    // The board stored next gets number 40000, which does not fit a signed 16-bit integer and
    // would show as negative if cut to one.
    WriteFile("6X10.SOL", Fillers(40000));
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    const std::string line = MessageLine();
    EXPECT_EQ(line.substr(line.size() - 6), " 40000") << line;
    // Drawn in the cleared box after the message, in the message's colour.
    int lit = 0;
    for (int y = kStoredNumber.y0; y <= kStoredNumber.y1; ++y)
        for (int x = kStoredNumber.x0; x <= kStoredNumber.x1; ++x)
            if (GetPixel(x, y) != 0) {
                // Every lit pixel in the number's box must have the message colour. The count
                // afterwards guards against an empty box, where this check would not run at all.
                EXPECT_EQ(GetPixel(x, y), 14);
                ++lit;
            }
    EXPECT_GT(lit, 40);
}

TEST_F(SolFile, TrailingBytesAreKeptAndTheRecordFollowsOnARecordBoundary) {
    // The same three records with bare LF line ends, as a converter leaves them.
    Bytes lfOnly;
    for (int k = 0; k < 3; ++k) {
        const Bytes rec = Filler(k);
        lfOnly.insert(lfOnly.end(), rec.begin(), rec.end());
        lfOnly.push_back(0x0A);
    }
    Bytes torn = Fillers(2);
    // Two whole records and seven bytes of a third, as an interrupted write would leave them.
    torn.insert(torn.end(), {'a', 1, 40, 'b', 2, 77, 'c'});
    Bytes almost = Fillers(1);
    const Bytes last = OnDisk(Filler(1));
    // Stops one byte early, so the file ends in CR with the LF missing: 38 + 37 = 75 bytes.
    almost.insert(almost.end(), last.begin(), last.end() - 1);
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {{"seven stray bytes", torn}, {"LF line ends", lfOnly}, {"one byte", {'a'}},
                 {"a record without its LF", almost}};
    const Bytes rec = OnDisk(RecordOf(kFirst6x10, 10));
    for (const auto& c : cases) {
        WriteFile("6X10.SOL", c.file);
        Place(kFirst6x10);
        ASSERT_EQ(SolWrite(), 0) << c.what;
        EXPECT_EQ(MessageLine(), "New solution stored") << c.what;

        // Rounds the old length up to the next record boundary. Seven stray bytes after two
        // records make 83, and (83 + 37) / 38 = 3, so the record goes to 114 as number 3. The LF
        // file has 3 * 37 = 111 bytes and also ends up at 114.
        const std::size_t at = (c.file.size() + kRecordSize - 1) / kRecordSize * kRecordSize;
        Bytes expected = c.file;
        // The gap up to the boundary is filled with zeros: 31 of them after the 83 bytes, one
        // after the 75.
        expected.resize(at, 0);  // no record holds a zero byte
        expected.insert(expected.end(), rec.begin(), rec.end());
        EXPECT_EQ(ReadFile("6X10.SOL"), expected) << c.what;

        // It reads back under its own number.
        Place(kFirst6x10);
        ASSERT_EQ(SolWrite(), 0);
        const std::string line = MessageLine();
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(at / kRecordSize)) << c.what << ": " << line;
        EXPECT_EQ(ReadFile("6X10.SOL"), expected) << c.what;
    }
}

TEST_F(SolFile, EveryBoardHasItsOwnFile) {
    Board(3, 20);
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/3X20.SOL", std::ios::binary);
    const Bytes shipped((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(shipped.size(), 38u);
    // Takes the first 36 bytes and leaves the line end out. Board(3, 20) has set cm to 20, so
    // positions are unpacked with a stride of 21.
    PlaceRecord(Bytes(shipped.begin(), shipped.begin() + kRecordData), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_EQ(MessageLine(), "New solution stored");
    EXPECT_FALSE(fs::exists("6X10.SOL"));
    ASSERT_EQ(fs::file_size("3X20.SOL"), 38u);
    Board(6, 10);
}

TEST_F(SolFile, UnopenableFileIsReportedAndLeavesTheStack) {
    // Directories refuse to open for writing, even for root.
    fs::create_directory("6X10.SOL");
    const Bytes rec = RecordOf(kFirst6x10, 10);
    // Laid in reverse, so a failed store that left the stack sorted would show up in the
    // comparison below.
    PlaceRecord(rec, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const Bytes stack = StackBytes();
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file");
    EXPECT_EQ(StackBytes(), stack);
    EXPECT_TRUE(fs::is_directory("6X10.SOL"));
    EXPECT_TRUE(fs::is_empty("6X10.SOL"));

    // A name that leads nowhere cannot be created either.
    fs::remove("6X10.SOL");
    // The link's target lies in a directory that does not exist, so opening through it cannot
    // create the file. The board is not laid again: the failed store before must have left it
    // whole.
    fs::create_symlink("missing/dir/6X10.SOL", "6X10.SOL");
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file");
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(SolFile, FullDiskIsNotReportedAsStored) {
    // A device is no solutions file, whatever it would take.
    fs::create_symlink("/dev/full", "6X10.SOL");
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 1);
    // The message speaks of opening, not of writing: the device is turned away before a record is
    // sent to it.
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file");
}

TEST_F(SolFile, ShortWriteLeavesTheFileAsItWas) {
    // Two records and ten stray bytes, 86 in all. The next record belongs at 114, beyond the limit
    // set below.
    Bytes file = Fillers(2);
    const Bytes junk = {'a', 1, 40, 'b', 2, 77, 'c', 3, 9, 'd'};
    file.insert(file.end(), junk.begin(), junk.end());
    WriteFile("6X10.SOL", file);

    // The file may not grow: the record gets as far as the old end.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit low = old;
    // Lowers the soft limit and leaves the hard one, so the old value can be put back without
    // privileges.
    low.rlim_cur = file.size();
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and that is what SolWrite() has to handle.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    Place(kFirst6x10);
    const int result = SolWrite();
    // Put back before any check runs, since the limit holds for every file this process writes, a
    // test log included.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(MessageLine(), "Cannot write [6X10].SOL file");
    EXPECT_EQ(ReadFile("6X10.SOL"), file);
}

// Every other (Rot, anchor) of one piece that covers the same five cells.
std::vector<Bytes> SameCellVariants(const Bytes& rec, int cols) {
    std::vector<Bytes> out;
    for (int i = 0; i < 12; ++i) {
        solgen::Cell cells[5];
        solgen::TripleCells(&rec[3 * i], cols, cells);
        std::set<std::pair<int, int>> mine;
        for (const auto& q : cells) mine.insert({q.r, q.c});
        for (int rot = 1; rot <= 4; ++rot)
            for (int pos = 30; pos < 30 + 8 * (cols + 1); ++pos) {
                Bytes v = rec;
                v[3 * i + 1] = static_cast<unsigned char>(rot);
                v[3 * i + 2] = static_cast<unsigned char>(pos);
                if (v == rec) continue;
                solgen::Cell other[5];
                solgen::TripleCells(&v[3 * i], cols, other);
                std::set<std::pair<int, int>> theirs;
                for (const auto& q : other) theirs.insert({q.r, q.c});
                // Compared as sets, because another rotation may list the same five cells in a
                // different order.
                if (theirs == mine) out.push_back(v);
            }
    }
    return out;
}

TEST_F(SolFile, KnownIsTheCellsEachPieceCoversNotTheBytes) {
    const Bytes rec = RecordOf(kFirst6x10, 10);
    const std::vector<Bytes> variants = SameCellVariants(rec, 10);
    // X in three more rotations, I and the flipped Z turned half round.
    ASSERT_EQ(variants.size(), 5u);
    std::set<char> pieces;
    for (const Bytes& v : variants)
        for (int i = 0; i < 12; ++i)
            if (v[3 * i + 1] != rec[3 * i + 1]) pieces.insert(static_cast<char>(v[3 * i]));
    EXPECT_EQ(pieces, (std::set<char>{'a', 'b', 'r'}));

    for (const Bytes& v : variants) {
        // Stored one way, finished the other: the same board either way round.
        for (const auto& [stored, placed] : {std::pair{v, rec}, std::pair{rec, v}}) {
            // Two fillers come first, so the board has to be recognised as record 2 and the file
            // must not grow.
            Bytes file = Fillers(2);
            const Bytes disk = OnDisk(stored);
            file.insert(file.end(), disk.begin(), disk.end());
            WriteFile("6X10.SOL", file);
            PlaceRecord(placed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
            ASSERT_EQ(SolWrite(), 0);
            const std::string line = MessageLine();
            EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
            EXPECT_EQ(line.substr(line.size() - 2), " 2") << line;
            EXPECT_EQ(ReadFile("6X10.SOL"), file);
        }
    }
}

// Spoils a good board in one way at a time: in how the pieces lie, in the bytes of the stack, or
// in the grid. Each must be refused with 1 before the file changes, a tone sounds or a key is
// read.
TEST_F(SolFile, WhatIsNoSolutionIsNeverStoredNorAsked) {
    const Bytes rec = RecordOf(kFirst6x10, 10);
    // Shifts one piece, numbered from 0, and leaves the others. moved(4, 0, 1) takes e from column
    // 9 to column 10, past the right edge.
    auto moved = [](int piece, int drow, int dcol) {
        std::vector<Entry> e(kFirst6x10, kFirst6x10 + 12);
        for (Entry& x : e)
            if (BaseLetter(x.letter) == 'a' + piece) x.row += drow, x.col += dcol;
        return e;
    };
    std::vector<Entry> twoXs(kFirst6x10, kFirst6x10 + 12);
    twoXs[0] = {'x', 1, 0, 0};  // piece 12 a second time, piece 1 gone
    const struct {
        const char* what;
        std::vector<Entry> pieces;
        int byte;  // stack byte to spoil after placing, -1 none
        unsigned char value;
        int gridRow, gridCol;  // grid cell to spoil, -1 none
        char code;
    } cases[] = {
        {"two pieces on one cell", moved(11, 0, -1), -1, 0, -1, -1, 0},
        {"a piece over the edge", moved(4, 0, 1), -1, 0, -1, -1, 0},
        {"piece 12 twice", twoXs, -1, 0, -1, -1, 0},
        {"rotation 5", std::vector<Entry>(kFirst6x10, kFirst6x10 + 12), 4, 5, -1, -1, 0},
        {"rotation 0", std::vector<Entry>(kFirst6x10, kFirst6x10 + 12), 1, 0, -1, -1, 0},
        {"a letter out of place", std::vector<Entry>(kFirst6x10, kFirst6x10 + 12), 3, 'a', -1, -1, 0},
        {"a free square on the board", std::vector<Entry>(kFirst6x10, kFirst6x10 + 12), -1, 0, 5, 9, '.'},
        {"the board shows another piece", std::vector<Entry>(kFirst6x10, kFirst6x10 + 12), -1, 0, 0, 0, 'x'},
    };
    // The question mode is on, so a board that slipped through the check would use up the waiting
    // y, and getch() below would not find it.
    continu = -1;
    for (const auto& c : cases) {
        const Bytes before = Fillers(1);
        WriteFile("6X10.SOL", before);
        Keys("y");
        Place(c.pieces);
        if (c.gridRow >= 0) find[c.gridRow][c.gridCol] = c.code;
        if (c.byte >= 0) {
            // In standard order byte n belongs to piece n / 3: byte 4 is the rotation of piece 1
            // and byte 3 its letter.
            Abc();
            progA[c.byte] = c.value;
        }
        music = 1;
        const std::size_t tones = ToneLog().size();
        EXPECT_EQ(SolWrite(), 1) << c.what;
        EXPECT_EQ(MessageLine(), "Not a true solution: nothing stored") << c.what;
        EXPECT_EQ(ReadFile("6X10.SOL"), before) << c.what;
        EXPECT_TRUE(TonesSince(tones).empty()) << c.what;
        EXPECT_EQ(getch(), 'y') << c.what << ": the question was asked";
    }
    // The untouched board still stores.
    Keys("y");
    // Shows that the refusals came from the spoiled parts and left nothing behind: the same pieces
    // now go in as the second record.
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 0);
    EXPECT_EQ(MessageLine(), "New solution stored");
    EXPECT_EQ(ReadFile("6X10.SOL").size(), 2u * kRecordSize);
}

// Runs `body` in a child process that cannot read a file of mode 0200: root
// reads anything, so the child drops to an unprivileged user first.
int AsPlayerWhoCannotRead(const std::string& file, int (*body)()) {
    // Returns the body's result as an exit status, 128 plus the signal number if the child was
    // killed, 100 if it could not change user, or -1 if the file could not be prepared.
    const bool root = ::geteuid() == 0;
    const uid_t player = 65534;  // nobody
    // Mode 0200 lets the owner write and nobody read. The file has to belong to the player, or the
    // child could not even write to it.
    if (root && ::chown(file.c_str(), player, player) != 0) return -1;
    if (::chmod(file.c_str(), 0200) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user id is given up, the process no longer has the right
        // to change its group. _exit() keeps the child from running the parent's exit handlers or
        // flushing its buffered output a second time.
        if (root && (::setgid(player) != 0 || ::setuid(player) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(SolFile, UnreadableFileIsNeverEmptied) {
    const Bytes ten = Fillers(10);
    WriteFile("6X10.SOL", ten);
    ::chmod(dir_.c_str(), 0777);  // the player may work here
    Place(kFirst6x10);
    // The child inherits the laid board and the headless screen through fork(). A failed EXPECT
    // there would not reach this process, so the outcome comes back as a number: 101 if the file
    // can be read after all, 102 for the wrong message, otherwise SolWrite()'s own result.
    const int status = AsPlayerWhoCannotRead("6X10.SOL", [] {
        if (::access("6X10.SOL", R_OK) == 0) return 101;  // nothing to observe here
        const int result = SolWrite();
        if (MessageLine() != "Cannot open [6X10].SOL file") return 102;
        return result;
    });
    if (status == 101) GTEST_SKIP() << "this user reads a file of mode 0200";
    if (status == 100) GTEST_SKIP() << "root here cannot become an unprivileged user";
    EXPECT_EQ(status, 1);
    ::chmod("6X10.SOL", 0600);
    EXPECT_EQ(ReadFile("6X10.SOL"), ten);
}

// Opening a FIFO for writing can wait for a reader, /dev/null would swallow the record, and
// /dev/zero can be read without end. All three must be refused as files that cannot be opened.
TEST_F(SolFile, OnlyARegularFileTakesRecords) {
    const struct {
        const char* what;
        void (*make)();
    } cases[] = {
        {"FIFO", [] { ASSERT_EQ(::mkfifo("6X10.SOL", 0644), 0); }},
        {"link to /dev/null", [] { fs::create_symlink("/dev/null", "6X10.SOL"); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "6X10.SOL"); }},
    };
    for (const auto& c : cases) {
        // Removes the link itself and not what it points to.
        fs::remove("6X10.SOL");
        c.make();
        Place(kFirst6x10);
        ::alarm(20);  // a store that blocks for ever fails the run instead
        EXPECT_EQ(SolWrite(), 1) << c.what;
        ::alarm(0);
        EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file") << c.what;
    }
    // Looks at the device after the links to it were used, in case a store had replaced it with an
    // ordinary file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status("/dev/null")) || fs::is_character_file("/dev/null"));
}

TEST_F(SolFile, FileTooLargeForRecordNumbersIsRefused) {
    // 2^31 records and a few bytes: sparse, so it takes no room on disk.
    const std::uint64_t length = (std::uint64_t{1} << 31) * kRecordSize + 5;
    WriteFile("6X10.SOL", {});
    std::error_code ec;
    fs::resize_file("6X10.SOL", length, ec);
    // Some file systems have a lower limit on file size; there the case cannot be set up.
    if (ec) GTEST_SKIP() << "no sparse file of " << length << " bytes here: " << ec.message();
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file: too large");
    EXPECT_EQ(fs::file_size("6X10.SOL"), length);
}

// What another copy of the game does while this one asks its question.
Bytes otherCopyWrites;
// The dump hook is a plain function without arguments, so the bytes to append reach it through
// otherCopyWrites.
std::string AppendForTheOtherCopy() {
    std::FILE* f = std::fopen("6X10.SOL", "ab");
    if (f) {
        std::fwrite(otherCopyWrites.data(), 1, otherCopyWrites.size(), f);
        std::fclose(f);
    }
    return {};
}

// The file grows between the first look-up and the answer. After the yes the store must look
// again: a different record stays and the new one goes behind it, while the same board turns out
// to be known and is not written twice.
TEST_F(SolFile, RecordsStoredWhileTheQuestionWaitsAreKeptAndLookedAt) {
    const Bytes mine = OnDisk(RecordOf(kFirst6x10, 10));
    const struct {
        const char* what;
        Bytes theirs;
        const char* message;
        Bytes after;  // what follows the file's first two records
    } cases[] = {
        {"another solution", OnDisk(Filler(7)), "New solution stored", [&] {
             Bytes b = OnDisk(Filler(7));
             b.insert(b.end(), mine.begin(), mine.end());
             return b;
         }()},
        {"this very solution", mine, "Known Solution", mine},
    };
    continu = -1;
    SetDumpHook(&AppendForTheOtherCopy);
    for (const auto& c : cases) {
        WriteFile("6X10.SOL", Fillers(2));
        otherCopyWrites = c.theirs;
        // The dump step runs the hook while the question stands, which puts the other copy's write
        // just before the y.
        Keys("<dump:meanwhile> y");
        Place(kFirst6x10);
        EXPECT_EQ(SolWrite(), 0) << c.what;
        const std::string line = MessageLine();
        EXPECT_EQ(line.rfind(c.message, 0), 0u) << c.what << ": " << line;
        if (c.after == mine) {
            // The other copy's record follows two fillers, so it is number 2.
            EXPECT_EQ(line.substr(line.size() - 2), " 2") << line;
        }
        Bytes expected = Fillers(2);
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(ReadFile("6X10.SOL"), expected) << c.what;
    }
    // The hook is global and would go on appending during later tests.
    SetDumpHook(nullptr);
}

// Two processes store the same 400 solutions into one file at the same time. Afterwards each
// solution must be there once, and the two counts of new records must add up to what the file
// holds.
TEST_F(SolFile, TwoCopiesStoringAtOnceLoseAndRepeatNothing) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    const Bytes shipped((std::istreambuf_iterator<char>(in)), {});
    constexpr int kCount = 400;
    ASSERT_GE(shipped.size(), kCount * 38u);
    continu = 1;

    // The first pipe holds both children back until they are released together; the second brings
    // their counts home.
    int go[2], counts[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(counts), 0);
    pid_t kids[2];
    for (int copy = 0; copy < 2; ++copy) {
        kids[copy] = ::fork();
        if (kids[copy] != 0) continue;
        char start;
        // Blocks until the parent writes. The exit codes 1 to 3 tell which step of the child
        // failed.
        if (::read(go[0], &start, 1) != 1) ::_exit(1);
        // One copy goes through the list forwards, the other backwards, and
        // each stores what it does not find.
        int stored = 0;
        for (int n = 0; n < kCount; ++n) {
            // Copy 0 runs from 0 to 399 and copy 1 from 399 to 0, so each record is tried by both,
            // and they work on neighbouring records about halfway.
            const int k = copy == 0 ? n : kCount - 1 - n;
            const auto* rec = &shipped[static_cast<std::size_t>(k) * kRecordSize];
            PlaceRecord(Bytes(rec, rec + kRecordData), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
            if (SolWrite() != 0) ::_exit(2);
            if (MessageLine() == "New solution stored") ++stored;
        }
        // A write this small to a pipe is not split, so the two counts cannot mix.
        if (::write(counts[1], &stored, sizeof stored) != sizeof stored) ::_exit(3);
        ::_exit(0);
    }
    // Two bytes, one for each child, because each reads a single one.
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    int reported = 0;
    for (pid_t kid : kids) {
        int status = 0;
        ::waitpid(kid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int copy = 0; copy < 2; ++copy) {
        int stored = 0;
        ASSERT_EQ(::read(counts[0], &stored, sizeof stored), static_cast<ssize_t>(sizeof stored));
        reported += stored;
    }
    for (int fd : {go[0], go[1], counts[0], counts[1]}) ::close(fd);

    const Bytes file = ReadFile("6X10.SOL");
    // A remainder would mean that a write was torn or landed off a record boundary.
    ASSERT_EQ(file.size() % kRecordSize, 0u);
    std::set<std::string> records;
    for (std::size_t at = 0; at < file.size(); at += kRecordSize)
        EXPECT_TRUE(records.insert(std::string(file.begin() + at, file.begin() + at + kRecordSize)).second)
            << "record " << at / kRecordSize << " twice";
    EXPECT_EQ(records.size(), static_cast<std::size_t>(kCount));
    // A record lost after its message was shown, or one reported by both copies, would make this
    // sum differ.
    EXPECT_EQ(reported, kCount) << "every \"New solution stored\" has its record";
    for (int k = 0; k < kCount; ++k) {
        const auto* rec = &shipped[static_cast<std::size_t>(k) * kRecordSize];
        // Compares all 38 bytes, so the stored record must match the shipped one down to its line
        // end.
        EXPECT_TRUE(records.count(std::string(rec, rec + kRecordSize))) << "shipped record " << k << " lost";
    }
}

}  // namespace
}  // namespace tessra
