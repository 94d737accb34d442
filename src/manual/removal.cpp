// SPDX-License-Identifier: GPL-3.0-or-later
// Taking pieces off the board: the last one placed, or any one by its key.
#include "manual/removal.h"

#include "games/games.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "screen/tones.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

// The piece asked for with their start values, listed once for the definitions and
// ResetRemovalState.
#define TESSRA_REMOVAL_STATE(X) \
    X(char, ManZ, 0)
TESSRA_REMOVAL_STATE(TESSRA_STATE_DEFINE)

void ResetRemovalState() {
    TESSRA_REMOVAL_STATE(TESSRA_STATE_RESET)
}

namespace {

constexpr Tone kRemoveTone[] = {{60, 25}, {500, 20}};

bool IsPiece(char letter) { return letter >= 'a' && letter <= 'x'; }

void BackToPool(char letter) {
    char& status = StatusOf(letter);
    status = status == 'u' ? 'a' : 'b';
}

// The top entry becomes the active piece, or the board is reset when the
// stack has run empty.
bool TopBecomesActive() {
    if (progCt == 0) {
        // The survival deal holds for the whole turn: the pieces dealt out
        // stay out of play through the reset.
        char dealt[12];
        for (int k = 0; k < 12; ++k) dealt[k] = nxManA[k];
        Holes(kHolesReset);
        if (zF == kSurvivalPlayMode) {
            for (int k = 0; k < 12; ++k)
                if (dealt[k] == 'z') nxManA[k] = 'z';
            prevMan = '.';  // as at the deal: a refused piece leaves none in hand
            ShowMen();
        }
        return false;
    }
    TopEntryInHand();
    // A refused piece key gives back the piece in hand, not the one taken off.
    prevMan = Man;
    DrawProg();
    repick = 0;
    ShowMen();
    return true;
}

}  // namespace

void RemoveLast() {
    if (progCt == 0) {
        Goof("You can not be serious", kNickname);
        return;
    }
    if (zF == kTwoPlayerTurnMode) {
        Goof("Must use your first selection", kPlain);
        return;
    }
    // A kept piece stays: the opponent on turn cannot take it back.
    if (zF == kTwoPlayerKeptMode) {
        Goof("No preemptive strikes", kNicknameBang);
        return;
    }
    // Waiting for N (either game), the piece keys are refused; a removal
    // behind the refusal would lift the top piece at the anchor of whichever
    // piece was last active.
    if (zF == kSurvivalWaitMode || zF == kTwoPlayerWaitMode) {
        Goof("Not clear on the \"N\"ew concept", kNicknameAsk);
        return;
    }
    Beep(kRemoveTone);
    const char inHand = Man;
    Man = static_cast<char>(progA[progCt - 3]);
    ManUall();
    // The survival search owns the board: taking its pieces off would spare
    // the player the points the search is about to take.
    if (cheat == 1) {
        Man = inHand;
        return;
    }
    if (IsPiece(Man)) {
        DrawMan(Man, Rf, Cf, Rot, '.');
        BackToPool(Man);
    }
    progCt -= 3;
    TopBecomesActive();
}

void Zap() {
    if (zF == kTwoPlayerTurnMode || zF == kTwoPlayerWaitMode || zF == kTwoPlayerKeptMode) {
        Goof("No preemptive strikes", kNicknameBang);
        return;
    }
    if (zF == kSurvivalWaitMode || cheat == 1) {
        Goof("Definitely not clear on the concept", kNickname);
        return;
    }
    Redun(kRedunCommit);
    const char status = StatusOf(ManZ);
    if (status == 'z') {
        Goof("Check yourself", kNicknameBang);
        return;
    }
    if (status == 'a' || status == 'b') {
        Goof("That's what us computers refer to as operator error", kNickname);
        ShowMen();
        slideF = 0;
        return;
    }
    Beep(kRemoveTone);
    if (status == 'w') ManZ = static_cast<char>(ManZ + 12);

    // A piece lies on the stack once, in whichever form; look it up by its
    // base letter so that the search never runs past the entries in use.
    int at = -1;
    for (int k = 0; k < progCt && at < 0; k += 3)
        if (IsPiece(static_cast<char>(progA[k])) &&
            BaseLetter(static_cast<char>(progA[k])) == BaseLetter(ManZ))
            at = k;
    if (at >= 0) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + at, &letter, &rot, &rf, &cf);
        DrawMan(letter, rf, cf, rot, '.');
        for (int k = at; k + 3 < progCt; ++k) progA[k] = progA[k + 3];
        progCt -= 3;
    }
    BackToPool(ManZ);
    if (TopBecomesActive()) slideF = 0;
}

}  // namespace tessra
