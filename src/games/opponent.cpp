// SPDX-License-Identifier: GPL-3.0-or-later
// Wedgora against the computer: the sign-in, the computer's turn played in
// visible steps, the hint and the missed winning move at the end of a round.
#include "games/opponent.h"

#include <cstdio>
#include <cstring>

#include "games/games.h"
#include "games/keys.h"
#include "games/survival.h"
#include "games/twoplayer.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "model/boards.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "text/editor.h"
#include "text/messages.h"
#include "wedgora/engine.h"
#include "wedgora/game_boards.h"
#include "wedgora/levels.h"

namespace tessra {

// The opponent's settings with their start values, listed once for the definitions and
// ResetOpponentState.
#define TESSRA_OPPONENT_STATE(X) \
    X(int, vsComputer, 0)        \
    X(int, cpuLevel, 1)
TESSRA_OPPONENT_STATE(TESSRA_STATE_DEFINE)

void ResetOpponentState() {
    TESSRA_OPPONENT_STATE(TESSRA_STATE_RESET)
}

// Test knobs, not game state: no reset touches them.
bool cpuTimeGuard = true;
long long cpuBudget = 0;

namespace {

using namespace wedgora;

constexpr unsigned kStepMs = 90;      // one visible step of the computer's piece
constexpr int kSlideSteps = 4;
constexpr unsigned kHintStandsMs = 3000;
constexpr unsigned kMissedStandsMs = 4000;
// The missed win's search, in positions over all the turns it looks at
// (about 1.5 s on one idle core), and a far guard.
constexpr std::int64_t kMissedBudgetNodes = 12'000'000;
constexpr double kMissedGuardSeconds = 10;
#ifdef __EMSCRIPTEN__
constexpr std::size_t kTableEntries = std::size_t{1} << 18;  // 4 MB, inside the page's first memory
#else
constexpr std::size_t kTableEntries = std::size_t{1} << 21;  // 32 MB
#endif

// All of it made once: the game allocates nothing while it runs.
Board board;
TTEntry table[kTableEntries];
// The levels think on one thread, so that what the computer plays does not
// hang on the threads' timing: one searcher is all the game needs.
Searcher searcher;
Player player;

OpeningBook openingBook = nullptr;

// Stack slots whose piece the computer kept this round.
bool cpuSlot[12];

// The round as "N" found it, before the scoring's hint changed the stack.
unsigned char roundStack[36];
int roundCount = 0;
bool roundCpu[12];
bool roundPlayerLost = false;  // and so was on turn when it ended

constexpr double kBreathSeconds = 0.03;
double lastBreath = 0;

// Called every few thousand positions: the window (or the page) gets its
// turn now and then, and a key typed meanwhile stays waiting.
int KeepAlive(void*) {
    kbhit();
    const double now = NowSeconds();
    if (now - lastBreath >= kBreathSeconds) {
        delay(0);
        lastBreath = NowSeconds();
    }
    return 0;
}

Limits Polled() {
    Limits l;
    l.poll = &KeepAlive;
    return l;
}

void SetUpEngine() {
    SetupHoledBoard(board, rm, cm);
    player.tt.entries = table;
    player.tt.mask = kTableEntries / 4 - 1;
    TTClear(player.tt);
    player.searchers[0] = &searcher;
    PlayerInit(player, board, cpuLevel, 1);
    player.timeGuard = cpuTimeGuard;
    player.budget = cpuBudget;
    PlayerSeed(player, static_cast<unsigned>(rand()) * 2654435761u + 1u);
    for (bool& s : cpuSlot) s = false;
}

void ComputerSignIn() {
    Messages();
    Goof("Type in Stage Name for Contestant #1 then press ENTER", kPlain);
    setcolor(9);
    GraphicEcho(name1, 1, 390, 8, 65, 122);
    Goof("Type in the computer's level, 1 to 4, then press ENTER", kPlain);
    char level[4] = {};
    setcolor(9);
    GraphicEcho(level, 500, 390, 1, '1', '4');
    cpuLevel = level[0] >= '1' && level[0] <= '4' ? level[0] - '0' : 1;
    std::snprintf(name2, sizeof name2, "CPU %d", cpuLevel);
    for (float& total : gmTot) total = 0;
    round = 1;
    vsComputer = 1;
    SetUpEngine();
}

// The position of the first `count` stack entries; false when one of them
// is not a placement on this board.
bool StackPosition(const unsigned char* stack, int count, Position* pos) {
    Position p;
    for (int k = 0; k < count; ++k) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(stack + 3 * k, &letter, &rot, &rf, &cf);
        const int index = FindPlacement(board, letter, rot, rf, cf);
        if (index < 0 || !Fits(board, p, index)) return false;
        DoMove(board, p, index);
    }
    *pos = p;
    return true;
}

// The kept pieces: in state 3 the top entry is the player's active piece.
bool KeptPosition(Position* pos) {
    int count = progCt / 3;
    if (zF == kTwoPlayerTurnMode && Man != '.' && count > 0) --count;
    return StackPosition(progA, count, pos);
}

const char* KeyOf(int piece) {
    static char key[2];
    key[0] = kPieceKeys[piece];
    return key;
}

bool OnBoard(char letter, int rot, int rf, int cf) {
    for (const Offset& o : kShape[letter - 'a'][rot - 1]) {
        const int row = rf + o.dr, col = cf + o.dc;
        if (row < 0 || row >= rm || col < 0 || col >= cm) return false;
    }
    return true;
}

void Step() {
    Show();
    delay(kStepMs);
}

// Moves the active piece to (rot, rf, cf) as the player's keys would.
void PutAt(int rot, int rf, int cf) {
    Erase();
    Rot = rot;
    Rf = rf;
    Cf = cf;
    DrawProg();
    Step();
}

// The computer's move, as a player would make it: the piece taken from the
// pool, turned, slid in a few steps, and kept.
void PlayMove(int index) {
    const Placement& p = board.placements[index];
    Man = static_cast<char>('a' + p.piece);
    ManUall();
    Step();
    if (p.letter != Man) {
        Flip('F');
        Step();
    }
    if (Rot != p.rot) PutAt(p.rot, Rf, Cf);
    const int r0 = Rf, c0 = Cf;
    for (int s = 1; s < kSlideSteps; ++s) {
        const int rf = r0 + (p.row - r0) * s / kSlideSteps, cf = c0 + (p.col - c0) * s / kSlideSteps;
        if (OnBoard(p.letter, p.rot, rf, cf)) PutAt(p.rot, rf, cf);
    }
    PutAt(p.rot, p.row, p.col);
    KeepKey();
    const int slot = progCt / 3 - 1;
    if (slot >= 0) cpuSlot[slot] = true;
    char text[60];
    std::snprintf(text, sizeof text, "%s kept piece %s", name2, KeyOf(p.piece));
    Goof(text, kPlain);
}

// Draws the board of the first `count` entries of `stack` with `index` put in and highlighted, and lets it
// stand up to `ms` (a key ends it and stays waiting); the grid comes back.
void ShowPlacement(const unsigned char* stack, int count, int index, unsigned ms) {
    char saved[kGridRows][kGridCols];
    std::memcpy(saved, find[0], sizeof saved);
    const char keepMan = Man;
    const int keepZ = zF;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col)
            if (find[row][col] != '^') find[row][col] = '.';
    for (int k = 0; k < count; ++k) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(stack + 3 * k, &letter, &rot, &rf, &cf);
        DrawMan(letter, rf, cf, rot, letter);
    }
    const Placement& p = board.placements[index];
    DrawMan(p.letter, p.row, p.col, p.rot, p.letter);
    // Drawn as between two turns, so that no piece changes owner.
    Man = '.';
    zF = kTwoPlayerKeptMode;
    found1 = p.letter;
    Show();
    found1 = 0;
    // The first second stands in full, then a key ends the picture (and
    // stays waiting for the main loop).
    delay(1000);
    for (unsigned t = 1000; t < ms && kbhit() == 0; t += 100) delay(100);
    Man = keepMan;
    zF = keepZ;
    std::memcpy(find[0], saved, sizeof saved);
    Show();
}

