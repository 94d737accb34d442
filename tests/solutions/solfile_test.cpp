// The store of finished boards: standard order, look-up, the question, the
// record bytes on disk and what a failed store leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../tools/solgen.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/screen_text.h"
#include "shell/layout.h"
#include "shell/settings.h"
#include "solutions/solfile.h"
#include "text/messages.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

struct Entry {
    char letter;
    int rot, row, col;
};

// The first 6X10 solution the search finds, in the order it places them.
const Entry kFirst6x10[12] = {
    {'a', 1, 1, 1}, {'b', 1, 0, 3}, {'c', 1, 1, 4}, {'d', 2, 2, 7}, {'e', 3, 5, 9}, {'r', 2, 3, 2},
    {'g', 4, 2, 0}, {'t', 2, 2, 4}, {'u', 2, 3, 0}, {'j', 3, 5, 6}, {'w', 4, 4, 9}, {'x', 1, 1, 6},
};
const char* const kFirst6x10Rows[6] = {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                       "uurrttcdew", "uurjtdddew", "urrjjjjeee"};

Bytes RecordOf(const Entry (&entries)[12], int cols) {
    Bytes rec(kRecordData);
    for (const Entry& e : entries) {
        const int i = BaseLetter(e.letter) - 'a';
        rec[3 * i] = static_cast<unsigned char>(e.letter);
        rec[3 * i + 1] = static_cast<unsigned char>(e.rot);
        rec[3 * i + 2] = static_cast<unsigned char>(e.row * (cols + 1) + e.col + 30);
    }
    return rec;
}

Bytes OnDisk(const Bytes& rec) {
    Bytes out = rec;
    out.push_back(0x0D);
    out.push_back(0x0A);
    return out;
}

Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record that is no tiling; only its bytes matter to the look-up.
Bytes Filler(int k) {
    Bytes rec(kRecordData);
    for (int i = 0; i < 12; ++i) {
        rec[3 * i] = static_cast<unsigned char>('a' + i);
        rec[3 * i + 1] = static_cast<unsigned char>(1 + ((k >> (2 * i)) & 3));
        rec[3 * i + 2] = static_cast<unsigned char>(30 + (k * 7 + i) % 97);
    }
    rec[35] = 200;  // no real record ends in this position byte
    return rec;
}

Bytes Fillers(int count) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(count) * kRecordSize);
    for (int k = 0; k < count; ++k) {
        const Bytes rec = OnDisk(Filler(k));
        out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
}

Bytes StackBytes() { return Bytes(progA, progA + kRecordData); }

class SolFile : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("tessra-solfile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        Keys("");
        zF = 0;
        ssave = 0;
        music = -1;
        continu = 1;
        Board(6, 10);
    }
    void TearDown() override {
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The keys the question will read.
    static void Keys(const std::string& script) {
        HeadlessOptions options;
        options.script = script;
        std::string err;
        ASSERT_TRUE(UseHeadlessBackend(options, &err)) << err;
    }

    static void Board(int rows, int cols) {
        rm = rows;
        cm = cols;
        Holes(1);
    }

    // Lays the pieces in the order given, as a player or the search would
    // have left them: stamped, stacked, statuses set.
    static void Place(const std::vector<Entry>& order) {
        Holes(1);
        for (const Entry& e : order) {
            Rot = e.rot;
            Rf = e.row;
            Cf = e.col;
            DrawMan(e.letter, e.row, e.col, e.rot, e.letter);
            Progress(e.letter);
            const char base = BaseLetter(e.letter);
            const bool symmetric = base <= 'e' || base == 'g';
            StatusOf(e.letter) = IsFlipped(e.letter) ? 'w' : symmetric ? 'u' : 'v';
        }
        Man = order.back().letter;
    }
    static void Place(const Entry (&entries)[12]) { Place(std::vector<Entry>(entries, entries + 12)); }

    // Places a standard-order record, pieces in the given order.
    static void PlaceRecord(const Bytes& rec, const std::vector<int>& order) {
        std::vector<Entry> entries;
        for (int i : order) {
            const int pos = rec[3 * i + 2] - 30;
            entries.push_back({static_cast<char>(rec[3 * i]), rec[3 * i + 1], pos / (cm + 1),
                               pos % (cm + 1)});
        }
        Place(entries);
    }

    static std::string MessageLine() { return ReadTextLine(kMessageLine.y0); }

    static std::vector<unsigned> TonesSince(std::size_t from) {
        std::vector<unsigned> hz;
        const auto& log = ToneLog();
        for (std::size_t k = from; k < log.size(); ++k) hz.push_back(log[k].hz);
        return hz;
    }

    fs::path old_, dir_;
};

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
        ASSERT_NE(StackBytes(), expected);
        Abc();
        EXPECT_EQ(StackBytes(), expected);
    }
}

TEST_F(SolFile, FirstStoreCreatesTheFileWithOneRecord) {
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 0);
    EXPECT_EQ(ReadFile("6X10.SOL"), OnDisk(RecordOf(kFirst6x10, 10)));
    EXPECT_EQ(MessageLine(), "New solution stored");
}

