// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages: each page read back from the screen, and the paging keys
// through the real program.
#include "text/help.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/screen_text.h"
#include "shell/shell_support.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using shelltest::ShellTest;
using testing::RunScript;
using testing::ScriptResult;

// Every text row of the screen, keyed by its top row.
std::map<int, std::string> ScreenRows() {
    // Splits each line of the screen dump at its first ": ", so a colon later in the text stays in
    // the text. The left part becomes the row's y: "40: Select" gives key 40 and value "Select".
    // Being a map, the result runs from top to bottom, and ReadBody needs that order to measure
    // the gaps between rows.
    std::map<int, std::string> rows;
    std::istringstream in(ReadScreenText());
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(": ");
        rows[std::stoi(line.substr(0, colon))] = line.substr(colon + 2);
    }
    return rows;
}

// What is lit in the rows y .. y+height-1.
struct Ink {
    // The starting values are chosen so that the first lit pixel replaces both edges through min
    // and max. A blank band keeps left at kScreenW, right and bottom at -1 and an empty colour
    // set, so it cannot pass for drawn text.
    int left = kScreenW, right = -1;
    int bottom = -1;  // lowest lit row
    std::set<int> colours;
};

// Counts every pixel that is not colour 0 as lit and stops at the lower screen edge, so a band
// that starts near the bottom never reads past the screen.
Ink InkOf(int y, int height) {
    Ink ink;
    for (int row = y; row < y + height && row < kScreenH; ++row)
        for (int x = 0; x < kScreenW; ++x)
            if (const int c = GetPixel(x, row); c != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                // Rows are scanned downwards, so the last assignment leaves the lowest lit row
                // without a comparison.
                ink.bottom = row;
                ink.colours.insert(c);
            }
    return ink;
}

// Finds how far a glyph's ink stands in from the left edge of its 8-pixel cell, so that a measured
// ink edge can be turned back into the x the text was drawn at. A glyph with no ink gives 8.
int FirstColumn(char ch) {
    // The cast keeps codes above 127 from turning negative where char is signed.
    const unsigned char* rows = platform::Glyph8x8(static_cast<unsigned char>(ch));
    unsigned any = 0;
    // ORs the eight rows into one mask of the columns lit anywhere in the glyph. Bit 0x80 is
    // column 0, so a mask of 0x3C fails at 0x80 and 0x40, matches at 0x20 and gives column 2.
    for (int r = 0; r < 8; ++r) any |= rows[r];
    for (int c = 0; c < 8; ++c)
        if (any & (0x80u >> c)) return c;
    return 8;
}

// `text` (leading blanks included) drawn at (x, y) in `colour` at `size`,
// alone in its band.
void ExpectTextAt(const std::map<int, std::string>& rows, int x, int y, int colour, int size,
                  const std::string& text) {
    // Puts the row and its text on each failure below, since this helper runs for dozens of lines
    // in one test.
    SCOPED_TRACE(std::to_string(y) + ": " + text);
    // A text of blanks alone has no first glyph to measure, so it is refused here. The ASSERT
    // lines leave only this helper; the calling test goes on to its next line.
    const std::size_t lead = text.find_first_not_of(' ');
    ASSERT_NE(lead, std::string::npos);
    ASSERT_TRUE(rows.count(y));
    // The row read back carries no leading blanks, so they are cut from the expected text too.
    // Whether the indent was really drawn is settled by the ink position below.
    EXPECT_EQ(rows.at(y), text.substr(lead));
    const Ink ink = InkOf(y, 8 * size);
    // Comparing the whole set also fails when a second colour appears anywhere in the band, for
    // instance from a neighbouring text that overlaps it.
    EXPECT_EQ(ink.colours, std::set<int>{colour});
    const int cell = 8 * size;
    // The left edge is the start x, plus one cell for each leading blank, plus the inset of the
    // first visible glyph. For "    Select" at x 120 and size 1 that is 120 + 8 * 4 = 152 plus the
    // inset of S. At size 2 both the cell and the inset double.
    EXPECT_EQ(ink.left, x + cell * static_cast<int>(lead) + size * FirstColumn(text[lead]));
    // The text may not run beyond its last cell. "MOVEMENT" at 152 has eight cells of 8 pixels, so
    // its ink must end before 216.
    EXPECT_LT(ink.right, x + cell * static_cast<int>(text.size()));
    // The text and the left edge alone might not reveal glyphs stretched in width only. A glyph 8
    // rows high ends at y + 7, so ink at y + 8 or lower needs the doubled height.
    if (size == 2) {
        EXPECT_GE(ink.bottom, y + 8) << "a size-2 glyph reaches below the first 8 rows";
    }
}

