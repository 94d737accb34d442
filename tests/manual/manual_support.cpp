#include "manual/manual_support.h"

#include <algorithm>

#include "shell/settings.h"

namespace tessra::manualtest {

namespace {
// Taken before any test runs: the lists are constant-initialised.
struct StartingHoles {
    int rows[kHoleSlots];
    int cols[kHoleSlots];
    StartingHoles() {
        std::copy(std::begin(r), std::end(r), rows);
        std::copy(std::begin(c), std::end(c), cols);
    }
} const startingHoles;
}  // namespace

void RestoreStartingHoles() {
    std::copy(std::begin(startingHoles.rows), std::end(startingHoles.rows), r);
    std::copy(std::begin(startingHoles.cols), std::end(startingHoles.cols), c);
}

void ResetBoard(int rows, int cols) {
    UseHeadlessOnce();
    rm = rows;
    cm = cols;
    Holes(1);
}

std::string BoardRow(int row) { return std::string(&find[row][0], cm); }

int CountCells(char code) {
    int n = 0;
    for (int row = 0; row < rm; ++row)
        for (int col = 0; col < cm; ++col) n += find[row][col] == code;
    return n;
}

}  // namespace tessra::manualtest
