// SPDX-License-Identifier: GPL-3.0-or-later
// RUGGED.TEN: the record text, the order, the file as the update leaves it,
// and the F5 table, also from short and damaged files.
#include "games/rugged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "games/games.h"
#include "games/survival.h"
#include "model/settings.h"
#include "platform/keys.h"
#include "platform/screen_text.h"
#include "shell/mainloop.h"
#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using shelltest::ReplyIs;
using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

// The extra byte holds the terminating zero, at which the conversion to a string stops.
std::string Record(float average, int rounds, const char* name, const char* date) {
    char out[kRuggedTextSize + 1];
    RuggedRecord(average, rounds, name, date, out);
    return out;
}

std::string Blank() { return std::string(23, ' '); }

// The file the given twelve texts make.
std::string FileOf(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\r\n";
    return out;
}

// The explicit length matters: a record read from a damaged file may hold a zero byte, and
// building the string from a bare pointer would cut it there.
std::vector<std::string> Texts(const RuggedTable table, int n = kRuggedRecords) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(table[i], kRuggedTextSize);
    return out;
}

TEST(RuggedRecord, TextOfTwentyThreeCharacters) {
    // The initialisers run year, day, month: {1994, 5, 3} is 5 March. A day below 10 is padded
    // with a blank, and so is the year modulo 100, so 2000 and 2100 both end in " 0".
    const struct {
        date day;
        const char* text;
    } dates[] = {{{1994, 5, 3}, " 5MAR94"}, {{2026, 15, 6}, "15JUN26"}, {{1999, 31, 12}, "31DEC99"},
                 {{2000, 1, 1}, " 1JAN 0"}, {{2100, 9, 11}, " 9NOV 0"}, {{2199, 28, 2}, "28FEB99"}};
    for (const auto& d : dates) {
        char text[8];
        RuggedDate(d.day, text);
        EXPECT_STREQ(text, d.text) << d.day.da_year;
    }
    // 30 points in 6 rounds.
    EXPECT_EQ(Record(30.0f / 6, 6, "ANN", " 5MAR94"), "5.00   6ANN      5MAR94");
    // Every field is full here: 10 / 3 is cut to 3.33, four digits of rounds and eight letters of
    // name leave no blank between the fields, and the text is still 23 characters.
    EXPECT_EQ(Record(10.0f / 3, 1234, "ABCDEFGH", "15JUN94"), "3.331234ABCDEFGH15JUN94");
    // 12345 rounds would need a fifth digit and shift the name and date, so the count stops at
    // 9999.
    EXPECT_EQ(Record(6.0f, 12345, "Z", "15JUN94"), "6.009999Z       15JUN94") << "rounds beyond four digits";
}

// Records are ranked as plain text, which works because the fields have fixed widths and stand in
// order of weight. Rounds are right-aligned, so "  12" sorts above "   6": '1' is greater than a
// blank. Average decides first, which keeps 4.99 with 99 rounds below 5.00 with 6.
TEST(RuggedRecord, InsertedBelowEveryGreaterOrEqualText) {
    RuggedTable table;
    // No bytes at all give a table of blank records. A blank sorts below any digit, so real
    // records go above them.
    RuggedRead(nullptr, 0, table);
    const std::string same = Record(5.0f, 6, "ANN", " 5MAR94");
    // The same text as the one before: an equal record is entered a second time, not merged with
    // the first.
    const std::string older = Record(5.0f, 6, "ANN", " 5MAR94");
    RuggedInsert(table, same.c_str());
    RuggedInsert(table, Record(5.0f, 12, "ANN", " 1APR94").c_str());  // more rounds: above
    RuggedInsert(table, Record(5.0f, 6, "BOB", " 1APR94").c_str());   // same rounds: the name decides
    RuggedInsert(table, Record(4.99f, 99, "ZED", " 1APR94").c_str());
    RuggedInsert(table, older.c_str());
    EXPECT_EQ(Texts(table, 6),
              (std::vector<std::string>{"5.00  12ANN      1APR94", "5.00   6BOB      1APR94", same, older,
                                        "4.99  99ZED      1APR94", Blank()}));

    // Twelve records: a worse thirteenth is not kept, a better one pushes
    // the last one out.
    RuggedRead(nullptr, 0, table);
    // The averages rise from 2.00 to 2.00 + 0.25 x 11 = 4.75, so each new record goes in at the
    // top and the first one ends up last, at index 11.
    for (int i = 0; i < 12; ++i) RuggedInsert(table, Record(2.0f + 0.25f * i, 7, "ANN", "15JUN94").c_str());
    RuggedInsert(table, Record(1.0f, 7, "LOW", "15JUN94").c_str());
    EXPECT_EQ(Texts(table)[11], "2.00   7ANN     15JUN94");
    EXPECT_EQ(std::string(table[12], 23), "1.00   7LOW     15JUN94") << "fell into the thirteenth slot";
    // 2.10 goes in above 2.00 and takes index 11; the 2.00 record moves to the spare slot and is
    // no longer among the twelve.
    RuggedInsert(table, Record(2.10f, 7, "MID", "15JUN94").c_str());
    EXPECT_EQ(Texts(table)[11], "2.10   7MID     15JUN94");
    EXPECT_EQ(Texts(table)[0], "4.75   7ANN     15JUN94");
}

