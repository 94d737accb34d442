// SPDX-License-Identifier: GPL-3.0-or-later
// Screens that stand for a pause and go by themselves, caught by the
// at-pause tokens of the headless runner.
#include <gtest/gtest.h>

#include <string>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunScript;

int Lit(const std::vector<std::uint8_t>& shot) {
    int n = 0;
    for (std::uint8_t c : shot) n += c != 0;
    return n;
}

// The title's first frame stands 2.5 s and the exit's last frame 2 s; no key
// is read during either, so only the pause can catch them.
TEST(PauseTokens, CatchTheTitleAndTheExitFrameAtTheirPauses) {
    const auto r = RunScript(
        "<shot-at-pause:title> <dump-at-pause:never-mind> <shot:main> "
        "Q Q <shot-at-pause:bye> <dump:read> <Esc>");
    // The second token has no pause before the first key: the run stops there.
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("<dump-at-pause:never-mind> never fired"), std::string::npos) << r.output;
    EXPECT_TRUE(r.HasFile("title.png"));
    EXPECT_FALSE(r.HasFile("never-mind.txt"));
    EXPECT_FALSE(r.HasFile("main.png")) << "a token behind an unfired one went ahead";

    const auto ok = RunScript("<shot-at-pause:title> <shot:main> Q Q <shot-at-pause:bye> <shot:last> <Esc>");
    ASSERT_EQ(ok.status, 0) << ok.output;
    const auto title = ok.Shot("title");
    const auto main = ok.Shot("main");
    const auto bye = ok.Shot("bye");
    ASSERT_EQ(title.size(), 640u * 480u);
    ASSERT_EQ(bye.size(), 640u * 480u);
    EXPECT_GT(Lit(title), 20000) << "the title's letters";
    EXPECT_NE(title, main);
    EXPECT_NE(bye, main);
    EXPECT_NE(bye, title);
    // The exit's last frame stands through its pause into the final key read.
    EXPECT_EQ(bye, ok.Shot("last"));
}

TEST(PauseTokens, AProgramThatWantsAKeyFirstEndsTheRunWithStatus4) {
    // Q asks for a second Q; no pause comes before that read.
    const auto r = RunScript("Q <dump-at-pause:x> Q");
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("<dump-at-pause:x> never fired: the program waited for a key first"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(r.HasFile("x.txt"));
}

TEST(PauseTokens, MalformedNamesAreRefusedLikeTheOtherCaptures) {
    const auto r = RunScript("<shot-at-pause:../x>");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("names are"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tessra