// Page 1 as the player reads it: y, colour, text. Headings stand at 152,
// key lines at 120.
const char* const kKeyPage =
    "30 13 MOVEMENT\n"
    "40 14     Select active piece with 1 thru =\n"
    "50 14     Slide piece around board with \x1B \x18 \x19 \x1A\n"
    "60 14 D - Spin piece clockwise\n"
    "70 14 S - Spin piece counter-clockwise\n"
    "80 14 F - Flip piece over (twist)\n"
    "90 14 G - Flip piece over (timber)\n"
    "110 13 EDITING\n"
    "120 14     Reselect piece on board with 1 thru =\n"
    "130 14     Remove selective pieces with SHIFT+ 1 thru =\n"
    "140 14     Remove with CTRL+ 1 thru = (using Num Lock pad)\n"
    "150 14 X - Remove pieces in reverse order of placement\n"
    "160 14 N - New board (destroys work in progress)\n"
    "180 13 MODES\n"
    "190 14 B - Board selection/design (8X8 6X10 5X12 etc.)\n"
    "200 14 aA- Automatically solve puzzle (ALT+A)\n"
    "210 14     Any key exits auto (except A C H M V W <>)\n"
    "220 14 F2- Display known solutions\n"
    "230 14 F3- Play Wedgora (ESCape exits)\n"
    "240 14 F4- Play Tenacians (ESCape exits)\n"
    "250 14 F5- Display the most Rugged Tenacians\n"
    "260 14 F6- Screen Saver\n"
    "280 13 SOLUTIONS MODE\n"
    "290 14     Scroll thru solutions with HOME \x1B \x18PG\x19 \x1A END\n"
    "300 14 V - View solution (then type # and ENTER)\n"
    "310 14 G - Grab typed in solution # to manual board\n"
    "320 14 T - Take top left solution to manual board\n"
    "340 13 NOT to MENTION\n"
    "350 14 < - Shrink  puzzle board (faster auto)\n"
    "360 14 > - Enlarge puzzle board (slower auto)\n"
    "370 14 C - Change board Color (ALT+C reverses)\n"
    "380 14 H - Toggle Hatching for flipped-over pieces\n"
    "390 14 M - Toggle sound (\"M\"usic?)\n"
    "400 14 P - Toggle alternate Palette\n"
    "410 14 V - Toggle Vacillating the 2 slowest pieces\n"
    "420 14 W - Increase search speed (ALT+W reduces speed)\n"
    "430 14 Q - QUIT Tessra and exit to DOS\n";

using HelpPage = ShellTest;

