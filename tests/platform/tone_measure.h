// SPDX-License-Identifier: GPL-3.0-or-later
// Reads tone lengths back from rendered speaker audio: where each tone of a
// known sequence begins and ends, from the samples alone.
#pragma once

#include <cstddef>
#include <vector>

namespace tessra::testing {

struct AskedTone {
    unsigned hz;  // 0: a timed silence
    double ms;
};

// The measured length in ms of every sounding tone of `asked`, in order;
// empty when the audio does not hold the sequence. Tone starts after a
// silence are the first sound, pitch changes are found from the sign flips
// of the two square waves, and tone ends from where the sound dies away,
// less the fade every tone has in common.
std::vector<double> MeasureTones(const std::vector<float>& audio, double rate, const std::vector<AskedTone>& asked);

}  // namespace tessra::testing
