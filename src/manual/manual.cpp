// SPDX-License-Identifier: GPL-3.0-or-later
// Manual piece handling: taking a piece, lifting and restamping it around
// every slide, spin and flip, and committing it back into its stack entry.
#include "manual/manual.h"

#include <algorithm>

#include "games/games.h"
#include "games/survival.h"
#include "games/twoplayer.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "screen/tones.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

// The manual play's state with their start values, listed once for the definitions and
// ResetManualState.
#define TESSRA_MANUAL_STATE(X) \
    X(char, prevMan, 0)        \
    X(char, repick, 0)         \
    X(int, slideF, 0)
TESSRA_MANUAL_STATE(TESSRA_STATE_DEFINE)

void ResetManualState() {
    TESSRA_MANUAL_STATE(TESSRA_STATE_RESET)
}

namespace {

bool IsPiece(char letter) { return letter >= 'a' && letter <= 'x'; }

// Status of the active piece; 0 when there is none.
char ActiveStatus() { return IsPiece(Man) ? StatusOf(Man) : 0; }

bool LClass(char letter) {
    const char base = BaseLetter(letter);
    return base == 'j' || base == 'k' || base == 'l';
}

// Erase and DrawProg leave the board alone between the games' turns.
bool HandsOff() { return BetweenTurns() || ActiveStatus() == 'z'; }

void ZeroCounters() {
    for (std::int32_t& g : got) g = 0;
}

void CentrePosition() {
    Rf = rm / 2 - 1;
    Cf = cm / 2 - 2;
    Rot = 1;
}

// Entry of a piece on the stack by its base letter, or nullptr. A piece is
// on the stack at most once, in whichever form it lies.
unsigned char* FindEntry(char letter) {
    const char base = BaseLetter(letter);
    for (int k = 0; k < progCt; k += 3)
        if (IsPiece(static_cast<char>(progA[k])) && BaseLetter(static_cast<char>(progA[k])) == base)
            return progA + k;
    return nullptr;
}

void LeaveSearchTone() {
    if (music != 1) return;
    for (int k = 10; k <= 160; k += 10) {
        sound(static_cast<unsigned>(1400 - 8 * k));
        delay(static_cast<unsigned>(k));
        // The last step asks for 0 Hz: the speaker keeps the tone before it.
        sound(static_cast<unsigned>(1600 - 10 * k));
        delay(static_cast<unsigned>(18 - k / 10));
    }
    nosound();
}

void Commit() {
    if (repick == 1) {
        prog_P[0] = static_cast<unsigned char>(prevMan);
        prog_P[1] = static_cast<unsigned char>(Rot);
        prog_P[2] = PositionByte(Rf, Cf);
    } else if (slideF == 1 && progCt >= 3) {
        // An empty stack has no top entry to rewrite.
        progCt -= 3;
        Progress(prevMan);
    }
}

void Refuse(const char* text, int type) {
    Goof(text, type);
    Man = prevMan;
}

// Grid rows lie one after another in storage, so a cell past the end of a
// row lands at the start of the next one, and a cell left of column 0 at the
// end of the row above. Where the board fills nearly the whole row (3X20)
// such a cell would sit on another board cell, in the picture and in the
// grid. The columns the piece must move by to keep clear of that: 0 on the
// narrower boards, whatever the piece does.
int WrapShift(char man, int rot, int cf) {
    if (!IsPiece(man) || rot < 1 || rot > 4) return 0;
    int low = cf, high = cf;
    for (const Offset& o : kShape[man - 'a'][rot - 1]) {
        low = std::min(low, cf + o.dc);
        high = std::max(high, cf + o.dc);
    }
    const int first = cm - kGridCols;  // left of column 0, the last column that is no board cell
    const int last = kGridCols - 1;
    if (low < first) return first - low;
    if (high > last) return last - high;
    return 0;
}

// Rot 1 onwards as the search would try them, flipped after the last
// unflipped turn; nowhere at all leaves the piece in the middle.
void FirstFit() {
    char& status = StatusOf(Man);
    for (;;) {
        Validfy(Man, 0, -1);
        // The count takes a trial that runs into the next row for a fit when
        // pieces hang off the board; the scan goes on past it.
        while (pastlast != 1 && WrapShift(Man, Rot, Cf) != 0) {
            TransferA(LnG, find);
            Validfy(Man, Rf, Cf);
        }
        if (pastlast != 1) return;
        if ((Rot == 4 || (Man == 'f' && Rot == 2)) && status == 'b') {
            Rot = 0;
            Man = static_cast<char>(Man + 12);
            status = 'w';
        }
        if (Rot == 4 || Man == 'a' || ((Man == 'b' || Man == 'r') && Rot == 2)) {
            CentrePosition();
            if (status == 'w') {
                status = 'v';
                Man = static_cast<char>(Man - 12);
            }
            DrawMan(Man, Rf, Cf, Rot, Man);
            Goof("What's wrong with this picture", kNicknameAsk);
            return;
        }
        ++Rot;
    }
}

// Anchor bounds applied before a quarter turn. An upper bound is the board
// size less `plain` (or `lclass` for the long-spined pieces), a lower bound
// the value itself.
struct Bound {
    bool upper;
    int plain, lclass;
};
struct TurnBounds {
    Bound row[2];  // unflipped, flipped
    Bound col[2];
};
constexpr Bound kUp3{true, 3, 4};
constexpr Bound kUp3Only{true, 3, 3};
constexpr Bound kLo2{false, 2, 3};
constexpr Bound kLo2Only{false, 2, 2};

// By the Rot before the turn.
constexpr TurnBounds kClockwise[4] = {
    {{kUp3, kUp3}, {kLo2Only, kUp3Only}},
    {{kLo2Only, kUp3Only}, {kLo2, kLo2}},
    {{kLo2, kLo2}, {kUp3Only, kLo2Only}},
    {{kUp3Only, kLo2Only}, {kUp3, kUp3}},
};
constexpr TurnBounds kAnticlockwise[4] = {
    {{kLo2, kLo2}, {kUp3Only, kLo2Only}},
    {{kUp3Only, kLo2Only}, {kUp3, kUp3}},
    {{kUp3, kUp3}, {kLo2Only, kUp3Only}},
    {{kLo2Only, kUp3Only}, {kLo2, kLo2}},
};

void ApplyBound(const Bound& b, int size, bool lclass, int* value) {
    const int n = lclass ? b.lclass : b.plain;
    if (b.upper) {
        if (*value > size - n) *value = size - n;
    } else if (*value < n) {
        *value = n;
    }
}

}  // namespace

