// SPDX-License-Identifier: GPL-3.0-or-later
// Tenacians: the deal, the turn's point search, the scoring and the game line.
#include "games/survival.h"

#include <cstdio>
#include <cstring>

#include "games/games.h"
#include "games/rugged.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "screen/tones.h"
#include "solver/strip.h"
#include "text/editor.h"
#include "text/messages.h"

namespace tessra {

// The survival game's players with their start values, listed once for the definitions and
// ResetSurvivalState.
#define TESSRA_SURVIVAL_STATE(X) \
    X(int, pyMax, 1)             \
    X(int, zw1, 10)
TESSRA_SURVIVAL_STATE(TESSRA_STATE_DEFINE)

void ResetSurvivalState() {
    TESSRA_SURVIVAL_STATE(TESSRA_STATE_RESET)
}

namespace {

constexpr Tone kNoPointsTone[] = {{30, 1300}};

constexpr Rect kPlayer1Line{0, 390, 250, 399};

int NameWidth(const char* name) { return 9 * static_cast<int>(std::strlen(name)); }

Rect Player2Line() { return {442 - NameWidth(name2), 390, 639, 399}; }
Rect MarkerBox() { return {zw1, 390, zw1 + 10, 399}; }

void DrawPlayerLine(const Rect& line, const char* name, float total, float average) {
    ClearRect(line);
    char text[64];
    std::snprintf(text, sizeof text, "%s     Total %.0f  PTA %.2f", name, total, average);
    outtextxy(0, 0, text);
}

// Drawn over whatever the box showed before.
void Mark(const char* text) {
    ClearRect(MarkerBox());
    setcolor(13);
    outtextxy(0, 0, text);
}

// The turn is over: the board was completed, or the stack came down to the
// two pieces that end a turn without points.
bool TurnScored() { return dotTot == 0 || (progCt == 6 && zF == kSurvivalPlayMode); }

}  // namespace

void TenMarkFace() { Mark("\x02"); }

void TenMarkCount(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    Mark(text);
}

void SignIn() {
    Messages();
    Goof("Type in Stage Name for Contestant #1 then press ENTER", kPlain);
    setcolor(9);
    GraphicEcho(name1, 1, 390, 8, 65, 122);
    if (zF == kTwoPlayerTurnMode) Goof("Type in Alias for Contestant #2 then press ENTER", kPlain);
    if (zF == kSurvivalWaitMode) Goof("Type in Contestant #2 or press ENTER again for 1 player", kPlain);
    setcolor(9);
    GraphicEcho(name2, 500, 390, 8, 65, 122);
    for (float& total : gmTot) total = 0;
    round = 1;
}

void SurvivalStart() {
    // Waiting for "N"ew, the Wedgora names still stand on the game line.
    if (TwoPlayerMode()) {
        Goof("\"ESC\"ape Wedgora first", kNickname);
        return;
    }
    if (SurvivalMode()) {
        Goof("Press \"ESC\"ape to quit Tenacians", kPlain);
        return;
    }
    EndPausedSearch();  // the resume keys must not run it between the turns
    showSize = brdMax;
    zF = kSurvivalWaitMode;
    SignIn();
    if (name1[0] == 0) std::strcpy(name1, "Z");
    pyMax = name2[0] != 0 ? 2 : 1;
    pn = 0;
    dotTot = 1;
    zw1 = NameWidth(name1) + 10;
    Goof("Press \"N\"ew to shuffle and start or \"ESC\"ape back to TESSRA.", kPlain);
    Tenc();
}

void TencIn() {
    zF = kSurvivalPlayMode;
    cheat = 0;
    showF = kFull;
    prevMan = '.';
    // A piece drawn twice is drawn again, so exactly six go.
    for (int out = 0; out < 6;) {
        const int k = rand() % 12;
        if (nxManA[k] == 'z') continue;
        nxManA[k] = 'z';
        ++out;
    }
    RedunGameLines();
    Messages();
    ShowMen();
}

void TencGo() {
    cheat = 1;
    tenPrg = 18;
    // The dealt-out pieces join the search's pool; the chiral ones may flip.
    for (int k = 0; k < 12; ++k)
        if (nxManA[k] == 'z') nxManA[k] = kFlippedLetter[k] ? 'b' : 'a';
    TenMarkCount(6);
}

void Tenc() {
    static float pta[2];
    if (pn == 0 && round == 1 && dotTot == 1) pta[0] = pta[1] = 0;

    const bool scored = TurnScored();
    if (scored) {
        inAuto = 0;
        showSize = brdMax;
        Messages();
        if (cheat == 1 || progCt == 6) {
            Goof(cheat == 1 ? "No points! Next player press \"N\"ew to continue."
                            : "Two piece rule! No points! Press \"N\"ew for next turn.",
                 kPlain);
            Beep(kNoPointsTone);
        } else {
            Goof("Count it!!! Press \"N\"ew to start next turn.", kPlain);
        }
        cheat = 0;
        gmTot[pn] += static_cast<float>(tenPrg / 3);
        pta[pn] = gmTot[pn] / static_cast<float>(round);
    }

    setcolor(9);
    if (pn == 0 || dotTot == 1) DrawPlayerLine(kPlayer1Line, name1, gmTot[0], pta[0]);
    if ((pn == 1 || dotTot == 1) && pyMax == 2) DrawPlayerLine(Player2Line(), name2, gmTot[1], pta[1]);
    TenMarkFace();

    if (scored) {
        TenMarkCount(tenPrg / 3);
        zF = kSurvivalWaitMode;
        if (++pn > pyMax - 1) {
            pn = 0;
            ++round;
        }
        zw1 = pn == 0 ? NameWidth(name1) + 10 : 450;
    }
}

void RedunGameLines() {
    if (SurvivalMode()) {
        // Drawn as if no turn had ended, so nothing is scored twice.
        dotTot = 1;
        const int keep = progCt;
        progCt = 1;
        Tenc();
        progCt = keep;
        ClearRect(kBoardLabel);
        setcolor(round > 6 ? 14 : 9);  // from round 7 on the players qualify
        char text[16];
        std::snprintf(text, sizeof text, "RO %d", round);
        outtextxy(0, 0, text);
    } else if (TwoPlayerMode()) {
        // WG marks player pn and steps on: step back so the same player stays marked.
        if (--pn < 0) pn = 1;
        WG();
    }
}

void RedunGameEnd() {
    TencGo();
    // A turn can end with its last piece taken off yet still in hand; back in
    // the puzzle a slide would stamp it where the stack has nothing.
    if (Man >= 'a' && Man <= 'x' && (StatusOf(Man) == 'a' || StatusOf(Man) == 'b')) TopEntryInHand();
    if (round > 6) {
        TenRcrd();
    } else {
        Goof("Didn't hang long enough to be considered rugged", kNickname);
        delay(3000);
    }
    cheat = 0;
}

}  // namespace tessra
