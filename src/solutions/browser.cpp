// SPDX-License-Identifier: GPL-3.0-or-later
// The solutions browser. A page stamps each record into the work grid and
// paints it small; the grid is saved before and put back after, so browsing
// never changes the board. A solutions file is outside input: a record is
// stamped only once RecordCheck has passed it.
#include "solutions/browser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "manual/holes.h"
#include "manual/manual.h"
#include "model/grid.h"
#include "model/pieces.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "paint/paint.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "platform/pointer_view.h"
#include "platform/shared_files.h"
#include "screen/layout.h"
#include "solutions/record.h"
#include "solutions/solfile.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/editor.h"
#include "text/messages.h"

namespace tessra {

// The browser's state with their start values, listed once for the definitions and
// ResetBrowserState.
#define TESSRA_BROWSER_ARRAYS(A) \
    A(char, useSol, 6)
#define TESSRA_BROWSER_STATE(X) \
    X(std::int32_t, solScr, 30) \
    X(std::int32_t, solMax, 0)  \
    X(int, grab, 0)
TESSRA_BROWSER_ARRAYS(TESSRA_ARRAY_DEFINE)
TESSRA_BROWSER_STATE(TESSRA_STATE_DEFINE)

void ResetBrowserState() {
    TESSRA_BROWSER_ARRAYS(TESSRA_ARRAY_RESET)
    TESSRA_BROWSER_STATE(TESSRA_STATE_RESET)
}

namespace {

constexpr int kSquare = 11;  // edge of a small board's square
constexpr Rect kPageArea{0, 0, 639, 469};
constexpr Rect kRangeLine{200, 470, 440, 479};
constexpr int kNumberX = 90;  // the typed number, on the bottom line

// A damaged record is no tiling: its board is a grey plate, plainly not a solution.
constexpr int kDamagedPattern = 4;
constexpr int kDamagedColour = 7;

struct PageShape {
    int rows, cols;
    int rowGap, colGap;
    int columns;
};
// On 3X20 a page is one column of two boards, and so is its step.
constexpr PageShape kPages[] = {
    {6, 10, 13, 21, 5}, {5, 12, 13, 33, 4}, {5, 13, 13, 22, 4}, {4, 15, 15, 64, 3},
    {3, 20, 20, 10, 1}, {8, 8, 30, 21, 6},  {8, 15, 30, 64, 3},
};

const PageShape& Page() {
    for (const PageShape& p : kPages)
        if (p.rows == rm && p.cols == cm) return p;
    return kPages[0];
}

// What the last take-over came to; only a loaded record is "Now using".
enum class Taken { kNoFile, kTooLarge, kNoRecord, kDamaged, kLoaded, kRefused };
Taken taken = Taken::kNoRecord;
std::int32_t takenNum = 0;

std::int32_t CountRecords(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long len = std::ftell(f);
    if (len < 0) return 0;
    const long n = len / kRecordSize;
    return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

// Trailing bytes short of a full record are no record, so nothing past
// solMax is read even where 36 bytes would still be there.
bool ReadRecord(std::FILE* f, long long r, unsigned char rec[kRecordData]) {
    if (r < 0 || r >= solMax) return false;
    if (std::fseek(f, static_cast<long>(r * kRecordSize), SEEK_SET) != 0) return false;
    return std::fread(rec, 1, kRecordData, f) == static_cast<std::size_t>(kRecordData);
}

void StampRecord(const unsigned char* rec) {
    char* const cell0 = &find[0][0];
    const int last = (rm - 1) * kGridCols + cm - 1;
    for (int k = 0; k <= last; ++k) cell0[k] = '^';
    // Every piece in full: the search's early refusal has no say here.
    const int keepAuto = inAuto;
    inAuto = 0;
    for (int i = 0; i < 12; ++i) {
        char man;
        int rot, rf, cf;
        DecodeEntry(rec + 3 * i, &man, &rot, &rf, &cf);
        DrawMan(man, rf, cf, rot, man);
    }
    inAuto = keepAuto;
}

void SmallBoard(int x, int y, bool damaged) {
    setviewport(x, y, kPageArea.x1, kPageArea.y1, 0);
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) {
            if (damaged) {
                setfillpattern(ufilpat[kDamagedPattern], kDamagedColour);
            } else {
                const char code = find[row][col];
                const bool hatched = code > 'l' && code <= 'x' && hatch == 1;
                setfillpattern(ufilpat[hatched ? 2 : 0], PieceColour(code));
            }
            bar(kSquare * col, kSquare * row, kSquare * col + kSquare, kSquare * row + kSquare);
        }
}

// The loaded record becomes the placement stack, its pieces placed.
void TakeOver(const unsigned char* rec) {
    std::memcpy(progA, rec, kRecordData);
    progA[36] = progA[37] = progA[38] = 0;
    progCt = 36;
    for (int i = 0; i < 12; ++i) nxManA[i] = rec[3 * i] > 'l' ? 'w' : 'v';
    for (const char* man = "abcdeg"; *man != 0; ++man) nxManA[*man - 'a'] = 'u';
    DecodeEntry(rec + 33, &Man, &Rot, &Rf, &Cf);
    if (rm * cm > 60) Holes(kHolesTakeOver);
    // The page stamp blanked the row ends; the next scan needs them.
    StampFrame();
    // The board is the player's now: a search that was paused over the old
    // one has nothing left to go on with, nor near misses to pass on.
    inAuto = 0;
    for (auto& g : got) g = 0;
    taken = Taken::kLoaded;
    takenNum = solNum;
}

// A loaded board has its whole stack; the piece in hand is gone. When
// nothing was loaded the piece is still in hand, and its next commit must
// still write where it was slid to.
void ForgetPieceInHand() {
    if (taken != Taken::kLoaded) return;
    repick = 0;
    slideF = 0;
}

void Limit() {
    if (solNum > solMax - 1) solNum = solMax - 1;
    if (solNum < 0) solNum = 0;
}

void Move(long long by) {
    long long n = static_cast<long long>(solNum) + by;
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < 0) n = 0;
    solNum = static_cast<int>(n);
}

void ReadNumber() {
    GraphicEcho(useSol, kNumberX, kBottomLine.y0, 4, '0', '9');
    solNum = static_cast<int>(std::strtol(useSol, nullptr, 10));
    Limit();
}

void Report() {
    switch (taken) {
        case Taken::kLoaded: {
            Goof("Now using Solution #", kPlain);
            ClearRect(kUsingNumber);
            setcolor(14);
            char num[16];
            std::snprintf(num, sizeof num, "%ld", static_cast<long>(takenNum));
            outtextxy(3, 0, num);
            break;
        }
        case Taken::kNoFile: Goof("Cannot open [6X10].SOL file", kPlain); break;
        case Taken::kTooLarge: Goof("Cannot open [6X10].SOL file: too large", kPlain); break;
        case Taken::kRefused: Goof("Your mind ain't right", kNicknameBang); break;
        case Taken::kNoRecord: Goof("No solutions stored yet, nothing was loaded", kPlain); break;
        case Taken::kDamaged: Goof("That solution is damaged, nothing was loaded", kPlain); break;
    }
}

void Leave(int remembered) {
    ClearRect(kWholeScreen);
    if (zF != kPuzzleMode) Redun(kRedunGameLines);
    Messages();
    ShowMen();
    if (grab == 1) {
        Report();
        solNum = remembered;
        grab = 0;
    }
}

// A game plays on its own board: browsing is free during one, taking a
// stored board over is not.
void TakeOverAndLeave(int remembered) {
    grab = 1;
    if (zF != kPuzzleMode) {
        taken = Taken::kRefused;
    } else {
        SolRead();
        ForgetPieceInHand();
    }
    Leave(remembered);
}

// Where the page's boards lie, so that a click on one can take it over.
void PageForPointer(const PageShape& page) {
    const long shown = std::clamp<long long>(static_cast<long long>(solMax) - solNum, 0, page.columns * solrow);
    PointerSeesPage(solNum, shown, solrow, page.columns, kSquare * cm + 1, kSquare * rm + 1,
                    kSquare * cm + page.colGap, kSquare * rm + page.rowGap);
}

// The page of boards from `name`, or the take-over of one of them.
void ReadPage(const char* name) {
    const PageShape& page = Page();
    ClearRect(kPageArea);
    if (grab == 1) taken = Taken::kNoRecord;

    std::FILE* f = OpenRegularForReading(name);
    if (!f) {
        solMax = 0;  // not the count of some other board's file
        if (grab == 1) taken = Taken::kNoFile;
        Goof("Cannot open [6X10].SOL file! Press ESC to continue.", kPlain);
        PageForPointer(page);
        return;
    }
    // The store refuses a file past 32-bit record numbers; the page shows
    // none of it either, rather than a count cut short.
    if (std::fseek(f, 0, SEEK_END) == 0 && SolFileTooLarge(std::ftell(f))) {
        std::fclose(f);
        solMax = 0;
        if (grab == 1) taken = Taken::kTooLarge;
        Goof("Cannot open [6X10].SOL file: too large", kPlain);
        PageForPointer(page);
        return;
    }
    TransferA(find, LnG);
    solMax = CountRecords(f);

    unsigned char rec[kRecordData];
    for (int j = 0; j < page.columns; ++j) {
        for (int u = 0; u < solrow; ++u) {
            const long long r = static_cast<long long>(solNum) + j * solrow + u;
            if (!ReadRecord(f, r, rec)) break;
            const bool sound = RecordCheck(rec);
            if (sound) StampRecord(rec);
            if (grab == 1) {
                if (sound) {
                    TakeOver(rec);
                    std::fclose(f);
                    return;
                }
                taken = Taken::kDamaged;
                j = page.columns;
                break;
            }
            SmallBoard(j * (kSquare * cm + page.colGap), u * (kSquare * rm + page.rowGap), !sound);
        }
    }
    PageForPointer(page);
    TransferA(LnG, find);
    std::fclose(f);
}

}  // namespace

