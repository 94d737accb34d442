// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages: the key reference on page 1, then the puzzle, the finer
// points of the controls and files, and the two games.
#include "text/help.h"

#include "manual/manual.h"
#include "model/settings.h"
#include "model/state_table.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/key_wait.h"
#include "platform/keys.h"
#include "screen/layout.h"
#include "solver/search.h"
#include "solver/strip.h"
#include "text/messages.h"

namespace tessra {

// The help page with their start values, listed once for the definitions and
// ResetHelpState.
#define TESSRA_HELP_STATE(X) \
    X(int, help, 1)
// Expands the list into the definition of help, the page to show. Help() writes it within 1 to 4,
// and since it lives outside that function, closing and reopening the help comes back to the page
// last read.
TESSRA_HELP_STATE(TESSRA_STATE_DEFINE)

void ResetHelpState() {
    // Walks the same list as the definition, so the start value 1 is written in one place and the
    // two cannot drift apart. After it the next Help() opens on the key reference again.
    TESSRA_HELP_STATE(TESSRA_STATE_RESET)
}

namespace {

// Page 1: headings in 13 at x 152, key lines in 14 at x 120.
struct KeyLine {
    // Pixel row of the text. Rows are placed by hand, so a line put in the middle means moving the
    // y of those below it.
    int y;
    // Does double duty: KeyReference() also picks the column from it. 13 puts the line at the
    // heading column, and any other value puts it at the key column.
    int colour;
    // The \x18 to \x1B bytes are the arrow glyphs of the DOS character set. A hex escape swallows
    // every hex digit that follows it, so a digit or a letter A to F must not stand directly
    // behind one; the P in "\x18PG" is no hex digit and ends the escape.
    const char* text;
};

// Rows lie 10 apart, with 20 before a new heading. The last one is at 430 and the closing line at
// 455, so there is room for one more row at 440 but not for another group.
constexpr KeyLine kKeyReference[] = {
    {30, 13, "MOVEMENT"},
    {40, 14, "    Select active piece with 1 thru ="},
    {50, 14, "    Slide piece around board with \x1B \x18 \x19 \x1A"},
    {60, 14, "D - Spin piece clockwise"},
    {70, 14, "S - Spin piece counter-clockwise"},
    {80, 14, "F - Flip piece over (twist)"},
    {90, 14, "G - Flip piece over (timber)"},
    {110, 13, "EDITING"},
    {120, 14, "    Reselect piece on board with 1 thru ="},
    {130, 14, "    Remove selective pieces with SHIFT+ 1 thru ="},
    {140, 14, "    Remove with CTRL+ 1 thru = (using Num Lock pad)"},
    {150, 14, "X - Remove pieces in reverse order of placement"},
    {160, 14, "N - New board (destroys work in progress)"},
    {180, 13, "MODES"},
    {190, 14, "B - Board selection/design (8X8 6X10 5X12 etc.)"},
    {200, 14, "aA- Automatically solve puzzle (ALT+A)"},
    {210, 14, "    Any key exits auto (except A C H M V W <>)"},
    {220, 14, "F2- Display known solutions"},
    {230, 14, "F3- Play Wedgora (ESCape exits)"},
    {240, 14, "F4- Play Tenacians (ESCape exits)"},
    {250, 14, "F5- Display the most Rugged Tenacians"},
    {260, 14, "F6- Screen Saver"},
    {280, 13, "SOLUTIONS MODE"},
    {290, 14, "    Scroll thru solutions with HOME \x1B \x18PG\x19 \x1A END"},
    {300, 14, "V - View solution (then type # and ENTER)"},
    {310, 14, "G - Grab typed in solution # to manual board"},
    {320, 14, "T - Take top left solution to manual board"},
    {340, 13, "NOT to MENTION"},
    {350, 14, "< - Shrink  puzzle board (faster auto)"},
    {360, 14, "> - Enlarge puzzle board (slower auto)"},
    {370, 14, "C - Change board Color (ALT+C reverses)"},
    {380, 14, "H - Toggle Hatching for flipped-over pieces"},
    {390, 14, "M - Toggle sound (\"M\"usic?)"},
    {400, 14, "P - Toggle alternate Palette"},
    {410, 14, "V - Toggle Vacillating the 2 slowest pieces"},
    {420, 14, "W - Increase search speed (ALT+W reduces speed)"},
    {430, 14, "Q - QUIT Tessra and exit to DOS"},
};

// Pages 2 to 4: lines of at most 80 characters; "" ends a paragraph.
constexpr const char* kPage2[] = {
    "The object of the game is to fit all the pieces together on the board. There are",
    "thousands of solutions, and still finding even one of them on your own is hard.",
    "",
    "Each piece is five squares joined along their edges, and the twelve pieces are",
    "all the possible arrangements of five such squares. A piece that is rotated or",
    "reflected is still the same piece. Six pieces are symmetrical and six are not: a",
    "piece without a line of symmetry fits differently when it is flipped over. Most",
    "pieces have four different rotations, two pieces have only two, and piece #1",
    "looks the same in every position.",
    "",
    "Five squares times twelve pieces make 60, so the rectangular boards 6X10, 5X12,",
    "4X15 and 3X20 can all be solved. The 6X10 board has 2339 known solutions,",
    "counting a solution and its three reflections (long side, short side and both)",
    "only once; from a blank board there are 9356 ways to fill it. The solutions file",
    "that comes with TESSRA lists the solutions in standard form, with piece #1 in",
    "the upper left quadrant. The narrower boards have proportionally fewer",
    "solutions.",
    "",
    "In auto mode the time to solve depends on your machine: from a clear board a",
    "25 MHz 486 reaches solution #0 in about one second. \"W\" lets you watch the",
    "search or jumps it to warp speed; < and > alter the board size and with it the",
    "speed; \"A\" gives a snapshot of the progress while running at warp speed. A",
    "search can start from any position and can be interrupted, changed and restarted",
    "at any time. It works in the reverse order of your placement: a piece whose fits",
    "have all been tried falls off the bottom right hand corner and goes back to its",
    "natural search order, shown permanently at the bottom of the screen.",
};

// The longest page: 37 entries from y 25, each moving down 10 whether text or blank, put the last
// line at 25 + 36 * 10 = 385. The closing line at 470 limits how far it may grow.
constexpr const char* kPage3[] = {
    "Hand positions: keep your left hand on S, D, F and G to rotate and flip, and",
    "your right hand on the arrows to slide and on the numeric keypad to select. The",
    "white \"-\" key and the grey keypad \"-\" select the 11th piece, the white \"=\" and",
    "the grey keypad \"/\" the 12th.",
    "",
    "Remove pieces selectively with SHIFT+ 1 thru = on the top row, or with CTRL+",
    "keypad 0 to 9, \"-\" and \"/\". Slide with SHIFT+ keypad arrows. A piece slid out of",
    "bounds comes back into view with S or D. X (left hand) or Backspace (right hand)",
    "removes pieces in reverse order.",
    "",
    "ALT+> and ALT+< zoom the board to its maximum or minimum size; plain < and >",
    "also work.",
    "",
    "B switches among the rectangles 3X20, 4X15, 5X12 and 6X10, with 2, 368, 1010 and",
    "2339 known solutions. The 8X8, 5X13 and 8X15 boards have 4, 5 and 60 holes,",
    "which you move around to design new boards. Double holes are not allowed, since",
    "every board must keep exactly 60 squares. A designed board that solves can be",
    "saved and later grabbed from the solutions browser. \"Search was restarted\" after",
    "a search from a new board means that the board has no solution.",
    "",
    "Near misses are shown in the bottom right hand corner: running totals of the",
    "times that all but 1, 2 or 3 pieces fit.",
    "",
    "A board completed by hand is saved with ALT+A and can then be viewed with F2.",
    "Continuous auto mode (F12) keeps the search running and builds large solution",
    "files.",
    "",
    "Solutions are stored in one .SOL file per board (6X10.SOL, 5X12.SOL and so on).",
    "Make a back-up by renaming, for example, 6X10.SOL to 6X10.BAK. New solutions are",
    "appended at the end of the file; a missing file is created in the program's",
    "working directory.",
    "",
    "TESSRA needs the full processor: under a multitasking system it works when run",
    "full screen, but not in a window.",
    "",
    "The keyboard is full of jokes. The warnings about \"self-destruction\" that some",
    "keys trigger affect nothing but the program.",
};

// Shares its page with the two-player text, whose title stands at a fixed y of 315. These 19
// entries from y 25 end with a line at 205; entries added here do not push that title down.
constexpr const char* kPage4Survival[] = {
    "Place the six randomly chosen pieces you are dealt (they cannot be exchanged),",
    "then press ALT+A to start the search from that base. Overlaps, pieces out of",
    "bounds and trapped spaces not divisible by 5 make a solution impossible. All six",
    "pieces are first checked as part of a solution; if none exists, the sixth piece",
    "moves off, then the fifth, and so on until a solution is found. You get one",
    "point per piece left where you put it; if the third piece moves off, the turn",
    "ends without points. Your per-piece average (PTA) is shown, and after at least",
    "six rounds a good enough average makes you a Rugged Tenacian (see the record",
    "table on F5). During the search only the controls A, C, H, V, W, < and > may be",
    "used; other keys are penalised.",
    "",
    "Technical notes: the search runs from top left to bottom right, so filling the",
    "top left corner helps. Pieces move off in the reverse order of placement;",
    "re-selecting and moving a piece does not change its order, removing it with X or",
    "SHIFT does. A piece that moves off resumes the search from its current",
    "orientation: the #9 piece has eight orientations (four rotations, two sides),",
    "and placing it in its sixth orientation makes the search skip the first five.",
    "The pieces shown at the bottom of the screen are in their first orientation;",
    "during the search they rotate clockwise, flip over, and rotate clockwise again.",
};

// Drawn from y 340, below its own title. Nine entries bring the last line to 420, above the
// closing line at 470.
constexpr const char* kPage4TwoPlayer[] = {
    "Each player in turn places a piece of his choice so that the opponent cannot",
    "place any of the remaining pieces. \"K\"eep confirms a placement (or the opponent",
    "simply picks next); \"N\"ew ends the round when a player cannot place another",
    "piece. The winner of a round gets one point for each piece left unplaced, and",
    "the starting player of the next round is chosen at random. A smiley face marks",
    "the player to place; there is no target score.",
    "",
    "Selections cannot be changed and placed pieces cannot be moved. Two human",
    "players are needed: there is no computer opponent.",
};

// Distance in pixels from one text line to the next within a paragraph.
constexpr int kLineStep = 10;
// Distance from the last line of a paragraph to the first line of the next, counted in full: it
// includes the ordinary line step already taken after that last line.
constexpr int kParagraphStep = 20;

// A view of one page's lines, so that DrawBody() can take arrays of different lengths. It owns
// nothing; the arrays it points to have static storage and outlive it.
struct Body {
    const char* const* lines;
    // Number of entries, the blank paragraph ends included.
    int count;
};

// Takes the array by reference so that the compiler deduces N. Lines can be added to or removed
// from a page without a count to keep in step, and a bare pointer, which has lost its length, does
// not compile here.
template <int N>
constexpr Body BodyOf(const char* const (&lines)[N]) {
    return {lines, N};
}

// Draws at double text size and then sets size 1 again, because the text style is global to the
// graphics library and the body lines that follow rely on the small font. The colour is not put
// back: whoever draws next sets its own.
void Title(int x, int y, int colour, const char* text) {
    setcolor(colour);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(x, y, text);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

// Walks y down the page from the given row. With y = 35, two lines land at 35 and 45 and leave y
// at 55; a blank entry moves it to 65, so the next paragraph starts 20 below the last line.
void DrawBody(int y, const Body& body) {
    setcolor(11);
    for (int i = 0; i < body.count; ++i) {
        // A blank entry draws nothing and adds just the rest of the paragraph step, since the line
        // before it has already moved y by kLineStep. Two blanks in a row would widen the gap by
        // another 10.
        if (body.lines[i][0] == '\0') {
            y += kParagraphStep - kLineStep;
            continue;
        }
        outtextxy(0, y, body.lines[i]);
        y += kLineStep;
    }
}

// Unlike DrawBody(), this takes the position of each line from the table, and it writes its own
// closing line, which names no PAGE UP because nothing comes before page 1.
void KeyReference() {
    Title(170, 0, 13, "QUICK TESSRA HELP");
    for (const KeyLine& line : kKeyReference) {
        setcolor(line.colour);
        outtextxy(line.colour == 13 ? 152 : 120, line.y, line.text);
    }
    setcolor(13);
    outtextxy(155, 455, "PAGE DOWN for more or ESC to exit Help");
}

}  // namespace

// Clears the whole screen first, so a shorter page leaves no remains of a longer one. Each page
// sets its title, colours and start rows here.
void DrawHelpPage(int page) {
    ClearRect(kWholeScreen);
    switch (page) {
        // Returns instead of breaking: the key reference has drawn its own closing line at 455,
        // and the shared one below would add a second at 470.
        case 1: KeyReference(); return;
        case 2:
            Title(210, 0, 9, "TESSRA DETAILS");
            DrawBody(35, BodyOf(kPage2));
            break;
        case 3:
            Title(200, 0, 9, "EVERYTHING ELSE");
            DrawBody(25, BodyOf(kPage3));
            break;
        // Page 4, and also any number outside 1 to 3, so an unexpected page still draws something.
        // Two titled texts share it.
        default:
            Title(240, 0, 9, "TENACIANS");
            DrawBody(25, BodyOf(kPage4Survival));
            Title(250, 315, 9, "WEDGORA");
            DrawBody(340, BodyOf(kPage4TwoPlayer));
            break;
    }
    setcolor(9);
    outtextxy(130, 470, "PAGE DOWN or UP for more or ESC to exit Help");
}

// Holds control until Esc, then rebuilds the screen it wiped. A running search is not unwound for
// this: inAuto stays 1 while the pages are shown, and that is what the last step goes by.
void Help() {
    DrawHelpPage(help);
    KeyWaitScope paging(KeyWait::kHelp);
    for (;;) {
        // An extended key such as an arrow or Page Down arrives as two reads, a 0 and then its
        // code. The second read must follow at once, or the code would be taken for a plain key on
        // the next turn of the loop.
        const int kb = getch();
        if (kb == kEsc) break;
        if (kb != 0) continue;  // every other plain key is ignored
        const int code = getch();
        if (code == kUp || code == kPgUp) {
            // Decrements first and clamps after: on page 1 help drops to 0 and is set back to 1,
            // and the same page is drawn again.
            if (--help < 1) help = 1;
            DrawHelpPage(help);
        } else if (code == kDown || code == kPgDn) {
            // The same at the other end: 4 becomes 5 and is set back to 4. The limit must match
            // the last page DrawHelpPage() knows.
            if (++help > 4) help = 4;
            DrawHelpPage(help);
        }
    }
    ClearRect(kWholeScreen);
    if (zF != kPuzzleMode) Redun(kRedunGameLines);  // the game's names and score
    Messages();
    ShowMen();
    // Comes last because Auto() returns only once its run ends, so the strip and messages have to
    // be drawn before it. ShowMen() has just used LnG to hold the grid; Auto() clears pastlast at
    // its start, so the scan does not rely on an older snapshot there.
    if (inAuto == 1) Auto();  // a paused search takes up where it stood
}

}  // namespace tessra