TEST(RuggedRecord, ShortAndDamagedFilesAreReadWithinTheirBytes) {
    // Half a record, a line end inside a record, a zero byte, high bytes.
    std::string file = FileOf({"5.00   6ANN     15JUN94", "4.00  10BO\nB     1JAN94"});
    // The length 7 is given because the text holds a zero byte. The file is now 2 x 25 + 7 = 57
    // bytes, so its third record stops after seven characters.
    file += std::string("3.0\0x\xff\xfe", 7);
    RuggedTable table;
    RuggedRead(reinterpret_cast<const unsigned char*>(file.data()), static_cast<long>(file.size()), table);
    // A line feed blanks the rest of its record, so the B and the date after it are gone. The zero
    // byte and the high bytes stay as they are, and the third record's missing 16 characters
    // become blanks.
    EXPECT_EQ(Texts(table, 4), (std::vector<std::string>{"5.00   6ANN     15JUN94", "4.00  10BO             ",
                                                          std::string("3.0\0x\xff\xfe", 7) + std::string(16, ' '),
                                                          Blank()}));
    unsigned char image[kRuggedFileSize];
    RuggedImage(table, image);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(image[25 * i + 23], '\r') << i;
        EXPECT_EQ(image[25 * i + 24], '\n') << i;
    }

    RuggedLine lines[kRuggedRecords];
    // Unlike RuggedRead, this takes each field from its own place in the raw bytes: the line feed
    // cuts the name to BO, yet the date behind it is still found. A fourth record would begin at
    // byte 75, past the 57 there are, so three lines are shown.
    const int shown = RuggedLines(reinterpret_cast<const unsigned char*>(file.data()),
                                  static_cast<long>(file.size()), lines);
    ASSERT_EQ(shown, 3) << "up to the first record with nothing to read";
    EXPECT_STREQ(lines[0].name, "ANN     ");
    EXPECT_STREQ(lines[0].average, "5.00");
    EXPECT_STREQ(lines[0].rounds, "   6");
    EXPECT_STREQ(lines[0].date, "15JUN94");
    EXPECT_STREQ(lines[1].name, "BO") << "a line end ends the field";
    EXPECT_STREQ(lines[1].date, " 1JAN94");
    // The zero byte at index 3 ends the average. The name would begin at index 8, past the seven
    // bytes of this record, so it is empty.
    EXPECT_STREQ(lines[2].average, "3.0");
    EXPECT_STREQ(lines[2].name, "");
    EXPECT_STREQ(lines[2].date, "");
}

