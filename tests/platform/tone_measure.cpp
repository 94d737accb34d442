// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tone_measure.h"

#include <algorithm>
#include <cmath>

namespace tessra::testing {

namespace {

constexpr float kQuiet = 1e-6f;

// Sample positions (fractional) where the wave changes sign while sounding.
std::vector<double> Flips(const std::vector<float>& x) {
    std::vector<double> flips;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const float a = x[i - 1], b = x[i];
        if ((a > 0) != (b > 0) && std::fabs(a - b) > 1e-3f) flips.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    return flips;
}

// The sample where the pitch changed from f1 to f2 near `expected`. Each
// flip of a square wave is half a period further on; the flips around the
// change fit that only with the change at the right sample.
double PitchChange(const std::vector<double>& flips, double rate, double f1, double f2, double expected,
                   double before, double after) {
    std::vector<double> near;
    for (double p : flips)
        if (p > expected - before && p < expected + after) near.push_back(p);
    if (near.size() < 4) return -1;
    double best = -1, bestMisfit = 1e18;
    const double range = 3 * rate / 1000;
    for (double s = expected - range; s <= expected + range; s += 0.25) {
        // Cycles at each flip, less half a cycle per flip: constant at the right s.
        double sum = 0, sum2 = 0;
        for (std::size_t j = 0; j < near.size(); ++j) {
            const double p = near[j];
            const double cycles = p < s ? f1 * p / rate : (f1 * s + f2 * (p - s)) / rate;
            const double rest = cycles - 0.5 * static_cast<double>(j);
            sum += rest;
            sum2 += rest * rest;
        }
        const double n = static_cast<double>(near.size());
        const double misfit = sum2 / n - (sum / n) * (sum / n);
        if (misfit < bestMisfit) {
            bestMisfit = misfit;
            best = s;
        }
    }
    return best;
}

}  // namespace

std::vector<double> MeasureTones(const std::vector<float>& audio, double rate, const std::vector<AskedTone>& asked) {
    const std::vector<double> flips = Flips(audio);
    std::size_t at = 0;
    auto nextSound = [&](std::size_t from) {
        while (from < audio.size() && std::fabs(audio[from]) <= kQuiet) ++from;
        return from;
    };
    // The last sound before a silence at least `gap` samples long.
    auto soundEnds = [&](std::size_t from, std::size_t gap) {
        std::size_t quiet = 0, last = from;
        for (std::size_t i = from; i < audio.size() && quiet < gap; ++i) {
            if (std::fabs(audio[i]) > kQuiet) {
                last = i;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return static_cast<double>(last + 1);
    };

    // Boundaries: start of each tone and end of each run before a silence.
    std::vector<double> start(asked.size(), -1), end(asked.size(), -1);
    std::vector<bool> fadeEnd(asked.size(), false);
    double cursor = 0;  // expected position, carried along the measured ones
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const AskedTone& t = asked[i];
        if (t.hz == 0) continue;
        const bool afterSilence = i == 0 || asked[i - 1].hz == 0;
        if (afterSilence) {
            at = nextSound(static_cast<std::size_t>(std::max(0.0, cursor)));
            if (at >= audio.size()) return {};
            start[i] = static_cast<double>(at);
        } else {
            start[i] = end[i - 1];
        }
        const double expectedEnd = start[i] + t.ms * rate / 1000;
        if (i + 1 < asked.size() && asked[i + 1].hz != 0) {
            const double window = 0.9 * rate / 1000;
            end[i] = PitchChange(flips, rate, t.hz, asked[i + 1].hz, expectedEnd, std::min(t.ms, 8.0) * window,
                                 std::min(asked[i + 1].ms, 8.0) * window);
            if (end[i] < 0) return {};
        } else {
            // Sound until the silence after it, fade included.
            const double silence = i + 1 < asked.size() ? asked[i + 1].ms : 1000;
            end[i] = soundEnds(static_cast<std::size_t>(start[i]), static_cast<std::size_t>(silence * rate / 2000));
            fadeEnd[i] = true;
        }
        cursor = end[i] + (i + 1 < asked.size() ? 1 : 0);
    }

    // The fade after the last tone of a run: what all runs have in common.
    std::vector<double> fades;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (!fadeEnd[i]) continue;
        fades.push_back(end[i] - start[i] - asked[i].ms * rate / 1000);
    }
    if (fades.empty()) return {};
    std::vector<double> sorted = fades;
    std::sort(sorted.begin(), sorted.end());
    const double fade = sorted[sorted.size() / 2];

    std::vector<double> lengths;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (asked[i].hz == 0) continue;
        const double e = fadeEnd[i] ? end[i] - fade : end[i];
        lengths.push_back((e - start[i]) * 1000 / rate);
    }
    return lengths;
}

}  // namespace tessra::testing
