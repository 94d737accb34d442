// SPDX-License-Identifier: GPL-3.0-or-later
// Headless back end: keys from a script, a virtual clock, a tone log, and
// shots and dumps written when the program waits for a key.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/pointer.h"
#include "platform/screen_text.h"

namespace tessra {

namespace {

using platform::KeyStroke;

// Replays a text script as the keyboard, pointer and clock of a program that runs without a
// window. ParseScript turns the text into a flat list of these events, and Headless walks it with
// one index, pos_, as the program asks for keys, polls, pauses or draws. Time moves only in
// Advance, so waits and pauses cost no real time. Shots and dumps are taken as the index passes
// them, before the next key is handed over. The run ends by throwing ProgramEnd, whose number
// tells a finished script from a time limit or a missed pause.
struct Event {
    enum Kind { kKey, kBreak, kWait, kShot, kDump, kPoll, kShotAtPause, kDumpAtPause, kPointer } kind;
    // ASCII code first, scan code second. Extended keys such as <f1> have ASCII 0, and plain
    // characters have scan code 0.
    KeyStroke key{0, 0};
    platform::PointerEvent pointer{};
    // Used by kWait; polls belongs to kPoll, and name to the shot and dump kinds.
    double seconds = 0;
    long polls = 0;
    std::string name;
};

// A delay of this length or more is a pause that at-pause tokens wait for.
constexpr unsigned kPauseMs = 1000;
// Differs from the 0 of a script that ran out and the 3 of the time limit, so the caller can tell
// the three ends apart.
constexpr int kNeverPausedStatus = 4;

DumpHook dumpHook = nullptr;
IdleHook idleHook = nullptr;
// Kept at file level, like the flags below, so the results can still be read once ProgramEnd has
// unwound the run. UseHeadlessBackend resets them for the next run.
std::vector<ToneEvent> toneLog;
bool limitReached = false;
int writeFailures = 0;  // shots, dumps and the tone log that could not be written
// Set by the first FinishHeadlessRun, so a second call neither rewrites the tone file nor counts
// its failure twice.
bool finished = false;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a number only when it fills the whole string. Base 0 lets scripts write hex, so 0x1B is
// 27, but it also reads a leading zero as octal, so 010 is 8. strtol clamps a value that is too
// large to the limits of long, so callers must check their own range.
bool ParseNumber(const std::string& s, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 0);
    if (*end != '\0') return false;
    *out = v;
    return true;
}

// The name becomes a file name under outDir. With no separator allowed and "." and ".." refused,
// the file lands directly in that directory.
bool ValidName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Scan codes of the letter keys A..Z, as Alt+letter delivers them.
constexpr unsigned char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Matches without regard to case and fills in `e` only on success. A false return lets ParseToken
// go on to the forms with a colon.
bool NamedKey(const std::string& name, Event* e) {
    struct Named {
        const char* name;
        unsigned char ascii, scan;
    };
    static const Named kNames[] = {
        {"esc", 27, 0x01},       {"enter", 13, 0x1C},     {"backspace", 8, 0x0E}, {"tab", 9, 0x0F},
        {"space", 32, 0x39},     {"f1", 0, 0x3B},         {"f2", 0, 0x3C},        {"f3", 0, 0x3D},
        {"f4", 0, 0x3E},         {"f5", 0, 0x3F},         {"f6", 0, 0x40},        {"f7", 0, 0x41},
        {"f8", 0, 0x42},         {"f9", 0, 0x43},         {"f10", 0, 0x44},       {"f11", 0, 0x85},
        {"f12", 0, 0x86},        {"up", 0, 0x48},         {"down", 0, 0x50},      {"left", 0, 0x4B},
        {"right", 0, 0x4D},      {"home", 0, 0x47},       {"end", 0, 0x4F},       {"pgup", 0, 0x49},
        {"pgdn", 0, 0x51},       {"ins", 0, 0x52},        {"del", 0, 0x53},       {"alt+,", 0, 0x33},
        {"alt+.", 0, 0x34},      {"ctrl+kp1", 0, 0x75},   {"ctrl+kp2", 0, 0x91},  {"ctrl+kp3", 0, 0x76},
        {"ctrl+kp4", 0, 0x73},   {"ctrl+kp5", 0, 0x8F},   {"ctrl+kp6", 0, 0x74},  {"ctrl+kp7", 0, 0x77},
        {"ctrl+kp8", 0, 0x8D},   {"ctrl+kp9", 0, 0x84},   {"ctrl+kp0", 0, 0x92},  {"ctrl+kp-", 0, 0x8E},
        {"ctrl+kp/", 0, 0x95},
    };
    std::string n = Lower(name);
    for (const Named& k : kNames)
        if (n == k.name) {
            e->kind = Event::kKey;
            e->key = {k.ascii, k.scan};
            return true;
        }
    // The letter indexes the scan table: <alt+c> has n[4] - 'a' = 2 and takes the third entry. The
    // size test keeps longer names from matching on their first letter.
    if (n.size() == 5 && n.compare(0, 4, "alt+") == 0 && n[4] >= 'a' && n[4] <= 'z') {
        e->kind = Event::kKey;
        e->key = {0, kLetterScan[n[4] - 'a']};
        return true;
    }
    // This is a break request, not a keystroke, so it goes through the break handler. A script
    // that wants the character code 3 itself writes <key:3>.
    if (n == "ctrl+c") {
        e->kind = Event::kBreak;
        return true;
    }
    return false;
}

// Parses one token that is not a pointer token. On failure `why` holds the reason, and ParseScript
// adds the line number and the token.
bool ParseToken(const std::string& tok, Event* e, std::string* why) {
    if (tok.size() == 1) {
        unsigned char c = static_cast<unsigned char>(tok[0]);
        // Space cannot occur here because it separates tokens; scripts write <space>. A token that
        // starts with '#' is dropped as a comment earlier, so that key is <key:35>.
        if (c < 33 || c > 126) {
            *why = "not a printable key";
            return false;
        }
        e->kind = Event::kKey;
        e->key = {c, 0};
        return true;
    }
    if (tok.size() < 3 || tok.front() != '<' || tok.back() != '>') {
        *why = "a key is one character or a name in angle brackets";
        return false;
    }
    std::string body = tok.substr(1, tok.size() - 2);
    // Names are tried before the colon is looked for, since they carry no argument.
    if (NamedKey(body, e)) return true;
    std::size_t colon = body.find(':');
    if (colon == std::string::npos) {
        *why = "unknown key name";
        return false;
    }
    std::string kind = Lower(body.substr(0, colon)), arg = body.substr(colon + 1);
    long n = 0;
    if (kind == "key" || kind == "ext") {
        // A key code of 0 is refused because ASCII 0 marks an extended key. The other form fills
        // the scan code instead: <ext:59> gives the same stroke as <f1>, whose scan code is 0x3B.
        if (!ParseNumber(arg, &n) || n < (kind == "key" ? 1 : 0) || n > 255) {
            *why = kind == "key" ? "key code must be 1..255" : "extended code must be 0..255";
            return false;
        }
        e->kind = Event::kKey;
        e->key = kind == "key" ? KeyStroke{static_cast<unsigned char>(n), 0}
                               : KeyStroke{0, static_cast<unsigned char>(n)};
        return true;
    }
    if (kind == "wait") {
        char* end = nullptr;
        double s = std::strtod(arg.c_str(), &end);
        // Written as !(s >= 0) so that NaN, which fails every comparison, is refused along with
        // negative numbers. Infinity would give a deadline that never comes. Zero is allowed and
        // passes at once.
        if (arg.empty() || *end != '\0' || !(s >= 0) || !std::isfinite(s)) {
            *why = "wait needs a number of seconds";
            return false;
        }
        e->kind = Event::kWait;
        e->seconds = s;
        return true;
    }
    if (kind == "poll") {
        if (!ParseNumber(arg, &n) || n < 1) {
            *why = "poll needs a count of 1 or more";
            return false;
        }
        e->kind = Event::kPoll;
        e->polls = n;
        return true;
    }
    if (kind == "shot" || kind == "dump" || kind == "shot-at-pause" || kind == "dump-at-pause") {
        if (!ValidName(arg)) {
            *why = "names are letters, digits, '_', '-' and '.'";
            return false;
        }
        e->kind = kind == "shot"            ? Event::kShot
                  : kind == "dump"          ? Event::kDump
                  : kind == "shot-at-pause" ? Event::kShotAtPause
                                            : Event::kDumpAtPause;
        e->name = arg;
        return true;
    }
    *why = "unknown directive";
    return false;
}

// Numbers after the colon, separated by commas: exactly `count` of them.
bool ParseNumbers(const std::string& arg, int count, long* out) {
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        // The last number takes all the text that is left. With count 2, "1,2,3" gives "1" and
        // then "2,3", whose comma fails the digit test below, so surplus numbers are refused
        // without a separate check.
        const std::size_t comma = i + 1 < count ? arg.find(',', start) : arg.size();
        if (comma == std::string::npos) return false;
        const std::string part = arg.substr(start, comma - start);
        if (part.empty() || part.find_first_not_of("-0123456789") != std::string::npos) return false;
        // A stray minus passes the character test but fails here: for "1-2" strtol stops at the
        // second character. The range also keeps the later casts to int from losing anything.
        if (!ParseNumber(part, &out[i]) || out[i] < -100000 || out[i] > 100000) return false;
        start = comma + 1;
    }
    return true;
}

