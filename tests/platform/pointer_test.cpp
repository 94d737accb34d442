// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer events against a hand-made view: the keys they become.
#include "platform/pointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tessra {
namespace {

using platform::KeyStroke;
using platform::PointerButton;
using platform::PointerEvent;
using platform::PointerKind;
using platform::PointerState;
using platform::TranslatePointer;

// The keys as text: a normal key is its character, an extended one a name.
std::string Names(const KeyStroke* keys, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (keys[i].ascii != 0) {
            s += static_cast<char>(keys[i].ascii);
            continue;
        }
        // The brackets keep the Down arrow, "<D>", apart from the D key, "D", which spins a piece.
        // A scan code not listed shows as "<?>", so an unexpected key still makes the comparison
        // fail.
        switch (keys[i].scan) {
            case 0x4B: s += "<L>"; break;
            case 0x4D: s += "<R>"; break;
            case 0x48: s += "<U>"; break;
            case 0x50: s += "<D>"; break;
            case 0x49: s += "<PgUp>"; break;
            case 0x51: s += "<PgDn>"; break;
            default: s += "<?>"; break;
        }
    }
    return s;
}

// 6X10 at cell 57, as the game paints it: origin (34, 23). Piece 'a' (the
// X) in hand at rows 0..2, a flipped 'r' (f) lying at row 5, the strip shown.
PointerView BoardView() {
    PointerView v;
    v.screen = PointerScreen::kBoard;
    v.boardLeft = 34;
    v.boardTop = 23;
    v.cellSize = 57;
    v.rows = 6;
    v.cols = 10;
    // A dot is a free cell, '^' a hole, and a flipped piece is stored 12 letters on: 'f' becomes
    // 'r'.
    const char* rows[6] = {".a........", "aaa.......", ".a........", "..........", "..........", "^.rrrr...."};
    // Copies the ten characters without the closing null.
    for (int r = 0; r < 6; ++r) std::memcpy(v.cells[r], rows[r], 10);
    v.active = 'a';
    // Left edges of the twelve strip columns. A column runs up to the next one's start, and the
    // last to the edge of the picture.
    const int x[12] = {0, 45, 110, 165, 220, 275, 330, 385, 440, 495, 550, 605};
    std::memcpy(v.stripX, x, sizeof x);
    v.stripShown = true;
    v.stripTop = 437;
    v.stripBottom = 479;
    return v;
}

PointerEvent Ev(PointerKind kind, int x, int y, PointerButton button = PointerButton::kLeft, int clicks = 1) {
    PointerEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    e.clicks = clicks;
    return e;
}

// No position is set, because the wheel acts wherever the pointer is.
PointerEvent Wheel(int notches) {
    PointerEvent e;
    e.kind = PointerKind::kWheel;
    e.notches = notches;
    return e;
}

// Keeps one PointerState across calls, so a test can spell out a gesture event by event. A test
// changes the view or the prompt flag between events to play the game's part.
struct Runner {
    explicit Runner(const PointerView& v) : view(v) {}
    PointerView view;
    PointerState state;
    bool prompt = false;
    // The room passed in must not exceed 64, the size of the local array.
    std::string operator()(const PointerEvent& e, int room = 64) {
        KeyStroke keys[64];
        return Names(keys, TranslatePointer(view, state, e, prompt, keys, room));
    }
    // A press and a release at one place.
    std::string Click(int x, int y, PointerButton b = PointerButton::kLeft) {
        // The press is stored first because the operands of + have no fixed order; in a single
        // expression the release could be translated before the press.
        const std::string press = (*this)(Ev(PointerKind::kPress, x, y, b));
        return press + (*this)(Ev(PointerKind::kRelease, x, y, b));
    }
};

TEST(Pointer, ClicksOnTheBoardScreen) {
    struct Case {
        const char* what;
        int x, y;
        PointerButton button;
        const char* keys;
    };
    // For the strip, x 300 lies between 275 and 330, the sixth column, so the key is "6". For the
    // flipped piece, x is 34 + 171 + 5 = 210 and y is 23 + 285 + 5 = 313, which is column 3 of row
    // 5, an 'r'; its base letter 'f' is the sixth piece, so again "6".
    const Case cases[] = {
        {"strip: piece a's picture", 10, 445, PointerButton::kLeft, "1"},
        {"strip: a's column beside its picture", 44, 440, PointerButton::kLeft, "1"},
        {"strip: b starts 10 pixels early", 45, 445, PointerButton::kLeft, "2"},
        {"strip: key label of 2", 66, 474, PointerButton::kLeft, "2"},
        {"strip: piece j", 520, 450, PointerButton::kLeft, "0"},
        {"strip: key label of 0", 514, 475, PointerButton::kLeft, "0"},
        {"strip: key label of k", 570, 475, PointerButton::kLeft, "-"},
        {"strip: piece l at the right edge", 639, 460, PointerButton::kLeft, "="},
        {"strip: its top row", 300, 437, PointerButton::kLeft, "6"},
        {"above the strip", 300, 436, PointerButton::kLeft, ""},
        {"flipped piece on the board: its base key", 34 + 57 * 3 + 5, 23 + 57 * 5 + 5, PointerButton::kLeft, "6"},
        {"free cell", 34 + 57 * 5 + 5, 23 + 57 * 2 + 5, PointerButton::kLeft, ""},
        {"hole", 34 + 5, 23 + 57 * 5 + 5, PointerButton::kLeft, ""},
        {"left of the board", 33, 23 + 57 + 5, PointerButton::kLeft, ""},
        {"message line", 300, 405, PointerButton::kLeft, ""},
        {"outside the picture", -1, 100, PointerButton::kLeft, ""},
        {"below the picture", 10, 480, PointerButton::kLeft, ""},
        {"right click anywhere in the picture", 600, 10, PointerButton::kRight, "D"},
        {"right click outside", 640, 10, PointerButton::kRight, ""},
        {"middle click", 300, 300, PointerButton::kMiddle, "F"},
    };
    for (const Case& c : cases) {
        // A new Runner for each row, so no press or drag carries over from the row before.
        Runner run(BoardView());
        EXPECT_EQ(run.Click(c.x, c.y, c.button), c.keys) << c.what;
    }
}

TEST(Pointer, CellEdgesAsPainted) {
    Runner run(BoardView());
    // With nothing in hand, a press gives the key of whatever piece lies under it.
    run.view.active = 0;
    // Column 3's bar ends on x 34+57*4, the first pixel of column 4, which paints over it.
    run.view.cells[0][4] = 'e';
    EXPECT_EQ(run.Click(34 + 57 * 4 - 1, 23 + 1), "") << "still column 3, free";
    EXPECT_EQ(run.Click(34 + 57 * 4, 23 + 1), "5") << "the shared line is column 4's";
    // The far edge line of the last column and row belongs to them.
    run.view.cells[5][9] = 'k';
    // Plain division would put (604, 365) in column 10 of row 6, outside the board; it counts as
    // column 9 of row 5. One pixel further right is off the board.
    EXPECT_EQ(run.Click(34 + 570, 23 + 342), "-");
    EXPECT_EQ(run.Click(34 + 571, 23 + 342), "");
}

TEST(Pointer, WheelSpinsAndDoubleClickFlips) {
    Runner run(BoardView());
    EXPECT_EQ(run(Wheel(1)), "D");
    EXPECT_EQ(run(Wheel(3)), "DDD");
    EXPECT_EQ(run(Wheel(-2)), "SS");
    // Surplus notches are dropped here, unlike the steps of a drag, which are kept for the next
    // event.
    EXPECT_EQ(run(Wheel(5), 2), "DD") << "no more than there is room for";

    // First press of a double click on a piece in the pool: its key; the second: F.
    EXPECT_EQ(run.Click(230, 450), "5");
    // The first press has already taken the piece, so the second adds only the flip and does not
    // send the piece's key again.
    EXPECT_EQ(run(Ev(PointerKind::kPress, 230, 450, PointerButton::kLeft, 2)), "F");
    EXPECT_EQ(run(Ev(PointerKind::kRelease, 230, 450, PointerButton::kLeft, 2)), "");
    // Anywhere on the board screen, as F is.
    EXPECT_EQ(run.Click(300, 405), "");
    EXPECT_EQ(run(Ev(PointerKind::kPress, 300, 405, PointerButton::kLeft, 2)), "F");
}

