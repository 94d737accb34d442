// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/game_state.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "model/grid.h"
#include "platform/backend.h"

namespace tessra::testing {

// Starts the headless back end and turns the program-wide grid and stack into text that tests can
// compare, using rm, cm and progCt as they stand.
void UseHeadlessOnce() {
    static bool done = false;
    if (done) return;
    HeadlessOptions options;
    std::string err;
    // On failure this returns at once, so done stays false and the next call tries again.
    ASSERT_TRUE(UseHeadlessBackend(options, &err)) << err;
    done = true;
}

std::vector<std::string> BoardRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < rm; ++row) rows.emplace_back(&find[row][0], cm);
    return rows;
}

std::vector<std::string> StackEntries(const char* format) {
    std::vector<std::string> out;
    for (int k = 0; k < progCt; k += 3) {
        char man;
        int rot, rf, cf;
        DecodeEntry(&progA[k], &man, &rot, &rf, &cf);
        char text[32];
        std::snprintf(text, sizeof text, format, man, rot, rf, cf);
        out.emplace_back(text);
    }
    return out;
}

}  // namespace tessra::testing