// A pointer token becomes the presses, moves and releases a hand would
// make; 1 when `tok` was one, 0 when it is no pointer token, -1 when malformed.
int ParsePointerToken(const std::string& tok, std::vector<Event>* events, std::string* why) {
    if (tok.size() < 3 || tok.front() != '<' || tok.back() != '>') return 0;
    const std::string body = tok.substr(1, tok.size() - 2);
    const std::size_t colon = body.find(':');
    if (colon == std::string::npos) return 0;
    const std::string kind = Lower(body.substr(0, colon)), arg = body.substr(colon + 1);
    using platform::PointerButton;
    using platform::PointerKind;
    // Appends one pointer event. The coordinates have passed ParseNumbers, so they fit in int.
    auto add = [events](PointerKind k, PointerButton b, long x, long y, int clicks = 1, long notches = 0) {
        Event e{};
        e.kind = Event::kPointer;
        e.pointer.kind = k;
        e.pointer.button = b;
        e.pointer.x = static_cast<int>(x);
        e.pointer.y = static_cast<int>(y);
        e.pointer.clicks = clicks;
        e.pointer.notches = static_cast<int>(notches);
        events->push_back(e);
    };
    long v[4];
    if (kind == "click" || kind == "rclick" || kind == "mclick" || kind == "dclick") {
        if (!ParseNumbers(arg, 2, v)) {
            *why = kind + " needs X,Y";
            return -1;
        }
        const PointerButton b = kind == "rclick"   ? PointerButton::kRight
                                : kind == "mclick" ? PointerButton::kMiddle
                                                   : PointerButton::kLeft;
        add(PointerKind::kPress, b, v[0], v[1]);
        add(PointerKind::kRelease, b, v[0], v[1]);
        // A double click is four events: press and release with a click count of 1, then both
        // again with a count of 2.
        if (kind == "dclick") {
            add(PointerKind::kPress, b, v[0], v[1], 2);
            add(PointerKind::kRelease, b, v[0], v[1], 2);
        }
        return 1;
    }
    if (kind == "drag") {
        if (!ParseNumbers(arg, 4, v)) {
            *why = "drag needs X1,Y1,X2,Y2";
            return -1;
        }
        add(PointerKind::kPress, PointerButton::kLeft, v[0], v[1]);
        // The button is down at the first point and comes up at the second, with a single move
        // straight to the end and no points between.
        add(PointerKind::kMove, PointerButton::kLeft, v[2], v[3]);
        add(PointerKind::kRelease, PointerButton::kLeft, v[2], v[3]);
        return 1;
    }
    if (kind == "wheel") {
        if (!ParseNumbers(arg, 1, v) || v[0] == 0 || v[0] < -100 || v[0] > 100) {
            *why = "wheel needs a count of notches, -100..100 but not 0";
            return -1;
        }
        add(PointerKind::kWheel, PointerButton::kLeft, 0, 0, 1, v[0]);
        return 1;
    }
    // A kind that is not known here may still be a directive such as wait or shot, so it is left
    // to ParseToken.
    return 0;
}

// Splits the script into lines for the error message and into tokens at white space. It stops at
// the first bad token, and `events` then holds what came before it, so callers must drop the list
// on false.
bool ParseScript(const std::string& text, std::vector<Event>* events, std::string* error) {
    int lineNo = 0;
    std::size_t pos = 0;
    // The test is <= so that the text after the last newline, even if empty, counts as a line.
    // With no newline left, eol is text.size() and pos then moves past it, which ends the loop.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        ++lineNo;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            if (i >= line.size()) break;
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            std::string tok = line.substr(i, j - i);
            i = j;
            if (tok[0] == '#') break;  // comment to end of line
            Event e{};
            std::string why;
            // Pointer tokens come first because one of them can add several events, while
            // ParseToken fills exactly one.
            const int pointer = ParsePointerToken(tok, events, &why);
            if (pointer == 1) continue;
            if (pointer < 0 || !ParseToken(tok, &e, &why)) {
                *error = "script line " + std::to_string(lineNo) + ": '" + tok + "': " + why;
                return false;
            }
            events->push_back(e);
        }
        pos = eol + 1;
    }
    return true;
}

class Headless;
// The back end made last, for the free functions below. It is a plain pointer that this code never
// deletes.
Headless* headless = nullptr;

class Headless final : public platform::Backend {
public:
    ~Headless() override {
        // UseHeadlessBackend names the new object before it installs it. The test keeps the end of
        // an older object from clearing the pointer to its successor.
        if (headless == this) headless = nullptr;
    }