// The book's move for the first `kept` stack entries, when it knows them;
// -1 otherwise.
int BookMoveFor(const Position& pos, int kept) {
    if (!openingBook) return -1;
    const char* name = nullptr;
    for (const BoardRow& row : kCatalogue)
        if (row.rm == rm && row.cm == cm) name = row.name;
    if (!name) return -1;
    char placements[12 * 12] = "";
    for (int k = 0; k < kept; ++k) {
        char letter;
        int rot, rf, cf;
        DecodeEntry(progA + 3 * k, &letter, &rot, &rf, &cf);
        char entry[16];
        std::snprintf(entry, sizeof entry, "%s%c:%d:%d:%d", k ? " " : "", letter, rot, rf, cf);
        std::strncat(placements, entry, sizeof placements - std::strlen(placements) - 1);
    }
    char move[32];
    if (!openingBook(name, placements, move, sizeof move)) return -1;
    char letter = 0;
    int rot = 0, row = 0, col = 0;
    if (std::sscanf(move, "%c:%d:%d:%d", &letter, &rot, &row, &col) != 4) return -1;
    const int index = FindPlacement(board, letter, rot, row, col);
    // A book that answers with a move that does not fit is not believed.
    return index >= 0 && Fits(board, pos, index) ? index : -1;
}

}  // namespace

void SetOpeningBook(OpeningBook book) { openingBook = book; }

void ComputerGameStart() { WedgoraStart(ComputerSignIn); }