// TenRcrd in a directory of its own, as the game runs it at the end.
class RuggedUpdate : public shelltest::ShellTest {
protected:
    // TenRcrd opens its files by bare name, so the test moves into a directory of its own; home
    // has to be noted before the move. The game state lives in globals, and zF 1 stands for a turn
    // in play.
    void SetUp() override {
        ShellTest::SetUp();
        dir = fs::temp_directory_path() / ("rugged-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        home = fs::current_path();
        fs::current_path(dir);
        zF = 1;
        std::snprintf(name1, sizeof name1, "ANN");
        std::snprintf(name2, sizeof name2, "BOB");
    }
    // The process has to leave the directory before it is deleted. Its permissions are put back
    // first, because a test that stops early may leave it read-only. The globals are reset for the
    // tests that follow in the same process.
    void TearDown() override {
        fs::current_path(home);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        zF = 0;
        round = 1;
        name1[0] = name2[0] = 0;
        pyMax = 1;
    }
    static std::string Read(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const char* name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    fs::path dir, home;
};

// Leaving in round 7 means six complete rounds, and 30 / 6 = 5.00.
TEST_F(RuggedUpdate, FirstGameCreatesTheTable) {
    pyMax = 1;
    pn = 0;
    round = 7;
    gmTot[0] = 30;
    TenRcrd();
    std::vector<std::string> want(12, Blank());
    want[0] = "5.00   6ANN     15JUN94";
    EXPECT_EQ(Read("RUGGED.TEN"), FileOf(want));
    EXPECT_EQ(fs::file_size("RUGGED.TEN"), 300u);
    EXPECT_FALSE(fs::exists("RUGGED.NEW"));
    // TenRcrd itself lowers round from 7 to 6, which is why the tests below set it again before
    // each further call.
    EXPECT_EQ(round, 6) << "the round in play is not counted";
}

TEST_F(RuggedUpdate, TwoPlayersAreRankedByTheirOwnRounds) {
    const struct {
        int pn, round;
        const char *first, *second;
    } cases[] = {
        // Player 1 has had the turn of round 8, player 2 not yet.
        {1, 8, "5.00   8ANN     15JUN94", "5.00   7BOB     15JUN94"},
        {0, 8, "5.71   7ANN     15JUN94", "5.00   7BOB     15JUN94"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pn);
        // The table of the case before would otherwise be ranked along with this one.
        fs::remove("RUGGED.TEN");
        pyMax = 2;
        pn = c.pn;
        round = c.round;
        gmTot[0] = 40;
        gmTot[1] = 35;
        TenRcrd();
        std::vector<std::string> want(12, Blank());
        want[0] = c.first;
        want[1] = c.second;
        EXPECT_EQ(Read("RUGGED.TEN"), FileOf(want));
    }
}

TEST_F(RuggedUpdate, DamagedAndShortFilesBecomeAWholeTable) {
    const struct {
        const char* what;
        std::string old;
        int at;  // where the new record goes, -1: below all twelve
    } cases[] = {
        {"damaged", std::string("9.99\n\0\0\0garbage\r\r\r", 19) + std::string(200, '\xff'), 9},
        {"short", "5.00   9ANN     15JUN94\r\n4.00", 1},
        {"long, every byte above a digit", std::string(500, 'x'), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("RUGGED.TEN", c.old);
        pyMax = 1;
        pn = 0;
        round = 8;
        gmTot[0] = 35;
        TenRcrd();
        const std::string now = Read("RUGGED.TEN");
        // The size is the same whatever was there: a short file grows to twelve records and one of
        // 500 bytes is cut.
        ASSERT_EQ(now.size(), 300u);
        int at = -1;
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(now.substr(25 * i + 23, 2), "\r\n") << i;
            if (now.substr(25 * i, 23) == "5.00   7ANN     15JUN94") at = i;
        }
        EXPECT_EQ(at, c.at);
    }
    // The damaged bytes keep their place by their order: 0xff is above all.
    EXPECT_EQ(Read("RUGGED.TEN").substr(0, 25), std::string(23, 'x') + "\r\n");
}

TEST_F(RuggedUpdate, AFailedWriteSaysSoAndKeepsTheOldTable) {
    const std::string old = FileOf(std::vector<std::string>(12, "6.00   6OLD     15JUN94"));
    Write("RUGGED.TEN", old);
    pyMax = 1;
    round = 7;
    // 42 / 6 = 7.00 would go in above the twelve records of 6.00, so an unchanged file means that
    // nothing was written, not that the result was too low.
    gmTot[0] = 42;

    // The new table cannot be made beside the old one.
    fs::create_directory("RUGGED.NEW");
    TenRcrd();
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Cannot write RUGGED.TEN file", 0));
    EXPECT_EQ(Read("RUGGED.TEN"), old);
    fs::remove("RUGGED.NEW");

    // A read-only directory, the table itself writable. Root writes there all
    // the same, so as root the game ends in a child that has given up root.
    fs::permissions("RUGGED.TEN", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                    fs::perms::others_exec));
    // Mode 0555 on the directory and 0666 on the table: the table could be opened for update, but
    // no new file can be made beside it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // If the directory can still be written, the case proves nothing; the exit code 3 tells
        // this apart from a real failure.
        if (::access(".", W_OK) == 0) ::_exit(3);
        // The call above has already lowered round, and the child inherited that value.
        round = 7;
        TenRcrd();
        // The child reports through its exit code and leaves with _exit, so that it does not run
        // the test program's own shutdown a second time.
        const bool said = ReplyIs(ReadTextLine(403), "Cannot write RUGGED.TEN file", 0);
        ::_exit(said && Read("RUGGED.TEN") == old ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message or the old table changed; 2, 3: no read-only directory";
    // The parent needs to write here again: the next step removes the table and makes a directory
    // in its place.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read("RUGGED.TEN"), old);
    EXPECT_FALSE(fs::exists("RUGGED.NEW"));

    // A table that is there but cannot be opened is not replaced.
    fs::remove("RUGGED.TEN");
    fs::create_directory("RUGGED.TEN");
    round = 7;
    TenRcrd();
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "Cannot open RUGGED.TEN file", 0));
    EXPECT_TRUE(fs::is_directory("RUGGED.TEN"));
}

