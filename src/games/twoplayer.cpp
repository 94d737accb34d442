// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora: the start key, the game line with its scores and smiling face,
// the scoring of a round and the hint that ends it.
#include "games/twoplayer.h"

#include <cstdio>
#include <cstring>

#include "games/games.h"
#include "games/opponent.h"
#include "games/survival.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "text/messages.h"

namespace tessra {

namespace {

constexpr Rect kPlayer1Line{0, 390, 250, 399};
constexpr Rect kRoundBox{300, 415, 369, 424};
constexpr int kHintMs = 5000;

int NameWidth(const char* name) { return 9 * static_cast<int>(std::strlen(name)); }

// Player 2's line ends at the right edge and grows leftwards with the name.
Rect Player2Line() { return {502 - NameWidth(name2), 390, 639, 399}; }
Rect FaceBox(int player) {
    if (player == 0) return {NameWidth(name1) + 10, 390, NameWidth(name1) + 20, 399};
    return {510, 390, 520, 399};
}

void DrawPlayerLine(const Rect& line, const char* name, float score) {
    ClearRect(line);
    char text[32];
    std::snprintf(text, sizeof text, "%s     Score %.0f", name, static_cast<double>(score));
    outtextxy(0, 0, text);
}

}  // namespace

void WG() {
    hatch = -1;
    if (zF == kTwoPlayerEndMode) {
        // By now pn names the opponent of whoever made the last valid
        // placement. A round in which nothing was placed has no winner.
        if (progCt != 0) gmTot[pn == 1 ? 0 : 1] += static_cast<float>(12 - progCt / 3);
        pn = rand() % 2;
        Redun(kRedunRoundHint);
        delay(kHintMs);
        zF = kTwoPlayerTurnMode;
        ++round;
    }

    setcolor(9);
    DrawPlayerLine(kPlayer1Line, name1, gmTot[0]);
    DrawPlayerLine(Player2Line(), name2, gmTot[1]);

    setcolor(13);
    SetViewport(FaceBox(pn));
    outtextxy(0, 0, "\x02");
    if (++pn > 1) pn = 0;

    ClearRect(kRoundBox);
    setcolor(9);
    char text[16];
    std::snprintf(text, sizeof text, "RO %d", round);
    outtextxy(0, 0, text);
}

void RoundHint() {
    const int d = dotTot;
    // The board changed since any scan ran; a stale snapshot would bring back
    // an older board on the first failed count.
    pastlast = 0;
    const int left = TryFit();
    if (d - left > 4) {
        Goof("Could have put Him There", kNickname);
        DecodeEntry(progA + progCt - 3, &Man, &Rot, &Rf, &Cf);
        found1 = Man;
        Show();
        found1 = 0;
    } else {
        Goof("Tough break", kPlain);
    }
}

void DropFaultyPiece() {
    progCt -= 3;
    // Lift it and restamp what it covered, so that the hint looks at the
    // board as the last valid placement left it, with the piece back in the
    // pool.
    DrawMan(Man, Rf, Cf, Rot, '.');
    for (int k = 0; k < progCt; k += 3) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + k, &letter, &rot, &rf, &cf);
        DrawMan(letter, rf, cf, rot, letter);
    }
    Holes(kHolesStamp);
    char& status = StatusOf(Man);
    status = status == 'u' ? 'a' : 'b';
    OLapChk();
}

void TwoPlayerStart() { WedgoraStart(SignIn); }

void WedgoraStart(void (*signIn)()) {
    if (SurvivalMode()) {
        Goof("\"ESC\"ape Tenacians first", kNickname);
        return;
    }
    if (TwoPlayerMode()) {
        Goof("Press \"ESC\"ape to quit Wedgora", kPlain);
        return;
    }
    // A paused search would go on over the game board at the next resume.
    EndPausedSearch();
    zF = kTwoPlayerTurnMode;
    vsComputer = 0;
    signIn();
    if (name1[0] == 0) std::strcpy(name1, "Z");
    if (name2[0] == 0) std::strcpy(name2, "z");
    pn = rand() % 2;
    if (Man == '.') {
        Goof("Player with the have-a-nice-day face goes first or can flip with \"K\"eep", kPlain);
    } else {
        zF = kTwoPlayerWaitMode;
        Goof("Press \"N\"ew to start Wedgora or \"ESC\"ape back to TESSRA", kPlain);
    }
    WG();
}

}  // namespace tessra
