// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen, the main loop and its keys, driven through the real
// program with scripted keys: what a player sees and hears.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell_support.h"
#include "support/run_script.h"
#include "text/messages.h"

namespace tessra {
namespace {

using testing::RunScript;
using testing::ScriptResult;
using shelltest::ReplyIs;

// Searching backwards from position 0 tries that one position, so a later occurrence of p does not
// count. An empty p matches every string.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The 8 by 8 pattern is tied to screen coordinates, not to the cell's corner, and bit 7 is the
// leftmost pixel. At x 36, y 24 the row is 24 % 8 = 0, byte 0x08, and the shift is 7 - 4 = 3,
// which gives 1. Coordinates must not be negative.
int PatternBit(const char* bytes, int x, int y) {
    return (static_cast<unsigned char>(bytes[y % 8]) >> (7 - x % 8)) & 1;
}

// The cast is needed where char is signed: 0x80 does not fit there, and a braced list rejects the
// narrowing.
constexpr char kFreeCellPattern[8] = {0x08, 0x22, 0x08, 0x55, 0x08, 0x22, 0x08, static_cast<char>(0x80)};

TEST(MainScreen, EmptySixByTenAtStart) {
    const ScriptResult run = RunScript("<shot:main> <dump:main>");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const std::string& row : run.Board("main")) EXPECT_EQ(row, "..........");
    EXPECT_EQ(run.ScreenLine("main", 390), "TESSRA");
    EXPECT_EQ(run.ScreenLine("main", 403), "");
    const std::string status = run.ScreenLine("main", 415);
    EXPECT_TRUE(StartsWith(status, "Full Speed Ready")) << status;
    EXPECT_NE(status.find("6X10"), std::string::npos) << status;
    EXPECT_NE(status.find("Press F1 for HELP"), std::string::npos) << status;
    EXPECT_EQ(run.ScreenLine("main", 470),
              "1      2      3      4      5      6     7      8      9       0      -      =");

