// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker of the window build through SDL's disk audio driver: the real
// audio thread, the real clock, every tone read back from the written file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/sdl_child.h"
#include "platform/speaker_mix.h"
#include "platform/tone_measure.h"
#include "screen/tones.h"

namespace tessra {
namespace {

using testing::AskedTone;
using testing::MeasureTones;

namespace fs = std::filesystem;

const std::vector<AskedTone>& Asked() {
    static const std::vector<AskedTone> asked = [] {
        std::vector<AskedTone> t = {{1900, 9}, {140, 11}, {0, 150}};
        for (int i = 10; i <= 150; i += 10) t.push_back({static_cast<unsigned>(i * 18 + 1600), i / 14 + 30.0});
        t.push_back({0, 150});
        for (AskedTone s : {AskedTone{600, 20}, {0, 40}, {300, 25}, {0, 80}, {100, 30}, {0, 150}}) t.push_back(s);
        return t;
    }();
    return asked;
}

// In a child: the SDL back end with a window nobody sees, the tones played
// as the game plays them, then the device closed. 3 when no window opened,
// 4 when the machine kept the game or the audio thread from its time.
[[noreturn]] void PlayInChild(const std::string& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // The driver's own pace, a little slower than the samples it writes.
    setenv("SDL_DISKAUDIODELAY", "11", 1);
    testing::OpenHiddenWindow();
    delay(100);
    std::vector<Tone> run;
    for (const AskedTone& a : Asked()) {
        if (a.hz == 0) {
            PlayTones(run.data(), static_cast<int>(run.size()));
            run.clear();
            delay(static_cast<unsigned>(a.ms));
        } else {
            run.push_back({a.hz, static_cast<unsigned>(a.ms)});
        }
    }
    delay(200);
    closegraph();
    _exit(platform::SpeakerStalls() == 0 ? 0 : 4);
}

// One play in a child process: the lengths read back from the file, or
// empty with `why` set.
std::vector<double> PlayAndMeasure(bool* skipped, bool* stalled, std::string* why) {
    const fs::path dir = fs::temp_directory_path() / ("tessra-disk-audio-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "speaker.raw").string();
    const pid_t pid = fork();
    if (pid < 0) {
        *why = "no fork";
        return {};
    }
    if (pid == 0) PlayInChild(file);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *skipped = WIFEXITED(status) && WEXITSTATUS(status) == 3;
        *stalled = WIFEXITED(status) && WEXITSTATUS(status) == 4;
        *why = "the child ended with status " + std::to_string(status);
        return {};
    }
    std::vector<float> audio(bytes.size() / sizeof(float));
    std::memcpy(audio.data(), bytes.data(), audio.size() * sizeof(float));
    std::vector<double> lengths = MeasureTones(audio, 48000, Asked());
    if (lengths.empty()) *why = "the tones are not in the " + std::to_string(bytes.size()) + " bytes written";
    return lengths;
}

TEST(SdlSpeaker, EveryToneOnTheDiskDriverWithinAMillisecondOfItsLength) {
    std::vector<double> want;
    for (const AskedTone& a : Asked())
        if (a.hz != 0) want.push_back(a.ms);
    // Real time on a shared machine: a run in which the scheduler kept the
    // game or the audio thread from its time says nothing of the mixer, so it
    // is played again, and only a run on time is judged. Placing the changes
    // at a block's start instead fails every run on time.
    constexpr int kTries = 6;
    std::string report;
    int stalledRuns = 0;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        bool skipped = false, stalled = false;
        std::string why;
        const std::vector<double> lengths = PlayAndMeasure(&skipped, &stalled, &why);
        if (skipped) GTEST_SKIP() << "no offscreen SDL video driver";
        if (stalled) {
            ++stalledRuns;
            continue;
        }
        report += "try " + std::to_string(attempt) + ":";
        bool good = lengths.size() == want.size();
        if (!good) report += " " + why;
        for (std::size_t i = 0; good && i < want.size(); ++i)
            if (std::fabs(lengths[i] - want[i]) > 1.0) {
                good = false;
                report += " tone " + std::to_string(i) + " asked " + std::to_string(want[i]) + " ms, lasted " +
                          std::to_string(lengths[i]) + ";";
            }
        if (good) return;
        report += "\n";
    }
    if (stalledRuns == kTries) GTEST_SKIP() << "the machine kept the speaker from its time in all " << kTries << " runs";
    ADD_FAILURE() << report << stalledRuns << " more runs kept from their time";
}

// Without a sound card SDL's ALSA back end would fill stderr with alsa-lib's
// complaints; the game starts silent instead.
TEST(SdlSpeaker, NoSoundCardStartsSilentlyWithoutAlsaLines) {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    const fs::path dir = fs::temp_directory_path() / ("tessra-no-card-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string err = (dir / "stderr.txt").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("SDL_AUDIODRIVER");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!freopen(err.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout) || chdir(dir.c_str()) != 0)
            _exit(4);
        execl(TESSRA_BIN, TESSRA_BIN, static_cast<char*>(nullptr));
        _exit(5);
    }
    usleep(1500 * 1000);  // the title is up; the audio was opened before it
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace tessra