// Checks the page in both directions: each line of kKeyPage must be on the screen at its place,
// and the rows found must be exactly the rows expected, so a stray line fails as well as a missing
// one.
TEST_F(HelpPage, OneIsTheKeyReferenceLineByLine) {
    DrawHelpPage(1);
    const std::map<int, std::string> rows = ScreenRows();
    // Title and footer are not in kKeyPage, so their rows are entered by hand; the loop adds the
    // others.
    std::set<int> expectedRows = {0, 455};
    ExpectTextAt(rows, 170, 0, 13, 2, "QUICK TESSRA HELP");
    std::istringstream in(kKeyPage);
    std::string line;
    while (std::getline(in, line)) {
        // The first two blanks separate the fields and the rest is text, further blanks included.
        // "40 14     Select" has them at 2 and 5, giving y 40, colour 14 and a text that keeps
        // four leading blanks. Those four cells bring it to 120 + 32 = 152, in line with the
        // headings.
        const std::size_t a = line.find(' '), b = line.find(' ', a + 1);
        const int y = std::stoi(line.substr(0, a));
        const int colour = std::stoi(line.substr(a + 1, b - a - 1));
        ExpectTextAt(rows, colour == 13 ? 152 : 120, y, colour, 1, line.substr(b + 1));
        expectedRows.insert(y);
    }
    ExpectTextAt(rows, 155, 455, 13, 1, "PAGE DOWN for more or ESC to exit Help");
    std::set<int> seen;
    for (const auto& [y, text] : rows) seen.insert(y);
    EXPECT_EQ(seen, expectedRows) << "nothing else on the page";
}

// The body of a page: rows 10 apart within a paragraph, 15 to 22 between
// paragraphs, all from x 0 in colour 11.
struct BodyRead {
    std::string text;  // the rows joined with blanks
    // Stays -1 when no row fell within the range; the text is then empty too.
    int last = -1;     // top of the last row
};

// Reads the rows from `first` up to but not including `limit`, checks spacing, colour and left
// edge of each, and returns them as one running text. The title above and the footer or second
// title below are kept out by the range alone.
BodyRead ReadBody(const std::map<int, std::string>& rows, int first, int limit) {
    BodyRead body;
    int prev = -1;
    for (const auto& [y, text] : rows) {
        if (y < first || y >= limit) continue;
        SCOPED_TRACE(std::to_string(y) + ": " + text);
        // The first row in the range has no predecessor, so it must stand exactly at `first`; each
        // later row is measured against the one before it.
        if (prev < 0)
            EXPECT_EQ(y, first);
        else
            EXPECT_TRUE(y - prev == 10 || (y - prev >= 15 && y - prev <= 22)) << y - prev;
        // Eighty cells of 8 pixels fill the 640-pixel width.
        EXPECT_LE(text.size(), 80u);
        const Ink ink = InkOf(y, 8);
        EXPECT_EQ(ink.colours, std::set<int>{11});
        // With x 0 the ink starts at the inset of the first glyph alone. A row indented by even
        // one blank would start 8 pixels further right and fail.
        EXPECT_EQ(ink.left, FirstColumn(text[0]));
        // One blank replaces each line break, so a phrase that wraps from one row to the next is
        // still found as a whole by ExpectFacts.
        if (!body.text.empty()) body.text += ' ';
        body.text += text;
        prev = y;
    }
    body.last = prev;
    return body;
}

// Looks for phrases, not whole paragraphs, so the wording around them and the line breaks may
// change. A missing phrase does not stop the loop; one run reports all that are missing.
void ExpectFacts(const std::string& text, const std::vector<std::string>& facts) {
    for (const std::string& fact : facts) EXPECT_NE(text.find(fact), std::string::npos) << fact;
}

// Top row of the footer on pages 2 to 4, and so the default end of the body.
constexpr int kFooterY = 470;

// Draws page 2, 3 or 4, checks its title and footer, and reads its body from
// `bodyY` to the row before `limit`.
BodyRead Page(int page, int titleX, const char* title, int bodyY, int limit = kFooterY) {
    // Draws first, because everything after this reads the screen. The page stays there on return,
    // which lets the test of page 4 go on to read its lower half.
    DrawHelpPage(page);
    const auto rows = ScreenRows();
    ExpectTextAt(rows, titleX, 0, 9, 2, title);
    ExpectTextAt(rows, 130, kFooterY, 9, 1, "PAGE DOWN or UP for more or ESC to exit Help");
    const BodyRead body = ReadBody(rows, bodyY, limit);
    // A row's glyphs reach down to last + 7, so this leaves at least one free row before `limit`.
    // With the limit at 470 the last row may start at 461 at the latest.
    EXPECT_LE(body.last + 8, limit - 1);
    return body;
}

