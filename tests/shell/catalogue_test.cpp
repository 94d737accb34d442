// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "shell/mainloop.h"

namespace tessra {
namespace {

// The sizes are not free choices: they follow from the board area (640 x 390).
TEST(Catalogue, SizesFollowFromTheBoardArea) {
    std::set<int> identities;
    // Counts up with the rows, so the catalogue has to stay in key order from '3' without a gap.
    char expectedKey = '3';
    for (const BoardRow& row : kCatalogue) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.key, expectedKey++);
        char name[8];
        std::snprintf(name, sizeof name, "%dX%d", row.rm, row.cm);
        EXPECT_EQ(std::string(row.name), name);
        EXPECT_EQ(row.cells, row.rm * row.cm);
        EXPECT_EQ(row.cells - row.holes, 60) << "twelve pieces fill sixty squares";

        int largest = 0;
        // Finds the largest square edge that fits both ways. For 6X10, 64 gives 640 x 384 and 65
        // would be too wide; with a step of 8, showSize is 64 - 8 + 1 = 57.
        for (int edge = 1; row.cm * edge <= 640 && row.rm * edge <= 390; ++edge) largest = edge;
        EXPECT_EQ(row.brdMax, largest);
        EXPECT_EQ(row.showSize, row.brdMax - row.brdStep + 1);
        // insert reports false for a value already present. 6X10 gives 10 * 5 = 50 and 5X13 gives
        // 13 * 4 = 52, so boards of similar size still differ.
        EXPECT_TRUE(identities.insert(row.cm * (row.rm - 1)).second) << "B tells boards apart by it";

        // Copies the row into the globals, which the checks below read back.
        SetBoard(row);
        EXPECT_EQ(rm, row.rm);
        EXPECT_EQ(cm, row.cm);
        EXPECT_EQ(solrow, row.solrow);
        EXPECT_EQ(showSize, row.showSize);
        EXPECT_EQ(brdMax, row.brdMax);
        EXPECT_EQ(brdStep, row.brdStep);
        // The hole range includes both ends, so a board without holes needs its last below its
        // first.
        if (row.holes > 0)
            EXPECT_EQ(HoleLast() - HoleFirst() + 1, row.holes);
        else
            EXPECT_LT(HoleLast(), HoleFirst());
    }
}

TEST(Catalogue, StepsAndBrowserColumns) {
    struct Want {
        const char* name;
        int solrow, brdStep;
    };
    // Literal values, as the test above doesn't derive these two columns from the board area.
    const Want want[7] = {{"3X20", 2, 5}, {"4X15", 8, 6}, {"5X12", 7, 7}, {"6X10", 6, 8},
                          {"5X13", 7, 7}, {"8X8", 4, 6},  {"8X15", 4, 6}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(kCatalogue[i].name, want[i].name);
        EXPECT_EQ(kCatalogue[i].solrow, want[i].solrow) << want[i].name;
        EXPECT_EQ(kCatalogue[i].brdStep, want[i].brdStep) << want[i].name;
    }
}

}  // namespace
}  // namespace tessra