// A bad count, or more pieces on the stack than the covered cells account
// for (one lying on top of another).
bool BoardInError() { return OLapChk() != 0 || progCt / 3 > 12 - dotTot / 5; }

bool BuiltBoardInError() {
    // In mode 3 the count leaves a faulty grid as it is.
    const int keepZ = zF;
    zF = kTwoPlayerTurnMode;
    const bool wrong = BoardInError();
    zF = keepZ;
    return wrong;
}

void Redun(int rn) {
    switch (rn) {
        case kRedunCommit: Commit(); break;
        case kRedunGameLines: RedunGameLines(); break;
        case kRedunLeaveTone: LeaveSearchTone(); break;
        case kRedunRoundHint: RoundHint(); break;
        case kRedunGameEnd: RedunGameEnd(); break;
        default: break;
    }
}

namespace {
bool untouched = false;  // the last ManUall refused before it touched anything
}  // namespace

void ManUall() {
    untouched = true;
    if (cheat == 1) {
        Goof("See how you are", kNickname);
        return;
    }
    if (zF == kSurvivalWaitMode || zF == kTwoPlayerWaitMode) {
        Goof("Not clear on the \"N\"ew concept", kNicknameAsk);
        return;
    }
    untouched = false;
    Holes(kHolesStamp);
    if (zF == kTwoPlayerTurnMode && BoardInError()) {
        Refuse("Fix active piece or press \"N\"ew to concede.", kPlain);
        return;
    }
    ClearMessageLine();
    if (inAuto == 1) {
        inAuto = 0;
        Redun(kRedunLeaveTone);
        Messages();
        ZeroCounters();
    }
    Redun(kRedunCommit);

    char& status = StatusOf(Man);
    if (status == 'z') {
        Refuse("Use only your solid color pieces", kNickname);
        return;
    }
    if (status == 'u' || status == 'v' || status == 'w') {
        if (zF == kTwoPlayerTurnMode || zF == kTwoPlayerKeptMode) {
            Refuse("That piece likes where it's at", kNickname);
            return;
        }
        // The key gives the base letter, X the top entry's letter as it lies.
        Man = status == 'w' ? static_cast<char>(BaseLetter(Man) + 12) : BaseLetter(Man);
        if (unsigned char* entry = FindEntry(Man)) {
            prog_P = entry;
            repick = 1;
            char letter;
            DecodeEntry(entry, &letter, &Rot, &Rf, &Cf);
        }
        Goof("You got it", kPlain);
    } else {
        if (zF == kTwoPlayerTurnMode && progCt != 0) {
            // A second new piece keeps the one just played and ends the turn.
            prevMan = Man;
            WG();
        }
        if (zF == kTwoPlayerKeptMode) zF = kTwoPlayerTurnMode;
        repick = 0;
        pastlast = 0;
        Rot = 1;
        Rf = 0;
        Cf = -1;
        static constexpr Tone kTake[] = {{1900, 9}, {140, 11}};
        Beep(kTake);
        if (zF != kPuzzleMode) {
            CentrePosition();
            DrawMan(Man, Rf, Cf, Rot, Man);
        } else {
            FirstFit();
        }
        Progress(Man);
        char& placed = StatusOf(Man);
        if (placed == 'a') placed = 'u';
        else if (placed == 'b') placed = 'v';
    }

    ShowMen();
    slideF = 0;
    prevMan = Man;
    if (zF == kSurvivalPlayMode && progCt == 18) Goof("Brilliant! Press ALT+ \"A\"uto to start point search.", kPlain);
}

