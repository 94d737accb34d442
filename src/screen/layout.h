// SPDX-License-Identifier: GPL-3.0-or-later
// The screen layout every drawing module shares (inclusive pixel rectangles).
#pragma once

namespace tessra {

struct Rect {
    int x0, y0, x1, y1;
};

constexpr Rect kWholeScreen{0, 0, 639, 479};
constexpr Rect kBoardArea{0, 0, 639, 389};
constexpr Rect kGameLine{0, 390, 639, 399};
constexpr Rect kPlayerNames{0, 390, 250, 399};
constexpr Rect kModeTitle{280, 390, 359, 399};
constexpr Rect kTurnMarker{510, 390, 520, 399};
constexpr Rect kMessageLine{0, 403, 639, 412};
constexpr Rect kStoredNumber{380, 403, 424, 412};
constexpr Rect kUsingNumber{400, 403, 444, 412};
constexpr Rect kStatusLine{0, 415, 639, 424};
constexpr Rect kSpeedText{0, 415, 180, 424};
constexpr Rect kConOn{190, 415, 250, 424};
constexpr Rect kBoardLabel{300, 415, 369, 424};
constexpr Rect kHelpHint{500, 415, 639, 424};
constexpr Rect kPieceStrip{0, 437, 639, 469};
constexpr Rect kBottomLine{0, 470, 639, 479};
constexpr Rect kCounters{442, 470, 600, 479};
constexpr Rect kMessageStatusBand{0, 403, 639, 424};  // cleared by the screen saver
constexpr Rect kGameStatusBand{0, 390, 639, 424};     // cleared when a derived game is left

constexpr int kIdleRemarkX = 50;  // on the message line

void SetViewport(const Rect& rect);  // the drawing rectangle, clipping off
void ClearRect(const Rect& rect);    // SetViewport, then clear it to colour 0

// Top-left corner of the board at the current showSize, rm and cm.
int BoardLeft();
int BoardTop();

}  // namespace tessra
