// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing proofs, and the solver's way into the checker (which
// reads only the moves' names: see check.h).
#include "wedgora/proof.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "wedgora/check.h"
#include "wedgora/proof_text.h"

namespace tessra::wedgora::solver {

namespace {

// The checker's own board in step with the solver's; a position of the
// solver's board on the checker's, cell by cell.
void SameBoard() {
    // Rebuilds only when the names differ, so repeated calls cost one string compare. The name
    // carries the "-full" suffix, so 8X8 and 8X8-full count as different boards.
    if (std::strcmp(wcheck::checkBoard.name, boardName) != 0) wcheck::SetUp(boardName);
}

wcheck::Position OnCheckBoard(const Position& pos) {
    wcheck::Position out;
    for (uint64_t m = pos.occupied; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        // The two boards may number their cells differently, so a cell crosses over by its row and
        // column and not by its bit.
        out.occupied |= uint64_t{1} << wcheck::checkBoard.cellIndex[board.cellRow[i]][board.cellCol[i]];
    }
    // Copied unchanged, so both sides must encode the pool alike.
    out.pool = pos.pool;
    return out;
}

int OnCheckBoard(int move) {
    // -1 stands for no move, such as the missing answer of a refuted fact, and passes through
    // unchanged.
    if (move < 0) return -1;
    char name[32];
    // Placement indices need not agree between the two boards; the name is what both understand.
    Name(move, name, sizeof name);
    return wcheck::Parse(name);
}

bool ReadMoves(const char* text, int* out, int count) {
    char token[32];
    int used;
    for (int k = 0; k < count; ++k) {
        // %n does not count towards sscanf's result, so 1 means a word was read. It stores how far
        // the scan went, leading spaces included, which is the step to the next word.
        if (std::sscanf(text, " %31s%n", token, &used) != 1) return false;
        text += used;
        if ((out[k] = Parse(token)) < 0) return false;
    }
    // A word left over refuses the line: with count 1, "a:1:2:3 b:1:2:3" fails although its first
    // move may parse.
    return std::sscanf(text, " %31s", token) != 1;
}

}  // namespace

void PlainTableSize(int log2Bytes) { wcheck::TableSize(log2Bytes); }

bool PlainWin(const Position& pos, uint64_t* nodes) {
    // Must come before the position is converted, since OnCheckBoard looks cells up on the
    // checker's board.
    SameBoard();
    return wcheck::PlainWin(OnCheckBoard(pos), nodes);
}

void FactLine(const Fact& f, char* out, int size) {
    char m[24], r[24], a[24];
    Name(f.m, m, sizeof m);
    Name(f.r, r, sizeof r);
    // Any other kind has no answer move, so f.a is left unread.
    if (f.kind == 'a') {
        Name(f.a, a, sizeof a);
        std::snprintf(out, size, "answer %s %s %s", m, r, a);
    } else {
        std::snprintf(out, size, "refuted %s %s", m, r);
    }
}

bool ReadProof(const char* path, Proof* p, char* err, int errSize) {
    // Clears what an earlier read left in p. The defaults also matter for lines a file may omit:
    // no goal line means 1, no win or loss line means outcome 0.
    p->board[0] = p->start[0] = 0;
    p->startPos = Position{};
    p->goal = 1;
    p->outcome = 0;
    p->first = -1;
    p->facts.clear();
    bool haveBoard = false;
    return wproof::ReadProofLines(path, err, errSize, haveBoard, [&](const char* word, const char* rest) {
        bool ok = true;
        int mv[3] = {-1, -1, -1};
        if (!haveBoard) {
            char name[16];
            // The board has to come first because the moves on later lines are looked up on the
            // board that SetUp installs.
            ok = std::strcmp(word, "board") == 0 && std::sscanf(rest, " %15s", name) == 1;
            if (ok) {
                const size_t len = std::strlen(name);
                // For "8X8-full" the length is 8, so the suffix starts at index 3 and cutting
                // there leaves "8X8". The length test demands a name before the suffix.
                const bool full = len > 5 && std::strcmp(name + len - 5, "-full") == 0;
                if (full) name[len - 5] = 0;
                ok = SetUp(name, full);
                // Taken from boardName because the suffix was cut from name; SetUp has put it
                // back.
                std::snprintf(p->board, sizeof p->board, "%s", boardName);
            }
            haveBoard = ok;
        } else if (std::strcmp(word, "start") == 0) {
            while (*rest == ' ') ++rest;
            std::snprintf(p->start, sizeof p->start, "%s", rest);
            ok = ParseLine(rest, &p->startPos);
        } else if (std::strcmp(word, "goal") == 0) {
            char tail[8];
            // The tail catches extra text: "goal 4" converts one item and passes, "goal 4 x"
            // converts two and is refused.
            ok = std::sscanf(rest, " %d %7s", &p->goal, tail) == 1 && p->goal >= -wedgora::kValueMax &&
                 p->goal <= wedgora::kValueMax;
        } else if (std::strcmp(word, "win") == 0) {
            ok = ReadMoves(rest, mv, 1);
            p->outcome = 1, p->first = mv[0];
        } else if (std::strcmp(word, "loss") == 0) {
            p->outcome = -1;
        } else if (std::strcmp(word, "answer") == 0 || std::strcmp(word, "refuted") == 0) {
            const bool answer = word[0] == 'a';
            ok = ReadMoves(rest, mv, answer ? 3 : 2);
            if (ok)
                p->facts.push_back(Fact{answer ? 'a' : 'r', int16_t(mv[0]), int16_t(mv[1]),
                                             int16_t(answer ? mv[2] : -1)});
        } else {
            ok = false;
        }
        return ok;
    });
}

bool WriteProof(const char* path, const Proof& p) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "board %s\nstart %s\n", p.board, p.start);
    // ReadProof starts from goal 1, so leaving the line out reads back the same.
    if (p.goal != 1) std::fprintf(f, "goal %d\n", p.goal);
    char line[128];
    if (p.outcome == 1) {
        Name(p.first, line, sizeof line);
        std::fprintf(f, "win %s\n", line);
    } else if (p.outcome == -1) {
        std::fprintf(f, "loss\n");
    }
    // settled in whatever order the threads finished; written in move order
    std::vector<Fact> facts = p.facts;
    // Answers come before refutations, as 'a' < 'r'. The answer move itself is not compared.
    // Sorting a copy leaves the caller's facts in their order.
    std::sort(facts.begin(), facts.end(), [](const Fact& a, const Fact& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.m != b.m ? a.m < b.m : a.r < b.r;
    });
    for (const Fact& x : facts) {
        // A win needs only the answers that follow its first move, a loss only the refutations. An
        // open proof passes both tests and keeps every fact.
        if (p.outcome == 1 && (x.kind != 'a' || x.m != p.first)) continue;
        if (p.outcome == -1 && x.kind != 'r') continue;
        FactLine(x, line, sizeof line);
        std::fprintf(f, "%s\n", line);
    }
    // Closing writes out what is still buffered, so a write can fail as late as here.
    return std::fclose(f) == 0;
}