    const auto shot = run.Shot("main");
    // Stops the test on a short picture, since the lambda below indexes it unchecked, one byte a
    // pixel, row after row.
    ASSERT_EQ(shot.size(), 640u * 480u);
    auto at = [&](int x, int y) { return int(shot[y * 640 + x]); };
    // Board at (34,23), 57-pixel cells: free cells in colour 1 with their pattern.
    for (int y = 24; y < 80; ++y)
        for (int x = 35; x < 91; ++x) ASSERT_EQ(at(x, y), PatternBit(kFreeCellPattern, x, y)) << x << "," << y;
    // One pixel left of the board, then a point well inside the margin: both must be background.
    EXPECT_EQ(at(33, 100), 0);
    EXPECT_EQ(at(20, 200), 0);
    // The strip: X (colour 4) at x 0, its centre cell in scratch row 1.
    EXPECT_EQ(at(12, 437 + 12), 4);
    // A corner cell of the cross, which the piece leaves empty.
    EXPECT_EQ(at(4, 437 + 4), 0);
    // The straight piece begins 10 pixels early, at 45; the strip's N piece at 605.
    EXPECT_EQ(at(49, 437 + 12), 1);
    // One pixel before the straight piece's start at 45, which pins its left edge.
    EXPECT_EQ(at(44, 437 + 12), 0);
    EXPECT_EQ(at(609, 437 + 12), 3);
}

struct KeyReply {
    // Written in the script's key notation, so a row can name special keys and raw codes.
    const char* keys;
    const char* text;
    int type;
};

// Through the real loop: lower case, control and high codes, extended keys.
// The whole table is checked in-process (mainloop_test).
const KeyReply kReplies[] = {
    {"z", "Welcome to Brightwick of software diversions!", 0},
    {"<Space>", "You know you dont know nothin' about computers", 1},
    {"~", "Of course that's only an approximation", 2},
    {"`", "What's that key for anyway", 3},
    {"<Enter>", "Check your sources", 1},
    {"<key:200>", "Check your sources", 1},
    {"<Esc>", "There's no escape from this level unless you \"Q\"uit", 1},
    {"<Del>", "Keep output out", 3},
    {"<Alt+B>", "You sit corrected", 1},
};

TEST(Keys, JokingRepliesWithTheirSuffixes) {
    std::string script;
    int n = 0;
    // All keys go to one run of the program, each followed by a dump named after its row: r0, r1
    // and so on. The counter restarts below so that the second loop finds the same names.
    for (const KeyReply& r : kReplies) script += std::string(r.keys) + " <dump:r" + std::to_string(n++) + ">\n";
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    n = 0;
    for (const KeyReply& r : kReplies) {
        std::string dump = std::to_string(n++);
        dump.insert(dump.begin(), 'r');
        EXPECT_TRUE(ReplyIs(run.ScreenLine(dump, 403), r.text, r.type)) << r.keys;
        // No reply may place a piece or flip the hatching.
        EXPECT_EQ(run.Value(dump, "progCt"), "0") << r.keys;
        EXPECT_EQ(run.Value(dump, "hatch"), "1") << r.keys;
    }
}

TEST(Keys, ContinuousModeOnF12) {
    const ScriptResult run = RunScript("<F12> <dump:on> <F12> <dump:off>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("on", "continu"), "1");
    EXPECT_NE(run.ScreenLine("on", 415).find("Con On"), std::string::npos) << run.ScreenLine("on", 415);
    EXPECT_EQ(run.Value("off", "continu"), "-1");
    EXPECT_EQ(run.ScreenLine("off", 415).find("Con On"), std::string::npos);
}

TEST(Zoom, LimitRepliesOnlyOnTheSecondPressPastALimit) {
    const ScriptResult run = RunScript(
        "< <shot:one> < < < < < < <dump:z7> < <dump:z8> Z\n"
        "> > > > > > > > <dump:u8> > <dump:u9> > <dump:u10> , <dump:back>");
    // Seven presses take 57 down through 49, 41, 33, 25, 17 and 9 to 3. The seventh is the first
    // to be cut short and says nothing; the eighth replies.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("z7", "showSize"), "3");
    EXPECT_EQ(run.ScreenLine("z7", 403), "");
    EXPECT_EQ(run.Value("z8", "showSize"), "3");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("z8", 403), "Are you trying to escape", 3));
    EXPECT_EQ(run.Value("u8", "showSize"), "64");
    // The reply to Z is still standing, which shows that the upward presses printed nothing. The
    // eighth reaches 64 exactly, the ninth is the first past the limit and stays silent, the tenth
    // replies.
    EXPECT_TRUE(ReplyIs(run.ScreenLine("u8", 403), "Welcome to Brightwick of software diversions!", 0));
    EXPECT_EQ(run.Value("u9", "showSize"), "64");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("u9", 403), "Welcome to Brightwick of software diversions!", 0));
    EXPECT_EQ(run.Value("u10", "showSize"), "64");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("u10", 403), "Not on this monitor", 1));
    EXPECT_EQ(run.Value("back", "showSize"), "57");

    // One step down: the old picture's left part is cleared, the board starts at (74,47).
    const auto shot = run.Shot("one");
    // With 49-pixel cells the board is 10 * 8 = 80 pixels narrower and 6 * 8 = 48 lower in height.
    // Half of each is added to the old corner (34,23), which gives (74,47) and keeps the board
    // centred.
    ASSERT_EQ(shot.size(), 640u * 480u);
    for (int y = 0; y < 390; ++y)
        for (int x = 0; x < 74; ++x) ASSERT_EQ(shot[y * 640 + x], 0) << x << "," << y;
    // Counts pixels of colour 1 inside the first cell; any at all show that the smaller board was
    // drawn there.
    int ink = 0;
    for (int y = 48; y < 96; ++y)
        for (int x = 75; x < 123; ++x) ink += shot[y * 640 + x] == 1;
    EXPECT_GT(ink, 0);
}

