// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's top level opens from the book through the real program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_script.h"

namespace tessra {
namespace {

TEST(WedgoraBookInPlay, TopLevelOpensWithTheProvenFirstMove) {
    // Shift+F3, a name, level 4; K either passes the first move to the
    // computer or follows its first move: the first piece is the computer's,
    // on the empty 6X10, and the book's proven win.
    const testing::ScriptResult run = testing::RunScript("<ext:0x56> A N N <Enter> 4 <Enter> K <dump:after>");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream stack(run.Value("after", "progA"));
    std::string first;
    stack >> first;
    EXPECT_EQ(first, "h:1:3:4") << run.Value("after", "progA");
}

}  // namespace
}  // namespace tessra