void SolRead() {
    // Records another copy of the game stores meanwhile are shown too.
    const char* name = SolFileName();
    HoldFile(name, -1, false);
    ReadPage(name);
    LetGoFile(name, -1);
}

void MessSol() {
    ClearRect(kRangeLine);
    if (inAuto == 1) {
        setcolor(12);
        ClearRect(kBottomLine);
        char line[96];
        std::snprintf(line, sizeof line, "ESCape now resets Self-destruction Mode nominal%s!", RIG());
        outtextxy(110, 0, line);
        return;
    }
    setcolor(2);
    char range[64];
    std::snprintf(range, sizeof range, "Viewing %ld thru %ld of %ld", static_cast<long>(solNum),
                  static_cast<long>(static_cast<long long>(solNum) + solScr - 1), static_cast<long>(solMax));
    outtextxy(0, 0, range);
    SetViewport(kBottomLine);
    outtextxy(0, 0, " iew#  rab#      akeTop");
    setcolor(9);
    // Key letters and key names over the words; 0x18..0x1B are the arrow glyphs.
    char legend[81];
    std::memset(legend, ' ', 80);
    legend[80] = 0;
    auto put = [&](int col, const char* text) { std::memcpy(legend + col, text, std::strlen(text)); };
    put(0, "V");
    put(6, "G");
    put(16, "T");
    put(58, "HOME");
    put(63, "\x1B");
    put(65, "\x18PG\x19");
    put(70, "\x1A");
    put(72, "END");
    put(77, "ESC");
    outtextxy(0, 0, legend);
}

