// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer through the real program: clicks, drags and the wheel do what
// their keys do, seen in the dumps, the tones and the files written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunScript;
using testing::ScriptResult;

// 6X10 at the start size, 57: the board's corner is at (34, 23).
constexpr int kCell = 57, kLeft = (639 - kCell * 10) / 2, kTop = (389 - kCell * 6) / 2;
constexpr int kStripX[12] = {0, 45, 110, 165, 220, 275, 330, 385, 440, 495, 550, 605};

std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
int CellX(int col) { return kLeft + col * kCell + kCell / 2; }
int CellY(int row) { return kTop + row * kCell + kCell / 2; }
std::string Cell(int row, int col) { return At(CellX(col), CellY(row)); }
std::string Times(int n, const std::string& key) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key + " ";
    return s;
}
// A piece's key label under the strip.
std::string Label(char letter) { return At(kStripX[letter - 'a'] + 3, 474); }

std::string Message(const ScriptResult& run, const std::string& dump) {
    const std::string line = run.ScreenLine(dump, 403);
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// What a player sees and hears of a run: every dump and the tones.
std::string Seen(const ScriptResult& run, const std::vector<std::string>& dumps) {
    std::string s;
    for (const std::string& d : dumps) s += "== " + d + "\n" + run.Dump(d);
    for (const testing::Tone& t : run.tones) s += std::to_string(t.ms) + " " + std::to_string(t.hz) + "\n";
    return s;
}

TEST(PointerScript, PointerActionsDoWhatTheirKeysDo) {
    struct Case {
        const char* what;
        std::string pointer, keys;
    };
    const std::string a = "<click:" + Label('a') + "> ";  // the X, in hand at (1, 0)
    const Case cases[] = {
        {"strip labels and pictures take pieces", "<click:" + Label('c') + "> <click:" + At(230, 445) +
                                                      "> <click:" + At(639, 460) + ">",
         "3 5 ="},
        {"a placed piece clicked is picked up again", a + "<click:" + Label('d') + "> <click:" + Cell(1, 1) + ">",
         "1 4 1"},
        {"the piece in hand clicked is picked up again", a + "<click:" + Cell(1, 0) + ">", "1 1"},
        {"dragging the piece in hand", a + "<drag:" + Cell(1, 1) + "," + Cell(3, 4) + ">",
         "1 <Right> <Right> <Right> <Down> <Down>"},
        {"a drag off the board backs off as the arrows do", a + "<drag:" + Cell(1, 0) + "," + Cell(-1, -3) + ">",
         "1 <Left> <Left> <Left> <Up> <Up>"},
        {"off the right and the bottom", a + "<drag:" + Cell(2, 1) + "," + At(900, 700) + ">",
         // (900, 700) lies in column 15, row 11 of the board's grid of cells
         "1 " + Times(15 - 1, "<Right>") + Times(11 - 2, "<Down>")},
        {"dragging a piece not in hand picks it up first",
         a + "<click:" + Label('c') + "> <drag:" + Cell(2, 1) + "," + Cell(3, 6) + ">",
         "1 3 1 <Right> <Right> <Right> <Right> <Right> <Down>"},
        {"right click and the wheel spin, a middle or double click flips",
         "<click:" + Label('f') + "> <rclick:" + At(600, 30) + "> <wheel:-1> <wheel:3> <mclick:" + At(5, 5) +
             "> <dclick:" + At(5, 5) + ">",
         "6 D S D D D F F"},
        {"a double click on a piece in the pool takes and flips it", "<dclick:" + Label('j') + ">", "0 F"},
        {"clicks on nothing do nothing",
         a + "<click:" + Cell(4, 8) + "> <click:" + At(300, 405) + "> <click:" + At(-5, 100) + "> <click:" +
             At(639, 480) + "> <rclick:" + At(700, 10) + ">",
         "1"},
        {"the spin of the X is refused as with S", a + "<wheel:-1>", "1 S"},
        {"a question takes no clicks: the board change waits for its digit",
         "B <click:" + Label('e') + "> <rclick:" + At(300, 300) + "> <wheel:1> 4", "B 4"},
    };
    // In the survival game six pieces are out of play: each column clicked is still its key, refusals and all.
    std::string allLabels;
    for (char p = 'a'; p <= 'l'; ++p) allLabels += "<click:" + Label(p) + "> ";
    const std::string survival = "<F4> A n n <Enter> <Enter> N ";
    const std::string wedgora = "<F3> <Enter> <Enter> ";
    const Case games[] = {
        {"every strip column in the survival game", survival + allLabels, survival + "1 2 3 4 5 6 7 8 9 0 - ="},
        // The T piece comes in at the centre, its bar on row 2 from column 3.
        {"Wedgora: take, drag, keep; a kept piece clicked likes where it is",
         wedgora + "<click:" + Label('e') + "> <drag:" + Cell(2, 4) + "," + Cell(3, 6) + "> <wheel:1> K <click:" +
             Label('b') + "> <click:" + Cell(4, 4) + ">",
         wedgora + "5 <Right> <Right> <Down> D K 2 5"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(games), std::end(games));
    for (const Case& c : all) {
        const ScriptResult byPointer = RunScript(c.pointer + " <dump:end>");
        const ScriptResult byKeys = RunScript(c.keys + " <dump:end>");
        ASSERT_EQ(byPointer.status, 0) << c.what << "\n" << byPointer.output;
        ASSERT_EQ(byKeys.status, 0) << c.what << "\n" << byKeys.output;
        EXPECT_EQ(Seen(byPointer, {"end"}), Seen(byKeys, {"end"})) << c.what;
    }
}

TEST(PointerScript, DragOffTheBoardBacksOff) {
    const ScriptResult run = RunScript("<click:" + Label('a') + "> <drag:" + Cell(1, 1) + "," + Cell(1, -3) +
                                       "> <dump:left> <drag:" + Cell(1, 1) + "," + Cell(1, 2) + "> <dump:back>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Value("left", "Cf"), "0");
    EXPECT_EQ(run.Value("left", "Rf"), "1");
    EXPECT_EQ(Message(run, "left").rfind("Back off", 0), 0u) << Message(run, "left");
    EXPECT_EQ(run.Board("left")[1], "aaa.......") << "the piece stays on the board";
    // The piece no longer sits under the pointer's start; a new drag from it moves it on.
    EXPECT_EQ(run.Value("back", "Cf"), "1");
    EXPECT_EQ(run.Board("back")[1], ".aaa......");
}

TEST(PointerScript, ClickOnAPieceDuringASearchIsItsKey) {
    // The first piece the search places, the X, stays where it is for long.
    const ScriptResult probe = RunScript("<Alt+A> <poll:40> <key:32> <dump:paused>");
    ASSERT_EQ(probe.status, 0) << probe.output;
    ASSERT_EQ(probe.Value("paused", "inAuto"), "1");
    const char corner = probe.Board("paused")[1][2];
    ASSERT_GE(corner, 'a');
    ASSERT_LE(corner, 'x');
    const char base = corner > 'l' ? static_cast<char>(corner - 12) : corner;
    const std::string key(1, "1234567890-="[base - 'a']);

    const ScriptResult byPointer = RunScript("<Alt+A> <poll:40> <click:" + Cell(1, 2) + "> <dump:end>");
    const ScriptResult byKey = RunScript("<Alt+A> <poll:40> " + key + " <dump:end>");
    ASSERT_EQ(byPointer.status, 0) << byPointer.output;
    EXPECT_EQ(byPointer.Value("end", "inAuto"), "0") << "the pick-up ends the search";
    EXPECT_EQ(Message(byPointer, "end").rfind("You got it", 0), 0u) << Message(byPointer, "end");
    EXPECT_EQ(Seen(byPointer, {"end"}), Seen(byKey, {"end"}));

    // A click on nothing during the search does not stop it: it runs on to its solution.
    const ScriptResult nothing = RunScript("<Alt+A> <poll:40> <click:" + At(300, 405) + "> n <dump:end>");
    const ScriptResult plain = RunScript("<Alt+A> n <dump:end>");
    EXPECT_EQ(Seen(nothing, {"end"}), Seen(plain, {"end"}));

    // A right click during the search is D, with D's effect.
    const ScriptResult spin = RunScript("<Alt+A> <poll:40> <rclick:" + At(5, 5) + "> <dump:end>");
    const ScriptResult d = RunScript("<Alt+A> <poll:40> D <dump:end>");
    EXPECT_EQ(Seen(spin, {"end"}), Seen(d, {"end"}));
}

struct Target {
    char letter;  // as stored: +12 when flipped
    int rot, row, col;
};

std::vector<Target> FirstShipped6X10() {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    char rec[38] = {};
    in.read(rec, 38);
    std::vector<Target> t;
    for (int i = 0; i < 12; ++i) {
        const int pos = static_cast<unsigned char>(rec[3 * i + 2]) - 30;
        t.push_back({rec[3 * i], rec[3 * i + 1], pos / 11, pos % 11});
    }
    return t;
}

int Int(const ScriptResult& run, const std::string& dump, const char* key) {
    return std::stoi(run.Value(dump, key));
}

// Every piece taken from the strip, turned with the wheel and the right and
// middle buttons, and dragged to its place; each step is planned from where
// the game put the piece, read from a dump of the script so far.
TEST(PointerScript, WholeSolutionBuiltByPointerAloneAndStored) {
    const std::vector<Target> targets = FirstShipped6X10();
    ASSERT_EQ(targets.size(), 12u);
    std::string script;
    for (const Target& t : targets) {
        const char base = t.letter > 'l' ? static_cast<char>(t.letter - 12) : t.letter;
        script += "<click:" + Label(base) + "> ";
        ScriptResult run = RunScript(script + "<dump:taken>");
        ASSERT_EQ(run.status, 0) << run.output;
        const bool flipped = run.Value("taken", "nxManA")[base - 'a'] == 'w';
        if (flipped != (t.letter > 'l')) script += "<mclick:" + At(600, 395) + "> ";
        const int period = (base == 'b' || base == 'f') ? 2 : base == 'a' ? 1 : 4;
        const int spins = ((t.rot - Int(run, "taken", "Rot")) % period + period) % period;
        if (spins > 0) script += "<wheel:" + std::to_string(spins) + "> ";
        run = RunScript(script + "<dump:turned>");
        ASSERT_EQ(run.Value("turned", "Man"), std::string(1, t.letter));
        ASSERT_EQ(Int(run, "turned", "Rot"), t.rot);

        // Any cell of the piece in hand will do as the handle.
        const std::vector<std::string> board = run.Board("turned");
        int hr = -1, hc = -1;
        for (int r = 0; r < 6 && hr < 0; ++r)
            for (int c = 0; c < 10; ++c)
                if (board[r][c] == t.letter) {
                    hr = r;
                    hc = c;
                    break;
                }
        ASSERT_GE(hr, 0) << t.letter;
        const int dr = t.row - Int(run, "turned", "Rf"), dc = t.col - Int(run, "turned", "Cf");
        if (dr != 0 || dc != 0) script += "<drag:" + Cell(hr, hc) + "," + Cell(hr + dr, hc + dc) + "> ";
    }
    const ScriptResult built = RunScript(script + "<dump:built> <Alt+A> <dump:asked> Y <dump:stored>");
    ASSERT_EQ(built.status, 0) << built.output;

    // Only pointer tokens built it.
    std::istringstream tokens(script);
    std::string tok;
    while (tokens >> tok)
        EXPECT_TRUE(tok.rfind("<click:", 0) == 0 || tok.rfind("<mclick:", 0) == 0 || tok.rfind("<wheel:", 0) == 0 ||
                    tok.rfind("<drag:", 0) == 0)
            << tok;

    for (const std::string& row : built.Board("built")) EXPECT_EQ(row.find('.'), std::string::npos) << row;
    EXPECT_EQ(Message(built, "asked").rfind("Store this new solution?", 0), 0u) << Message(built, "asked");
    const std::string file = built.File("6X10.SOL");
    ASSERT_EQ(file.size(), 38u);
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    char shipped[38] = {};
    in.read(shipped, 38);
    EXPECT_EQ(file, std::string(shipped, 38)) << "the very record it was built after";
}

std::string Shipped6X10() {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The 6X10 page: columns 10 * 11 + 21 apart, rows 6 * 11 + 13 apart.
std::string SmallBoard(int column, int row) { return At(column * 131 + 40, row * 79 + 30); }

TEST(PointerScript, BrowserClickTakesThatBoardOver) {
    testing::RunOptions withFile;
    withFile.files = {{"6X10.SOL", Shipped6X10()}};
    const ScriptResult run =
        RunScript("<F2> <click:" + SmallBoard(3, 4) + "> <dump:taken> <F2> <dump:again>", withFile);
    ASSERT_EQ(run.status, 0) << run.output;
    // Record 3 * 6 + 4 = 22 of the file is the working board now.
    const std::string file = Shipped6X10();
    ASSERT_GE(file.size(), 23u * 38);
    const std::string rec = file.substr(22 * 38, 36);
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        const int pos = static_cast<unsigned char>(rec[3 * i + 2]) - 30;
        if (i > 0) expected += " ";
        expected += std::string(1, rec[3 * i]) + ":" + std::to_string(rec[3 * i + 1]) + ":" +
                    std::to_string(pos / 11) + ":" + std::to_string(pos % 11);
    }
    EXPECT_EQ(run.Value("taken", "progA"), expected);
    EXPECT_EQ(Message(run, "taken"), "Now using Solution #22");
    // As with T, the browser opens again at the board taken.
    EXPECT_NE(run.ScreenLine("again", 470).find("Viewing 22 thru 51 of 2339"), std::string::npos)
        << run.ScreenLine("again", 470);
}

TEST(PointerScript, BrowserPointerDoesWhatItsKeysDo) {
    struct Case {
        const char* what;
        std::string pointer, keys;
        long records;  // of the shipped file, in the run's own
    };
    const Case cases[] = {
        {"the top-left board", "<F2> <click:" + SmallBoard(0, 0) + ">", "<F2> T", 2339},
        {"down the first column", "<F2> <click:" + SmallBoard(0, 5) + ">", "<F2> <Up> <Up> <Up> <Up> <Up> T", 2339},
        {"the wheel pages, then a click", "<F2> <wheel:2> <wheel:-1> <click:" + SmallBoard(1, 0) + ">",
         "<F2> <PgUp> <PgUp> <PgDn> <Left> T", 2339},
        {"a double click takes it once and flips nothing", "<F2> <dclick:" + SmallBoard(2, 1) + ">",
         "<F2> <Left> <Left> <Up> T", 2339},
        {"gaps, buttons and boards past the file's end do nothing",
         "<F2> <click:" + At(115, 10) + "> <click:" + At(10, 72) + "> <rclick:" + SmallBoard(0, 0) +
             "> <mclick:" + SmallBoard(0, 0) + "> <click:" + SmallBoard(0, 3) + "> <Esc>",
         "<F2> <Esc>", 3},
        {"a short page: its last board", "<F2> <click:" + SmallBoard(0, 2) + ">", "<F2> <Up> <Up> T", 3},
        {"an empty file", "<F2> <click:" + SmallBoard(0, 0) + "> <wheel:1> <Esc>", "<F2> <PgUp> <Esc>", 0},
        {"during a paused search", "<Alt+A> <poll:40> <F2> <click:" + SmallBoard(1, 1) + ">",
         "<Alt+A> <poll:40> <F2> <Left> <Up> T", 2339},
    };
    const std::string file = Shipped6X10();
    for (const Case& c : cases) {
        testing::RunOptions options;
        options.files = {{"6X10.SOL", file.substr(0, c.records * 38)}};
        const ScriptResult byPointer = RunScript(c.pointer + " <dump:end>", options);
        const ScriptResult byKeys = RunScript(c.keys + " <dump:end>", options);
        ASSERT_EQ(byPointer.status, 0) << c.what << "\n" << byPointer.output;
        EXPECT_EQ(Seen(byPointer, {"end"}), Seen(byKeys, {"end"})) << c.what;
    }
}

}  // namespace
}  // namespace tessra