int StartSymmetries(const Position& start, int* syms) {
    int n = 0;
    for (int s = 0; s < board.symmetryCount; ++s) {
        // The cells are compared as a set, so placed pieces may change places with each other. An
        // empty start maps to itself and keeps every symmetry.
        if (MapCells(s, start.occupied) == start.occupied) syms[n++] = s;
    }
    return n;
}

int CheckProof(const Proof& p, int threads, CheckStats* st, bool verbose, int first, int end) {
    SameBoard();
    // Shared by all calls, so two must not overlap. Its fact list keeps its capacity for the next
    // call.
    static wcheck::Proof q;
    std::snprintf(q.board, sizeof q.board, "%s", p.board);
    q.start = OnCheckBoard(p.startPos);
    q.goal = p.goal;
    q.outcome = p.outcome;
    q.first = OnCheckBoard(p.first);
    q.facts.clear();
    for (const Fact& x : p.facts) q.facts.push_back({x.kind, OnCheckBoard(x.m), OnCheckBoard(x.r), OnCheckBoard(x.a)});
    wcheck::CheckStats s;
    const int failures = wcheck::CheckProof(q, threads, &s, verbose, first, end);
    st->nodes = s.nodes;
    st->positions = s.positions;
    st->total = s.total;
    return failures;
}

}  // namespace tessra::wedgora::solver
