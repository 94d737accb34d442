// SPDX-License-Identifier: GPL-3.0-or-later
// The active piece after a finished search, through the real program: the
// keys that follow a solution move the twelfth piece where it lies, and no
// board with pieces over one another is ever offered or stored.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/dump_check.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using testing::DumpFault;
using testing::RecordsFault;
using testing::RunScript;
using testing::ScriptResult;

struct Keys {
    const char* name;
    const char* script;
};

// The key runs that used to lift another piece's cells after a solution and
// store a second piece 12 over the board.
const Keys kAfterSolution[] = {
    {"SlideThenSearch", "= <Alt+A> Y <Left> <Alt+A> Y"},
    {"SpinThenSearch", "/ <Alt+A> w S <Alt+A> Y"},
    {"RemoveKeepSlide", "<F12> <F12> <Alt+A> * <Ctrl+KP4> <Alt+A> K <Down> <Alt+A> y"},
    {"FlipAndSpinAround", "<Alt+A> y F <Right> D G <Up> <Alt+A> y <Alt+A> y"},
};

std::string DumpName(int k) {
    std::string name = "k";
    name += std::to_string(k);
    return name;
}

class AfterSolution : public ::testing::TestWithParam<Keys> {};

TEST_P(AfterSolution, EveryKeyLeavesOneConsistentBoardAndOnlySolutionsAreStored) {
    std::istringstream in(GetParam().script);
    std::string script;
    int n = 0;
    for (std::string key; in >> key; ++n) script += key + " <dump:" + DumpName(n) + "> ";
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;

    bool solved = false;
    for (int k = 0; k < n; ++k) {
        const std::string dump = DumpName(k);
        EXPECT_EQ(DumpFault(run, dump), "") << "after key " << k << " of " << GetParam().script;
        // Once the store's question is answered the active piece is the
        // twelfth entry, as it lies.
        if (k > 0 && run.ScreenLine(DumpName(k - 1), 403).find("Store this new solution?") !=
                         std::string::npos) {
            solved = true;
            const std::string stack = run.Value(dump, "progA");
            const std::string twelfth = stack.substr(stack.rfind(' ') + 1);
            EXPECT_EQ(twelfth, run.Value(dump, "Man") + ":" + run.Value(dump, "Rot") + ":" + run.Value(dump, "Rf") +
                                   ":" + run.Value(dump, "Cf"))
                << dump;
            EXPECT_EQ(run.Value(dump, "inAuto"), "0") << dump;
        }
    }
    EXPECT_TRUE(solved) << "no search ended in a solution";
    EXPECT_EQ(RecordsFault(run.File("6X10.SOL"), 6, 10), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, AfterSolution, ::testing::ValuesIn(kAfterSolution),
                         [](const ::testing::TestParamInfo<Keys>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessra
