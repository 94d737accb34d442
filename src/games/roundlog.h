// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds file: every finished Wedgora round, one a line, in the
// player's folder, for the review and for anyone who wants to replay one.
//
//   # Tessra Wedgora rounds, one a line
//   round board=6X10 layout=..........|.......... player1=Ann player2=Bob
//         first=1 moves=h:1:3:4,a:1:1:0 winner=2 points=10 score=0:10 number=1
//
// (one line in the file). `layout` is the board row by row, '.' free and
// '#' a hole; against the computer `level=N` stands for player2. `first` is
// who placed the first piece, `winner` who placed the last, `points` what
// the round gave them, `score` both scores after it, `number` the round box.
#pragma once

namespace tessra {

constexpr const char* kRoundLogName = "WEDGORA.LOG";
constexpr const char* kRoundLogHeader = "# Tessra Wedgora rounds, one a line";
constexpr int kRoundLineMax = 640;  // longer lines are damaged

struct Round {
    int rows = 0, cols = 0;
    bool blocked[8][20] = {};
    char name1[10] = "";
    char name2[10] = "";  // "CPU n" against the computer
    int level = 0;        // the computer's level as player 2; 0: two people
    int first = 0;        // 1 or 2; 0 when nothing was placed
    int count = 0;        // placements, in the order played
    char letter[12] = {};
    int rot[12] = {}, row[12] = {}, col[12] = {};
    int winner = 0;  // 1 or 2; 0 when nothing was placed
    int points = 0;
    int score1 = 0, score2 = 0;
    int number = 0;
};

// The line for a round, without its line end. False when it does not fit.
bool FormatRound(const Round& round, char* out, int size);
// False when the line is no round of this file's form (a damaged line).
// Legality on the board is the review's to check.
bool ParseRound(const char* line, Round* out);
// The catalogue name of the round's board ("6X10"); "" when it is none.
void RoundBoardName(const Round& round, char* out, int size);

// Appends one line to the rounds file `path` under the file hold, so that two
// copies of the game appending at once lose nothing. A file that is not a
// rounds file, or is no plain file, is left as it is. `*at` gets the offset
// the line starts at. False with a message for the message line.
bool AppendRoundLine(const char* path, const char* line, long long* at, char* why, int whySize);

enum class LogStatus { kOk, kMissing, kForeign, kUnreadable };

// The rounds of the file: how many lines claim to be rounds, and where the
// one that starts at byte `at` is (0 when none does; 1-based otherwise).
LogStatus CountRounds(const char* path, long long at, int* rounds, int* atIndex);
// Round `index` (1-based) of the file; *damaged when its line does not parse.
LogStatus ReadRound(const char* path, int index, Round* out, bool* damaged);

// The game's side: "N" ends a round and it goes into the file (before the
// scoring's hint changes the board); after the hint, a round that could not
// be kept says so on the message line.
void KeepRound();
void RoundKeptNote();
// The offset in the file of the last round this copy kept; -1 for none.
long long LastKeptRoundAt();

}  // namespace tessra
