// SPDX-License-Identifier: GPL-3.0-or-later
// Manual play through the real main loop: piece keys, arrows, D S F G,
// X and the Shift and Ctrl removal keys, checked in the dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunScript;
using testing::ScriptResult;

std::string Message(const ScriptResult& run, const std::string& dump) {
    const std::string line = run.ScreenLine(dump, 403);
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(ManualScript, PieceKeysArrowsAndTheCommit) {
    const ScriptResult run = RunScript(
        "1 <dump:a> 2 3 1 <dump:picked> <Down> <Right> <dump:moved> 4 <dump:committed> "
        "<Left> <Left> <Left> <Left> <Left> <Left> <Left> <Left> <Left> <Left> <Left> <dump:edge>");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(run.Value("a", "progA"), "a:1:1:0");
    EXPECT_EQ(run.Value("a", "nxManA"), "uaaaababbbbb");
    EXPECT_EQ(run.Value("a", "Man"), "a");
    const std::vector<std::string> a = run.Board("a");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0], ".a........");
    EXPECT_EQ(a[1], "aaa.......");
    EXPECT_EQ(a[2], ".a........");

    EXPECT_EQ(Message(run, "picked"), "You got it");
    EXPECT_EQ(run.Value("picked", "Rf"), "1");
    EXPECT_EQ(run.Value("picked", "Cf"), "0");
    EXPECT_EQ(run.Value("moved", "progA"), "a:1:1:0 b:1:0:2 c:1:0:7") << "a move is not committed yet";
    EXPECT_EQ(run.Board("moved")[3], "..a.......");

    const std::string committed = run.Value("committed", "progA");
    EXPECT_TRUE(StartsWith(committed, "a:1:2:1 b:1:0:2 c:1:0:7 d:")) << committed;
    EXPECT_EQ(run.Value("committed", "Man"), "d");

    EXPECT_EQ(run.Value("edge", "Cf"), "0");
    EXPECT_TRUE(StartsWith(Message(run, "edge"), "Back off ")) << Message(run, "edge");
}

