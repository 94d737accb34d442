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
#include "model/paint.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/key_wait.h"
#include "shell/catalogue.h"
#include "platform/keys.h"
#include "model/layout.h"
#include "shell/saver.h"
#include "model/settings.h"
#include "shell/startup.h"
#include "model/tones.h"
#include "solutions/browser.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/help.h"
#include "text/messages.h"

namespace tessra {

int quit = 1;
int pF = -1;
int sF = 0;
int brdStep = 8;
palettetype palBor, palWg;
char mess[60];

namespace {

// The joking replies: key, text, nickname suffix type.
struct Reply {
    int key;
    const char* text;
    int type;
};

constexpr Reply kNormalReplies[] = {
    {' ', "You know you dont know nothin' about computers", 1},
    {'Z', "Welcome to Brightwick of software diversions!", 0},
    {'~', "Of course that's only an approximation", 2},
    {'`', "What's that key for anyway", 3},
    {'"', "Dyin' ain't much of a livin'", 1},
    {'\'', "Sayin' it ain't doin' it", 1},
    {';', "Could a bee be before four foreheads at once?", 0},
    {':', "Can you explain plain plane plane plainly", 3},
};
constexpr Reply kNormalOther = {0, "Check your sources", 1};

constexpr Reply kExtendedReplies[] = {
    {kF7, "Self-destruction sequence initiated!", 0},
    {kF10, "You know you dont know nothin' about computers", 1},
    {kF11, "You are sadly mistaken", 0},
    {kIns, "Put input in!", 0},
    {kDel, "Keep output out", 3},
    {kAltZ, "Very good! Self-destruct mode deactivated. Proceed.", 0},
};
constexpr Reply kExtendedOther = {0, "You sit corrected", 1};

// Piece keys and their Shift forms, in piece order a..l.
constexpr char kPieceKeys[] = "1234567890-=";
constexpr char kRemoveKeys[] = "!@#$%^&*()_+";

constexpr Tone kNewBoardTones[] = {{100, 160}, {500, 60}, {800, 80}};
constexpr Tone kIdleTones[] = {{1600, 250}, {0, 100}, {1800, 500}};
constexpr Tone kSoundOnTones[] = {{1200, 50}, {1300, 80}, {1600, 30}};
constexpr Tone kSlowerTones[] = {{600, 20}, {0, 40}, {300, 25}, {0, 80}, {100, 30}};

void Answer(const Reply& reply) { Goof(reply.text, reply.type); }

int IndexIn(const char* keys, int kb) {
    for (int i = 0; keys[i] != 0; ++i)
        if (keys[i] == kb) return i;
    return -1;
}

void IdleRemark() {
    PlayTones(kIdleTones);  // whatever music says: the player has been away
    ClearMessageLine();
    const char* n1 = RIG();
    const char* n2 = RIG();
    const char* n3 = RIG();
    const char* n4 = RIG();
    // Four long nicknames make 76 characters, more than mess holds.
    char line[84];
    std::snprintf(line, sizeof line, "OK! Break is over for the%s & you%ss &%s, you too%s!", n1, n2,
                  n3, n4);
    outtextxy(kIdleRemarkX, 0, line);
}

void Faster() {
    if (++showF > 1) showF = 1;
    Messages();
    if (inAuto == 1 && music == 1) {
        Tone run[9];
        for (int i = 10; i <= 90; i += 10) run[i / 10 - 1] = {static_cast<unsigned>(i * 30 + 2600),
                                                               static_cast<unsigned>(i / 5 + 20)};
        PlayTones(run);
    }
    ResumeStep();
}

void Slower() {
    if (--showF < -2) showF = -2;
    Messages();
    if (inAuto == 1 && music == 1) PlayTones(kSlowerTones);
    ResumeStep();
}

void SoundToggle() {
    music = -music;
    if (music == 1) {
        Goof("Silly sounds surface!", 0);
        delay(300);
        PlayTones(kSoundOnTones);
    } else {
        Goof("Stealth Mode", 0);
    }
    ResumeStep();
}

void PaletteToggle() {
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
    ClearForZoom();
    if (sF == 2) sF = 0;
    showSize -= brdStep;
    if (showSize == brdMax - brdStep) showSize += 1;
    if (sF == 1 && showSize < 3) Goof("Are you trying to escape", 3);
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
    if (showSize == brdStep + 3) showSize -= 3;
    if (sF == 2 && showSize > brdMax) Goof("Not on this monitor", 1);
    if (showSize > brdMax) {
        showSize = brdMax;
        sF = 2;
    }
    Show();
    ResumeStep();
}

void Quit() {
    Goof("Press \"Q\"uit again if you're serious about some total major Tessra quitage.", 0);
    KeyWaitScope asking(KeyWait::kQuitAgain);
    const int kb = std::toupper(getch());
    if (kb == 'Q')
        quit = 0;
    else if (kb == 0)
        getch();
}

}  // namespace

void NewKey() {
    if (zF == 0) {
        Beep(kNewBoardTones);
        Holes(1);
    } else if (zF == 1) {
        Goof("The fickle finger of fate has spoken", 2);
    } else if (zF == 2) {
        Beep(kNewBoardTones);
        Holes(1);
        TencIn();
    } else if (zF == 4) {
        Holes(1);  // the player marked at F3 begins
        zF = 3;
    } else {
        // The round ends; whoever made the last valid placement scores.
        if (zF == 5 || (zF == 3 && BoardInError())) {
            if (++pn > 1) pn = 0;
            if (zF == 3) DropFaultyPiece();  // the faulty piece does not count
        }
        if (zF == 3 || zF == 5) {
            RoundEnding();
            KeepRound();
            zF = 6;
            WG();
            MissedMoveHint();
        }
        Beep(kNewBoardTones);
        Holes(1);
        RoundKeptNote();
    }
}

void KeepKey() {
    if (zF < 1 || zF > 4) {
        Goof("Keep on keepin' on", 2);
        return;
    }
    Holes(0);
    if (zF == 3) {
        if (BoardInError()) {
            Goof("Fix overlap or press \"N\"ew to admit defeat", 0);
            return;
        }
        zF = 5;
        Redun(1);
        slideF = 0;
        WG();
    }
}

namespace {

void EscKey() {
    if (zF == 0) {
        Goof("There's no escape from this level unless you \"Q\"uit", 1);
        return;
    }
    const bool survival = zF == 1 || zF == 2;
    Goof(survival ? "Press \"ESC\"ape again to quit Tenacians" : "Press \"ESC\"ape again to quit Wedgora",
         0);
    KeyWaitScope asking(KeyWait::kEscAgain);
    const int kb = getch();
    if (kb == kEsc) {
        if (survival) Redun(7);
        EndPausedSearch();  // the turn's point search is no puzzle search
        zF = 0;
        ClearRect(kGameStatusBand);
        Messages();
        ShowMen();
    } else if (kb == 0) {
        getch();
    }
}

void StartSearch() {
    if (zF == 2) {
        Goof("You forgot to press \"N\"ew", 1);
        return;
    }
    if (zF >= 3 && zF <= 5) {
        if (vsComputer == 1 && zF != 4)
            ComputerHint();
        else
            Goof("Our vast expertise is currently unavailable", 2);
        return;
    }
    if (cheat == 1) {
        // The turn's search was interrupted: the turn is over, without points,
        // and what lies above the bottom two pieces comes off the board.
        while (progCt > 6) {
            char man;
            int rot, rf, cf;
            DecodeEntry(&progA[progCt - 3], &man, &rot, &rf, &cf);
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
        Goof("Something must be wrong with the picture", 2);
        return;
    }
    if (zF == 1 && inAuto == 0) {
        if (progCt < 18) {
            Goof("Place all six pieces first", 1);
            return;
        }
        TencGo();
    }
    Redun(1);
    Holes(0);
    slideF = 0;
    repick = 0;
    if (inAuto == 0 && music == 1) {
        Tone run[15];
        for (int i = 10; i <= 150; i += 10) run[i / 10 - 1] = {static_cast<unsigned>(i * 18 + 1600),
                                                                static_cast<unsigned>(i / 14 + 30)};
        PlayTones(run);
    }
    inAuto = 1;
    Messages();
    Auto();
}

}  // namespace

void ResumeStep() {
    if (inAuto == 1) Auto();
}

void NormalKey(int kb) {
    if (const int i = IndexIn(kPieceKeys, kb); i >= 0 || kb == '/') {
        const char letter = static_cast<char>(kb == '/' ? 'l' : 'a' + i);
        if (!ComputerSelection(letter)) TakePiece(letter);
        return;
    }
    if (const int i = IndexIn(kRemoveKeys, kb); i >= 0) {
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
                Goof("Press ALT+A for auto solve", 1);
            return;
        case 'W': Faster(); return;
        case 'C':
            if (++bdColor > 110) bdColor = 95;
            ResumeStep();
            return;
        case 'H':
            hatch = -hatch;
            if (zF > 2) hatch = -1;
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
            if (zF == 1)
                Goof("Your mind ain't right", 2);
            else
                SolBrowse();
            return;
        case kF3: TwoPlayerStart(); return;
        case kShiftF3: ComputerGameStart(); return;
        case kF4: SurvivalStart(); return;
        case kF5: RuggedShow(); return;
        case kF6:
            if (zF != 0)
                Goof("I'll be back!", 0);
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
        if (ComputerOnTurn()) {
            ComputerTurn();
            continue;
        }
        IdleWaitBegins();
        while (kbhit() == 0) {
            signal(kSigInt, Ccfun);
            delay(100);
            ++t1;
            if (t1 == 900) IdleRemark();  // about 90 s without a key
            if (t1 > 6000) t1 = 0;
        }
        const int kb = getch();
        if (kb == 0)
            ExtendedKey(getch());
        else
            NormalKey(std::toupper(kb));
    }
}

}  // namespace tessra
