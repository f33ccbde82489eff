#pragma once
// PlaybackDevice: sound output in the looping-buffer model the audio output is written
// for: a ring of buffer_bytes that the device plays round and round from its play
// position once started, whatever the ring holds, while the writer fills it ahead.
//
// Positions are byte offsets into the ring. The ALSA back end (alsa_playback.h) keeps the
// ring in front of the device ("default", S16_LE interleaved, exactly the rate asked for)
// and without a thread of its own: every Position and Write call hands the device what it
// can take from the ring; the play position is what was handed over minus the device's
// delay. An xrun or any device error makes Position fail. The fake back end
// (fake_playback.h) moves its play position on the platform clock at the rate and keeps
// every byte written.
//
// Steps, each answering false with ErrorCode() (an errno value) and ErrorText() (the sound
// system's words) on failure: Open (the device), Configure (format, channels, rate, the
// ring), then Write, Position, Play, Stop, SetPosition in any order; Close frees all.
//
// Threads: one object is used by one thread at a time. The factory is installed before
// any output opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace audio_playback {

inline constexpr uint32_t kBytesPerSample = 2;  // signed 16-bit, little-endian

struct PlaybackFormat {
    std::string device = "default";
    uint32_t channels = 1;
    uint32_t rate_hz = 44100;
    uint32_t buffer_bytes = 0;  // the ring; a whole number of frames
};

class PlaybackDevice {
  public:
    virtual ~PlaybackDevice() = default;

    virtual bool Open(const PlaybackFormat& format) = 0;
    virtual bool Configure() = 0;
    // The play position in the ring.
    virtual bool Position(uint32_t& play) = 0;
    // Copies the bytes into the ring from the position on, wrapping at its end.
    virtual bool Write(uint32_t position, const uint8_t* bytes, uint32_t count) = 0;
    // Starts looping playback from the play position.
    virtual bool Play() = 0;
    // Pauses; the play position stays.
    virtual bool Stop() = 0;
    // Moves the play position (while stopped).
    virtual bool SetPosition(uint32_t play) = 0;
    virtual void Close() = 0;
    virtual int ErrorCode() const = 0;
    virtual std::string ErrorText() const = 0;
};

using PlaybackFactory = std::function<std::unique_ptr<PlaybackDevice>()>;

// Installs the back end that make_playback_device creates; an empty factory restores ALSA.
// Returns the previous one (empty for ALSA).
PlaybackFactory set_playback_factory(PlaybackFactory factory);
std::unique_ptr<PlaybackDevice> make_playback_device();

// The speakers' mute switch of the default card's master control. False (muted unchanged)
// when the mixer, the control or its switch cannot be reached. Any thread.
bool read_speaker_mute(bool& muted);
bool write_speaker_mute(bool muted);

// Another mixer behind read_speaker_mute and write_speaker_mute (tests: the fake of
// fake_playback.h). Both empty: the ALSA mixer. Returns the hooks installed before.
struct SpeakerMuteHooks {
    std::function<bool(bool& muted)> read;
    std::function<bool(bool muted)> write;
};
SpeakerMuteHooks set_speaker_mute_hooks(SpeakerMuteHooks hooks);

}  // namespace audio_playback
