// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/speaker_mix.h"

namespace tessra::platform {

namespace {

// Plays the speaker's tones through an SDL device whose samples come from the mixer. SpeakerOpen
// finds a working driver and starts playback; SDL then keeps calling Fill for samples while
// SpeakerTone passes pitch changes to the mixer. A zero device id means closed, and tones are then
// dropped.
SDL_AudioDeviceID device = 0;

double NowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Fill(void*, Uint8* stream, int len) {
    // SDL calls this on its audio thread and gives len in bytes: 2048 bytes are 512 floats.
    MixFill(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)), NowMs());
}

// Without one, alsa-lib prints its failure to find a card on stderr,
// whatever SDL does.
bool SoundCardPresent() {
    FILE* f = std::fopen("/proc/asound/cards", "r");
    if (!f) return false;
    char line[128];
    const bool any = std::fgets(line, sizeof line, f) != nullptr && std::strstr(line, "no soundcards") == nullptr;
    std::fclose(f);
    return any;
}

bool OpenWith(const char* driver) {
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = Fill;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused, so the mixer learns the actual rate and buffer size before Fill
    // first runs.
    MixReset(have.freq, have.samples);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

bool SpeakerOpen() {
    if (device) return true;
    const char* forced = SDL_getenv("SDL_AUDIODRIVER");
    // With no name passed, SDL itself follows the variable, and no other driver is tried after a
    // failure.
    if (forced && *forced) return OpenWith(nullptr);
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* name = SDL_GetAudioDriver(i);
        // These make no sound (disk writes a file).
        if (std::strcmp(name, "disk") == 0 || std::strcmp(name, "dummy") == 0) continue;
        // sndio falls back on ALSA when no sndiod runs.
        if ((std::strcmp(name, "alsa") == 0 || std::strcmp(name, "sndio") == 0) && !SoundCardPresent()) continue;
        if (OpenWith(name)) return true;
    }
    // Failed attempts leave their driver's name in the hint.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    return false;
}

void SpeakerTone(unsigned hz, double ms) {
    if (device) MixTone(hz, ms);
}

void SpeakerClose() {
    if (!device) return;
    // Closing the device ends the callbacks before the subsystem goes.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tessra::platform