void Erase() {
    if (HandsOff()) return;
    if (inAuto == 1) {
        inAuto = 0;
        Redun(kRedunLeaveTone);
        Messages();
        ShowMen();
        ZeroCounters();
    }
    prevMan = Man;
    // With no active piece nothing is lifted, so there is nothing to commit.
    if (!IsPiece(Man)) return;
    DrawMan(Man, Rf, Cf, Rot, '.');
    slideF = 1;
}

void TakePiece(char letter) {
    const char inHand = Man;
    Man = letter;
    ManUall();
    // Refused before anything was touched: the piece in hand is still the
    // one whose anchor and turn Rf, Cf and Rot hold, for the next mode too.
    if (untouched) Man = inHand;
}

void TopEntryInHand() {
    if (progCt >= 3)
        DecodeEntry(progA + progCt - 3, &Man, &Rot, &Rf, &Cf);
    else
        Man = '.';
}

void EndPausedSearch() {
    if (inAuto != 1) return;
    inAuto = 0;
    ZeroCounters();
    TopEntryInHand();
    repick = 0;
    slideF = 0;
    Messages();
    ShowMen();
}

void DrawProg() {
    if (HandsOff()) return;
    if (cheat == 1) {
        Goof("Illegal interference! Must press ALT+ \"A\"uto.", kPlain);
        return;
    }
    if (!(zF == kSurvivalPlayMode && progCt == 18)) ClearMessageLine();

    // Only the anchor is kept on the board. A row above -1 (an upright
    // straight piece on the 3-row board) cannot be recorded in a stack entry,
    // so it is pulled in like -1.
    if (Rf <= -1) {
        Goof("Back off", kNickname);
        Rf = 0;
    }
    if (Rf >= rm) {
        Goof("Back off", kNickname);
        Rf = rm - 1;
    }
    if (Cf <= -1) {
        Goof("Back off", kNickname);
        Cf = 0;
    }
    if (Cf >= cm) {
        Goof("Back off", kNickname);
        Cf = cm - 1;
    }
    if (const int shift = WrapShift(Man, Rot, Cf); shift != 0) {
        Goof("Back off", kNickname);
        Cf += shift;
    }

    // Restamp what the lifted piece covered, top entry first.
    for (int k = progCt - 3; k >= 0; k -= 3) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + k, &letter, &rot, &rf, &cf);
        if (letter == Man || letter == Man + 12 || letter == Man - 12) continue;
        DrawMan(letter, rf, cf, rot, letter);
    }
    if (IsPiece(Man)) DrawMan(Man, Rf, Cf, Rot, Man);
    if (rm * cm > 61) Holes(kHolesStamp);

    if (!IsPiece(Man)) Goof("Select a piece first", kNickname);
    if (zF == kSurvivalPlayMode && progCt == 18) Goof("Brilliant! Press ALT+ \"A\"uto to go.", kPlain);
}