TEST(Pointer, NothingWhileTheGameAsksOrTheScreenIsAnother) {
    // With a question open, keys made from clicks would be read as its answer, so the strip, the
    // buttons and the wheel all stay silent.
    Runner run(BoardView());
    run.prompt = true;
    EXPECT_EQ(run.Click(10, 445), "");
    EXPECT_EQ(run.Click(300, 300, PointerButton::kRight), "");
    EXPECT_EQ(run(Wheel(1)), "");

    Runner none(BoardView());
    none.view.screen = PointerScreen::kNone;
    EXPECT_EQ(none.Click(10, 445), "");
    // (62, 108) is the centre of cell (1, 0), which holds piece a. The view's cells are still
    // filled in, so it is the screen kind alone that silences the click.
    EXPECT_EQ(none.Click(62, 108), "");
    EXPECT_EQ(none(Wheel(1)), "");

    Runner hidden(BoardView());
    hidden.view.stripShown = false;
    EXPECT_EQ(hidden.Click(10, 445), "");
    EXPECT_EQ(hidden.Click(62, 108), "1") << "the board still answers";
}

TEST(Pointer, ClearedRectanglesTakeTheViewAway) {
    // This test works on the global pointerView, which PointerSeesCleared changes, and not on a
    // Runner's own copy.
    pointerView = BoardView();
    // Rows 403 to 412 lie between the board, which ends at 23 + 342 = 365, and the strip, which
    // starts at 437, so nothing is lost.
    PointerSeesCleared(0, 403, 639, 412);  // the message line
    EXPECT_TRUE(pointerView.stripShown);
    EXPECT_EQ(pointerView.screen, PointerScreen::kBoard);
    // A partial overlap is enough: rows 470 to 479 cut only the lower part of the strip, yet the
    // whole strip stops answering.
    PointerSeesCleared(0, 470, 639, 479);  // the bottom line, under the key labels
    EXPECT_FALSE(pointerView.stripShown);
    pointerView = BoardView();
    PointerSeesCleared(0, 0, 639, 479);
    EXPECT_EQ(pointerView.screen, PointerScreen::kNone);
    EXPECT_FALSE(pointerView.stripShown);
    // Put back to the default so that later tests in the same process do not inherit this view.
    pointerView = PointerView{};
}

TEST(Pointer, DraggingThePieceInHand) {
    Runner run(BoardView());
    const int x = 34 + 28, y = 23 + 57 + 28;  // centre of (1, 0), piece a
    // The press could begin a drag, so the key is held back; it comes at the release if the piece
    // was not moved.
    EXPECT_EQ(run(Ev(PointerKind::kPress, x, y)), "") << "already in hand: no key at the press";
    EXPECT_EQ(run(Ev(PointerKind::kMove, x + 20, y)), "") << "within the cell";
    // The pointer goes from cell (1, 0) to x 233, y 165, which is cell (2, 3). The column steps
    // come before the row steps.
    EXPECT_EQ(run(Ev(PointerKind::kMove, x + 57 * 3, y + 57)), "<R><R><R><D>");
    EXPECT_EQ(run(Ev(PointerKind::kMove, x + 57 * 3, y + 57)), "");
    // Cells left of and above the board are counted by rounding down: x -100 is column -3 and y -6
    // is row -1. From (2, 3) that makes six steps left and three up, of which four fit now and
    // five are left for the next event.
    EXPECT_EQ(run(Ev(PointerKind::kMove, -100, y - 57 * 2), 4), "<L><L><L><L>") << "as many as there is room for";
    // The view still shows the piece at its old place, so the steps are counted from those already
    // sent, not from the view.
    EXPECT_EQ(run(Ev(PointerKind::kMove, -100, y - 57 * 2)), "<L><L><U><U><U>")
        << "the rest follows; off the board the arrows go on, the game backs off";
    EXPECT_EQ(run(Ev(PointerKind::kRelease, -100, y - 57 * 2)), "") << "a drag is no click";
    EXPECT_EQ(run(Ev(PointerKind::kMove, x + 57, y)), "") << "after the release";

    // A cancelled press is no click and drags no more.
    EXPECT_EQ(run(Ev(PointerKind::kPress, x, y)), "");
    EXPECT_EQ(run(Ev(PointerKind::kCancel, x, y)), "");
    EXPECT_EQ(run(Ev(PointerKind::kMove, x + 57, y)), "");
    EXPECT_EQ(run(Ev(PointerKind::kRelease, x, y)), "");

    // A press and release on the piece in hand, not moved: its key.
    EXPECT_EQ(run.Click(x, y), "1");
    // Right click during a drag spins; the drag goes on.
    EXPECT_EQ(run(Ev(PointerKind::kPress, x, y)), "");
    EXPECT_EQ(run(Ev(PointerKind::kPress, x, y, PointerButton::kRight)), "D");
    // No move event came before this release, so the last step has to be made from the release's
    // own position.
    EXPECT_EQ(run(Ev(PointerKind::kRelease, x + 57, y)), "<R>") << "the release's own cell counts";
}

