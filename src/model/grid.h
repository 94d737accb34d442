// SPDX-License-Identifier: GPL-3.0-or-later
// The board model: the grids with their frame, the placement stack, the
// piece-status list, the current piece, and the primitives on them.
#pragma once

namespace tessra {

constexpr int kGridRows = 9;
constexpr int kGridCols = 21;
// Guard rows around the grids: every stamp whose anchor a player or the
// search can produce (rows -2 .. rm-1) writes inside gridStore.
constexpr int kGuardBefore = 6;   // dummy1, before find
constexpr int kGuardBetween = 5;  // dummy2, between find and LnG
constexpr int kGuardAfter = 5;
constexpr int kGridStoreSize =
    (kGuardBefore + kGridRows + kGuardBetween + kGridRows + kGuardAfter) * kGridCols;

using GridRows = char (*)[kGridCols];

extern char gridStore[kGridStoreSize];
extern const GridRows find;  // working grid, find[r][c] for the board cells
extern const GridRows LnG;   // snapshot

extern int rm, cm;  // board rows and columns

extern unsigned char progA[39];  // placement stack: letter, Rot, position byte
extern int progCt;               // bytes in use, 3 per piece
extern unsigned char* prog_P;    // entry of a picked-up piece

extern char nxManA[14];  // status per piece: a b pool, u v w board, z out
extern char* nxMan_P;

extern char Man;  // current piece, '.' for none
extern int Rot, Rf, Cf;
extern int pastlast;
extern int dotTot;
void ResetGridState();  // the variables above back to their start values

// The variables above with their start values (model/state_table.h); D: the
// dump shows it.
#define TESSRA_GRID_PIECE_STATE(X, D) \
    D(char, Man, '.')                 \
    D(int, Rot, 1)                    \
    D(int, Rf, 0)                     \
    D(int, Cf, 0)                     \
    X(int, pastlast, 0)               \
    X(int, dotTot, 0)
#define TESSRA_GRID_BOARD_STATE(X, D)  \
    D(int, rm, 6)                      \
    D(int, cm, 10)                     \
    D(int, progCt, 0)                  \
    X(unsigned char*, prog_P, progA)   \
    X(char*, nxMan_P, nxManA)

// Stamps five cells of `man` (Rot `rotn`, anchor (rf, cf)) with code d.
// During the search (inAuto 1, d not '.', man not 'c') it first tests the two
// spine cells after the anchor and returns 1, writing nothing, if one is taken.
int DrawMan(char man, int rf, int cf, int rotn, char d);
// Copies the board rows, their frame and the row under the board.
void TransferA(GridRows readAry, GridRows writeAry);
void Progress(char manP);  // push (manP, Rot, Rf/Cf)
void Pop();                // progCt -= 3

unsigned char PositionByte(int rf, int cf);
// Letter, Rot and anchor of the stack entry at `entry`.
void DecodeEntry(const unsigned char* entry, char* man, int* rot, int* rf, int* cf);

char NextMan();  // first pool piece, 'm' when none
char& StatusOf(char letter);  // nxManA entry of a letter's base piece

}  // namespace tessra