    Headless(HeadlessOptions options, std::vector<Event> events)
        : options_(std::move(options)), events_(std::move(events)) {
        // Waits and polls do not count as actions, so a script that ends in <wait:2> has its last
        // action before that wait. With no action at all lastAction_ stays 0, and the first poll
        // outside the idle wait can end the run.
        for (std::size_t i = 0; i < events_.size(); ++i)
            if (events_[i].kind != Event::kWait && events_[i].kind != Event::kPoll) lastAction_ = i + 1;
        StartSegment();
    }

    bool OpenDisplay(std::string* reason) override {
        if (options_.noDisplay) {
            *reason = "no display available (headless run without display)";
            return false;
        }
        return true;
    }
    void CloseDisplay() override {}

    KeyStroke ReadKey() override {
        // If KeyWaiting has already found the key, it is taken as it is. Otherwise the directives
        // before it run first.
        if (!keyPending_) NextKey(true);
        return Consume();
    }

    // Serves two kinds of caller. In the idle wait it works through the script; outside it, as in
    // a running search, a key shows up only at an armed poll count, so a script chooses when to
    // interrupt.
    bool KeyWaiting() override {
        if (keyPending_) return true;
        if (idle_) return NextKey(false);
        if (pollTarget_ >= 0 && PollCount() >= pollTarget_) return PollMoment();
        if (pos_ >= lastAction_) ScriptEnds();
        return false;
    }

    void IdleBegins() override {
        // Set before the hook runs, so a key poll made inside the hook already counts as idle.
        idle_ = true;
        if (idleHook) idleHook();
    }
    void IdleEnds() override { idle_ = false; }
    void Delay(unsigned ms) override {
        // The capture comes before the clock moves, so the picture is taken at the start of the
        // pause and even when this delay passes the time limit.
        if (ms >= kPauseMs) PauseBegins();
        Advance(ms);
    }
    // Showing a frame costs a sixtieth of a second, about 16.7 virtual ms, so a loop that only
    // draws still moves towards the limit.
    void Present() override { Advance(1000.0 / 60.0); }

    void Tone(unsigned hz) override { toneLog.push_back({nowMs_, hz}); }