// "OK! Break is over for the%s & you%ss &%s, you too%s!" with four nicknames.
bool IsIdleRemark(const std::string& line) {
    // The fixed pieces of text around the four nicknames. None ends in a space before a nickname,
    // so such a space has to belong to the nickname itself.
    const char* parts[] = {"OK! Break is over for the", " & you", "s &", ", you too", "!"};
    std::vector<std::pair<int, size_t>> stack;  // part index, position
    struct State {
        int part;
        size_t pos;
    };
    // A depth-first search over the ways to split the line. One nickname may be the beginning of
    // another, so taking the first match could miss the right split. Each state says which fixed
    // part must stand at which position.
    std::vector<State> todo = {{0, 0}};
    while (!todo.empty()) {
        State s = todo.back();
        todo.pop_back();
        const std::string p = parts[s.part];
        if (line.compare(s.pos, p.size(), p) != 0) continue;
        const size_t after = s.pos + p.size();
        // After the last part the line must end; text left over rules out this split but not the
        // others still waiting.
        if (s.part == 4) {
            if (after == line.size()) return true;
            continue;
        }
        // Every nickname that fits here is pushed. The part number rises with each push, so the
        // search ends, and a match never reaches past the line's end, so the position stays valid
        // for compare.
        for (const char* n : kNicknames)
            if (line.compare(after, std::strlen(n), n) == 0) todo.push_back({s.part + 1, after + std::strlen(n)});
    }
    return false;
}

// Start times in milliseconds of the tones at one pitch, in the order they sounded; empty if there
// were none.
std::vector<double> TimesOf(const ScriptResult& run, unsigned hz) {
    std::vector<double> out;
    for (const auto& t : run.tones)
        if (t.hz == hz) out.push_back(t.ms);
    return out;
}

// The remark's tones: 1600 Hz 250 ms, silence 100 ms, 1800 Hz 500 ms, silence.
void ExpectRemarkTones(const ScriptResult& run, double at) {
    std::vector<std::pair<double, unsigned>> seq;
    // Times are taken relative to the remark's first tone, with half a millisecond of slack so
    // that this tone itself is kept.
    for (const auto& t : run.tones)
        if (t.ms >= at - 0.5) seq.push_back({t.ms - at, t.hz});
    // Guards the four lookups below. Later tones may follow, so more than four entries are fine.
    ASSERT_GE(seq.size(), 4u);
    EXPECT_EQ(seq[0].second, 1600u);
    EXPECT_EQ(seq[1].second, 0u);
    EXPECT_NEAR(seq[1].first, 250, 0.5);
    EXPECT_EQ(seq[2].second, 1800u);
    // Starts add up: 250 of tone and 100 of silence make 350, and the 500 of the second tone bring
    // the end to 850.
    EXPECT_NEAR(seq[2].first, 350, 0.5);
    EXPECT_EQ(seq[3].second, 0u);
    EXPECT_NEAR(seq[3].first, 850, 0.5);
}

TEST(IdleRemark, AfterNinetySecondsEvenWithSoundOff) {
    // M switches the sound off, yet the remark must still be heard. The pitch 1600 also occurs
    // when M switches sound on, which this script never does, so each 1600 here belongs to a
    // remark.
    for (const char* start : {"", "M"}) {
        SCOPED_TRACE(start);
        const ScriptResult early = RunScript(std::string(start) + " <wait:89> <dump:early>");
        ASSERT_EQ(early.status, 0) << early.output;
        EXPECT_TRUE(TimesOf(early, 1600).empty());

        const ScriptResult run = RunScript(std::string(start) + " <wait:91> <dump:idle>");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string line = run.ScreenLine("idle", 403);
        // A line of 60 characters or more is accepted by its opening alone, because long nicknames
        // can carry the text past the right edge: from x 50 there is room for (640 - 50) / 8 = 73
        // whole characters.
        EXPECT_TRUE(IsIdleRemark(line) || (line.size() >= 60 && StartsWith(line, "OK! Break is over for the")))
            << line;
        const auto at = TimesOf(run, 1600);
        ASSERT_EQ(at.size(), 1u);
        // The 3480 is the length of the title, 70 + 2500 + 13 * 70, so the ninety seconds count
        // from the main screen and not from the program's start.
        EXPECT_GT(at[0], 90000 + 3480);
        EXPECT_LT(at[0], 90000 + 3480 + 500);
        ExpectRemarkTones(run, at[0]);
    }
}

TEST(IdleRemark, ComesAgainAfterTheCounterWraps) {
    const ScriptResult run = RunScript("<wait:700> <dump:idle>");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto at = TimesOf(run, 1600);
    // The second remark comes about 601 seconds after the first, near second 694, so 700 seconds
    // hold exactly two.
    ASSERT_EQ(at.size(), 2u);
    // 6001 ticks of 100 ms after the first remark, plus its 850 ms of tones.
    EXPECT_NEAR(at[1] - at[0], 600100 + 850, 1.0);
    ExpectRemarkTones(run, at[1]);
}