// The players tie at 30 / 6 = 5.00 with 6 rounds, so the name alone ranks them. Copy 0 enters the
// even numbers and copy 1 the odd ones, N000 to N079.
TEST_F(RuggedUpdate, TwoCopiesEnteringAtOnceKeepEveryQualifyingPlayer) {
    // Each copy enters players of rising names, so every entry is the best
    // yet and a table put back without another copy's latest shows.
    constexpr int kEach = 40;
    // The pipe is the starting gate: both children wait in read until the parent has forked the
    // two of them and writes one byte for each.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t kids[2];
    for (int copy = 0; copy < 2; ++copy) {
        kids[copy] = ::fork();
        ASSERT_GE(kids[copy], 0);
        if (kids[copy] != 0) continue;
        char start;
        if (::read(go[0], &start, 1) != 1) ::_exit(1);
        for (int k = 0; k < kEach; ++k) {
            std::snprintf(name1, sizeof name1, "N%03d", 2 * k + copy);
            pyMax = 1;
            // round has to be set for each entry, as TenRcrd lowers it.
            round = 7;
            gmTot[0] = 30;
            TenRcrd();
        }
        ::_exit(0);
    }
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(go[0]);
    ::close(go[1]);
    std::vector<std::string> want;
    // The best twelve of the 80 names are N079 down to N068, in whatever order the copies took
    // their turns. An update lost between them would leave a gap in this list.
    for (int i = 0; i < kRuggedRecords; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%03d", 2 * kEach - 1 - i);
        want.push_back(Record(5.0f, 6, name, "15JUN94"));
    }
    EXPECT_EQ(Read("RUGGED.TEN"), FileOf(want));
    EXPECT_FALSE(fs::exists("RUGGED.NEW"));
}

using GameKeysOfTheOtherGame = shelltest::ShellTest;

TEST_F(GameKeysOfTheOtherGame, F4AndF5WaitForTheTwoPlayerRoundToEnd) {
    for (int mode : {3, 5}) {
        zF = mode;
        ExtendedKey(kF4);
        EXPECT_TRUE(ReplyIs(ReadTextLine(403), "\"ESC\"ape Wedgora first", 1)) << mode;
        ExtendedKey(kF5);
        EXPECT_TRUE(ReplyIs(ReadTextLine(403), "We know no Wedgora masters", 1)) << mode;
        EXPECT_EQ(zF, mode);
    }
    // Waiting for "N"ew, the Wedgora names are still on the game line: F4
    // is refused there too.
    shelltest::StartFresh("A <Enter> <Enter>");
    zF = 4;
    ExtendedKey(kF4);
    EXPECT_TRUE(ReplyIs(ReadTextLine(403), "\"ESC\"ape Wedgora first", 1));
    EXPECT_EQ(zF, 4);
    // zF is a global; a value left over would carry into the next test.
    zF = 0;
}

TEST(RuggedTable, ShownFromWhateverTheFileHolds) {
    const ScriptResult none = RunScript("<F5> <dump:none>");
    EXPECT_TRUE(ReplyIs(none.ScreenLine("none", 403), "Cannot open RUGGED.TEN file! Need qualifying game.", 0));
    EXPECT_EQ(none.ScreenLine("none", 390), "TESSRA");

    RunOptions options;
    // Two full records of 25 bytes and three more characters make 53 bytes, the size checked after
    // the run.
    options.files = {{"RUGGED.TEN", "5.00   6ANN     15JUN94\r\n4.00  10BO\nB     1JAN94\r\n3.0"}};
    const ScriptResult run = RunScript("<F4> A <Enter> <Enter> <F5> <dump:table> <shot:table> <Up> <dump:back>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("table", 70), "1)  ANN        5.00        6     15JUN94");
    // The fields are joined with fixed gaps and a cut one is not padded, so BO pulls the average
    // to the left. In the third line the name is empty and the two gaps around it meet.
    EXPECT_EQ(run.ScreenLine("table", 100), "2)  BO   4.00       10      1JAN94");
    EXPECT_EQ(run.ScreenLine("table", 130), "3)     3.0");
    EXPECT_EQ(run.ScreenLine("table", 160), "") << "the list stops where nothing can be read";
    EXPECT_EQ(run.File("RUGGED.TEN").size(), 53u) << "the table only reads";
    // Back in the game, after both codes of the arrow: its line is redrawn.
    EXPECT_EQ(run.ScreenLine("back", 390), "A \x02   Total 0  PTA 0.00            TENACIANS");
    EXPECT_TRUE(run.ScreenLine("back", 415).find("RO 1") != std::string::npos);
    // The table was opened while the game waited for "N"ew, and closing it returns to that same
    // state.
    EXPECT_EQ(run.Value("back", "zF"), "2");
}

}  // namespace
}  // namespace tessra