void SolBrowse() {
    ClearRect(kWholeScreen);
    solScr = solrow * Page().columns;
    SolRead();
    MessSol();

    int remembered = solNum;
    KeyWaitScope browsing(KeyWait::kBrowser);
    for (;;) {
        const int kb = getch();
        if (kb == 0) {
            switch (getch()) {
                case kHome: solNum = solMax - 1; break;
                case kEnd: solNum = 0; break;
                case kUp: Move(1); break;
                case kDown: Move(-1); break;
                case kLeft: Move(solrow); break;
                case kRight: Move(-solrow); break;
                case kPgUp: Move(solScr); break;
                case kPgDn: Move(-static_cast<long long>(solScr)); break;
                default: break;
            }
            Limit();
            SolRead();
            MessSol();
            continue;
        }
        switch (std::toupper(kb)) {
            case 'V':
                ReadNumber();
                SolRead();
                break;
            case 'G':
                remembered = solNum;
                ReadNumber();
                return TakeOverAndLeave(remembered);
            case 'T':
                return TakeOverAndLeave(solNum);
            case 'H':
                hatch = -hatch;
                // The two-player game marks its players' pieces with patterns.
                if (zF >= kTwoPlayerTurnMode) hatch = -1;
                SolRead();
                break;
            case kEsc: return Leave(remembered);
            default: break;
        }
        MessSol();
    }
}

}  // namespace tessra