void Slide(int scan) {
    // Between the games' turns nothing is lifted or stamped; the anchor stays
    // put too, or it would wander off unchecked.
    if (HandsOff()) return;
    Erase();
    switch (scan) {
        case kLeft: --Cf; break;
        case kRight: ++Cf; break;
        case kUp: --Rf; break;
        case kDown: ++Rf; break;
        default: break;
    }
    DrawProg();
}

void Spin(char key) {
    if (Man == 'a') {
        Goof("Like quit buggin' me", kNickname);
        return;
    }
    // As for a slide: a turn nobody sees would leave the piece in hand apart
    // from its entry and its cells, for the next mode to lift wrongly.
    if (HandsOff()) return;
    Erase();

    if (Man == 'b') {
        if (Rot == 1 && Rf > rm - 5) Rf = rm - 5;
        if (Rot == 2 && Cf > cm - 5) Cf = cm - 5;
    } else if (Rot >= 1 && Rot <= 4) {
        const TurnBounds& t = (key == 'D' ? kClockwise : kAnticlockwise)[Rot - 1];
        const int form = ActiveStatus() == 'w' ? 1 : 0;
        const bool lclass = LClass(Man);
        ApplyBound(t.row[form], rm, lclass, &Rf);
        ApplyBound(t.col[form], cm, lclass, &Cf);
    }

    const bool twoTurns = Man == 'b' || Man == 'f' || Man == 'r';
    if (key == 'D') {
        ++Rot;
        if (twoTurns && Rot == 3) Rot = 1;
        if (Rot == 5) Rot = 1;
    } else {
        --Rot;
        if (twoTurns && Rot == 0) Rot = 2;
        if (Rot == 0) Rot = 4;
    }
    DrawProg();
}

void Flip(char key) {
    const char status = ActiveStatus();
    if (status == 'z') return;
    if (status == 'u' || !IsPiece(Man)) {
        Goof("What you see is what you get", kNickname);
        return;
    }
    if (HandsOff()) return;
    Erase();

    // The letter follows the status from the base letter, whatever form
    // the piece was in.
    char& s = StatusOf(Man);
    if (s == 'v') {
        s = 'w';
        Man = static_cast<char>(BaseLetter(Man) + 12);
    } else {
        s = 'v';
        Man = BaseLetter(Man);
    }
    prevMan = Man;
    if (key == 'G') Rot = Rot < 3 ? Rot + 2 : Rot - 2;
    Redun(kRedunCommit);
    DrawProg();
}

}  // namespace tessra
