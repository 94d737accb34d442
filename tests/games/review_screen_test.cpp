// SPDX-License-Identifier: GPL-3.0-or-later
// The review through the real program: a round played goes into the file,
// Alt+R steps through it, Esc brings the screen back as it was, and
// tessra-bench --wedgora-review says what the screen says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/run_script.h"

namespace tessra {
namespace {

using testing::RunOptions;
using testing::RunScript;
using testing::ScriptResult;

// Shift+F3 against level 1; the player passes the first move or, if the
// computer began, concedes at once: the computer wins with one piece.
constexpr const char* kConcededRound = "<ext:0x56> A N N <Enter> 1 <Enter> K N ";

// The newline belongs to the constant, so it can be glued in front of round lines to build a file.
// Lines() strips newlines, which is why a header read back is compared as file[0] + "\n".
constexpr const char* kHeader = "# Tessra Wedgora rounds, one a line\n";
// Six rows of ten free cells. The rows are joined by '|' with none after the last, as the rounds
// file writes a layout.
constexpr const char* kEmpty6X10 = "board=6X10 layout=..........|..........|..........|..........|..........|..........";
// Level 3 against itself: its third move gives the win away.
const std::string kGivenAway = std::string("round ") + kEmpty6X10 +
                               " player1=Level level=3 first=1 moves=v:1:3:3,u:4:3:2,k:4:4:7,l:1:0:2,b:1:4:1,"
                               "g:2:1:9,d:3:5:2 winner=1 points=5 score=5:0 number=1\n";

// Cuts blanks at both ends. A line of blanks only returns early, because substr would throw on
// npos.
std::string Trim(std::string s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    s = s.substr(first);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string MessageOf(const ScriptResult& run, const std::string& dump) { return Trim(run.ScreenLine(dump, 403)); }

// What one run of the bench left behind. Output and errors are kept apart, so a test can demand
// that a failed run printed nothing to its normal output.
struct Bench {
    int status = -1;
    std::string out, err;
};

// Runs the bench as a process of its own, with the switch first and the file and optional round
// number after it, so it shares nothing with the game but the file on disk.
Bench ReviewFromOutside(const std::vector<std::string>& args) {
    testing::ChildOptions options;
    options.args = {"--wedgora-review"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    const testing::ChildResult r = testing::RunChild(TESSRA_BENCH_BIN, options, 60);
    return {r.status, r.out, r.err};
}

// Splits at newlines; a newline at the very end adds no empty last line, so a header and one round
// give exactly two entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        // An unfinished last line ends the loop here. Without the break, npos + 1 would wrap to 0
        // and the loop would start over from the first line for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// Follows one short round from the game into the file, from the file to the screen, and out
// through the bench. The computer's choice of piece is not assumed: the move is read from the file
// and then looked for in the other two places.
TEST(ReviewScreen, ARoundPlayedIsKeptAndReviewedAndEscBringsTheScreenBack) {
    const ScriptResult run = RunScript(std::string(kConcededRound) +
                                       "<dump:ended> <shot:ended> <Alt+R> <dump:move> <Right> <dump:end> "
                                       "<Right> <dump:still> <Esc> <dump:back> <shot:back>");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> file = Lines(run.File("WEDGORA.LOG"));
    // The header and one round: conceding wrote a single line.
    ASSERT_EQ(file.size(), 2u) << run.File("WEDGORA.LOG");
    EXPECT_EQ(file[0] + "\n", kHeader);
    const std::string round = file[1];
    EXPECT_EQ(round.rfind(std::string("round ") + kEmpty6X10 + " player1=ANN level=1 first=2 moves=", 0), 0u) << round;
    // One piece was placed, so the winner gets 12 - 1 = 11, and as this is the first round the
    // total is 0:11 as well.
    EXPECT_NE(round.find(" winner=2 points=11 score=0:11 number=1"), std::string::npos) << round;
    // Seven characters are one move, letter:rotation:row:column with one digit each, as in
    // v:1:3:3. On a board of ten columns counted from 0 the column stays a single digit.
    const std::string move = round.substr(round.find("moves=") + 6, 7);

    EXPECT_EQ(Trim(run.ScreenLine("move", 4)), "WEDGORA REVIEW   round 1 of 1 in WEDGORA.LOG");
    EXPECT_EQ(Trim(run.ScreenLine("move", 18)), "6X10: ANN against CPU 1, CPU 1 began, CPU 1 won 11");
    const std::string moveLine = Trim(run.ScreenLine("move", 340));
    EXPECT_EQ(moveLine.rfind("Move 1 of 1: CPU 1 put piece ", 0), 0u) << moveLine;
    EXPECT_NE(moveLine.find(" at " + move), std::string::npos) << moveLine;
    // The empty 6X10 is won for the first player (the book); with 11 left
    // only the book speaks, and it knows no level 1 move.
    EXPECT_EQ(Trim(run.ScreenLine("move", 354)), "before won after ?: not proven");
    EXPECT_EQ(run.Value("move", "keyWait"), "review");
    // One step past the last move is a position of its own, with the player on turn who would have
    // moved next. The computer made the only move, so that is ANN.
    EXPECT_EQ(Trim(run.ScreenLine("end", 340)), "End: ANN on turn");
    EXPECT_EQ(Trim(run.ScreenLine("end", 354)), "on turn ?: not proven");
    // A further step to the right at the end changes nothing.
    EXPECT_EQ(Trim(run.ScreenLine("still", 340)), "End: ANN on turn");

    // Esc: the picture and the game as they were.
    EXPECT_EQ(run.Shot("back"), run.Shot("ended"));
    EXPECT_EQ(run.Value("back", "zF"), run.Value("ended", "zF"));
    // The key wait has to be given back too, or the game's own keys would still go to the review.
    EXPECT_EQ(run.Value("back", "keyWait"), "none");

    // From outside, the same words.
    const Bench bench = ReviewFromOutside({run.dir + "/WEDGORA.LOG"});
    ASSERT_EQ(bench.status, 0) << bench.err;
    const std::vector<std::string> out = Lines(bench.out);
    // A heading, one line for each move and the end line: 1 + 1 + 1 for this round.
    ASSERT_GE(out.size(), 3u) << bench.out;
    EXPECT_EQ(out[0], "round 1 of 1: board 6X10, player 1 ANN, player 2 CPU 1, first 2, winner 2, points 11");
    // Move 1 belongs to player 2, since the moves are numbered through the round and the computer
    // began.
    EXPECT_EQ(out[1], "move 1 player 2 " + move + " before won after ?: not proven");
    EXPECT_EQ(out[2], "end player 1 to move: on turn ?: not proven");
}

// Steps through a file whose middle line is damaged. The same round stands before and after it, so
// the test can reach the third move in one copy and the end position in the other. Up goes to the
// round before, Right to the next move, and End to the position after the last move.
TEST(ReviewScreen, AMoveThatGaveTheWinAwayShowsTheWinBesideItAsTheBenchDoes) {
    RunOptions options;
    // An earlier round, one that is damaged, then the round to look at.
    options.files = {{"WEDGORA.LOG", std::string(kHeader) + kGivenAway + "round board=6X10 layout=cut\n" + kGivenAway}};
    const ScriptResult run = RunScript("<Alt+R> <dump:first> <Right> <Right> <dump:third> <shot:third> <Up> "
                                       "<dump:damaged> <Up> <End> <dump:earlier> <Esc> <dump:back>",
                                       options);
    ASSERT_EQ(run.status, 0) << run.output;
    // The newest round comes up first, and the damaged line counts as a round, which makes this
    // one 3 of 3.
    EXPECT_EQ(Trim(run.ScreenLine("first", 4)), "WEDGORA REVIEW   round 3 of 3 in WEDGORA.LOG");
    EXPECT_EQ(Trim(run.ScreenLine("first", 18)), "6X10: Level against CPU 3, Level began, Level won 5");
    // The screen names a piece by its key and by its place in the file's notation: k is on the -
    // key here, and x on the = key below.
    EXPECT_EQ(Trim(run.ScreenLine("third", 340)), "Move 3 of 7: Level put piece - at k:4:4:7");
    // The value goes from plus to minus across the move, and this is what the verdict puts into
    // words.
    EXPECT_EQ(Trim(run.ScreenLine("third", 354)), "before +3 after -4: gives the win away");
    EXPECT_EQ(Trim(run.ScreenLine("third", 368)), "The win: piece = at x:4:4:9");
    // The second board, with its caption, right of the first.
    const std::string captions = run.ScreenLine("third", 90);
    EXPECT_NE(captions.find("As played"), std::string::npos) << captions;
    EXPECT_NE(captions.find("The win"), std::string::npos) << captions;
    const std::vector<std::uint8_t> shot = run.Shot("third");
    // One byte for each pixel of a 640 by 480 screen, row after row; the index y * 640 + x below
    // depends on it.
    ASSERT_EQ(shot.size(), 640u * 480u);
    // The caption alone would not prove that a second board was drawn. The band of rows 102 to 275
    // is therefore counted in two halves split at x = 320, and both must hold plenty of colour.
    int leftCells = 0, rightCells = 0;  // non-black pixels of each half of the boards' band
    for (int y = 102; y < 276; ++y)
        for (int x = 0; x < 640; ++x)
            if (shot[y * 640 + x]) ++(x < 320 ? leftCells : rightCells);
    EXPECT_GT(leftCells, 5000);
    EXPECT_GT(rightCells, 5000);

    EXPECT_EQ(Trim(run.ScreenLine("damaged", 4)), "WEDGORA REVIEW   round 2 of 3 in WEDGORA.LOG");
    EXPECT_EQ(Trim(run.ScreenLine("damaged", 40)), "This round of WEDGORA.LOG is damaged: kept as it is");
    // Seven moves begun by player 1 leave player 2 on turn, here the computer.
    EXPECT_EQ(Trim(run.ScreenLine("earlier", 340)), "End: CPU 3 on turn");
    EXPECT_EQ(Trim(run.ScreenLine("earlier", 354)), "nothing fits: the round is over");
    // Looking at the rounds must not rewrite the file, not even its damaged line.
    EXPECT_EQ(run.File("WEDGORA.LOG"), options.files[0].second);

    const Bench bench = ReviewFromOutside({run.dir + "/WEDGORA.LOG", "3"});
    ASSERT_EQ(bench.status, 0) << bench.err;
    const std::vector<std::string> out = Lines(bench.out);
    ASSERT_GE(out.size(), 9u) << bench.out;
    // Index 0 is the heading, so move n stands at index n. The bench repeats the screen's verdict
    // and adds the better move to the same line.
    EXPECT_EQ(out[3], "move 3 player 1 k:4:4:7 " + Trim(run.ScreenLine("third", 354)) + "; best x:4:4:9");
    // The end line follows the seven moves, at index 8.
    EXPECT_EQ(out[8], "end player 2 to move: " + Trim(run.ScreenLine("earlier", 354)));
}

// A file without the rounds header is refused twice, when the finished round would be written and
// when Alt+R would read it. Each refusal has its own words, and the user's text stays byte for
// byte.
TEST(ReviewScreen, AForeignFileIsReportedAndKept) {
    RunOptions options;
    options.files = {{"WEDGORA.LOG", "my own notes\n"}};
    const ScriptResult run = RunScript(std::string(kConcededRound) + "<dump:ended> <Alt+R> <dump:review>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(MessageOf(run, "ended"), "WEDGORA.LOG is no rounds file: round not kept");
    EXPECT_EQ(MessageOf(run, "review"), "WEDGORA.LOG is no rounds file: kept as it is");
    EXPECT_EQ(run.File("WEDGORA.LOG"), "my own notes\n");

    const ScriptResult none = RunScript("<Alt+R> <dump:review>");
    EXPECT_EQ(MessageOf(none, "review"), "No Wedgora round kept yet");
    // Asking for a round when none was kept must not leave a new file behind.
    EXPECT_FALSE(none.HasFile("WEDGORA.LOG"));
}

// Runs the bench on input it has to turn down. Each case expects the exact error text, status 2
// and an empty normal output.
TEST(ReviewFromOutside, AnIllegalOrMissingRoundIsAnErrorWithStatus2) {
    const std::string dir = testing::FreshFolder("review-bench");
    const std::string path = dir + "/rounds.log";
    // The line agrees with itself: player 1 begins, two moves make player 2 the last to place, and
    // 12 - 2 gives 10 points. Only playing the moves over shows that v is used twice.
    const std::string overlap = std::string("round ") + kEmpty6X10 +
                                " player1=A player2=B first=1 moves=v:1:3:3,v:1:3:4 winner=2 points=10 score=0:10 number=1\n";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(kHeader, f);
        std::fputs(overlap.c_str(), f);
        std::fputs("round board=6X10\n", f);
        // Closing writes out what stdio still buffers; the bench opens the file from another
        // process and would otherwise miss it.
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Without a number the bench takes the last round, which is the damaged second one here. The
    // number 1 picks the illegal round, and 3 lies past the end.
    const Case cases[] = {
        {{path, "1"}, "round 1 of " + path + " is illegal: move 2 (v:1:3:4) places a piece twice\n"},
        {{path}, "round 2 of " + path + " is damaged\n"},
        {{path, "3"}, path + " holds rounds 1 to 2, not 3\n"},
        {{dir + "/none.log"}, dir + "/none.log: no such file\n"},
        {{}, "usage: tessra-bench --wedgora-review FILE [N]\n"},
    };
    for (const Case& c : cases) {
        const Bench b = ReviewFromOutside(c.args);
        EXPECT_EQ(b.status, 2) << c.err;
        EXPECT_EQ(b.err, c.err);
        // The illegal round must fail before its heading is printed, so no half result is left.
        EXPECT_EQ(b.out, "");
    }
}

}  // namespace
}  // namespace tessra