TEST(IdleRemark, ComposedAtXFifty) {
    // The remark is not centred: it starts at x 50 whatever its length.
    const ScriptResult run = RunScript("<wait:91> <shot:idle>");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto shot = run.Shot("idle");
    int first = 640;
    for (int y = 403; y <= 412; ++y)
        for (int x = 0; x < 640; ++x)
            if (shot[y * 640 + x] != 0 && x < first) first = x;
    // The first letter's 8-pixel box covers x 50 to 57, and its glyph may leave columns blank at
    // the left, hence a range and not one value.
    EXPECT_GE(first, 50);
    EXPECT_LT(first, 58);
}

TEST(Quit, SecondQOfEitherCaseQuits) {
    for (const char* second : {"Q", "q"}) {
        const ScriptResult run = RunScript(std::string("Q <dump:ask> ") + second + " <dump:after>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ReplyIs(run.ScreenLine("ask", 403),
                            "Press \"Q\"uit again if you're serious about some total major Tessra quitage.", 0));
        // The exit animation waits for its key: the main screen is gone.
        EXPECT_TRUE(run.HasFile("after.txt"));
        // Both lines held text on the main screen, so finding them empty shows that it was left.
        EXPECT_EQ(run.ScreenLine("after", 415), "");
        EXPECT_EQ(run.ScreenLine("after", 390), "");
    }
}

TEST(Quit, AnyOtherKeyIsSwallowedAndTheMessageStays) {
    // The arrow's second code is read too: 0x48 would otherwise act as H.
    const ScriptResult run = RunScript("Q <Up> <dump:up> Q x <dump:x>");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* prompt = "Press \"Q\"uit again if you're serious about some total major Tessra quitage.";
    EXPECT_TRUE(ReplyIs(run.ScreenLine("up", 403), prompt, 0));
    // Hatching unchanged means that the arrow's second code was not run as H.
    EXPECT_EQ(run.Value("up", "hatch"), "1");
    EXPECT_TRUE(StartsWith(run.ScreenLine("up", 415), "Full Speed Ready"));
    EXPECT_TRUE(ReplyIs(run.ScreenLine("x", 403), prompt, 0)) << "x was not taken as a command";
}

TEST(Break, AnsweredOnTheMessageLineEveryTime) {
    const ScriptResult run =
        RunScript("<wait:1> <Ctrl+C> <dump:one> Z <wait:1> <Ctrl+C> <dump:two> Q Q x");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("one", 403), "DOS desperately tries to interrupt!", 0));
    // Z has replaced the first answer in between, so this one must have been printed by the second
    // Ctrl+C.
    EXPECT_TRUE(ReplyIs(run.ScreenLine("two", 403), "DOS desperately tries to interrupt!", 0));
    EXPECT_TRUE(StartsWith(run.ScreenLine("two", 415), "Full Speed Ready"));
}

TEST(Sound, ToggleRepliesAndTones) {
    const ScriptResult run = RunScript("M <dump:off> N <dump:quiet> M <dump:on> N <dump:new>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("off", "music"), "-1");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("off", 403), "Stealth Mode", 0));
    EXPECT_EQ(run.Value("on", "music"), "1");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("on", 403), "Silly sounds surface!", 0));
    // Sound off, N was silent: the first tones are those of M turning sound on.
    std::vector<unsigned> hz;
    std::vector<double> ms;
    for (const auto& t : run.tones) {
        hz.push_back(t.hz);
        ms.push_back(t.ms);
    }
    // The first four belong to M switching sound on, the last four to the N after it.
    const std::vector<unsigned> want = {1200, 1300, 1600, 0, 100, 500, 800, 0};
    ASSERT_EQ(hz, want);
    EXPECT_NEAR(ms[1] - ms[0], 50, 0.5);
    EXPECT_NEAR(ms[2] - ms[1], 80, 0.5);
    EXPECT_NEAR(ms[3] - ms[2], 30, 0.5);
    // The wait between the two groups is not checked; within each group every tone has its fixed
    // length.
    EXPECT_NEAR(ms[5] - ms[4], 160, 0.5);
    EXPECT_NEAR(ms[6] - ms[5], 60, 0.5);
    EXPECT_NEAR(ms[7] - ms[6], 80, 0.5);
}