TEST(Pointer, DraggingAPieceNotInHandWaitsForThePickUp) {
    Runner run(BoardView());
    const int x = 34 + 57 * 2 + 10, y = 23 + 57 * 5 + 10;  // the flipped f at (5, 2)
    EXPECT_EQ(run(Ev(PointerKind::kPress, x, y)), "6");
    // The step up is not lost: it is made up once the piece is in hand.
    EXPECT_EQ(run(Ev(PointerKind::kMove, x, y - 57)), "") << "the view does not show it in hand yet";
    // Stands for the game having taken the key. The piece in hand goes by its base letter,
    // although its cells hold 'r'.
    run.view.active = 'f';
    // Row 5 to row 3 is two steps, counted from the pressed cell and not from the last move.
    EXPECT_EQ(run(Ev(PointerKind::kMove, x, y - 57 * 2)), "<U><U>") << "from where the press took it";
    EXPECT_EQ(run(Ev(PointerKind::kRelease, x, y - 57 * 2)), "");

    // A refused pick-up (the view keeps another piece in hand): the drag moves nothing.
    Runner refused(BoardView());
    EXPECT_EQ(refused(Ev(PointerKind::kPress, x, y)), "6");
    EXPECT_EQ(refused(Ev(PointerKind::kMove, x + 57 * 2, y)), "");
    EXPECT_EQ(refused(Ev(PointerKind::kRelease, x + 57 * 2, y)), "");

    // During a search nothing is in hand: a press is the piece's key, a drag no more.
    Runner search(BoardView());
    search.view.active = 0;
    // The key comes once, at the press; the release must not send it a second time.
    EXPECT_EQ(search.Click(34 + 57 + 5, 23 + 57 + 5), "1");
    EXPECT_EQ(search(Ev(PointerKind::kPress, 34 + 5, 23 + 57 + 5)), "1");
    EXPECT_EQ(search(Ev(PointerKind::kMove, 34 + 57 * 2, 23 + 57 + 5)), "");
}

// 6X10 page: 5 columns of 6 boards of 11-pixel squares, gaps 21 and 13.
PointerView PageView(long shown) {
    // A small board is 10 * 11 + 1 = 111 by 6 * 11 + 1 = 67 pixels, counting its closing line. The
    // steps from board to board are 110 + 21 = 131 and 66 + 13 = 79.
    PointerView v;
    v.screen = PointerScreen::kBrowser;
    v.pageFirst = 100;
    v.pageShown = shown;
    v.perColumn = 6;
    v.columns = 5;
    v.smallW = 111;
    v.smallH = 67;
    v.stepX = 131;
    v.stepY = 79;
    return v;
}

TEST(Pointer, BrowserClicksBringTheBoardToTheTopLeftAndTakeIt) {
    struct Case {
        const char* what;
        long shown;
        int x, y;
        const char* keys;
    };
    // Boards fill the page column by column, so Left goes on by a column of six and Up by one
    // board. With 8 shown, column 1 row 1 is index 6 + 1 = 7, the last, and row 2 would be index
    // 8, past the end. The point (574, 425) is column 4 row 5: four Lefts, five Ups, then T.
    const Case cases[] = {
        {"the top-left board", 30, 5, 5, "T"},
        {"its far corner", 30, 110, 66, "T"},
        {"second in the first column", 30, 5, 79, "<U>T"},
        {"first of the third column", 30, 262 + 3, 3, "<L><L>T"},
        {"last board of the page", 30, 4 * 131 + 50, 5 * 79 + 30, "<L><L><L><L><U><U><U><U><U>T"},
        {"in the gap between columns", 30, 115, 5, ""},
        {"in the gap between rows", 30, 5, 70, ""},
        {"below the last row", 30, 5, 6 * 79 + 1, ""},
        {"last shown board of a short page", 8, 131 + 5, 79 + 5, "<L><U>T"},
        {"past the end of the file", 8, 131 + 5, 2 * 79 + 5, ""},
        {"an empty page", 0, 5, 5, ""},
        {"outside the picture", 30, -5, 5, ""},
    };
    for (const Case& c : cases) {
        Runner run(PageView(c.shown));
        EXPECT_EQ(run.Click(c.x, c.y), c.keys) << c.what;
    }
    Runner run(PageView(30));
    // Four Lefts and T need five places. Sending only some of them would move the page without
    // taking the board.
    EXPECT_EQ(run(Ev(PointerKind::kPress, 4 * 131 + 5, 5), 4), "") << "all the keys or none";
    EXPECT_EQ(run.Click(5, 5, PointerButton::kRight), "");
    EXPECT_EQ(run.Click(5, 5, PointerButton::kMiddle), "");
    EXPECT_EQ(run(Wheel(1)), "<PgUp>");
    EXPECT_EQ(run(Wheel(-2)), "<PgDn><PgDn>");
    EXPECT_EQ(run(Ev(PointerKind::kPress, 5, 5, PointerButton::kLeft, 2)), "") << "taken once is enough";
}

