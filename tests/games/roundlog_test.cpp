// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds file: its lines written and read back, lines that are not
// rounds, files that are not rounds files, and two processes appending at
// once.
#include "games/roundlog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "support/child.h"
#include "support/game_state.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are, so \r\n and zero bytes can be compared exactly. A file that cannot
// be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary and closes at the end of the statement, so
// the text is on disk before the next call reads it.
void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A round whose fields agree with each other; the tests change single fields of it.
Round SixByTen() {
    Round r;
    r.rows = 6;
    r.cols = 10;
    std::snprintf(r.name1, sizeof r.name1, "Ann");
    std::snprintf(r.name2, sizeof r.name2, "Bob");
    const char letters[] = "hab";
    const int rots[] = {1, 1, 2}, rows[] = {3, 1, 0}, cols[] = {4, 0, 5};
    for (int k = 0; k < 3; ++k) {
        r.letter[k] = letters[k];
        r.rot[k] = rots[k];
        r.row[k] = rows[k];
        r.col[k] = cols[k];
    }
    r.count = 3;
    // Player 2 begins and the turns alternate 2, 1, 2, so player 2 places last and wins 12 - 3 = 9
    // points. Changing count, first or winner alone makes a line that ParseRound refuses.
    r.first = 2;
    r.winner = 2;
    r.points = 9;
    r.score1 = 4;
    r.score2 = 9;
    r.number = 2;
    return r;
}

// The line as the file holds it, without its newline; tests that build a whole file add that
// themselves.
std::string Line(const Round& r) {
    char line[kRoundLineMax + 1];
    EXPECT_TRUE(FormatRound(r, line, sizeof line));
    return line;
}

// Writes four kinds of round, reads each back and writes it again. Comparing the two texts covers
// every field that is written; the checks after it cover what the text leaves out or only implies.
TEST(RoundLine, ReadsBackWhatItWrites) {
    Round people = SixByTen();
    Round computer = SixByTen();
    computer.level = 4;
    // This name is not written: a round against the computer carries level=4 in place of player2.
    // Reading must rebuild the name from the level, and it has to come out the same as here.
    std::snprintf(computer.name2, sizeof computer.name2, "CPU 4");
    Round holes = SixByTen();
    holes.rows = holes.cols = 8;
    for (int row = 3; row <= 4; ++row)
        for (int col = 3; col <= 4; ++col) holes.blocked[row][col] = true;
    Round empty = SixByTen();
    // A round in which nobody placed a piece has no first player, no winner and no points, while
    // the totals and the number stay.
    empty.count = empty.first = empty.winner = empty.points = 0;
    for (const Round& r : {people, computer, holes, empty}) {
        const std::string line = Line(r);
        SCOPED_TRACE(line);
        Round back;
        ASSERT_TRUE(ParseRound(line.c_str(), &back));
        EXPECT_EQ(Line(back), line);
        EXPECT_STREQ(back.name2, r.name2);
        EXPECT_EQ(back.level, r.level);
        EXPECT_EQ(back.count, r.count);
        EXPECT_EQ(std::memcmp(back.blocked, r.blocked, sizeof r.blocked), 0);
    }
    // The exact text is pinned because a format changed in both writer and reader would still pass
    // the loop above, yet no longer read the files people already have.
    EXPECT_EQ(Line(people),
              "round board=6X10 layout=..........|..........|..........|..........|..........|.......... "
              "player1=Ann player2=Bob first=2 moves=h:1:3:4,a:1:1:0,b:2:0:5 winner=2 points=9 score=4:9 number=2");
    EXPECT_NE(Line(computer).find(" player1=Ann level=4 first=2"), std::string::npos);
    EXPECT_NE(Line(holes).find("layout=........|........|........|...##...|...##...|"), std::string::npos);
    EXPECT_NE(Line(empty).find(" first=0 moves=- winner=0 points=0 "), std::string::npos);
}