    void Now(struct time* t, struct date* d) override {
        // The clock starts at noon plus the minute option, so runs of the same script see the same
        // times. With minute 5 and 1500 ms passed this is 43501.5, which gives 12:05:01 and 50
        // hundredths.
        double seconds = 12 * 3600.0 + options_.minute * 60.0 + nowMs_ / 1000.0;
        long whole = static_cast<long>(seconds);
        int days = static_cast<int>(whole / 86400);
        long inDay = whole % 86400;
        t->ti_hour = static_cast<unsigned char>(inDay / 3600);
        t->ti_min = static_cast<unsigned char>(inDay / 60 % 60);
        t->ti_sec = static_cast<unsigned char>(inDay % 60);
        t->ti_hund = static_cast<unsigned char>(static_cast<long>((seconds - whole) * 100) % 100);
        d->da_year = 1994;
        d->da_mon = 6;
        d->da_day = static_cast<char>(15 + days);  // a run never spans two weeks
    }

    double NowMs() const { return nowMs_; }
    const HeadlessOptions& Options() const { return options_; }

private:
    // The directives before the next key run, and the key becomes pending
    // (true). A blocking read lets waits pass at once and runs a break on the
    // spot; the main loop's idle wait gets false instead, so its own idle ticks
    // pass the time and install the break handler that then runs.
    bool NextKey(bool blocking) {
        for (;;) {
            if (pos_ >= events_.size()) throw ProgramEnd{0};  // as if the window were closed
            Event& e = events_[pos_];
            switch (e.kind) {
                case Event::kShot:
                case Event::kDump:
                    Capture(e);
                    ++pos_;
                    break;
                case Event::kPoll:
                    ++pos_;
                    break;
                case Event::kWait:
                    // The deadline is fixed the first time the wait is seen. The idle loop comes
                    // back here many times, and without the flag each visit would push the
                    // deadline further away.
                    if (!waitActive_) WaitStarts(e.seconds);
                    if (nowMs_ < waitUntilMs_) {
                        if (!blocking) return false;
                        Advance(waitUntilMs_ - nowMs_);
                    }
                    waitActive_ = false;
                    ++pos_;
                    break;
                case Event::kBreak:
                    // The index moves on before the break is raised, so a handler that reads keys
                    // gets what follows and not this break again.
                    ++pos_;
                    StartSegment();
                    platform::RequestBreak();
                    if (!blocking) return false;
                    platform::ServiceBreak();
                    break;
                case Event::kPointer:
                    Point(blocking);
                    break;
                case Event::kShotAtPause:
                case Event::kDumpAtPause:
                    NeverPaused(e);
                case Event::kKey:
                    keyPending_ = true;
                    return true;
            }
        }
    }

    // The pointer event at pos_ is read against the picture as it stands
    // now, and the keys it makes stand next in the script. `blocking`: the
    // game reads a key inside a command.
    int Point(bool blocking) {
        // Copied, because the insertions below can move the vector's storage.
        const platform::PointerEvent p = events_[pos_].pointer;
        KeyStroke keys[64];
        const int n = platform::TranslatePointer(pointerView, pointer_, p, blocking, keys, 64);
        ++pos_;
        Event k{};
        k.kind = Event::kKey;
        // Each key goes in at the same index, so the last is inserted first: for keys a, b, c the
        // order c, b, a leaves a, b, c in the script.
        for (int i = n - 1; i >= 0; --i) {
            k.key = keys[i];
            events_.insert(events_.begin() + static_cast<long>(pos_), k);
        }
        // Keeps the end of the actions behind the new keys. If the pointer event at index 3 was
        // the last action, pos_ and lastAction_ are both 4, and two new keys make lastAction_ 6.
        // Without this, ScriptEnds could run before they are read.
        if (lastAction_ >= pos_) lastAction_ += static_cast<std::size_t>(n);
        return n;
    }

    // The pause a screen stands for never came: the program wants a key, and
    // the keys stand behind the token.
    [[noreturn]] void NeverPaused(const Event& e) {
        std::fprintf(stderr, "tessra-headless: <%s-at-pause:%s> never fired: the program waited for a key first\n",
                     e.kind == Event::kShotAtPause ? "shot" : "dump", e.name.c_str());
        throw ProgramEnd{kNeverPausedStatus};
    }

