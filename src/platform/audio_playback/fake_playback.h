#pragma once
// FakePlayback: an in-memory playback device for tests. Its play position moves on the
// platform clock at the rate while it plays (a manual clock makes time explicit); it keeps
// the ring and every byte written, in order, and may be told to fail a step.
//
// A test keeps the shared FakePlaybackScript and installs it with use_fake_playback; every
// device made then reports into it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_playback/playback_device.h"

namespace audio_playback {

struct FakePlaybackScript {
    std::mutex lock;
    // Step name ("open", "configure", "write", "play", "position") to the errno value of
    // its failure.
    std::map<std::string, int> failures;
    PlaybackFormat format;         // as opened and configured
    std::vector<uint8_t> written;  // every byte written, in order
    bool playing = false;
    int plays = 0;  // Play calls
};

// Installs a factory of fakes reporting into the script.
void use_fake_playback(const std::shared_ptr<FakePlaybackScript>& script);

// The speakers' mute switch of a test: reachable or not, its state, the writes made.
struct FakeSpeakerMute {
    std::mutex lock;
    bool reachable = true;
    bool muted = false;
    int writes = 0;
};

// Puts the fake behind read_speaker_mute and write_speaker_mute; null gives ALSA back.
void use_fake_speaker_mute(const std::shared_ptr<FakeSpeakerMute>& fake);

}  // namespace audio_playback
