// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic search: depth first over pieces in letter order, resumable
// from the board model alone, so it can stop after any placement and go on.
#include "solver/search.h"

#include <algorithm>
#include <cstdio>

#include "games/games.h"
#include "games/survival.h"
#include "model/grid.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "solutions/solfile.h"
#include "solver/lean.h"
#include "solver/placement.h"
#include "text/messages.h"

namespace tessra {

// The search's counters with their start values, listed once for the
// definitions and ResetSearchState.
#define TESSRA_SEARCH_STATE(X) X(std::int64_t, deadEndCt, 0)
TESSRA_SEARCH_ARRAYS(TESSRA_ARRAY_DEFINE, TESSRA_ARRAY_DEFINE)
TESSRA_SEARCH_STATE(TESSRA_STATE_DEFINE)

void ResetSearchState() {
    TESSRA_SEARCH_ARRAYS(TESSRA_ARRAY_RESET, TESSRA_ARRAY_RESET)
    TESSRA_SEARCH_STATE(TESSRA_STATE_RESET)
}

// Stand-ins that tests and the benchmark install: no game state, so no reset
// puts them back.
SolutionStore solutionStore = &SolWrite;
SearchPoll searchPoll = &kbhit;

// Survival game: a piece given up at or below the player's six costs a point
// and shrinks the board; the fourth piece given up ends the turn.
void SurvivalGiveUp(int& tF) {
    if (zF != kSurvivalPlayMode) return;
    if (progCt == 9) {
        tenPrg = 0;
        tF = kPassStopsAfterPop;
    } else if (progCt <= tenPrg) {
        tenPrg -= 3;
        TenMarkCount(tenPrg / 3);
        ClearRect(kBoardArea);
        showSize = std::max(2, showSize - 5);
        Show();
    }
}

void Restarted() {
    Goof("Search was restarted!", kPlain);
    if (music == 1) {
        sound(560);
        delay(56);
        nosound();
    }
}

bool RoundEnds(bool replaced, int& tF) {
    if (!replaced) {
        // Every option is spent: a board without a solution.
        Restarted();
        if (searchPoll()) {
            tF = kPassStops;
            return true;
        }
        return false;
    }
    if (searchPoll()) tF = kPassStops;
    return tF == kPassStops;
}

void DeadEnd() {
    ++deadEndCt;
    if (showF == kFull)
        Show();
    else if (showF == kWarp)
        delay(6);
}

int TryFit() {
    int wont = 0;
    for (;;) {
        Man = NextMan();
        if (static_cast<unsigned char>(Man) >= 'm') return dotTot;
        Rot = 1;
        Rf = 0;
        Cf = -1;
        if (showF == kHalf) Show();
        for (;;) {
            Validfy(Man, Rf, Cf);
            if (pastlast == 0) {
                Progress(Man);
                if (*nxMan_P == 'a')
                    *nxMan_P = 'u';
                else if (*nxMan_P == 'b')
                    *nxMan_P = 'v';
                break;
            }
            FlipStep(Man, Rot, *nxMan_P, 'b');
            if (Exhausted(Man, Rot)) {
                if (*nxMan_P == 'w') *nxMan_P = 'b';
                wont = 1;
                break;
            }
            ++Rot;
            Rf = 0;
            Cf = -1;
        }
        if (wont == 1 && inAuto == 1) return dotTot;
        // Outside the search a piece that fits nowhere drops out of play.
        if (*nxMan_P == 'a' || *nxMan_P == 'b') *nxMan_P = 'z';
    }
}

namespace {

// One pass on the reference procedures: forward moves and take-backs until
// the board is full or the run is stopped.
void Pass(int& tF) {
    for (;;) {
        if (TryFit() == 0) break;

        DeadEnd();

        bool replaced = false;
        while (progCt != 0) {
            char man;
            int rot, rf, cf;
            DecodeEntry(&progA[progCt - 3], &man, &rot, &rf, &cf);
            Rot = rot;
            DrawMan(man, rf, cf, rot, '.');
            progCt -= 3;
            pastlast = 0;
            nxMan_P = &StatusOf(man);
            Validfy(man, rf, cf);
            for (;;) {
                if (tF == kPassStopsAfterPop) {
                    // The survival turn ends with this piece off the board:
                    // not left where the scan found it, and back in the pool.
                    if (pastlast == 0) DrawMan(Man, Rf, Cf, Rot, '.');
                    *nxMan_P = *nxMan_P == 'u' ? 'a' : 'b';
                    tF = kPassStops;
                    replaced = true;
                    break;
                }
                if (pastlast == 0) {
                    Progress(Man);
                    replaced = true;
                    break;
                }
                FlipStep(Man, Rot, *nxMan_P, 'v');
                if (Exhausted(Man, Rot)) break;
                ++Rot;
                Validfy(Man, 0, -1);
            }
            if (replaced) break;

            *nxMan_P = *nxMan_P == 'u' ? 'a' : 'b';
            SurvivalGiveUp(tF);
            if (progCt == 0) break;
            if (progCt > 23) ++got[progCt / 3 - 8];
        }

        if (RoundEnds(replaced, tF)) break;
    }
}

}  // namespace

void Auto() {
    int tF;
    // Whatever happened to the board since the last scan, start from a fresh
    // snapshot.
    pastlast = 0;
    // A survival turn is scored at its solution: searching past it would take
    // the player's pieces off and cost the points.
    const bool goesOn = continu == 1 && zF != kSurvivalPlayMode;
    for (;;) {
        tF = kPassGoesOn;
        // One pass of forward moves and take-backs until the board is full or
        // the run is stopped.
        if (leanSearch && LeanTakes())
            LeanPass(tF);
        else
            Pass(tF);

        Show();
        if (dotTot == 0 && ssave == 0) {
            solutionStore();
            for (auto& g : got) g = 0;
            if (!goesOn) {
                inAuto = 0;
                Messages();
            }
            // The twelfth entry becomes the active piece, where it lies: a
            // slide or turn then lifts that piece and no other.
            DecodeEntry(&progA[33], &Man, &Rot, &Rf, &Cf);
        }
        // The screen saver shows each solution before it searches on.
        if (goesOn && tF != kPassStops && ssave == 0) {
            dotTot = 1;
            continue;
        }
        break;
    }
    // Stopped as it starts over, the search leaves nothing on the board, and
    // the piece it gave up last is back in the pool: no piece is in hand, or
    // a slide would stamp that one where the stack has nothing.
    if (progCt == 0) Man = '.';
    if (zF == kSurvivalPlayMode && (dotTot == 0 || progCt == 6)) {
        cheat = 0;
        Tenc();
    }
}

}  // namespace tessra
