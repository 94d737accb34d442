// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/dump_check.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "manual/consistency.h"
#include "manual/holes.h"
#include "model/grid.h"
#include "model/settings.h"
#include "solutions/record.h"

namespace tessra::testing {

namespace {

// Everything the checks read, saved on construction and put back at the end.
struct SavedState {
    char store[kGridStoreSize];
    unsigned char stack[39];
    // Covers the twelve statuses and also slot 12, which DumpFault overwrites.
    char status[14];
    int ct, rows, cols, rot, rf, cf, auto_, mode;
    char man;
    int holeR[kHoleSlots], holeC[kHoleSlots];
    SavedState() {
        std::memcpy(holeR, r, sizeof holeR);
        std::memcpy(holeC, c, sizeof holeC);
        std::memcpy(store, gridStore, sizeof store);
        std::memcpy(stack, progA, sizeof stack);
        std::memcpy(status, nxManA, sizeof status);
        ct = progCt, rows = rm, cols = cm, rot = Rot, rf = Rf, cf = Cf, auto_ = inAuto, mode = zF, man = Man;
    }
    // Runs on every way out, so the checks may return at the first fault with the variables half
    // filled.
    ~SavedState() {
        std::memcpy(r, holeR, sizeof holeR);
        std::memcpy(c, holeC, sizeof holeC);
        std::memcpy(gridStore, store, sizeof store);
        std::memcpy(progA, stack, sizeof stack);
        std::memcpy(nxManA, status, sizeof status);
        progCt = ct, rm = rows, cm = cols, Rot = rot, Rf = rf, Cf = cf, inAuto = auto_, zF = mode, Man = man;
    }
};

int Number(const ScriptResult& run, const std::string& dump, const char* key) {
    // A missing key gives an empty value and so 0, which the range check in DumpFault refuses for
    // rm and cm.
    return std::atoi(run.Value(dump, key).c_str());
}

}  // namespace

std::string DumpFault(const ScriptResult& run, const std::string& dump) {
    if (run.Dump(dump).empty()) return "no dump " + dump;
    SavedState saved;
    rm = Number(run, dump, "rm");
    cm = Number(run, dump, "cm");
    const std::vector<std::string> board = run.Board(dump);
    // The size comes from the dump's text, so it is bounded before any row is copied into the
    // grid. Too few board lines also end here.
    if (rm < 1 || rm > 8 || cm < 1 || cm > 20 || static_cast<int>(board.size()) != rm) return "no board in " + dump;
    for (int row = 0; row < rm; ++row) {
        if (static_cast<int>(board[row].size()) != cm) return "board row " + std::to_string(row) + " in " + dump;
        std::memcpy(find[row], board[row].data(), static_cast<std::size_t>(cm));
    }

    std::memset(progA, 0, sizeof progA);
    progCt = 0;
    std::istringstream entries(run.Value(dump, "progA"));
    for (std::string e; entries >> e;) {
        char letter = 0;
        int rot = 0, rf = 0, cf = 0;
        // Each entry takes three bytes, so 36 means twelve entries are already in. The text
        // "c:2:1:4" gives letter c, Rot 2, row 1 and column 4, with row and column packed into one
        // byte.
        if (progCt >= 36 || std::sscanf(e.c_str(), "%c:%d:%d:%d", &letter, &rot, &rf, &cf) != 4)
            return "stack entry '" + e + "' in " + dump;
        progA[progCt] = static_cast<unsigned char>(letter);
        progA[progCt + 1] = static_cast<unsigned char>(rot);
        progA[progCt + 2] = PositionByte(rf, cf);
        progCt += 3;
    }
    // The holes as the designer left them (a dump without them has the
    // board's first ones).
    std::istringstream holes(run.Value(dump, "holes"));
    int k = HoleFirst();
    // Here r and c are the program's hole tables. Holes beyond the last slot are ignored, and
    // slots the dump does not reach keep their values.
    for (std::string h; holes >> h && k <= HoleLast(); ++k)
        if (std::sscanf(h.c_str(), "%d,%d", &r[k], &c[k]) != 2) return "hole '" + h + "' in " + dump;

    const std::string status = run.Value(dump, "nxManA");
    if (status.size() != 12) return "nxManA in " + dump;
    std::memcpy(nxManA, status.data(), 12);
    // The dump has no value for this slot, so a fixed one replaces whatever the test process had
    // there.
    nxManA[12] = 'a';
    const std::string man = run.Value(dump, "Man");
    // A single character is taken as the letter itself; longer text is read as a character code,
    // so "32" gives a blank.
    Man = man.size() == 1 ? man[0] : static_cast<char>(std::atoi(man.c_str()));
    Rot = Number(run, dump, "Rot");
    Rf = Number(run, dump, "Rf");
    Cf = Number(run, dump, "Cf");
    inAuto = Number(run, dump, "inAuto");
    zF = Number(run, dump, "zF");
    // The check takes no arguments and judges the variables filled above, so it comes last; null
    // means no fault.
    const char* fault = BoardFault();
    return fault ? std::string(fault) : std::string();
}

std::string RecordsFault(const std::string& file, int rows, int cols) {
    // An empty file passes as zero records and 76 bytes are two, while 77 are refused before a
    // partial record could be read.
    if (file.size() % 38 != 0) return "file of " + std::to_string(file.size()) + " bytes";
    SavedState saved;
    // RecordCheck receives only the record, so the board size has to be set here first.
    rm = rows;
    cm = cols;
    for (std::size_t at = 0; at < file.size(); at += 38) {
        const auto* rec = reinterpret_cast<const unsigned char*>(file.data() + at);
        if (!RecordCheck(rec) || rec[36] != '\r' || rec[37] != '\n')
            return "record " + std::to_string(at / 38) + " is no solution";
    }
    return "";
}

}  // namespace tessra::testing
