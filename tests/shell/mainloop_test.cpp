// The settings keys, run in-process on their handlers.
#include "shell/mainloop.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/catalogue.h"
#include "shell/keys.h"
#include "shell/settings.h"
#include "shell/shell_support.h"

namespace tessra {
namespace {

using shelltest::ShellTest;
using shelltest::UseBoard;

using SettingsKeys = ShellTest;

std::vector<int> Press(int kb, int times, bool extended = false) {
    std::vector<int> sizes;
    for (int i = 0; i < times; ++i) {
        if (extended)
            ExtendedKey(kb);
        else
            NormalKey(kb);
        sizes.push_back(showSize);
    }
    return sizes;
}

TEST_F(SettingsKeys, ZoomStepsOnEveryBoard) {
    struct Case {
        char board;
        std::vector<int> down, up, back;
    };
    const Case cases[] = {
        {'6', {49, 41, 33, 25, 17, 9, 3, 3}, {8, 16, 24, 32, 40, 48, 56, 64, 64}, {57}},
        {'3', {23, 18, 13, 8, 3, 3}, {5, 10, 15, 20, 25, 30, 32}, {28}},
        {'8', {37, 31, 25, 19, 13, 7, 3}, {6, 12, 18, 24, 30, 36, 42, 48, 48}, {43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        UseBoard(c.board);
        sF = 0;
        EXPECT_EQ(Press('<', static_cast<int>(c.down.size())), c.down);
        EXPECT_EQ(sF, 1);
        EXPECT_EQ(Press('>', static_cast<int>(c.up.size())), c.up);
        EXPECT_EQ(sF, 2);
        EXPECT_EQ(Press(',', 1), c.back) << "from the largest size back to the start size";
        EXPECT_EQ(sF, 0);
    }
}

TEST_F(SettingsKeys, CommaAndPeriodZoomLikeTheAngleKeys) {
    EXPECT_EQ(Press(',', 2), (std::vector<int>{49, 41}));
    EXPECT_EQ(Press('.', 2), (std::vector<int>{49, 57}));
}

TEST_F(SettingsKeys, AltAngleKeysJumpToTheEndsAndKeepTheLimitState) {
    sF = 0;
    EXPECT_EQ(Press(kAltComma, 1, true), std::vector<int>{2});
    EXPECT_EQ(sF, 0);
    EXPECT_EQ(Press(kAltPeriod, 1, true), std::vector<int>{64});
    EXPECT_EQ(sF, 0);
    // At 2 the smaller key still steps down and is caught at 3.
    ExtendedKey(kAltComma);
    EXPECT_EQ(Press('<', 1), std::vector<int>{3});
    EXPECT_EQ(sF, 1);
}

TEST_F(SettingsKeys, BoardColourWrapsBothWays) {
    bdColor = 110;
    NormalKey('C');
    EXPECT_EQ(bdColor, 95);
    NormalKey('C');
    EXPECT_EQ(bdColor, 96);
    ExtendedKey(kAltC);
    ExtendedKey(kAltC);
    EXPECT_EQ(bdColor, 110);
}

TEST_F(SettingsKeys, TogglesAndTheirLimits) {
    NormalKey('H');
    EXPECT_EQ(hatch, -1);
    NormalKey('H');
    EXPECT_EQ(hatch, 1);
    NormalKey('V');
    EXPECT_EQ(glow, -1);
    NormalKey('V');
    EXPECT_EQ(glow, 1);

    zF = 3;  // two players: hatching stays off whatever H does
    hatch = -1;
    NormalKey('H');
    EXPECT_EQ(hatch, -1);
    zF = 0;

    std::vector<int> speeds;
    for (int i = 0; i < 4; ++i) {
        ExtendedKey(kAltW);
        speeds.push_back(showF);
    }
    for (int i = 0; i < 4; ++i) {
        NormalKey('W');
        speeds.push_back(showF);
    }
    EXPECT_EQ(speeds, (std::vector<int>{-1, -2, -2, -2, -1, 0, 1, 1}));

    ExtendedKey(kF12);
    EXPECT_EQ(continu, 1);
    ExtendedKey(kF12);
    EXPECT_EQ(continu, -1);

    NormalKey('P');
    EXPECT_EQ(pF, 1);
    NormalKey('P');
    EXPECT_EQ(pF, -1);
}

}  // namespace
}  // namespace tessra