TEST_F(HelpPage, TwoTellsThePuzzle) {
    ExpectFacts(Page(2, 210, "TESSRA DETAILS", 35).text,
                {"fit all the pieces together", "thousands of solutions", "finding even one",
                 "five squares joined along their edges", "twelve pieces are all the possible",
                 "rotated or reflected is still the same piece",
                 "Six pieces are symmetrical and six are not",
                 "without a line of symmetry fits differently when it is flipped over",
                 "four different rotations, two pieces have only two",
                 "piece #1 looks the same in every position", "make 60",
                 "6X10, 5X12, 4X15 and 3X20", "2339 known solutions",
                 "three reflections (long side, short side and both)", "9356 ways",
                 "standard form, with piece #1 in the upper left quadrant",
                 "proportionally fewer", "25 MHz 486 reaches solution #0 in about one second",
                 "\"W\" lets you watch the search or jumps it to warp speed",
                 "< and > alter the board size", "\"A\" gives a snapshot",
                 "interrupted, changed and restarted at any time", "reverse order of your placement",
                 "falls off the bottom right hand corner", "natural search order",
                 "permanently at the bottom of the screen"});
}

TEST_F(HelpPage, ThreeTellsEverythingElse) {
    ExpectFacts(Page(3, 200, "EVERYTHING ELSE", 25).text,
                {"left hand on S, D, F and G", "right hand on the arrows", "numeric keypad to select",
                 "white \"-\" key and the grey keypad \"-\" select the 11th piece",
                 "white \"=\" and the grey keypad \"/\" the 12th", "SHIFT+ 1 thru =",
                 "CTRL+ keypad 0 to 9, \"-\" and \"/\"", "SHIFT+ keypad arrows",
                 "out of bounds comes back into view with S or D", "X (left hand)",
                 "Backspace (right hand)", "ALT+> and ALT+< zoom the board to its maximum or minimum",
                 "plain < and > also work",
                 "3X20, 4X15, 5X12 and 6X10, with 2, 368, 1010 and 2339 known solutions",
                 "8X8, 5X13 and 8X15 boards have 4, 5 and 60 holes", "Double holes are not allowed",
                 "exactly 60 squares", "grabbed from the solutions browser",
                 "\"Search was restarted\"", "has no solution", "bottom right hand corner",
                 "all but 1, 2 or 3 pieces fit", "saved with ALT+A", "viewed with F2",
                 "Continuous auto mode (F12)", "large solution files", "6X10.SOL, 5X12.SOL",
                 "6X10.SOL to 6X10.BAK", "appended at the end of the file",
                 "created in the program's working directory", "full processor",
                 "full screen, but not in a window", "full of jokes", "\"self-destruction\"",
                 "affect nothing but the program"});
}

// The page holds two titled bodies, so it is read in two passes. The limit of 315 ends the first
// just before the second title, whose size and colour would fail the checks made on body rows.
TEST_F(HelpPage, FourTellsTheTwoGames) {
    // The survival game above the second title, the two-player game below it.
    ExpectFacts(Page(4, 240, "TENACIANS", 25, 315).text,
                {"six randomly chosen pieces", "cannot be exchanged", "ALT+A to start the search",
                 "Overlaps, pieces out of bounds and trapped spaces not divisible by 5",
                 "All six pieces are first checked", "the sixth piece moves off, then the fifth",
                 "one point per piece left where you put it",
                 "if the third piece moves off, the turn ends without points", "(PTA)",
                 "after at least six rounds", "Rugged Tenacian", "F5",
                 "only the controls A, C, H, V, W, < and > may be used", "penalised",
                 "top left to bottom right", "filling the top left corner helps",
                 "reverse order of placement", "re-selecting and moving a piece does not change",
                 "removing it with X or SHIFT does", "resumes the search from its current orientation",
                 "#9 piece has eight orientations (four rotations, two sides)",
                 "sixth orientation makes the search skip the first five",
                 "first orientation", "rotate clockwise, flip over, and rotate clockwise again"});
    ExpectTextAt(ScreenRows(), 250, 315, 9, 2, "WEDGORA");
    const BodyRead twoPlayer = ReadBody(ScreenRows(), 340, kFooterY);
    // Page checked only the part above 315, so the gap before the footer is tested here for the
    // lower body.
    EXPECT_LE(twoPlayer.last + 8, kFooterY - 1);
    ExpectFacts(twoPlayer.text,
                {"piece of his choice", "opponent cannot place any of the remaining pieces",
                 "\"K\"eep confirms a placement", "opponent simply picks next",
                 "\"N\"ew ends the round when a player cannot place another piece",
                 "one point for each piece left unplaced", "next round is chosen at random",
                 "smiley face marks the player to place", "no target score",
                 "Selections cannot be changed", "placed pieces cannot be moved",
                 "Two human players", "no computer opponent"});
}

