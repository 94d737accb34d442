// SPDX-License-Identifier: GPL-3.0-or-later
// The main loop: redraw, idle until a key comes, run its command.
#include "shell/mainloop.h"

#include <cctype>
#include <cstdio>

#include "games/games.h"
#include "games/opponent.h"
#include "games/review.h"
#include "games/roundlog.h"
#include "games/rugged.h"
#include "games/survival.h"
#include "games/twoplayer.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "manual/removal.h"
#include "model/grid.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "screen/layout.h"
#include "screen/tones.h"
#include "shell/catalogue.h"
#include "shell/saver.h"
#include "shell/startup.h"
#include "solutions/browser.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/help.h"
#include "text/messages.h"

namespace tessra {

// The main loop's state with their start values, listed once for the definitions and
// ResetMainLoopState.
#define TESSRA_MAINLOOP_STATE(X) \
    X(int, quit, 1)              \
    X(int, pF, -1)               \
    X(int, sF, 0)                \
    X(int, brdStep, 8)           \
    X(palettetype, palBor, {})   \
    X(palettetype, palWg, {})
// Runs the game as one loop: MainLoop draws the board, lets the computer move when it is on turn,
// and otherwise waits for a key. A key with a single code goes to NormalKey; one that first reads
// as 0 goes to ExtendedKey with its second code. The handlers share zF, the mode that decides what
// a command may do, and inAuto, which is 1 while a search is on. A handler that lets a paused
// search go on ends with ResumeStep, and the loop ends once Quit has set quit to 0.
TESSRA_MAINLOOP_STATE(TESSRA_STATE_DEFINE)

void ResetMainLoopState() {
    TESSRA_MAINLOOP_STATE(TESSRA_STATE_RESET)
}

namespace {

// The joking replies: key, text, nickname suffix type.
struct Reply {
    // Upper-cased character in the normal table, second key code in the extended one; the two
    // fallback rows hold 0, which is never compared.
    int key;
    const char* text;
    int type;
};

constexpr Reply kNormalReplies[] = {
    {' ', "You know you dont know nothin' about computers", kNickname},
    {'Z', "Welcome to Brightwick of software diversions!", kPlain},
    {'~', "Of course that's only an approximation", kNicknameBang},
    {'`', "What's that key for anyway", kNicknameAsk},
    {'"', "Dyin' ain't much of a livin'", kNickname},
    {'\'', "Sayin' it ain't doin' it", kNickname},
    {';', "Could a bee be before four foreheads at once?", kPlain},
    {':', "Can you explain plain plane plane plainly", kNicknameAsk},
};
constexpr Reply kNormalOther = {0, "Check your sources", kNickname};

constexpr Reply kExtendedReplies[] = {
    {kF7, "Self-destruction sequence initiated!", kPlain},
    {kF10, "You know you dont know nothin' about computers", kNickname},
    {kF11, "You are sadly mistaken", kPlain},
    {kIns, "Put input in!", kPlain},
    {kDel, "Keep output out", kNicknameAsk},
    {kAltZ, "Very good! Self-destruct mode deactivated. Proceed.", kPlain},
};
constexpr Reply kExtendedOther = {0, "You sit corrected", kNickname};

// The piece keys' Shift forms, in piece order a..l.
constexpr char kRemoveKeys[] = "!@#$%^&*()_+";

constexpr Tone kIdleTones[] = {{1600, 250}, {0, 100}, {1800, 500}};
constexpr Tone kSoundOnTones[] = {{1200, 50}, {1300, 80}, {1600, 30}};
constexpr Tone kSlowerTones[] = {{600, 20}, {0, 40}, {300, 25}, {0, 80}, {100, 30}};

void Answer(const Reply& reply) { Goof(reply.text, reply.type); }

// Position in a zero-terminated key list, which NormalKey adds to 'a' to get the piece letter; -1
// when the key is not listed.
int IndexIn(const char* keys, int kb) {
    for (int i = 0; keys[i] != 0; ++i)
        if (keys[i] == kb) return i;
    return -1;
}

void IdleRemark() {
    PlayTones(kIdleTones);  // whatever music says: the player has been away
    ClearMessageLine();
    // All four results go into one line, so each must stay readable after the later calls to RIG.
    const char* n1 = RIG();
    const char* n2 = RIG();
    const char* n3 = RIG();
    const char* n4 = RIG();
    // Four long nicknames make 76 characters.
    char line[84];
    std::snprintf(line, sizeof line, "OK! Break is over for the%s & you%ss &%s, you too%s!", n1, n2,
                  n3, n4);
    outtextxy(kIdleRemarkX, 0, line);
}

void Faster() {
    if (++showF > kWarp) showF = kWarp;
    Messages();
    if (inAuto == 1 && music == 1) {
        Tone run[9];
        // Nine rising tones: i = 10 fills run[0] with 2900 Hz for 22 ms, i = 90 fills run[8] with
        // 5300 Hz for 38 ms.
        for (int i = 10; i <= 90; i += 10) run[i / 10 - 1] = {static_cast<unsigned>(i * 30 + 2600),
                                                               static_cast<unsigned>(i / 5 + 20)};
        PlayTones(run);
    }
    ResumeStep();
}

void Slower() {
    if (--showF < kCrawl) showF = kCrawl;
    Messages();
    if (inAuto == 1 && music == 1) PlayTones(kSlowerTones);
    ResumeStep();
}

void SoundToggle() {
    // The switch works by sign, 1 for on and -1 for off, so music must not be 0.
    music = -music;
    if (music == 1) {
        Goof("Silly sounds surface!", kPlain);
        delay(300);
        PlayTones(kSoundOnTones);
    } else {
        Goof("Stealth Mode", kPlain);
    }
    ResumeStep();
}

void PaletteToggle() {
    // From the start value -1 the first press selects palBor and the next one palWg again.
    pF = -pF;
    setallpalette(pF == 1 ? &palBor : &palWg);
    ResumeStep();
}

// From the board's top-left corner: the rest of the area the old picture may cover.
void ClearForZoom() {
    setviewport(BoardLeft(), BoardTop(), 639, 389, 0);
    clearviewport();
}

void Smaller() {
    // Must come before showSize changes: the corner is computed from it, and the smaller board's
    // corner lies further in, which would leave the edge of the old picture standing.
    ClearForZoom();
    if (sF == 2) sF = 0;
    showSize -= brdStep;
    // Brings the first step down from brdMax back onto the sizes Larger passes through. With a
    // step of 8 and a brdMax of 31, for example, 31 - 8 = 23 becomes 24.
    if (showSize == brdMax - brdStep) showSize += 1;
    // sF is 1 only if an earlier press was already cut off at 3, so reaching the floor is silent
    // and the next press gets the remark.
    if (sF == 1 && showSize < 3) Goof("Are you trying to escape", kNicknameAsk);
    if (showSize < 3) {
        showSize = 3;
        sF = 1;
    }
    Show();
    ResumeStep();
}

void Larger() {
    ClearForZoom();
    if (sF == 1) sF = 0;
    showSize += brdStep;
    // From the floor of 3 with a step of 8, 11 becomes 8, so the sizes go on as 16, 24 and so
    // forth up to brdMax.
    if (showSize == brdStep + 3) showSize -= 3;
    if (sF == 2 && showSize > brdMax) Goof("Not on this monitor", kNickname);
    if (showSize > brdMax) {
        showSize = brdMax;
        sF = 2;
    }
    Show();
    ResumeStep();
}

void Quit() {
    Goof("Press \"Q\"uit again if you're serious about some total major Tessra quitage.", kPlain);
    KeyWaitScope asking(KeyWait::kQuitAgain);
    const int kb = std::toupper(getch());
    if (kb == 'Q')
        quit = 0;
    else if (kb == 0)
        getch();
}

}  // namespace

namespace {

// Leaves a game for the puzzle after a second Esc; another key drops the request and is used up by
// it.
void EscKey() {
    if (zF == kPuzzleMode) {
        Goof("There's no escape from this level unless you \"Q\"uit", kNickname);
        return;
    }
    const bool survival = SurvivalMode();
    Goof(survival ? "Press \"ESC\"ape again to quit Tenacians" : "Press \"ESC\"ape again to quit Wedgora",
         kPlain);
    KeyWaitScope asking(KeyWait::kEscAgain);
    const int kb = getch();
    if (kb == kEsc) {
        if (survival) Redun(kRedunGameEnd);
        EndPausedSearch();  // the turn's point search is no puzzle search
        zF = kPuzzleMode;
        ClearRect(kGameStatusBand);
        Messages();
        ShowMen();
    } else if (kb == 0) {
        getch();
    }
}

// Alt+A depends on the mode: a hint in a game against the computer, the end of the turn when cheat
// is 1, and otherwise a search from the pieces on the board. The refusals come first, so a refused
// request leaves the board and inAuto as they were.
void StartSearch() {
    if (zF == kSurvivalWaitMode) {
        Goof("You forgot to press \"N\"ew", kNickname);
        return;
    }
    if (TwoPlayerMode()) {
        if (vsComputer == 1 && zF != kTwoPlayerWaitMode)
            ComputerHint();
        else
            Goof("Our vast expertise is currently unavailable", kNicknameBang);
        return;
    }
    if (cheat == 1) {
        // The turn's search was interrupted: the turn is over, without points,
        // and what lies above the bottom two pieces comes off the board.
        while (progCt > 6) {
            // An entry takes three bytes, so progCt - 3 is the last one. From 18 the loop takes
            // off four entries, newest first, and stops at 6.
            char man;
            int rot, rf, cf;
            DecodeEntry(&progA[progCt - 3], &man, &rot, &rf, &cf);
            // An entry with a letter outside a to x is dropped from progA without touching the
            // picture or a piece's status.
            if (man >= 'a' && man <= 'x') {
                DrawMan(man, rf, cf, rot, '.');
                StatusOf(man) = StatusOf(man) == 'u' ? 'a' : 'b';
            }
            progCt -= 3;
        }
        progCt = 6;
        tenPrg = 0;
        Tenc();
        return;
    }
    if (BuiltBoardInError()) {
        Goof("Something must be wrong with the picture", kNicknameBang);
        return;
    }
    if (zF == kSurvivalPlayMode && inAuto == 0) {
        // Six pieces at three bytes each make 18.
        if (progCt < 18) {
            Goof("Place all six pieces first", kNickname);
            return;
        }
        TencGo();
    }
    Redun(kRedunCommit);
    Holes(kHolesStamp);
    slideF = 0;
    repick = 0;
    // Tested before inAuto is set below, so the tones mark a new start and stay silent when a
    // search is already on.
    if (inAuto == 0 && music == 1) {
        Tone run[15];
        // Fifteen rising tones, from 1780 Hz for 30 ms in run[0] to 4300 Hz for 40 ms in run[14].
        for (int i = 10; i <= 150; i += 10) run[i / 10 - 1] = {static_cast<unsigned>(i * 18 + 1600),
                                                                static_cast<unsigned>(i / 14 + 30)};
        PlayTones(run);
    }
    inAuto = 1;
    Messages();
    Auto();
}

}  // namespace

// MainLoop does not call Auto itself, so after a key has paused the search, a command must come
// through here to let it go on. Without a search this does nothing.
void ResumeStep() {
    if (inAuto == 1) Auto();
}

void NormalKey(int kb) {
    // '/' is a second key for piece l and is not found through the list, hence its own test.
    if (const int i = IndexIn(kPieceKeys, kb); i >= 0 || kb == '/') {
        const char letter = static_cast<char>(kb == '/' ? 'l' : 'a' + i);
        // The computer game gets the letter first; the piece is taken in hand only if that call
        // declines it.
        if (!ComputerSelection(letter)) TakePiece(letter);
        return;
    }
    if (const int i = IndexIn(kRemoveKeys, kb); i >= 0) {
        // Zap takes its piece from ManZ, so this is set first: '#' is at index 2 and gives 'c'.
        ManZ = static_cast<char>('a' + i);
        Zap();
        return;
    }
    switch (kb) {
        case 'D': case 'S': Spin(static_cast<char>(kb)); return;
        case 'F': case 'G': Flip(static_cast<char>(kb)); return;
        case 'X': case kBackspace: RemoveLast(); return;
        case 'A':
            // The round's Show() has just drawn a snapshot of the search.
            if (inAuto == 1)
                ResumeStep();
            else
                Goof("Press ALT+A for auto solve", kNickname);
            return;
        case 'W': Faster(); return;
        case 'C':
            // The colour runs round 95 to 110, upward here and downward with Alt+C.
            if (++bdColor > 110) bdColor = 95;
            ResumeStep();
            return;
        case 'H':
            hatch = -hatch;
            // From kTwoPlayerTurnMode upward hatching is forced off, which relies on the numeric
            // order of the modes.
            if (zF >= kTwoPlayerTurnMode) hatch = -1;
            ResumeStep();
            return;
        case 'V':
            glow = -glow;
            ResumeStep();
            return;
        case 'M': SoundToggle(); return;
        case 'P': PaletteToggle(); return;
        case '<': case ',': Smaller(); return;
        case '>': case '.': Larger(); return;
        case 'B': BoardChange(); return;
        case 'N': NewKey(); return;
        case 'K': KeepKey(); return;
        case 'Q': Quit(); return;
        case kEsc: EscKey(); return;
        default: break;
    }
    // Reached only by keys that no case above has taken.
    for (const Reply& reply : kNormalReplies)
        if (reply.key == kb) return Answer(reply);
    Answer(kNormalOther);
}

void ExtendedKey(int code) {
    for (int i = 0; i < 12; ++i)
        if (kCtrlPadKeys[i] == code) {
            ManZ = static_cast<char>('a' + i);
            Zap();
            return;
        }
    switch (code) {
        case kF1: Help(); return;
        case kF2:
            if (zF == kSurvivalPlayMode)
                Goof("Your mind ain't right", kNicknameBang);
            else
                SolBrowse();
            return;
        case kF3: TwoPlayerStart(); return;
        case kShiftF3: ComputerGameStart(); return;
        case kF4: SurvivalStart(); return;
        case kF5: RuggedShow(); return;
        case kF6:
            if (zF != kPuzzleMode)
                Goof("I'll be back!", kPlain);
            else
                ScreenSaver();
            return;
        case kF12:
            // Continuous mode; a search under way goes on under the new setting.
            continu = -continu;
            Messages();
            ResumeStep();
            return;
        case kAltA: StartSearch(); return;
        case kAltR: ReviewRounds(); return;
        case kAltW: Slower(); return;
        case kAltC:
            if (--bdColor < 95) bdColor = 110;
            ResumeStep();
            return;
        // Goes straight to 2, below the 3 where Smaller stops. Show is not called here: without a
        // search, MainLoop's next pass draws the board.
        case kAltComma:
            ClearForZoom();
            showSize = 2;
            ResumeStep();
            return;
        case kAltPeriod:
            ClearForZoom();
            showSize = brdMax;
            ResumeStep();
            return;
        case kUp: case kDown: case kLeft: case kRight: Slide(code); return;
        default: break;
    }
    for (const Reply& reply : kExtendedReplies)
        if (reply.key == code) return Answer(reply);
    Answer(kExtendedOther);
}

void MainLoop() {
    while (quit != 0) {
        int t1 = 0;
        Show();
        // The computer's move needs no key, so the loop starts over and draws the result before it
        // waits.
        if (ComputerOnTurn()) {
            ComputerTurn();
            continue;
        }
        IdleWaitBegins();
        while (kbhit() == 0) {
            // Installed anew on each pass, so Ccfun stays in force even where a handler is reset
            // once it has run.
            signal(kSigInt, Ccfun);
            delay(100);
            ++t1;
            if (t1 == 900) IdleRemark();  // about 90 s without a key
            // 6000 passes of 100 ms are about ten minutes; counting from 0 again lets the remark
            // return once in each such round.
            if (t1 > 6000) t1 = 0;
        }
        // A first code of 0 announces an extended key, whose second code is read at once. Other
        // keys are upper-cased, so Shift makes no difference for letters.
        const int kb = getch();
        if (kb == 0)
            ExtendedKey(getch());
        else
            NormalKey(std::toupper(kb));
    }
}

}  // namespace tessra