TEST(Title, FirstFrameStandsTwoAndAHalfSeconds) {
    // Nothing sounds during the title: the first tone is the first key's.
    const ScriptResult run = RunScript("N");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.tones.empty());
    EXPECT_EQ(run.tones[0].hz, 100u);
    // The first tone serves as a clock for the silent title: 70 + 2500 + 13 * 70 = 3480 ms must
    // have passed before N is answered, and no more than 200 ms beyond that.
    EXPECT_GE(run.tones[0].ms, 70 + 2500 + 13 * 70);
    EXPECT_LT(run.tones[0].ms, 70 + 2500 + 13 * 70 + 200);
}

TEST(ShutdownRun, NoDisplayGivesTheGraphicsError) {
    testing::RunOptions options;
    // Without a display the run must end with status 1 and the error text in its output.
    options.noDisplay = true;
    const ScriptResult run = RunScript("Q Q x", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Graphics error: \n "), std::string::npos) << run.output;
}

TEST(ShutdownRun, ExitAnimationEndsOnAnExtendedKey) {
    const ScriptResult run = RunScript("Q Q <Up>");
    EXPECT_EQ(run.status, 0) << run.output;
}

// Tones from the first one at or after `from` up to its closing silence.
std::vector<std::pair<double, unsigned>> ToneRun(const ScriptResult& run, unsigned firstHz) {
    // Skips tones until firstHz sounds, then takes everything up to and including the next
    // silence. The result is empty if that pitch never sounds, which a test can use to show that a
    // sequence was not played.
    std::vector<std::pair<double, unsigned>> out;
    for (const auto& t : run.tones) {
        if (out.empty() && t.hz != firstHz) continue;
        out.push_back({t.ms, t.hz});
        if (t.hz == 0) break;
    }
    return out;
}

TEST(SearchKeys, StartTonesStatusAndTheSpeedKeysDuringASearch) {
    // Each <poll:1> stops the search at its first poll; Z is then read as a command.
    const ScriptResult run = RunScript(
        "<Alt+A> <poll:1> Z <dump:run> W <poll:1> Z <dump:warp> <Alt+W> <poll:1> Z <dump:full> "
        "A <dump:sol> N <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;

    const auto start = ToneRun(run, 1780);
    // Fifteen rising tones and the silence that closes them. The first is 10 * 18 + 1600 = 1780
    // Hz, the pitch searched for above, and the last 150 * 18 + 1600 = 4300 Hz.
    ASSERT_EQ(start.size(), 16u);
    for (int i = 10; i <= 150; i += 10) {
        const auto& t = start[i / 10 - 1];
        EXPECT_EQ(t.second, static_cast<unsigned>(i * 18 + 1600));
        // The division is in whole numbers: the first tone lasts 0 + 30 ms, the last 10 + 30 ms.
        EXPECT_NEAR(start[i / 10].first - t.first, i / 14 + 30, 0.5) << i;
    }
    const auto faster = ToneRun(run, 2900);
    // Nine tones from 2900 to 5300 Hz plus the silence; their lengths grow from 22 to 38 ms.
    ASSERT_EQ(faster.size(), 10u);
    for (int i = 10; i <= 90; i += 10) {
        EXPECT_EQ(faster[i / 10 - 1].second, static_cast<unsigned>(i * 30 + 2600));
        EXPECT_NEAR(faster[i / 10].first - faster[i / 10 - 1].first, i / 5 + 20, 0.5) << i;
    }
    const auto slower = ToneRun(run, 600);
    const std::vector<unsigned> slowerHz = {600, 0, 300, 0, 100, 0};
    const std::vector<double> slowerMs = {20, 40, 25, 80, 30};
    ASSERT_EQ(slower.size(), 2u);  // the run stops at the first silence
    // The slowing sound has silences inside it, so ToneRun gives just its first tone and pause.
    // The six entries are therefore collected again from the full list, starting at the time
    // ToneRun found.
    std::vector<std::pair<double, unsigned>> all;
    for (const auto& t : run.tones)
        if (t.ms >= slower[0].first && all.size() < 6) all.push_back({t.ms, t.hz});
    ASSERT_EQ(all.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(all[k].second, slowerHz[k]) << k;
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(all[k + 1].first - all[k].first, slowerMs[k], 0.5) << k;

    // A search stopped by a key is paused, not ended: inAuto stays 1 and the status line still
    // says Running while Z is answered.
    EXPECT_EQ(run.Value("run", "inAuto"), "1");
    EXPECT_TRUE(StartsWith(run.ScreenLine("run", 415), "Running at Full Speed")) << run.ScreenLine("run", 415);
    EXPECT_EQ(run.ScreenLine("run", 415).find("HELP"), std::string::npos);
    EXPECT_EQ(run.Value("warp", "showF"), "1");
    EXPECT_TRUE(StartsWith(run.ScreenLine("warp", 415), "Running at Warp Speed"));
    // W raised the speed to 1 and Alt+W brought it back to 0.
    EXPECT_EQ(run.Value("full", "showF"), "0");
    // A resumes the paused search, which runs on to the first solution.
    EXPECT_EQ(run.Value("sol", "progCt"), "36");
    EXPECT_TRUE(ReplyIs(run.ScreenLine("sol", 403), "Store this new solution? \"Y\"es or \"N\"o", 0));
    // Answering N declines the solution and ends the search, so the status line returns to Ready.
    EXPECT_EQ(run.Value("after", "inAuto"), "0");
    EXPECT_TRUE(StartsWith(run.ScreenLine("after", 415), "Full Speed Ready"));
}

TEST(SearchKeys, SpeedKeysAreSilentWithoutASearch) {
    const ScriptResult run = RunScript("W <dump:w> <Alt+W> <Alt+W> <dump:aw>");
    ASSERT_EQ(run.status, 0) << run.output;
    // The same keys that sound during a search must change the speed without a tone here.
    EXPECT_TRUE(run.tones.empty());
    EXPECT_EQ(run.Value("w", "showF"), "1");
    EXPECT_TRUE(StartsWith(run.ScreenLine("w", 415), "Warp Speed Ready"));
    // Two Alt+W presses go from 1 through 0 to -1.
    EXPECT_EQ(run.Value("aw", "showF"), "-1");
    EXPECT_TRUE(StartsWith(run.ScreenLine("aw", 415), "Half Speed Ready"));
}

TEST(SearchKeys, OverlappingPiecesAreRefusedAndKeptAsBuilt) {
    // The straight piece slid down onto the cross.
    const ScriptResult run = RunScript("1 2 <Down> <dump:built> <Alt+A> <dump:refused>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(ReplyIs(run.ScreenLine("refused", 403), "Something must be wrong with the picture", 2));
    // The refusal must leave the overlapping pieces as the player put them, not tidy or remove
    // them.
    EXPECT_EQ(run.Board("refused"), run.Board("built"));
    EXPECT_EQ(run.Value("refused", "inAuto"), "0");
    EXPECT_TRUE(ToneRun(run, 1780).empty()) << "no start tones";
}

TEST(PieceKeys, SelectAndRemoveThroughTheirKeys) {
    const ScriptResult run = RunScript(
        "1 <dump:a> ! <dump:zapped> / <dump:l> = <dump:l2> - <dump:k> 0 <dump:j> <Ctrl+KP/> <dump:ctrl> X <dump:x>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("a", "Man"), "a");
    EXPECT_EQ(run.Value("a", "progCt"), "3");
    EXPECT_EQ(run.Value("zapped", "progCt"), "0");
    EXPECT_EQ(run.Value("l", "Man"), "l");
    // Picking up a piece already on the board must not stack it twice: 3 bytes is still one entry.
    EXPECT_EQ(run.Value("l2", "progCt"), "3") << "the same piece picked up again";
    EXPECT_EQ(run.Value("k", "Man"), "k");
    EXPECT_EQ(run.Value("j", "Man"), "j");
    // Pieces l, k and j are now on the stack, three bytes each.
    EXPECT_EQ(run.Value("j", "progCt"), "9");
    // Piece l went on first and j is in hand, so this removal takes an entry from beneath the
    // others and leaves k and j.
    EXPECT_EQ(run.Value("ctrl", "progCt"), "6") << "Ctrl+keypad / takes piece l off";
    EXPECT_EQ(run.Value("ctrl", "progA").find("l:"), std::string::npos) << run.Value("ctrl", "progA");
    EXPECT_EQ(run.Value("x", "progCt"), "3");
}

}  // namespace
}  // namespace tessra