// Damages a good line in one way at a time, so a line that is accepted points to the check that
// failed.
TEST(RoundLine, ADamagedLineIsNoRound) {
    const std::string good = Line(SixByTen());
    // Swaps the first place where from occurs. It must occur in the good line, or replace throws.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::string lines[] = {
        good.substr(0, good.size() / 2),            // cut short
        with(" winner=2", ""),                      // a field missing
        with("winner=2", "winner=1"),               // not who placed the last piece
        with("points=9", "points=8"),               // not what the pieces left give
        with("board=6X10", "board=5X12"),           // board and layout disagree
        with("|..........|..........|", "|.........|..........|"),  // rows of unequal length
        with("moves=h:1:3:4,", "moves=h:1:3,"),     // a move without its column
        with("first=2", "first=2 first=2"),         // a field twice
        with("player1=Ann", "player1=Annabellee"),  // a name too long
        good + " x",                                // a word that is no field
        "round",
        "Round " + good.substr(6),
        good + std::string(kRoundLineMax, ' '),
    };
    for (const std::string& line : lines) {
        Round r;
        EXPECT_FALSE(ParseRound(line.c_str(), &r)) << line;
    }
    Round r;
    // An unknown word is passed over only when it has the form name=value; the bare x in the list
    // above is refused.
    EXPECT_TRUE(ParseRound((good + " later=1").c_str(), &r)) << "a field of a later version is passed over";
}

