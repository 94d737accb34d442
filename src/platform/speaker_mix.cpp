// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speaker_mix.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tessra::platform {

namespace {

constexpr float kVolume = 0.12f;
constexpr float kRampSeconds = 0.004f;  // fade in and out, so starts and stops do not click
constexpr double kSlackMs = 20;         // the tone clock follows the real one beyond this
constexpr double kStallMs = 100;        // a callback this late starts the timing afresh
constexpr double kLongestLatencyMs = 100;  // a run of tones may drift up to this

struct Change {
    double ms;
    unsigned hz;
};

// Single producer (the game), single consumer (the audio thread).
constexpr unsigned kQueue = 1024;
Change queue[kQueue];
std::atomic<unsigned> head{0}, tail{0};

struct Voice {
    double phase = 0;   // 0..1, kept across pitch changes
    unsigned hz = 0;    // pitch now sounding (kept while fading out)
    float level = 0;    // envelope 0..1
    float smooth = 0;   // gentle low-pass: takes the edge off the square
};

struct Mix {
    double rate = 48000;
    double latency = 1024;  // samples
    double window = 256;    // the least latency a run of tones may drift down to
    double rendered = 0;    // samples rendered so far
    bool timed = false;
    double blockMs = 0;     // the game's clock at the start of this block, smoothed
    double lastBlockMs = 0; // length of the block before
    bool placed = false;    // a change has been placed: the next keeps its distance
    double lastMs = 0, lastAt = 0;
    unsigned lastHz = 0;
    bool pending = false;   // the next change, placed but not yet reached
    double pendingAt = 0;
    unsigned pendingHz = 0;
    unsigned target = 0;    // pitch asked for at the sample being rendered
    Voice voice;
} mix;

constexpr double kNoClock = -1e300;
double toneClockMs = kNoClock;
std::atomic<unsigned> stalls{0};

// Where on the sample count the game's clock stood at `ms`, plus the latency.
double SampleAt(double ms) { return mix.rendered + (ms - mix.blockMs) * mix.rate / 1000 + mix.latency; }

// A callback may come late (the thread was busy); the device was not, so a
// late start is taken up only slowly. An early one shows the clocks apart.
void TimeBlock(int n, double nowMs) {
    if (!mix.timed || nowMs - (mix.blockMs + mix.lastBlockMs) > kStallMs) {
        mix.blockMs = nowMs;
        mix.timed = true;
    } else {
        mix.blockMs += mix.lastBlockMs;
        if (nowMs < mix.blockMs)
            mix.blockMs = nowMs;
        else
            mix.blockMs += (nowMs - mix.blockMs) * 0.02;
    }
    mix.lastBlockMs = n * 1000.0 / mix.rate;
}

// The next change from the queue, placed on the sample count. Its distance
// from the change before is kept exactly (that is the tone's length) as long
// as the latency stays between half a block (a later change could not be
// placed in time) and kLongestLatencyMs; else, and at the first sound after
// a silence once the two clocks have drifted apart, it is placed afresh.
bool TakeChange() {
    const unsigned h = head.load(std::memory_order_relaxed);
    if (h == tail.load(std::memory_order_acquire)) return false;
    const Change c = queue[h % kQueue];
    head.store(h + 1, std::memory_order_release);
    double at = SampleAt(c.ms);
    double chainedAt = -1;
    if (mix.placed) {
        const double chained = mix.lastAt + (c.ms - mix.lastMs) * mix.rate / 1000;
        bool keep = chained > at - mix.latency + mix.window && chained < at + kLongestLatencyMs * mix.rate / 1000;
        // A sound after a silence takes the drift up, so runs start afresh.
        if (c.hz != 0 && mix.lastHz == 0 && std::fabs(chained - at) > mix.window / 2) keep = false;
        if (keep) at = chained;
        at = std::max(at, mix.lastAt);
        chainedAt = chained;
    }
    at = std::max(at, mix.rendered);
    // A sound's end not placed at its length from its start: the audio
    // thread came too late, or too far off the game's clock, to keep it.
    if (mix.placed && mix.lastHz != 0 && at != chainedAt)
        stalls.fetch_add(1, std::memory_order_relaxed);
    mix.placed = true;
    mix.lastMs = c.ms;
    mix.lastAt = at;
    mix.lastHz = c.hz;
    mix.pending = true;
    mix.pendingAt = at;
    mix.pendingHz = c.hz;
    return true;
}

void Render(float* out, int from, int to) {
    Voice& v = mix.voice;
    const float step = 1.0f / (kRampSeconds * static_cast<float>(mix.rate));
    for (int i = from; i < to; ++i) {
        if (mix.target != 0) {
            v.hz = mix.target;  // a pitch change keeps the phase: no jump
            v.level = std::min(1.0f, v.level + step);
        } else {
            v.level = std::max(0.0f, v.level - step);
        }
        float sample = 0;
        if (v.hz != 0 && v.level > 0) {
            sample = (v.phase < 0.5 ? 1.0f : -1.0f) * kVolume * v.level;
            v.phase += v.hz / mix.rate;
            v.phase -= std::floor(v.phase);
        }
        v.smooth += (sample - v.smooth) * 0.5f;
        out[i] = v.smooth;
    }
}

}  // namespace

void MixReset(double rate, int block) {
    mix = Mix{};
    mix.rate = rate;
    mix.latency = kSpeakerLatencyBlocks * block;
    mix.window = block / 2.0;
    head.store(0);
    tail.store(0);
}

void MixTone(unsigned hz, double ms) {
    const unsigned t = tail.load(std::memory_order_relaxed);
    if (t - head.load(std::memory_order_acquire) >= kQueue) return;  // the audio thread has stalled
    queue[t % kQueue] = {ms, hz};
    tail.store(t + 1, std::memory_order_release);
}

void MixFill(float* out, int n, double nowMs) {
    TimeBlock(n, nowMs);
    int i = 0;
    while (mix.pending || TakeChange()) {
        const double offset = mix.pendingAt - mix.rendered;
        if (offset >= n) break;
        const int at = std::max(i, static_cast<int>(std::ceil(offset)));
        Render(out, i, at);
        i = at;
        mix.target = mix.pendingHz;
        mix.pending = false;
    }
    Render(out, i, n);
    mix.rendered += n;
}

double ToneClock(double realMs) {
    if (!(std::fabs(realMs - toneClockMs) <= kSlackMs)) {
        if (toneClockMs != kNoClock) stalls.fetch_add(1, std::memory_order_relaxed);
        toneClockMs = realMs;
    }
    return toneClockMs;
}

void ToneClockWaited(double startMs, double ms) { toneClockMs = startMs + ms; }

unsigned SpeakerStalls() { return stalls.load(std::memory_order_relaxed); }

}  // namespace tessra::platform
