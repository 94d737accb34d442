// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's tones rendered by the mixing the audio callback runs: each
// change lands at its own sample, so every tone lasts what the game asked,
// whatever the block size, the callback's jitter or the two clocks' drift.
#include "platform/speaker_mix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/tone_measure.h"

namespace tessra {
namespace {

using testing::AskedTone;
using testing::MeasureTones;

// The game's own runs: the piece-taking blip, the Alt+A run, the slower
// sweep with its pauses, the idle remark.
std::vector<AskedTone> GameTones() {
    std::vector<AskedTone> t = {{1900, 9}, {140, 11}, {0, 150}};
    for (int i = 10; i <= 150; i += 10) t.push_back({static_cast<unsigned>(i * 18 + 1600), i / 14 + 30.0});
    t.push_back({0, 150});
    for (AskedTone s : {AskedTone{600, 20}, {0, 40}, {300, 25}, {0, 80}, {100, 30}, {0, 150}}) t.push_back(s);
    for (AskedTone s : {AskedTone{1600, 250}, {0, 100}, {1800, 500}, {0, 150}}) t.push_back(s);
    return t;
}

struct Timing {
    const char* name;
    double drift;     // audio clock against the game's: +0.01 = callbacks 1% further apart
    double jitterMs;  // each callback up to this much late
    double spikeMs;   // now and then one this much late
};

void PrintTo(const Timing& timing, std::ostream* os) { *os << timing.name; }

class SpeakerMix : public ::testing::TestWithParam<Timing> {};

TEST_P(SpeakerMix, EveryToneWithinAMillisecondOfItsLength) {
    const Timing& timing = GetParam();
    constexpr double kRate = 48000;
    constexpr int kBlock = 512;
    platform::MixReset(kRate, kBlock);

    const unsigned stallsBefore = platform::SpeakerStalls();
    const std::vector<AskedTone> asked = GameTones();
    struct Stamp {
        double ms;
        unsigned hz;
    };
    std::vector<Stamp> stamps;
    double t = 100;
    for (const AskedTone& a : asked) {
        stamps.push_back({t, a.hz});
        t += a.ms;
    }

    std::mt19937 rng(7);
    std::vector<float> audio;
    std::size_t next = 0;
    const double period = kBlock * 1000.0 / kRate * (1 + timing.drift);
    for (int k = 0; k * period < t + 300; ++k) {
        double now = k * period + std::uniform_real_distribution<double>(0, timing.jitterMs)(rng);
        if (timing.spikeMs > 0 && k % 37 == 36) now += timing.spikeMs;
        while (next < stamps.size() && stamps[next].ms <= now) {
            platform::MixTone(stamps[next].hz, stamps[next].ms);
            ++next;
        }
        float block[kBlock];
        platform::MixFill(block, kBlock, now);
        audio.insert(audio.end(), block, block + kBlock);
    }

    const std::vector<double> lengths = MeasureTones(audio, kRate, asked);
    std::vector<double> want;
    for (const AskedTone& a : asked)
        if (a.hz != 0) want.push_back(a.ms);
    ASSERT_EQ(lengths.size(), want.size()) << "the sequence is not in the audio";
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(lengths[i], want[i], 1.0) << "tone " << i << " asked " << want[i] << " ms";
    EXPECT_EQ(platform::SpeakerStalls(), stallsBefore) << "a run on time counted as kept from its time";
}

// A callback held up past the latency in the middle of a sound cannot place
// its end in time: counted, so that a measure of the lengths can set the run
// aside; and so is a wait of the game's that overran the tone clock's slack.
TEST(SpeakerStalls, CountTheSoundsTheMachineKeptFromTheirTime) {
    constexpr double kRate = 48000;
    constexpr int kBlock = 512;
    const double period = kBlock * 1000.0 / kRate;
    platform::MixReset(kRate, kBlock);
    const unsigned before = platform::SpeakerStalls();
    float block[kBlock];
    double now = 0;
    platform::MixTone(1000, 0);
    for (int k = 0; k < 5; ++k, now += period) platform::MixFill(block, kBlock, now);
    platform::MixTone(0, 50);  // the sound's end, asked at 50 ms
    now += 200;                // and the audio thread away until long after
    platform::MixFill(block, kBlock, now);
    EXPECT_GT(platform::SpeakerStalls(), before);

    const unsigned waits = platform::SpeakerStalls();
    const double start = platform::ToneClock(5000);
    platform::ToneClockWaited(start, 10);
    platform::ToneClock(5012);
    EXPECT_EQ(platform::SpeakerStalls(), waits) << "a wait within the slack";
    platform::ToneClock(5100);
    EXPECT_EQ(platform::SpeakerStalls(), waits + 1) << "a wait that overran by 90 ms";
}

INSTANTIATE_TEST_SUITE_P(Timings, SpeakerMix,
                         ::testing::Values(Timing{"Steady", 0, 0, 0}, Timing{"AudioSlow", 0.01, 0.5, 0},
                                           Timing{"AudioFast", -0.01, 0.5, 0}, Timing{"Jitter", 0, 6, 0},
                                           Timing{"LateCallbacks", 0, 2, 9}),
                         [](const ::testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

// The clock the tones are stamped with adds up the waits asked for, so a
// wait that overran does not lengthen the tone before the next change.
TEST(ToneClock, AddsUpTheWaitsAndFollowsTheRealClockWhenFarApart) {
    double start = platform::ToneClock(1000);
    EXPECT_EQ(start, 1000);
    platform::ToneClockWaited(start, 9);  // the wait really ended at 1010.7
    EXPECT_EQ(platform::ToneClock(1010.7), 1009);
    platform::ToneClockWaited(1009, 11);
    EXPECT_EQ(platform::ToneClock(1021.5), 1020);
    EXPECT_EQ(platform::ToneClock(1200), 1200) << "long after the last wait: the real time";
}

}  // namespace
}  // namespace tessra