    // A long pause starts: the at-pause token that stands next takes it, and
    // what follows the token counts from here.
    void PauseBegins() {
        // The token must be the very next event. A wait or poll still standing before it means
        // this pause is not the one, and the token stays for a later pause.
        if (keyPending_ || pos_ >= events_.size()) return;
        Event& e = events_[pos_];
        if (e.kind != Event::kShotAtPause && e.kind != Event::kDumpAtPause) return;
        // Capture knows only the plain kinds, so a copy with the matching kind is passed and the
        // script entry stays as it was.
        Event now = e;
        now.kind = e.kind == Event::kShotAtPause ? Event::kShot : Event::kDump;
        Capture(now);
        ++pos_;
        StartSegment();
    }

    // A <poll:N> moment: what stands before the key happens now.
    bool PollMoment() {
        // Cleared first so that the moment fires once. StartSegment arms the next one.
        pollTarget_ = -1;
        while (pos_ < events_.size()) {
            Event& e = events_[pos_];
            if (e.kind == Event::kKey) {
                keyPending_ = true;
                return true;
            }
            // The token stays in place, because only a long delay may take it.
            if (e.kind == Event::kShotAtPause || e.kind == Event::kDumpAtPause) return false;
            if (e.kind == Event::kPointer) {
                // The new keys now stand at pos_, so the next turn finds one and reports it. The
                // loop fetches its reference again, as the insertion may have made the old one
                // invalid.
                if (Point(false) > 0) continue;
                StartSegment();  // a click on nothing: what follows waits for its own moment
                return false;
            }
            // Waits and polls are stepped over here without letting time pass, since the poll
            // count has already chosen the moment.
            ++pos_;
            if (e.kind == Event::kShot || e.kind == Event::kDump) Capture(e);
            if (e.kind == Event::kBreak) {
                StartSegment();
                platform::RequestBreak();
                // The break is only requested here. The caller sees no key and has to serve the
                // break at its own point.
                return false;
            }
        }
        return false;
    }

    // A poll outside the idle wait (a running search) after the last key,
    // break, shot and dump: once any trailing wait has passed, the run ends
    // here, as when the window is closed.
    void ScriptEnds() {
        while (pos_ < events_.size()) {
            Event& e = events_[pos_];
            if (e.kind == Event::kWait) {
                if (!waitActive_) WaitStarts(e.seconds);
                // The program goes on polling until its own delays and frames have carried the
                // clock to the deadline.
                if (nowMs_ < waitUntilMs_) return;
                waitActive_ = false;
            }
            ++pos_;
        }
        throw ProgramEnd{0};
    }

    // Needs pos_ to stand on a key, which NextKey and PollMoment ensure before they set
    // keyPending_. The segment starts after the step, so polls for the next key are counted from
    // this delivery.
    KeyStroke Consume() {
        KeyStroke k = events_[pos_].key;
        keyPending_ = false;
        waitActive_ = false;
        ++pos_;
        StartSegment();
        return k;
    }

    // Arms the <poll:N> that stands before the next key, counted from now.
    void StartSegment() {
        pollTarget_ = -1;
        // The search stops at the first event that begins a new segment, so a later poll is not
        // armed early. If several polls stand in one segment, the last replaces the others. No
        // poll leaves -1, which KeyWaiting takes as none.
        for (std::size_t i = pos_; i < events_.size(); ++i) {
            const Event::Kind k = events_[i].kind;
            if (k == Event::kKey || k == Event::kBreak || k == Event::kShotAtPause || k == Event::kDumpAtPause ||
                k == Event::kPointer)
                break;
            // A count beyond any run's polls means never, not an overflow.
            if (events_[i].kind == Event::kPoll)
                pollTarget_ = events_[i].polls > LONG_MAX - PollCount() ? LONG_MAX : PollCount() + events_[i].polls;
        }
    }

    void WaitStarts(double seconds) {
        waitActive_ = true;
        waitUntilMs_ = nowMs_ + seconds * 1000.0;
    }

    void Advance(double ms) {
        nowMs_ += ms;
        // Landing exactly on the limit is allowed. The flag is set before the throw so that it can
        // be read after unwinding. This also stops a program that draws or delays for ever without
        // asking for a key.
        if (nowMs_ > options_.limitSeconds * 1000.0) {
            limitReached = true;
            throw ProgramEnd{3};
        }
    }

