// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/survival_support.h"

#include <gtest/gtest.h>

namespace tessra::gametest {

namespace {

// A blank follows each key, so results can be joined without a separator; a count of 0 gives an
// empty string.
std::string Repeat(const char* key, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(key) + " ";
    return out;
}

// ggabbbbbxx / gaaaccxxxw / ggattccdww / uurrttcdew / uurjtdddew / urrjjjjeee
constexpr Placed kFirstSolution[12] = {
    {'a', 1, 1, 1}, {'b', 1, 0, 3}, {'c', 1, 1, 4}, {'d', 2, 2, 7}, {'e', 3, 5, 9}, {'r', 2, 3, 2},
    {'g', 4, 2, 0}, {'t', 2, 2, 4}, {'u', 2, 3, 0}, {'j', 3, 5, 6}, {'w', 4, 4, 9}, {'x', 1, 1, 6},
};

}  // namespace

std::string PlaceKeys(const Placed& p) {
    // Flipped letters lie twelve above their base: 'r' becomes 'f', the sixth piece, which is key
    // 6 followed by F.
    const char base = p.man > 'l' ? static_cast<char>(p.man - 12) : p.man;
    std::string keys(1, "1234567890-="[base - 'a']);
    keys += " ";
    if (p.man > 'l') keys += "F ";
    keys += Repeat("D", p.rot - 1);
    // Six rows up and ten columns left reach the corner of a 6X10 board from any square, so rf and
    // cf can then be walked as counts from 0.
    keys += Repeat("<Up>", 6) + Repeat("<Left>", 10);
    keys += Repeat("<Down>", p.rf) + Repeat("<Right>", p.cf);
    return keys;
}

std::string PlaceAll(const std::vector<Placed>& pieces) {
    std::string keys;
    for (const Placed& p : pieces) keys += PlaceKeys(p);
    return keys;
}

Placed SolutionPlace(char base) { return kFirstSolution[base - 'a']; }

std::string SignInKeys(const std::string& first, const std::string& second) {
    std::string keys = "<F4> ";
    for (char ch : first) keys += std::string(1, ch) + " ";
    keys += "<Enter> ";
    for (char ch : second) keys += std::string(1, ch) + " ";
    return keys + "<Enter> ";
}

// The deal of a turn is known only once the turns before it have been played, so each pass runs
// the script from its beginning and dumps the deal. That dump stays out of the result. The last N
// answers the store question; the next pass deals with its own N.
std::string PlaySolutionTurns(std::string script, int turns, const testing::RunOptions& options) {
    for (int t = 0; t < turns; ++t) {
        const testing::ScriptResult run = testing::RunScript(script + " N <dump:deal>", options);
        const std::string deal = run.Value("deal", "nxManA");
        EXPECT_EQ(deal.size(), 12u) << run.output;
        script += " N ";
        for (std::size_t k = 0; k < deal.size(); ++k)
            if (deal[k] == 'a' || deal[k] == 'b') script += PlaceKeys(SolutionPlace(static_cast<char>('a' + k)));
        script += "<Alt+A> N";
    }
    return script;
}

}  // namespace tessra::gametest