TEST(Pointer, DoubleClickTakingABoardOverFlipsNothing) {
    Runner run(PageView(30));
    EXPECT_EQ(run.Click(5, 5), "T");
    // By its view alone the second press would now be a flip, so the state has to remember that
    // this double click began in the browser.
    run.view = BoardView();  // the board taken over is up by the second press
    EXPECT_EQ(run(Ev(PointerKind::kPress, 5, 5, PointerButton::kLeft, 2)), "");
    // A new single press ends that suppression, and the double click after it flips as usual.
    EXPECT_EQ(run.Click(200, 200), "");
    EXPECT_EQ(run(Ev(PointerKind::kPress, 200, 200, PointerButton::kLeft, 2)), "F");
}

TEST(Pointer, WindowPositionsThroughScalingAndLetterbox) {
    struct Case {
        const char* what;
        double wx, wy;
        int winW, winH, outW, outH;
        bool inside;
        int px, py;
    };
    // The picture is shown at the largest whole multiple that fits the output, centred. At 1920 by
    // 1080 that is 2, with bars of (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. An output
    // smaller than the picture shrinks it instead: at 320 by 240, window point (160, 120) is
    // picture point (320, 240). Window positions are first scaled to output pixels, which matters
    // when the two sizes differ.
    const Case cases[] = {
        {"twice the size", 0, 0, 1280, 960, 1280, 960, true, 0, 0},
        {"twice: last pixel", 1279.5, 959.5, 1280, 960, 1280, 960, true, 639, 479},
        {"twice: middle", 641, 481, 1280, 960, 1280, 960, true, 320, 240},
        {"bars left and right", 179.5, 100.5, 1000, 480, 1000, 480, false, -1, 100},
        {"bars: first pixel of the picture", 180.5, 100.5, 1000, 480, 1000, 480, true, 0, 100},
        {"bars: right bar", 820.5, 0.5, 1000, 480, 1000, 480, false, 640, 0},
        {"whole multiples only: 800x500 shows it once", 80.5, 10.5, 800, 500, 800, 500, true, 0, 0},
        {"800x500: above the picture", 100.5, 9.5, 800, 500, 800, 500, false, 20, -1},
        {"smaller than the picture", 160, 120, 320, 240, 320, 240, true, 320, 240},
        {"high-density output", 320.25, 240.25, 640, 480, 1280, 960, true, 320, 240},
        {"full screen 1920x1080: scale 2, bars", 320 + 2 * 639 + 1, 60 + 2 * 479 + 1, 1920, 1080, 1920, 1080, true,
         639, 479},
        {"no window", 5, 5, 0, 0, 0, 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        int px = 0, py = 0;
        EXPECT_EQ(platform::PictureFromWindow(c.wx, c.wy, c.winW, c.winH, c.outW, c.outH, &px, &py), c.inside)
            << c.what;
        // The position is checked for points outside the picture too, since a drag goes on
        // counting cells beyond the edge. Rounding is downwards: half a pixel left of the picture
        // is -1, not 0.
        EXPECT_EQ(px, c.px) << c.what;
        EXPECT_EQ(py, c.py) << c.what;
    }
}

}  // namespace
}  // namespace tessra
