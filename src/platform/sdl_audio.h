// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker through SDL audio: a square wave at the requested pitch.
#pragma once

namespace tessra::platform {

// False (and silent from then on) when no audio device can be opened. With
// SDL_AUDIODRIVER unset only the drivers that can make a sound are tried,
// and ALSA and sndio only where the machine has a sound card, so that a
// machine without one starts silently instead of with alsa-lib's complaints.
bool SpeakerOpen();
// A pitch change (0 = silence) at `ms` on the tone clock (speaker_mix.h).
void SpeakerTone(unsigned hz, double ms);
void SpeakerClose();

}  // namespace tessra::platform
