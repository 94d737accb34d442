// SPDX-License-Identifier: GPL-3.0-or-later
// N and K, the keys the games share with the puzzle.
#include "games/keys.h"

#include "games/games.h"
#include "games/opponent.h"
#include "games/roundlog.h"
#include "games/survival.h"
#include "games/twoplayer.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/settings.h"
#include "screen/tones.h"
#include "text/messages.h"

namespace tessra {

namespace {
constexpr Tone kNewBoardTones[] = {{100, 160}, {500, 60}, {800, 80}};
}  // namespace

void NewKey() {
    if (zF == kPuzzleMode) {
        Beep(kNewBoardTones);
        Holes(kHolesReset);
    } else if (zF == kSurvivalPlayMode) {
        Goof("The fickle finger of fate has spoken", kNicknameBang);
    } else if (zF == kSurvivalWaitMode) {
        Beep(kNewBoardTones);
        Holes(kHolesReset);
        TencIn();
    } else if (zF == kTwoPlayerWaitMode) {
        Holes(kHolesReset);  // the player marked at F3 begins
        zF = kTwoPlayerTurnMode;
    } else {
        // The round ends; whoever made the last valid placement scores.
        if (zF == kTwoPlayerKeptMode || (zF == kTwoPlayerTurnMode && BoardInError())) {
            if (++pn > 1) pn = 0;
            if (zF == kTwoPlayerTurnMode) DropFaultyPiece();  // the faulty piece does not count
        }
        if (zF == kTwoPlayerTurnMode || zF == kTwoPlayerKeptMode) {
            RoundEnding();
            KeepRound();
            zF = kTwoPlayerEndMode;
            WG();
            MissedMoveHint();
        }
        Beep(kNewBoardTones);
        Holes(kHolesReset);
        RoundKeptNote();
    }
}

void KeepKey() {
    if (zF < kSurvivalPlayMode || zF > kTwoPlayerWaitMode) {
        Goof("Keep on keepin' on", kNicknameBang);
        return;
    }
    Holes(kHolesStamp);
    if (zF == kTwoPlayerTurnMode) {
        if (BoardInError()) {
            Goof("Fix overlap or press \"N\"ew to admit defeat", kPlain);
            return;
        }
        zF = kTwoPlayerKeptMode;
        Redun(kRedunCommit);
        slideF = 0;
        WG();
    }
}

}  // namespace tessra