TEST(ManualScript, SpinsAndFlipsWithTheirLetters) {
    const ScriptResult run = RunScript(
        "5 D D D D <dump:e4> S <dump:es> 8 <dump:h> F <dump:f> F <dump:ff> G <dump:g> "
        "D <dump:gd> 1 <dump:commit> s <dump:lower>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("e4", "Rot"), "1");
    EXPECT_EQ(run.Value("es", "Rot"), "4");

    const std::string h = run.Value("h", "progA");
    ASSERT_EQ(h.size(), 15u) << h;  // "e:... h:R:r:c"
    const std::string hEntry = h.substr(8);
    ASSERT_EQ(hEntry[0], 'h');
    EXPECT_EQ(run.Value("f", "Man"), "t");
    EXPECT_EQ(run.Value("f", "nxManA")[7], 'w');
    std::string tEntry = hEntry;
    tEntry[0] = 't';
    EXPECT_EQ(run.Value("f", "progA").substr(8), tEntry) << "the flip reaches the stack at once";
    EXPECT_EQ(run.Value("ff", "progA").substr(8), hEntry);
    EXPECT_EQ(run.Value("ff", "nxManA")[7], 'v');

    EXPECT_EQ(run.Value("g", "Man"), "t");
    EXPECT_EQ(run.Value("g", "Rot"), "3");
    EXPECT_EQ(run.Value("g", "progA").substr(8, 3), "t:3");
    // A spin reaches the stack only with the next commit.
    EXPECT_EQ(run.Value("gd", "Rot"), "4");
    EXPECT_EQ(run.Value("gd", "progA").substr(8, 3), "t:3");
    EXPECT_EQ(run.Value("commit", "progA").substr(8, 3), "t:4");
    EXPECT_EQ(run.Value("lower", "Man"), "a");
    EXPECT_TRUE(StartsWith(Message(run, "lower"), "Like quit buggin' me ")) << Message(run, "lower");
}

TEST(ManualScript, RemovalKeys) {
    const ScriptResult run = RunScript(
        "1 3 5 <dump:three> <key:35> <dump:shift3> <Ctrl+KP5> <dump:ctrl5> <key:33> <dump:empty> "
        "8 F 1 <key:42> <dump:flipped> X <dump:x> X <dump:none> <Backspace> <dump:serious>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string three = run.Value("three", "progA");
    ASSERT_EQ(three.size(), 23u) << three;
    const std::string a = three.substr(0, 7), e = three.substr(16, 7);
    EXPECT_EQ(run.Value("shift3", "progA"), a + " " + e);
    EXPECT_EQ(run.Value("shift3", "Man"), "e");
    EXPECT_EQ(run.Value("shift3", "nxManA").substr(0, 5), "uaaau");
    EXPECT_EQ(run.Value("ctrl5", "progA"), a);
    EXPECT_EQ(run.Value("ctrl5", "Man"), "a");

    // The only piece removed: the board is reset.
    EXPECT_EQ(run.Value("empty", "progA"), "");
    EXPECT_EQ(run.Value("empty", "Man"), ".");
    for (const std::string& row : run.Board("empty")) EXPECT_EQ(row, "..........");

    // A flipped piece goes back to the pool unflipped.
    EXPECT_EQ(run.Value("flipped", "nxManA")[7], 'b');
    EXPECT_EQ(run.Value("flipped", "progA").substr(0, 1), "a");
    EXPECT_EQ(run.Value("x", "progA"), "");
    EXPECT_EQ(run.Value("x", "Man"), ".");
    EXPECT_TRUE(StartsWith(Message(run, "none"), "You can not be serious ")) << Message(run, "none");
    EXPECT_TRUE(StartsWith(Message(run, "serious"), "You can not be serious "));
}

// The tone steps from the first 1320 Hz on, each with how long it lasted.
struct Step {
    unsigned hz;
    double ms;
};
std::vector<Step> SweepSteps(const std::vector<testing::Tone>& tones) {
    std::vector<Step> out;
    std::size_t k = 0;
    while (k < tones.size() && tones[k].hz != 1320) ++k;
    for (; k < tones.size(); ++k) {
        out.push_back({tones[k].hz, k + 1 < tones.size() ? tones[k + 1].ms - tones[k].ms : 0});
        if (tones[k].hz == 0) break;
    }
    return out;
}

TEST(ManualScript, PieceKeyWhileTheSearchIsPausedEndsIt) {
    const ScriptResult run = RunScript("<Alt+A> <poll:20> <Space> <dump:paused> 2 <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("paused", "inAuto"), "1");
    ASSERT_NE(run.Value("paused", "got"), "0 0 0 0") << "counters running when paused";
    EXPECT_EQ(run.Value("after", "inAuto"), "0");
    EXPECT_EQ(run.Value("after", "got"), "0 0 0 0");
    EXPECT_EQ(run.Value("after", "progA"), run.Value("paused", "progA")) << "the search's stack stays";
    EXPECT_EQ(Message(run, "after"), "You got it");

    const std::vector<Step> steps = SweepSteps(run.tones);
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_EQ(steps[1].hz, 1500u);
    EXPECT_DOUBLE_EQ(steps[0].ms, 10);
    EXPECT_DOUBLE_EQ(steps[1].ms, 17);
    // The last step asks for 0 Hz: 120 Hz sounds on through it, then silence.
    EXPECT_EQ(steps[28].hz, 120u);
    EXPECT_DOUBLE_EQ(steps[28].ms, 162);
    EXPECT_EQ(steps[29].hz, 0u);
}

// Pieces put by hand and moved, then Alt+A: the moved piece is committed
// first and the search resumes it from there.
TEST(ManualScript, HandPlacedStartHandsOverToTheSearch) {
    const ScriptResult run = RunScript("1 <Right> 2 <Right> <dump:hand> <Alt+A> <poll:1> <Space> <dump:s>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("hand", "progA"), "a:1:1:1 b:1:0:3");
    // The first poll comes once the search has taken the straight piece back
    // and put it at the next anchor after (0,4), where it was committed.
    EXPECT_EQ(run.Value("s", "progA"), "a:1:1:1 b:1:0:5");
    EXPECT_EQ(run.Value("s", "inAuto"), "1");
}

}  // namespace
}  // namespace tessra
