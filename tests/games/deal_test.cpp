// SPDX-License-Identifier: GPL-3.0-or-later
// The six pieces a Tenacians turn deals out stay out for the whole turn,
// whatever the player takes off the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "games/survival_support.h"
#include "shell/shell_support.h"
#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ReplyIs;
using testing::RunScript;
using testing::ScriptResult;

// Maps 'a' to "1", 'j' to "0" and 'l' to "=". Only 'a' to 'l' are valid, as the string has twelve
// keys.
std::string PieceKey(char base) { return std::string(1, "1234567890-="[base - 'a']); }

// The Shift and the Ctrl+keypad removal keys, as script tokens.
std::string ShiftKey(char base) {
    const std::string keys[] = {"!", "@", "<key:35>", "$", "%", "^", "&", "*", "(", ")", "_", "+"};
    return keys[base - 'a'];
}
std::string CtrlKey(char base) {
    const std::string keys[] = {"<Ctrl+KP1>", "<Ctrl+KP2>", "<Ctrl+KP3>", "<Ctrl+KP4>", "<Ctrl+KP5>", "<Ctrl+KP6>",
                                "<Ctrl+KP7>", "<Ctrl+KP8>", "<Ctrl+KP9>", "<Ctrl+KP0>", "<Ctrl+KP->", "<Ctrl+KP/>"};
    return keys[base - 'a'];
}

// The piece strip's pixels.
std::vector<std::uint8_t> Strip(const ScriptResult& run, const std::string& shot) {
    const std::vector<std::uint8_t> all = run.Shot(shot);
    // A missing or short shot gives an empty strip instead of reading past its end.
    if (all.size() < 640u * 480u) return {};
    // One byte a pixel, 640 to a row: rows 437 to 469, 33 in all.
    return std::vector<std::uint8_t>(all.begin() + 437 * 640, all.begin() + 470 * 640);
}

TEST(TenaciansDeal, SurvivesTakingTheOnlyPieceOff) {
    // Every run begins with these keys, and the test relies on getting the same deal each time:
    // the pieces chosen from this run are played in the later ones.
    const std::string start = gametest::SignInKeys("ANN", "") + "N ";
    const ScriptResult dealt = RunScript(start + "<dump:deal> <shot:deal>");
    ASSERT_EQ(dealt.status, 0) << dealt.output;
    const std::string deal = dealt.Value("deal", "nxManA");
    ASSERT_EQ(deal.size(), 12u);
    // The string has one character per piece, and 'z' marks a piece dealt out. If it began "zbz",
    // mine would be 'b' and out would be 'a'.
    const char mine = static_cast<char>('a' + deal.find_first_not_of('z'));
    const char out = static_cast<char>('a' + deal.find('z'));

    struct Removal {
        const char* what;
        std::string keys;
    };
    // Each entry ends with an empty board. The last one places the next playable piece on top of
    // mine, takes mine off from below by its key, then removes the remaining piece with X.
    const Removal removals[] = {
        {"X", "X"},
        {"Backspace", "<Backspace>"},
        {"its Shift key", ShiftKey(mine)},
        {"its Ctrl+keypad key", CtrlKey(mine)},
        {"X after a second piece came off by its key",
         PieceKey(static_cast<char>('a' + deal.find_first_not_of('z', mine - 'a' + 1))) + " " + ShiftKey(mine) + " X"},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(r.what);
        // One script goes through four stages, each with a dump: place mine, take it off, try a
        // piece that is out, place mine again.
        const ScriptResult run = RunScript(start + PieceKey(mine) + " <dump:placed> " + r.keys +
                                           " <dump:off> <shot:off> " + PieceKey(out) + " <dump:refused> " +
                                           PieceKey(mine) + " <dump:again>");
        ASSERT_EQ(run.status, 0) << run.output;
        // Without a piece on the board first, the zero count after the removal would prove
        // nothing.
        ASSERT_NE(run.Value("placed", "progCt"), "0");
        EXPECT_EQ(run.Value("off", "progCt"), "0");
        EXPECT_EQ(run.Value("off", "nxManA"), deal) << "the deal is the player's for the whole turn";
        EXPECT_EQ(run.Value("off", "zF"), "1");
        EXPECT_EQ(Strip(run, "off"), Strip(dealt, "deal")) << "the strip shows the same six out";
        EXPECT_EQ(testing::DumpFault(run, "off"), "");
        EXPECT_TRUE(ReplyIs(run.ScreenLine("refused", 403), "Use only your solid color pieces", 1));
        EXPECT_EQ(run.Value("refused", "progCt"), "0");
        EXPECT_EQ(run.Value("refused", "Man"), ".") << "no piece in hand, as at the deal";
        EXPECT_EQ(testing::DumpFault(run, "refused"), "");
        // One placed piece makes progCt 3, so mine was accepted again and the refused piece left
        // nothing behind.
        EXPECT_EQ(run.Value("again", "progCt"), "3");
        EXPECT_EQ(testing::DumpFault(run, "again"), "");
    }
}

TEST(TenaciansDeal, ARefusedPieceAfterARemovalLeavesTheTopPieceInHand) {
    const std::string start = gametest::SignInKeys("ANN", "") + "N ";
    const ScriptResult dealt = RunScript(start + "<dump:deal>");
    ASSERT_EQ(dealt.status, 0) << dealt.output;
    const std::string deal = dealt.Value("deal", "nxManA");
    ASSERT_EQ(deal.size(), 12u);
    // Kept as an index so that the search for the second piece can start just after it: "zbzd"
    // gives 'b' and 'd'.
    const std::size_t first = deal.find_first_not_of('z');
    const char one = static_cast<char>('a' + first);
    const char two = static_cast<char>('a' + deal.find_first_not_of('z', first + 1));
    const char out = static_cast<char>('a' + deal.find('z'));
    // Both take off the second piece, X as the latest and the Shift key by its letter, so the
    // first is left on top either way.
    for (const std::string& removal : {std::string("X"), ShiftKey(two)}) {
        SCOPED_TRACE(removal);
        // The <Left> after the refusal moves the piece in hand, so the state is checked once more
        // after the player carries on.
        const ScriptResult run = RunScript(start + PieceKey(one) + " <Down> " + PieceKey(two) + " " + removal +
                                           " " + PieceKey(out) + " <dump:refused> <Left> <dump:slid>");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ReplyIs(run.ScreenLine("refused", 403), "Use only your solid color pieces", 1));
        // The hand holds the piece still on the board, neither the removed one nor the refused
        // one.
        EXPECT_EQ(run.Value("refused", "Man"), std::string(1, one));
        EXPECT_EQ(run.Value("refused", "progCt"), "3");
        EXPECT_EQ(testing::DumpFault(run, "refused"), "");
        EXPECT_EQ(testing::DumpFault(run, "slid"), "");
    }
}

}  // namespace
}  // namespace tessra