// Gives each test a folder of its own and removes it afterwards, so every test starts without a
// rounds file.
struct RoundFile : ::testing::Test {
    std::string dir, path;
    void SetUp() override {
        testing::UseHeadlessOnce();
        dir = testing::FreshFolder("roundlog");
        path = dir + "/" + kRoundLogName;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Appends one line and hands the reason for a refusal to callers that ask for it. The position
    // that AppendRoundLine reports is not used here.
    bool Append(const std::string& line, std::string* why = nullptr) {
        char text[100] = "";
        long long at = -1;
        const bool ok = AppendRoundLine(path.c_str(), line.c_str(), &at, text, sizeof text);
        if (why) *why = text;
        return ok;
    }
};

// Goes from no file to an empty one and on to two rounds. A missing file and an empty one are told
// apart: the first is kMissing, the second is in order and holds 0 rounds. The first append to the
// empty file must put the header in front of its line.
TEST_F(RoundFile, StartsWithItsHeaderAndKeepsEveryRoundInOrder) {
    int none = -1, noneAt = -1;
    EXPECT_EQ(CountRounds(path.c_str(), -1, &none, &noneAt), LogStatus::kMissing);
    Spit(path, "");  // made, and left empty, by a copy that could not write
    EXPECT_EQ(CountRounds(path.c_str(), -1, &none, &noneAt), LogStatus::kOk);
    EXPECT_EQ(none, 0);
    Round r = SixByTen();
    ASSERT_TRUE(Append(Line(r)));
    r.number = 3;
    ASSERT_TRUE(Append(Line(r)));
    EXPECT_EQ(Slurp(path), std::string(kRoundLogHeader) + "\n" + Line(SixByTen()) + "\n" + Line(r) + "\n");
    int rounds = 0, at = 0;
    ASSERT_EQ(CountRounds(path.c_str(), -1, &rounds, &at), LogStatus::kOk);
    EXPECT_EQ(rounds, 2);
    Round back;
    // Starts as true, so the check below passes only if ReadRound really clears it.
    bool damaged = true;
    ASSERT_EQ(ReadRound(path.c_str(), 2, &back, &damaged), LogStatus::kOk);
    EXPECT_FALSE(damaged);
    // The second line carries number 3, which shows that rounds are found by their place in the
    // file, counted from 1, and not by their number field.
    EXPECT_EQ(back.number, 3);
}

// Appending must leave a file alone unless its first line is exactly the header. One extra
// character after the header is enough to make the file foreign.
TEST_F(RoundFile, AForeignFileIsKeptAsItIs) {
    const std::string foreign[] = {"my notes\nround board=6X10\n", std::string(kRoundLogHeader) + "x\n",
                                   std::string(3, '\0') + "binary"};
    for (const std::string& text : foreign) {
        Spit(path, text);
        std::string why;
        EXPECT_FALSE(Append(Line(SixByTen()), &why));
        EXPECT_EQ(why, path + " is no rounds file: round not kept");
        EXPECT_EQ(Slurp(path), text);
        int rounds = 0, at = 0;
        EXPECT_EQ(CountRounds(path.c_str(), -1, &rounds, &at), LogStatus::kForeign);
    }
    fs::remove(path);
    // A folder in the file's place cannot be opened for writing, even by a user with all rights,
    // and it gives the other message.
    fs::create_directory(path);
    std::string why;
    EXPECT_FALSE(Append(Line(SixByTen()), &why));
    EXPECT_EQ(why, "Cannot open " + path + " file: round not kept");
    EXPECT_TRUE(fs::is_empty(path));
}

// Line ends of \r\n and a torn last line must cost no neighbouring round. The torn text stays, and
// a newline is put before the new round; joined to it, the new round would be lost as well.
TEST_F(RoundFile, ADamagedLineStaysAndTheRoundsAroundItRead) {
    const std::string good = Line(SixByTen());
    // A torn last line: the next round starts a line of its own.
    Spit(path, std::string(kRoundLogHeader) + "\r\n" + good + "\r\nround board=6X10 lay");
    ASSERT_TRUE(Append(good));
    EXPECT_EQ(Slurp(path), std::string(kRoundLogHeader) + "\r\n" + good + "\r\nround board=6X10 lay\n" + good + "\n");
    int rounds = 0, at = 0;
    ASSERT_EQ(CountRounds(path.c_str(), -1, &rounds, &at), LogStatus::kOk);
    // The torn line keeps its place in the count, so the round after it is number 3.
    EXPECT_EQ(rounds, 3);
    for (int k = 1; k <= 3; ++k) {
        Round r;
        bool damaged = false;
        ASSERT_EQ(ReadRound(path.c_str(), k, &r, &damaged), LogStatus::kOk);
        EXPECT_EQ(damaged, k == 2) << k;
    }
}

// Two processes write 300 rounds each to a file that does not exist yet, so they also compete for
// writing the header. Name and number together mark each round as one of a kind.
TEST_F(RoundFile, TwoProcessesAppendingAtOnceLoseNothing) {
    constexpr int kEach = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            Round r = SixByTen();
            std::snprintf(r.name1, sizeof r.name1, "%s", c == 0 ? "Left" : "Right");
            bool ok = true;
            for (int k = 1; k <= kEach && ok; ++k) {
                r.number = k;
                char line[kRoundLineMax + 1], why[100];
                long long at;
                ok = FormatRound(r, line, sizeof line) && AppendRoundLine(path.c_str(), line, &at, why, sizeof why);
            }
            // The child must end here. Returning would run the rest of the test and the teardown
            // in the child, which would delete the folder while the other one still writes.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        // Both children have to be finished before the file is read, or rounds still to come would
        // look lost.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream in(Slurp(path));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, kRoundLogHeader);
    std::set<std::string> seen;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        Round r;
        // Two lines written into each other, or a second header, would fail to parse here.
        ASSERT_TRUE(ParseRound(line.c_str(), &r)) << line;
        seen.insert(std::string(r.name1) + " " + std::to_string(r.number));
    }
    // The line count shows that nothing was added or dropped. The set shows that the 600 lines are
    // 600 different rounds, so a lost one cannot hide behind one written twice.
    EXPECT_EQ(lines, 2 * kEach);
    EXPECT_EQ(seen.size(), std::size_t{2 * kEach});
}

}  // namespace
}  // namespace tessra