// Paging through the real program; each dump names the page on screen by
// its title.
std::string Title(const ScriptResult& run, const std::string& dump) { return run.ScreenLine(dump, 0); }

// Gives each step its own dump name, s0, s1 and so on, used both when the script is written and
// when its results are read.
std::string StepDump(int n) {
    std::string name = std::to_string(n);
    name.insert(name.begin(), 's');  // (no "s" + ...: GCC 12 warns falsely about it)
    return name;
}

// Runs all the steps in a single start of the program and checks the dumps afterwards. Each step
// begins on the page where the one before it ended, so inserting, removing or moving a step
// changes what the later ones should show.
TEST(HelpKeys, PagingStopsAtBothEndsAndF1ReopensTheLastPage) {
    struct Step {
        const char* keys;
        const char* title;
    };
    // The pages visited are 1, 2, 4, 4, 2, 1, 1, 3, 3, 3, 2. The repeated 4 and 1 are the stops at
    // the ends; the last 3 comes after Esc and F1, which must return to the page that was left.
    const Step steps[] = {
        {"<F1>", "QUICK TESSRA HELP"},
        {"<PgDn>", "TESSRA DETAILS"},
        {"<PgDn> <PgDn>", "TENACIANS"},
        {"<PgDn>", "TENACIANS"},
        {"<PgUp> <Up>", "TESSRA DETAILS"},
        {"<PgUp>", "QUICK TESSRA HELP"},
        {"<PgUp>", "QUICK TESSRA HELP"},
        {"<Down> <Down>", "EVERYTHING ELSE"},
        // Letters, plain keys and function keys other than Esc do nothing.
        {"q Q A n 1 <Space> <Enter> <F1> <F2> <F6> <F12> <Home> <End> <Alt+A> <Ctrl+KP1>",
         "EVERYTHING ELSE"},
        {"<Esc> <F1>", "EVERYTHING ELSE"},
        {"<Up>", "TESSRA DETAILS"},
    };
    std::string script;
    int n = 0;
    for (const Step& step : steps) script += std::string(step.keys) + " <dump:" + StepDump(n++) + "> ";
    script += "<Esc> <dump:out> <shot:out>";
    const ScriptResult run = RunScript(script);
    ASSERT_EQ(run.status, 0) << run.output;
    // The count starts again so that the second loop forms the same names in the same order as the
    // first.
    n = 0;
    for (const Step& step : steps) {
        const std::string dump = StepDump(n++);
        EXPECT_EQ(Title(run, dump), step.title) << step.keys;
        // The ignored keys include A, N and 1, which have a meaning on the board. Both counters
        // staying at 0 shows that none of them reached the board or started a search behind the
        // help page.
        EXPECT_EQ(run.Value(dump, "progCt"), "0") << step.keys;
        EXPECT_EQ(run.Value(dump, "inAuto"), "0") << step.keys;
    }

    // Back on the main screen: title, board label and hint redrawn, the strip
    // with its key legend, nothing of the page left.
    EXPECT_EQ(run.ScreenLine("out", 0), "");
    EXPECT_EQ(run.ScreenLine("out", 390), "TESSRA");
    const std::string status = run.ScreenLine("out", 415);
    // rfind with position 0 can match only at the start, so this is a prefix test; more text
    // follows on the same line.
    EXPECT_EQ(status.rfind("Full Speed Ready", 0), 0u) << status;
    EXPECT_NE(status.find("6X10"), std::string::npos) << status;
    EXPECT_NE(status.find("Press F1 for HELP"), std::string::npos) << status;
    EXPECT_EQ(run.ScreenLine("out", 403), "");
    EXPECT_EQ(run.ScreenLine("out", 470).rfind("1      2      3", 0), 0u) << run.ScreenLine("out", 470);
    const std::vector<std::uint8_t> shot = run.Shot("out");
    // Must stop the test on a wrong size, because the loop below indexes the shot by y * kScreenW
    // + x.
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(kScreenW * kScreenH));
    int strip = 0;
    for (int y = 437; y <= 469; ++y)
        for (int x = 0; x < kScreenW; ++x) strip += shot[y * kScreenW + x] != 0;
    // Twelve pieces of five cells with 64 pixels each make 3840; half of that, 1920, is asked for,
    // so that pixels left dark inside the cells do not fail the test.
    EXPECT_GT(strip, 12 * 5 * 64 / 2) << "the twelve pieces in 8-pixel cells";
}