TEST_F(SolFile, SameBoardInAnotherOrderIsKnownUnderItsNumber) {
    WriteFile("6X10.SOL", Fillers(3));
    const Bytes rec = RecordOf(kFirst6x10, 10);
    PlaceRecord(rec, {3, 1, 4, 5, 9, 2, 6, 0, 7, 8, 10, 11});
    ASSERT_EQ(SolWrite(), 0);
    const Bytes stored = ReadFile("6X10.SOL");
    ASSERT_EQ(stored.size(), 4u * kRecordSize);

    PlaceRecord(rec, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    music = 1;
    const std::size_t before = ToneLog().size();
    EXPECT_EQ(SolWrite(), 0);
    EXPECT_EQ(ReadFile("6X10.SOL"), stored);
    const std::string line = MessageLine();
    EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " 3") << line;
    EXPECT_EQ(TonesSince(before), (std::vector<unsigned>{2000, 1700, 0}));
}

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
        ASSERT_EQ(file.size(), static_cast<std::size_t>(t + 1) * kRecordSize);
        EXPECT_EQ(Bytes(file.end() - kRecordSize, file.end()), OnDisk(image));
    }
}

TEST_F(SolFile, OnlyYesStoresANewSolution) {
    const struct {
        const char* keys;
        bool stores;
    } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}, {"<Esc>", false},
                 {"<Left> y", false}, {"<Enter>", false}, {"<Alt+Y>", false}};
    continu = -1;
    for (const auto& c : cases) {
        fs::remove("6X10.SOL");
        Keys(c.keys);
        Place(kFirst6x10);
        music = 1;
        const std::size_t before = ToneLog().size();
        EXPECT_EQ(SolWrite(), 0) << c.keys;
        EXPECT_EQ(TonesSince(before), (std::vector<unsigned>{700, 1100, 1700, 0})) << c.keys;
        if (c.stores) {
            EXPECT_EQ(ReadFile("6X10.SOL"), OnDisk(RecordOf(kFirst6x10, 10))) << c.keys;
            EXPECT_EQ(MessageLine(), "New solution stored") << c.keys;
        } else {
            EXPECT_TRUE(ReadFile("6X10.SOL").empty()) << c.keys;
            EXPECT_EQ(MessageLine(), "") << c.keys;
        }
    }
}

TEST_F(SolFile, QuestionStandsWhileTheAnswerIsRead) {
    continu = -1;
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
    music = 1;
    const std::size_t before = ToneLog().size();
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_TRUE(TonesSince(before).empty());
    EXPECT_EQ(ReadFile("6X10.SOL").size(), 38u);
}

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
    EXPECT_GE(VirtualMs() - t0, 200 + 110 + 4000);

    Place(kFirst6x10);
    music = -1;
    const std::size_t quiet = ToneLog().size();
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_TRUE(TonesSince(quiet).empty());
}

TEST_F(SolFile, After2339RecordsTheNextIs2339) {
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
                EXPECT_EQ(GetPixel(x, y), 14);
                ++lit;
            }
    EXPECT_GT(lit, 40);
}

TEST_F(SolFile, PartialTrailingRecordIsOverwrittenByTheNextRecord) {
    Bytes file = Fillers(2);
    const Bytes junk = {'a', 1, 40, 'b', 2, 77, 'c'};
    file.insert(file.end(), junk.begin(), junk.end());
    WriteFile("6X10.SOL", file);

    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    Bytes expected = Fillers(2);
    const Bytes rec = OnDisk(RecordOf(kFirst6x10, 10));
    expected.insert(expected.end(), rec.begin(), rec.end());
    EXPECT_EQ(ReadFile("6X10.SOL"), expected);

    Place(kFirst6x10);
    ASSERT_EQ(SolWrite(), 0);
    const std::string line = MessageLine();
    EXPECT_EQ(line.substr(line.size() - 2), " 2") << line;
}

TEST_F(SolFile, EveryBoardHasItsOwnFile) {
    Board(3, 20);
    // Piece a..l along the strip: no tiling, but every triple in range.
    std::vector<Entry> strip;
    for (int i = 0; i < 12; ++i) strip.push_back({static_cast<char>('a' + i), 1, 1, i});
    Place(strip);
    ASSERT_EQ(SolWrite(), 0);
    EXPECT_FALSE(fs::exists("6X10.SOL"));
    ASSERT_EQ(fs::file_size("3X20.SOL"), 38u);
    Board(6, 10);
}

TEST_F(SolFile, UnopenableFileIsReportedAndLeavesTheStack) {
    // Directories refuse to open for writing, even for root.
    fs::create_directory("6X10.SOL");
    const Bytes rec = RecordOf(kFirst6x10, 10);
    PlaceRecord(rec, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const Bytes stack = StackBytes();
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file");
    EXPECT_EQ(StackBytes(), stack);
    EXPECT_TRUE(fs::is_directory("6X10.SOL"));
    EXPECT_TRUE(fs::is_empty("6X10.SOL"));

    // A name that leads nowhere cannot be created either.
    fs::remove("6X10.SOL");
    fs::create_symlink("missing/dir/6X10.SOL", "6X10.SOL");
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot open [6X10].SOL file");
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(SolFile, FullDiskIsNotReportedAsStored) {
    fs::create_symlink("/dev/full", "6X10.SOL");
    Place(kFirst6x10);
    EXPECT_EQ(SolWrite(), 1);
    EXPECT_EQ(MessageLine(), "Cannot write [6X10].SOL file");
}

TEST_F(SolFile, ShortWriteLeavesTheFileAsItWas) {
    Bytes file = Fillers(2);
    const Bytes junk = {'a', 1, 40, 'b', 2, 77, 'c', 3, 9, 'd'};
    file.insert(file.end(), junk.begin(), junk.end());
    WriteFile("6X10.SOL", file);

    // The file may not grow: the record gets as far as the old end.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit low = old;
    low.rlim_cur = file.size();
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    Place(kFirst6x10);
    const int result = SolWrite();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(MessageLine(), "Cannot write [6X10].SOL file");
    EXPECT_EQ(ReadFile("6X10.SOL"), file);
}

}  // namespace
}  // namespace tessra
