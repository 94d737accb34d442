// SPDX-License-Identifier: GPL-3.0-or-later
// The review page: two boards (the move as played, and the win it missed)
// over the round's lines. The values are worked out while the page stands,
// from inside the engine's poll, so the arrows step at once and the window
// (or the page) keeps drawing.
#include "games/review.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "games/roundlog.h"
#include "games/verdicts.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "platform/pointer_view.h"
#include "screen/layout.h"
#include "text/messages.h"

namespace tessra {

namespace {

using namespace wedgora;

// Indexed by a placement's piece number, which counts from 0: piece 0 is key "1", piece 9 is key
// "0" and piece 11 is key "=".
constexpr char kPieceKeys[] = "1234567890-=";
constexpr int kTextX = 16;
constexpr int kBoardsTop = 36, kBoardsBottom = 330;
constexpr int kCaption = 12, kGap = 16;
constexpr int kMoveY = 340, kSummaryY = 354, kWinY = 368, kProgressY = 386, kFooterY = 466;
constexpr double kBreathSeconds = 0.03;

// The one round under review, filled by ReviewBegin and worked on by ReviewStep. Everything drawn
// on a usable page is read from here.
RoundReview review;
std::uint8_t saved[kScreenW * kScreenH];

int roundCount = 0;
int shown = 0;        // the round on the page, 1-based
bool usable = false;  // it parsed and is legal
char problem[120];
int step = 0;
int wanted = 0;       // a round asked for with the arrows, 0 for none
bool leaving = false;
double lastBreath = 0;

void SaveScreen() { std::memcpy(saved, FrameBuffer(), sizeof saved); }

// Paints the saved picture back in runs of one colour.
void RestoreScreen() {
    setviewport(0, 0, kScreenW - 1, kScreenH - 1, 0);
    for (int y = 0; y < kScreenH; ++y) {
        const std::uint8_t* row = saved + y * kScreenW;
        for (int x = 0; x < kScreenW;) {
            // The run is [x, end), while bar takes its last pixel inclusively, hence end - 1
            // below. A row beginning 5 5 5 2 gives end = 3 and a bar from 0 to 2, and the next run
            // starts at 3.
            int end = x + 1;
            while (end < kScreenW && row[end] == row[x]) ++end;
            setfillpattern(ufilpat[0], row[x]);
            bar(x, y, end - 1, y);
            x = end;
        }
    }
}

void Text(int y, int colour, const char* text) {
    setviewport(0, 0, kScreenW - 1, kScreenH - 1, 0);
    setcolor(colour);
    outtextxy(kTextX, y, text);
}

const char* NameOf(int player) { return player == 1 ? review.round.name1 : review.round.name2; }

struct Spot {
    // Cell size in pixels, then the top left corners: index 0 is the move as played, index 1 the
    // win.
    int s, x[2], y[2];
};

// Side by side or one over the other, whichever gives the larger cells.
Spot Places() {
    // Both counts are divisors below, so a usable round must be loaded first; DrawPage returns
    // early without one.
    const int rows = review.round.rows, cols = review.round.cols;
    const int height = kBoardsBottom - kBoardsTop;
    // Each layout's cell is the smaller of what width and height allow. For 3 rows by 20 columns
    // on a screen 640 wide, side by side gives 592 / 2 / 20 = 14, and stacked gives 608 / 20 = 30,
    // below the 42 its height allows, so stacking wins.
    int side = (kScreenW - 3 * kGap) / 2 / cols;
    if (side > (height - kCaption) / rows) side = (height - kCaption) / rows;
    int stack = (kScreenW - 2 * kGap) / cols;
    if (stack > (height - 2 * kCaption - kGap) / 2 / rows) stack = (height - 2 * kCaption - kGap) / 2 / rows;
    Spot p;
    if (side >= stack) {
        p.s = side;
        const int w = side * cols;
        p.x[0] = (kScreenW - 2 * w - kGap) / 2;
        p.x[1] = p.x[0] + w + kGap;
        p.y[0] = p.y[1] = kBoardsTop + kCaption + (height - kCaption - side * rows) / 2;
    } else {
        p.s = stack;
        p.x[0] = p.x[1] = (kScreenW - stack * cols) / 2;
        p.y[0] = kBoardsTop + kCaption;
        // The second board's caption is drawn kCaption above its corner, so that room is left on
        // top of the gap.
        p.y[1] = p.y[0] + stack * rows + kGap + kCaption;
    }
    return p;
}

// The board after the first `upTo` moves, with `extra` put in and highlighted.
void DrawBoard(int x, int y, int s, int upTo, int extra) {
    const Board& b = review.board;
    char cell[8][20];
    // 0 for a cell without a piece, 1 or 2 for the player who placed it, 3 for the highlighted
    // extra piece.
    int owner[8][20] = {};
    for (int row = 0; row < b.rows; ++row)
        for (int col = 0; col < b.cols; ++col) cell[row][col] = b.cellIndex[row][col] < 0 ? '^' : '.';
    // Bit i of a placement's mask stands for the board's i-th free cell, and cellRow and cellCol
    // turn that number back into a square. Holes have no such number, so they keep '^' and owner
    // 0.
    const auto put = [&](int index, int who) {
        const Placement& p = b.placements[index];
        for (int i = 0; i < b.cellCount; ++i)
            if (p.mask >> i & 1) {
                cell[b.cellRow[i]][b.cellCol[i]] = p.letter;
                owner[b.cellRow[i]][b.cellCol[i]] = who;
            }
    };
    for (int k = 0; k < upTo; ++k) put(review.moves[k], Mover(review, k));
    if (extra >= 0) put(extra, 3);
    setviewport(0, 0, kScreenW - 1, kScreenH - 1, 0);
    for (int row = 0; row < b.rows; ++row)
        for (int col = 0; col < b.cols; ++col) {
            const char k = cell[row][col];
            int pattern = 0, colour = PieceColour(k);
            if (k == '.') {
                pattern = 1;
                colour = bdColor - 95;
            } else if (owner[row][col] == 3) {
                pattern = 3;  // the move itself, as the game highlights a piece
            } else if (owner[row][col] == 2) {
                pattern = 6;  // player 2's pieces, as in the game
            }
            setfillpattern(ufilpat[pattern], colour & 15);
            // The bar includes its far edge, so neighbours share a line of pixels and the later
            // cell covers it: with s = 14 and x = 16, the first cell spans 16 to 30 and the second
            // starts at 30.
            bar(x + col * s, y + row * s, x + col * s + s, y + row * s + s);
        }
}

void DrawPage() {
    ClearRect(kWholeScreen);
    char line[100];
    std::snprintf(line, sizeof line, "WEDGORA REVIEW   round %d of %d in %s", shown, roundCount, kRoundLogName);
    Text(4, 13, line);
    Text(kFooterY, 13, "LEFT RIGHT HOME END: moves   UP DOWN: rounds   ESC: back");
    // When reading failed or the round is damaged, ReviewBegin was not called and review may still
    // hold the round shown before, so nothing below may run.
    if (!usable) {
        Text(40, 9, problem);
        return;
    }
    const Round& rd = review.round;
    char board[16];
    std::snprintf(board, sizeof board, "%dX%d", rd.rows, rd.cols);
    if (rd.count == 0)
        std::snprintf(line, sizeof line, "%s: %s against %s, nothing placed", board, rd.name1, rd.name2);
    else
        std::snprintf(line, sizeof line, "%s: %s against %s, %s began, %s won %d", board, rd.name1, rd.name2,
                      NameOf(rd.first), NameOf(rd.winner), rd.points);
    Text(18, 11, line);

    const Spot p = Places();
    // Steps run from 0 to review.count inclusive, so 12 moves make 13 positions. The last has no
    // move of its own, and moves[step] must not be read there.
    const bool end = step == review.count;
    // Negative when there is no win to show. It is asked anew at each repaint, so the second board
    // can appear while the values are still being worked out.
    const int missed = MissedWin(review, step);
    DrawBoard(p.x[0], p.y[0], p.s, step, end ? -1 : review.moves[step]);
    if (missed >= 0) {
        setviewport(0, 0, kScreenW - 1, kScreenH - 1, 0);
        setcolor(11);
        outtextxy(p.x[1], p.y[1] - kCaption, "The win");
        DrawBoard(p.x[1], p.y[1], p.s, step, missed);
    }
    setviewport(0, 0, kScreenW - 1, kScreenH - 1, 0);
    setcolor(11);
    outtextxy(p.x[0], p.y[0] - kCaption, end ? "As the round ended" : "As played");

    char move[24];
    if (end) {
        std::snprintf(line, sizeof line, "End: %s on turn", NameOf(Mover(review, step)));
    } else {
        FormatPlacement(review.board, review.moves[step], move, sizeof move);
        std::snprintf(line, sizeof line, "Move %d of %d: %s put piece %c at %s", step + 1, review.count,
                      NameOf(Mover(review, step)), kPieceKeys[review.board.placements[review.moves[step]].piece],
                      move);
    }
    Text(kMoveY, 11, line);
    StepSummary(review, step, line, sizeof line);
    Text(kSummaryY, 9, line);
    if (missed >= 0) {
        FormatPlacement(review.board, missed, move, sizeof move);
        std::snprintf(line, sizeof line, "The win: piece %c at %s", kPieceKeys[review.board.placements[missed].piece],
                      move);
        Text(kWinY, 9, line);
    }
    if (!ReviewDone(review)) {
        std::snprintf(line, sizeof line, "Thinking: %d of %d", review.next + 1, ReviewWork(review));
        Text(kProgressY, 11, line);
    }
}

void LoadRound(int index) {
    shown = index;
    step = 0;
    Round round;
    // Starts as true, so a round counts as sound only once ReadRound has said so.
    bool damaged = true;
    const LogStatus status = ReadRound(kRoundLogName, index, &round, &damaged);
    usable = false;
    char why[100];
    if (status != LogStatus::kOk)
        std::snprintf(problem, sizeof problem, "Cannot open %s file", kRoundLogName);
    else if (damaged)
        std::snprintf(problem, sizeof problem, "This round of %s is damaged: kept as it is", kRoundLogName);
    else if (!ReviewBegin(review, round, why, sizeof why))
        std::snprintf(problem, sizeof problem, "Not a legal round: %.80s", why);
    else
        usable = true;
}

// Also runs from Poll, in the middle of a ReviewStep. It may therefore change step and repaint,
// but another round is only noted in wanted: loading it here would replace review under the
// running search.
void HandleKey(int kb) {
    if (kb == kEsc) {
        leaving = true;
        return;
    }
    if (kb != 0) return;  // every other plain key is passed over
    // A special key arrives as 0 followed by its code. The code must be fetched here, or the next
    // read would take it for a plain key.
    const int code = getch();
    // An unusable round has only step 0, so the move keys do nothing there while the round keys
    // still work.
    const int last = usable ? review.count : 0;
    int next = step;
    if (code == kLeft) next = step > 0 ? step - 1 : 0;
    else if (code == kRight) next = step < last ? step + 1 : last;
    else if (code == kHome) next = 0;
    else if (code == kEnd) next = last;
    else if ((code == kUp || code == kPgUp) && shown > 1) wanted = shown - 1;
    else if ((code == kDown || code == kPgDn) && shown < roundCount) wanted = shown + 1;
    if (next != step) {
        step = next;
        DrawPage();
    }
}

// Called by the engine every few thousand positions: keys are taken at
// once, and the display gets its turn now and then.
int Poll(void*) {
    while (!leaving && wanted == 0 && kbhit()) HandleKey(getch());
    // Nonzero asks the search to stop, so that ReviewRounds can leave or load the wanted round
    // without waiting for the value in progress.
    if (leaving || wanted) return 1;
    const double now = NowSeconds();
    if (now - lastBreath >= kBreathSeconds) {
        delay(0);
        // Read again after the delay, so the time the display took does not count towards the next
        // interval.
        lastBreath = NowSeconds();
    }
    return 0;
}

}  // namespace

void ReviewRounds() {
    int rounds = 0, at = 0;
    const LogStatus status = CountRounds(kRoundLogName, LastKeptRoundAt(), &rounds, &at);
    char text[80];
    if (status == LogStatus::kForeign) {
        std::snprintf(text, sizeof text, "%s is no rounds file: kept as it is", kRoundLogName);
        Goof(text, 0);
        return;
    }
    if (status == LogStatus::kUnreadable) {
        std::snprintf(text, sizeof text, "Cannot open %s file", kRoundLogName);
        Goof(text, 0);
        return;
    }
    if (status == LogStatus::kMissing || rounds == 0) {
        Goof("No Wedgora round kept yet", 0);
        return;
    }
    // The colour, the pointer view and the picture are kept here and put back at the end. The
    // returns above come before any of them is changed.
    const int colour = getcolor();
    const PointerView pointer = pointerView;  // what a click meant on the screen left
    SaveScreen();
    // Lasts until the function returns, so it covers the keys read from Poll as well as the
    // blocking getch below.
    KeyWaitScope reading(KeyWait::kReview);
    roundCount = rounds;
    // Opens on the round kept last when the file still has it, otherwise on the newest: at = 3 of
    // 7 opens round 3, at = 0 opens round 7.
    wanted = at > 0 ? at : rounds;
    leaving = false;
    while (!leaving) {
        // wanted is at least 1 here, since the loops below end only on leaving or on a new
        // request. It is cleared after the load, as they run only while it is 0.
        LoadRound(wanted);
        wanted = 0;
        DrawPage();
        while (usable && !leaving && wanted == 0 && ReviewStep(review, &Poll, nullptr)) DrawPage();
        if (leaving || wanted) continue;
        // The loop above does not repaint after the call that returns false, so this shows the
        // final values. From here no search runs and keys can be waited for.
        DrawPage();
        while (!leaving && wanted == 0) HandleKey(getch());
    }
    RestoreScreen();
    setcolor(colour);
    pointerView = pointer;
}

}  // namespace tessra