// The board's six rows of ten squares, one letter per piece; each of the twelve letters occurs
// five times.
const std::vector<std::string> kFirst6x10 = {"ggabbbbbxx", "gaaaccxxxw", "ggattccdww",
                                             "uurrttcdew", "uurjtdddew", "urrjjjjeee"};

// Pauses a search, opens help over it and leaves with Esc. No further key follows, so a solved
// board in the last dump can only come from the search resuming by itself.
TEST(HelpKeys, APausedSearchGoesOnByItselfAfterEsc) {
    const ScriptResult run =
        RunScript("<Alt+A> <poll:40> <Space> <dump:paused> <F1> <PgDn> <dump:help> <Esc> <dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("paused", "inAuto"), "1");
    // The pause has to fall before the first solution. Were the board already solved here, finding
    // the solution at the end would say nothing about the search going on.
    ASSERT_NE(run.Board("paused"), kFirst6x10);
    EXPECT_EQ(Title(run, "help"), "TESSRA DETAILS");
    EXPECT_EQ(run.Value("help", "progA"), run.Value("paused", "progA")) << "nothing runs under help";
    // Esc alone brings the search to its first solution, with the counters of
    // a run that was never stopped.
    EXPECT_EQ(run.Board("end"), kFirst6x10);
    EXPECT_EQ(run.Value("end", "got"), "5 6 0 0");
    EXPECT_EQ(run.ScreenLine("end", 470), "5      6      0");
}

// Compares the game's line before and after help. The dump taken under help matters as much: it
// shows the line was really gone, so its return means it was drawn again.
TEST(HelpKeys, LeavingInsideAGameBringsBackItsLine) {
    // F4, one player named Ann: the survival game waits for N.
    const ScriptResult run =
        RunScript("<F4> A n n <Enter> <Enter> <dump:game> <F1> <PgDn> <dump:help> <Esc> <dump:back>");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Value("game", "zF"), "2");
    const std::string line = run.ScreenLine("game", 390);
    // Makes sure there is a line to bring back; otherwise two blank lines would compare equal
    // below.
    ASSERT_EQ(line.rfind("Ann", 0), 0u) << line;
    EXPECT_EQ(run.ScreenLine("help", 390), "") << "page 2 covers the game line";
    EXPECT_EQ(run.ScreenLine("back", 390), line);
    EXPECT_EQ(run.Value("back", "zF"), "2");
    EXPECT_EQ(run.ScreenLine("back", 415).rfind("Full Speed Ready", 0), 0u) << run.ScreenLine("back", 415);
}

}  // namespace
}  // namespace tessra