bool ComputerOnTurn() {
    if (vsComputer != 1 || (zF != kTwoPlayerTurnMode && zF != kTwoPlayerKeptMode)) return false;
    // pn holds the player who is not on turn; the computer is player 2.
    if (pn != 0) return false;
    return zF == kTwoPlayerKeptMode || (progCt == 0 && Man == '.');
}

void ComputerTurn() {
    Position pos;
    if (!KeptPosition(&pos)) {
        // Not a board the engine knows: the game goes on without it.
        vsComputer = 0;
        return;
    }
    char text[60];
    std::snprintf(text, sizeof text, "%s is thinking", name2);
    Goof(text, kPlain);
    const Limits l = Polled();
    int move = cpuLevel == 4 ? BookMoveFor(pos, progCt / 3) : -1;
    if (move < 0) move = ChooseMove(player, pos, &l);
    if (move < 0) {
        std::snprintf(text, sizeof text, "%s can place nothing: \"N\"ew", name2);
        Goof(text, kPlain);
        delay(1000);
        NewKey();
        return;
    }
    PlayMove(move);
}

bool ComputerSelection(char letter) {
    if (vsComputer != 1 || zF != kTwoPlayerTurnMode || progCt == 0 || Man == '.') return false;
    const char status = StatusOf(letter);
    if (status != 'a' && status != 'b') return false;
    Holes(kHolesStamp);
    if (BoardInError()) return false;  // refused as ever
    KeepKey();
    if (ComputerOnTurn()) ComputerTurn();
    if (zF == kTwoPlayerKeptMode && !ComputerOnTurn()) TakePiece(letter);
    return true;
}

void ComputerHint() {
    Position pos;
    if (!KeptPosition(&pos)) return;
    int count = progCt / 3;
    if (zF == kTwoPlayerTurnMode && Man != '.' && count > 0) --count;
    Goof("Let me think", kPlain);
    const Limits l = Polled();
    Advice a;
    // Every move of the book wins.
    a.move = BookMoveFor(pos, count);
    if (a.move >= 0)
        a.value = EncodeWin(0);
    else
        a = BestAdvice(player, pos, &l);
    if (a.move < 0) {
        Goof("Nothing fits any more: press \"N\"ew", kPlain);
        return;
    }
    char text[72];
    const char* key = KeyOf(board.placements[a.move].piece);
    if (a.value == kUnknown)
        std::snprintf(text, sizeof text, "Try piece %s there", key);
    else if (IsWin(a.value))
        std::snprintf(text, sizeof text, "Piece %s there and the round is won", key);
    else if (a.exact)
        std::snprintf(text, sizeof text, "Piece %s there holds out longest: the round is lost", key);
    else
        // Lost for sure, but no move is proven to hold out longer than another.
        std::snprintf(text, sizeof text, "Try piece %s there: the round is lost", key);
    Goof(text, kPlain);
    ShowPlacement(progA, count, a.move, kHintStandsMs);
}

void RoundEnding() {
    roundCount = 0;
    roundPlayerLost = false;
    if (vsComputer != 1) return;
    // Here pn names the opponent of whoever made the last valid placement.
    roundPlayerLost = pn == 0 && progCt != 0;
    roundCount = progCt / 3;
    std::memcpy(roundStack, progA, static_cast<std::size_t>(progCt));
    for (int k = 0; k < 12; ++k) {
        roundCpu[k] = cpuSlot[k];
        cpuSlot[k] = false;
    }
}

void MissedMoveHint() {
    if (!roundPlayerLost || roundCount == 0) return;
    // The player's turns, latest first: at the end, where they lost, and
    // before each of their pieces.
    const double start = NowSeconds();
    std::int64_t spent = 0;
    for (int k = roundCount; k >= 0; --k) {
        const bool playersTurn = k == roundCount || !roundCpu[k];
        if (!playersTurn) continue;
        Position pos;
        if (!StackPosition(roundStack, k, &pos)) return;
        Limits l = Polled();
        l.nodes = (player.budget > 0 ? player.budget : kMissedBudgetNodes) - spent;
        l.seconds = player.timeGuard ? kMissedGuardSeconds - (NowSeconds() - start) : 0;
        if (l.nodes <= 0 || (player.timeGuard && l.seconds <= 0)) return;
        const Result res = Solve(*player.searchers[0], pos, l);
        spent += res.nodes;
        // The outcome is what counts here, proven with or without its score.
        const int outcome = res.value != kUnknown ? res.value : res.bound;
        if (outcome == kUnknown) return;
        if (!IsWin(outcome)) continue;
        char text[60];
        std::snprintf(text, sizeof text, "You missed the win: piece %s there",
                      KeyOf(board.placements[res.best].piece));
        Goof(text, kPlain);
        ShowPlacement(roundStack, k, res.best, kMissedStandsMs);
        return;
    }
}

}  // namespace tessra
