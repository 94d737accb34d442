// SPDX-License-Identifier: GPL-3.0-or-later
// The headless back end: script keys, delivery rules, virtual clock, tones, breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/platform_support.h"

namespace tessra {
namespace {

using platformtest::Fresh;

// Reads each script to its end with getch and compares the codes. An extended key yields two
// codes, 0 and then its own number, so <F1> reads as 0, 0x3B. A '<' followed by a space is an
// ordinary key, and '#' drops the rest of its line. Waits, polls, shots and dumps yield no code.
TEST(Script, KeysAndNamedKeys) {
    struct Case {
        const char* script;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"1 q ! < , # a comment < > \n Q", {'1', 'q', '!', '<', ',', 'Q'}},
        {"<Esc> <Enter> <Backspace> <Tab> <Space>", {27, 13, 8, 9, 32}},
        {"<F1> <F10> <F11> <F12>", {0, 0x3B, 0, 0x44, 0, 0x85, 0, 0x86}},
        {"<Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>",
         {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D, 0, 0x47, 0, 0x4F, 0, 0x49, 0, 0x51, 0, 0x52, 0, 0x53}},
        {"<Alt+A> <Alt+W> <Alt+C> <Alt+Z> <Alt+Q> <Alt+M> <Alt+,> <Alt+.>",
         {0, 0x1E, 0, 0x11, 0, 0x2E, 0, 0x2C, 0, 0x10, 0, 0x32, 0, 0x33, 0, 0x34}},
        {"<Ctrl+KP1> <Ctrl+KP2> <Ctrl+KP3> <Ctrl+KP4> <Ctrl+KP5> <Ctrl+KP6> <Ctrl+KP7> <Ctrl+KP8> "
         "<Ctrl+KP9> <Ctrl+KP0> <Ctrl+KP-> <Ctrl+KP/>",
         {0, 0x75, 0, 0x91, 0, 0x76, 0, 0x73, 0, 0x8F, 0, 0x74, 0, 0x77, 0, 0x8D, 0, 0x84, 0, 0x92, 0, 0x8E, 0,
          0x95}},
        {"<key:200> <key:0x41> <ext:0x99> <ext:0>", {200, 'A', 0, 0x99, 0, 0}},
        {"<wait:1> <shot:s1> <dump:d1> <poll:3> x", {'x'}},
        {"", {}},
    };
    std::string dir = (std::filesystem::temp_directory_path() / "tessra-platform-script").string();
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        HeadlessOptions o;
        o.outDir = dir;
        Fresh(c.script, o);
        std::vector<int> codes;
        try {
            // The loop has no other way out: reading past the last key throws ProgramEnd, with
            // status 0 for a normal end.
            for (;;) codes.push_back(getch());
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        EXPECT_EQ(codes, c.codes);
    }
    std::filesystem::remove_all(dir);
}

TEST(Script, MalformedScriptsAreRefusedWithTheLine) {
    // Covers unknown names, keys without a space between them, bad numbers, file names with a path
    // in them and unclosed brackets. Code 0 is refused for key but accepted for ext in the test
    // above.
    const char* bad[] = {"a\n<Nope>",  "a\nab",        "<wait:x>",  "<wait:-1>",   "<poll:0>", "<poll:two>",
                         "<shot:>",    "<shot:../x>",  "<dump:a/b>", "<key:0>",    "<key:256>", "<ext:300>",
                         "<F13>",      "<Alt+1>",      "<Esc",       "<>"};
    for (const char* script : bad) {
        SCOPED_TRACE(script);
        HeadlessOptions o;
        o.script = script;
        std::string error;
        // The script is checked when the back end is installed, before any key is read.
        EXPECT_FALSE(UseHeadlessBackend(o, &error));
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
    HeadlessOptions o;
    o.script = "a\n\nb <Nope>";
    std::string error;
    EXPECT_FALSE(UseHeadlessBackend(o, &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find("<Nope>"), std::string::npos) << error;
}

TEST(Delivery, AKeyIsPendingOnlyWhenTheProgramWaits) {
    Fresh("x y");
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(kbhit(), 0) << "a running search sees no key";
    // Polling alone delivers nothing; the program has to say that it is waiting for a key.
    IdleWaitBegins();
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0) << "the key stays until it is read";
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(kbhit(), 0) << "getch ended the idle state";
    // A blocking read is itself a wait, so it gets its key without IdleWaitBegins.
    EXPECT_EQ(getch(), 'y');
    // The first kbhit must give 0, which leads to the wait and the second kbhit, where the run
    // ends. A key still pending would yield 0 without a throw and fail the test.
    EXPECT_THROW(kbhit() ? 0 : (IdleWaitBegins(), kbhit()), ProgramEnd) << "idle after the last key ends the run";
}

TEST(Delivery, ExtendedKeysGiveTheirSecondCodeAtOnce) {
    Fresh("<F1>");
    IdleWaitBegins();
    ASSERT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 0);
    // No new idle wait is needed between the two halves of an extended key.
    EXPECT_NE(kbhit(), 0) << "the second code waits";
    EXPECT_EQ(getch(), 0x3B);
}

TEST(Delivery, PollCountsFromTheLastKeyRead) {
    Fresh("a <poll:3> b <poll:1> c");
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_NE(kbhit(), 0) << "third poll";
    EXPECT_NE(kbhit(), 0);
    // Taken after four polls. Reading 'b' adds none, so the one kbhit after it accounts for the
    // whole difference.
    long before = PollCount();
    EXPECT_EQ(getch(), 'b');
    EXPECT_NE(kbhit(), 0) << "first poll after b";
    EXPECT_EQ(PollCount(), before + 1);
    EXPECT_EQ(getch(), 'c');
}

TEST(Delivery, AnIdleWaitDeliversAPolledKeyEarly) {
    Fresh("<poll:1000> k");
    EXPECT_EQ(kbhit(), 0);
    IdleWaitBegins();
    EXPECT_NE(kbhit(), 0) << "the program waits: the key need not wait for its poll";
    EXPECT_EQ(getch(), 'k');
}

TEST(Delivery, WaitsPassWithTheGamesOwnTicksOrAtOnceInABlockingRead) {
    Fresh("<wait:2> x <wait:1.5> y");
    IdleWaitBegins();
    int ticks = 0;
    // While the program polls, only its own delays move the clock: 2 seconds take 20 ticks of 100
    // ms.
    while (!kbhit()) {
        delay(100);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_DOUBLE_EQ(VirtualMs(), 2000);
    EXPECT_EQ(getch(), 'x');
    // A blocking read has no ticks, so getch moves the clock itself by the 1.5 seconds, from 2000
    // to 3500.
    EXPECT_EQ(getch(), 'y');
    EXPECT_DOUBLE_EQ(VirtualMs(), 3500);
}

TEST(Clock, DelaysAndRedrawsAdvanceVirtualTime) {
    HeadlessOptions o;
    o.minute = 37;
    Fresh("", o);
    struct time t;
    gettime(&t);
    EXPECT_EQ(t.ti_min, 37);
    EXPECT_EQ(t.ti_sec, 0);
    delay(2500);
    EXPECT_DOUBLE_EQ(VirtualMs(), 2500);
    long redraws = RedrawCount();
    // Sixty frames of 1/60 s make 1000 ms on top of the 2500. The comparison allows a tiny error
    // because one frame is not a whole number of milliseconds.
    for (int i = 0; i < 60; ++i) RedrawDone();
    EXPECT_EQ(RedrawCount(), redraws + 60);
    EXPECT_NEAR(VirtualMs(), 3500, 1e-6) << "a redraw is one frame of 1/60 s";
    // The total is now 63500 ms, or 1 minute 3.5 seconds after 37:00, hence 38, 3 and 50
    // hundredths.
    delay(60000);
    gettime(&t);
    EXPECT_EQ(t.ti_min, 38);
    EXPECT_EQ(t.ti_sec, 3);
    EXPECT_EQ(t.ti_hund, 50);
    struct date d;
    getdate(&d);
    EXPECT_GT(d.da_year, 1980);
}

TEST(Clock, TheLimitEndsTheRunWithStatusThree) {
    HeadlessOptions o;
    o.limitSeconds = 1;
    Fresh("", o);
    // One millisecond short of the limit. The next delay reaches 1001 ms and throws from inside
    // the call.
    delay(999);
    EXPECT_FALSE(VirtualLimitReached());
    try {
        delay(2);
        FAIL() << "no end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 3);
    }
    EXPECT_TRUE(VirtualLimitReached());
}

TEST(Speaker, ToneLogHoldsChangesAndKeepsTonesUnderNineteenHertz) {
    Fresh();
    sound(440);
    delay(100);
    sound(18);   // too low: the tone goes on
    sound(440);  // the same tone: no change
    delay(50);
    sound(880);
    delay(25);
    nosound();
    nosound();
    delay(10);
    sound(19);
    delay(5);
    nosound();
    const std::vector<ToneEvent>& log = ToneLog();
    ASSERT_EQ(log.size(), 5u);
    // An entry is made only when the tone changes. The 440 lasts 100 + 50 ms, so 880 starts at
    // 150; silence follows at 175, 19 Hz at 185 and silence again at 190. The second nosound adds
    // nothing.
    const double ms[] = {0, 150, 175, 185, 190};
    const unsigned hz[] = {440, 880, 0, 19, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(log[i].ms, ms[i]) << i;
        EXPECT_EQ(log[i].hz, hz[i]) << i;
    }
}

TEST(Speaker, TheToneFileListsMillisecondsAndHertz) {
    std::string dir = (std::filesystem::temp_directory_path() / "tessra-platform-tones").string();
    std::filesystem::create_directories(dir);
    HeadlessOptions o;
    o.outDir = dir;
    Fresh("", o);
    // One frame moves the start of the tone to 16.667 ms, which shows that the file keeps
    // fractions; 250 ms later gives 266.667.
    RedrawDone();
    sound(1600);
    delay(250);
    nosound();
    // Has to come before the file is read, as it completes the run's output.
    FinishHeadlessRun();
    std::ifstream in(dir + "/tones.txt");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "16.667 1600\n266.667 0\n");
    std::filesystem::remove_all(dir);
}

// A handler receives nothing but the signal number, so the count lives outside the tests, and each
// test sets it to 0 before use.
int breaks = 0;
void CountBreak(int sig) {
    EXPECT_EQ(sig, kSigInt);
    ++breaks;
}

TEST(Break, RunsTheHandlerOnceAtAWaitAndSwallowsTheKey) {
    Fresh("<Ctrl+C> x <Ctrl+C> y");
    breaks = 0;
    // Installed once and good for one break: the first Ctrl+C uses it up, so the second ends the
    // program before 'y' can be read.
    signal(kSigInt, CountBreak);
    EXPECT_EQ(getch(), 'x') << "the break is not a key";
    EXPECT_EQ(breaks, 1);
    try {
        getch();
        FAIL() << "the handler was still installed";
    } catch (const ProgramEnd& end) {
        EXPECT_NE(end.status, 0) << "a break with no handler ends the program";
    }
    EXPECT_EQ(breaks, 1);
}

TEST(Break, DuringTheIdleWaitItRunsAtTheNextTick) {
    Fresh("<Ctrl+C> x");
    breaks = 0;
    IdleWaitBegins();
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(breaks, 0);
    // The handler must be in place before the delay, because the break runs inside it.
    signal(kSigInt, CountBreak);  // the idle tick installs the handler, then waits
    delay(100);
    EXPECT_EQ(breaks, 1);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'x');
}

TEST(Console, WritesLandOnTheGraphicsScreen) {
    Fresh();
    gotoxy(1, 1);
    ConsoleWrite("AB");
    EXPECT_NE(GetPixel(2, 1), 0);
    // The window shrinks to the cell of 'A'. Two spaces and two backspaces must blank that cell
    // without running over into 'B' at x 8 to 15.
    window(1, 1, 1, 1);
    gotoxy(1, 1);
    ConsoleWrite("  \b\b");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
    int inkB = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) inkB += GetPixel(x, y) != 0;
    EXPECT_GT(inkB, 0) << "the cell next to it is untouched";
}

TEST(Rand, FifteenBitGeneratorFromSeedOne) {
    SeedRand(1);
    // Fixed values pin the sequence itself, not just its range. The loop then goes on from the
    // fourth number.
    EXPECT_EQ(rand(), 346);
    EXPECT_EQ(rand(), 130);
    EXPECT_EQ(rand(), 10982);
    for (int i = 0; i < 1000; ++i) {
        int r = rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}

}  // namespace
}  // namespace tessra
