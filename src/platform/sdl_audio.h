// The PC speaker through SDL audio: a square wave at the requested pitch.
#pragma once

namespace tessra::platform {

// False (and silent from then on) when no audio device can be opened.
bool SpeakerOpen();
void SpeakerTone(unsigned hz);  // 0 = silence
void SpeakerClose();

}  // namespace tessra::platform