    // Writes one shot or dump for a plain kind; anything but kShot is written as a dump. A failed
    // write is reported and counted, and the script goes on.
    void Capture(const Event& e) {
        std::string base = options_.outDir + "/" + e.name;
        if (e.kind == Event::kShot) {
            if (!WriteScreenPng((base + ".png").c_str())) CannotWrite(base + ".png");
            if (options_.raw) {
                // The PNG holds displayed colours, while this file holds the bare colour indexes,
                // one byte for each of the 640 * 480 = 307200 pixels. It still shows differences
                // between indexes that look the same on screen.
                FILE* f = std::fopen((base + ".idx").c_str(), "wb");
                bool ok = f && std::fwrite(FrameBuffer(), 1, kScreenW * kScreenH, f) ==
                                   static_cast<std::size_t>(kScreenW * kScreenH);
                // Buffered data may reach the disk only on closing, so a failed fclose counts as a
                // failed write.
                if (f && std::fclose(f) != 0) ok = false;
                if (!ok) CannotWrite(base + ".idx");
            }
            return;
        }
        std::string text = dumpHook ? dumpHook() : std::string();
        // The hook's text may lack a final newline. Adding it keeps the "screen" heading on a line
        // of its own.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += "screen\n";
        text += ReadScreenText();
        FILE* f = std::fopen((base + ".txt").c_str(), "w");
        bool ok = f && std::fputs(text.c_str(), f) >= 0;
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) CannotWrite(base + ".txt");
    }

    static void CannotWrite(const std::string& path) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++writeFailures;
    }

    HeadlessOptions options_;
    std::vector<Event> events_;
    std::size_t pos_ = 0;
    double nowMs_ = 0;
    bool idle_ = false;
    bool keyPending_ = false;
    bool waitActive_ = false;
    double waitUntilMs_ = 0;
    long pollTarget_ = -1;
    std::size_t lastAction_ = 0;  // just past the last key, break, shot or dump
    platform::PointerState pointer_;
};

}  // namespace

bool UseHeadlessBackend(const HeadlessOptions& options, std::string* error) {
    std::vector<Event> events;
    std::string err;
    // Parsing comes before any state is touched, so a bad script leaves the earlier back end and
    // its results in place.
    if (!ParseScript(options.script, &events, &err)) {
        if (error) *error = err;
        return false;
    }
    // Results of an earlier run are dropped here, so read them before starting another.
    toneLog.clear();
    limitReached = false;
    writeFailures = 0;
    finished = false;
    headless = new Headless(options, std::move(events));
    platform::Install(headless);
    return true;
}

bool MakeDefaultBackend() { return UseHeadlessBackend(HeadlessOptions{}, nullptr); }

void SetDumpHook(DumpHook hook) { dumpHook = hook; }
void SetIdleHook(IdleHook hook) { idleHook = hook; }
const std::vector<ToneEvent>& ToneLog() { return toneLog; }
// Gives 0 when no headless back end exists.
double VirtualMs() { return headless ? headless->NowMs() : 0; }
bool VirtualLimitReached() { return limitReached; }
int HeadlessWriteFailures() { return writeFailures; }

void FinishHeadlessRun() {
    if (!headless || finished) return;
    // Set before the file is opened, so a failed attempt is not repeated by a later call.
    finished = true;
    std::string path = headless->Options().outDir + "/tones.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++writeFailures;
        return;
    }
    for (const ToneEvent& t : toneLog) {
        char ms[32];
        // Three decimals are printed and then trimmed: 250.000 becomes 250, and 100.500 becomes
        // 100.5. The decimal point is always there, so the trimming stops at it and leaves the
        // zeros of whole numbers alone.
        std::snprintf(ms, sizeof ms, "%.3f", t.ms);
        std::string s = ms;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        std::fprintf(f, "%s %u\n", s.c_str(), t.hz);
    }
    if (std::ferror(f) | std::fclose(f)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++writeFailures;
    }
}

}  // namespace tessra
