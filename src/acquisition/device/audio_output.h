#pragma once
// AudioOutput: plays one or two measured signals (left, then right) through the sound card
// while a measurement runs: the stethoscope, the ultrasound listener and the record
// preview. Each block is scaled by the listening level, converted to 16-bit PCM, clipped
// at +-32767, interleaved and written into the looping buffer of the playback layer
// (platform/audio_playback). Rates outside 1 kHz to 200 kHz are moved by octaves: a live
// signal faster than 200 kHz becomes its envelope, decimated by 2^n; one slower than 1 kHz
// is interpolated by 2^n; any other signal plays at its rate moved by whole octaves.
// Filling before the start, under-runs and over-runs are handled by WriteBlock itself.
//
// The listening level (-50 to 100) and the clipping mark are process-wide, under one lock:
// the user-interface thread sets and reads the level and reads the mark, the measuring
// thread reads the level and writes the mark. An AudioOutput itself is used by one thread
// at a time (its owner's measuring thread); every buffer is allocated at Open.
//
// Every failure fills the AudioError, logs "AUDIO ERROR: %s (0x%x - %s)" and releases the
// output; the caller goes on without sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/envelope_follower.h"
#include "dsp/half_band_decimator.h"
#include "dsp/half_band_interpolator.h"

namespace audio_playback {
class PlaybackDevice;
}

struct AudioError {
    int32_t kind = 0;  // 0 none; the texts of core/feature_tables.h
    int32_t code = 0;  // the errno value of the failed call, where there is one
    std::wstring GetText() const;
};

// One played signal and its rate conversion stages.
struct AudioChannel {
    int32_t frames = 0;               // samples of one block after the conversion
    const double* samples = nullptr;  // the current block (the caller's, or a stage's output)
    const double* input = nullptr;    // the caller's samples
    int32_t inputFrames = 0;
    double scale = 1.0;
    double gain = 0.0;
    bool envelopeOn = false;
    EnvelopeFollower envelope;
    std::vector<double> envelopeOut;
    bool decimatorOn = false;
    HalfBandDecimator decimator;
    std::vector<double> decimatorOut;
    bool interpolatorOn = false;
    HalfBandInterpolator interpolator;
    std::vector<double> interpolatorOut;
};

class AudioOutput {
  public:
    static constexpr int32_t kMinLevel = -50;
    static constexpr int32_t kMaxLevel = 100;
    static constexpr double kMaxRate = 200000.0;
    static constexpr double kMinRate = 1000.0;
    static constexpr int32_t kMaxSample = 32767;
    static constexpr int kRoomWaitSteps = 100;
    static constexpr int kRoomWaitStepMs = 5;

    AudioOutput();
    // Release.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Prepares playback of `frames` samples per block of the non-null signals (the
    // caller's arrays, read at every WriteBlock); false with the error filled.
    bool Open(int32_t rate, double factor, int32_t frames, const double* left, double leftScale,
              const double* right, double rightScale, bool liveMode, AudioError& error);
    // Converts and queues the current block; true while playback goes on.
    bool WriteBlock(AudioError& error);
    // Live mode, while playing: waits in 5 ms steps (at most 100) until no more than
    // lowWater bytes are queued.
    void WaitForRoom();
    void Stop();
    void Restart();
    void Release();

    // The process-wide listening level and clipping mark.
    static int32_t GetLevel();
    // Ignored outside -50 to 100.
    static void SetLevel(int32_t level);
    static bool IsClipping();

    // -1 while playing, 0 to 100 while filling before the start.
    int32_t GetPrebufferPercent() const { return prebufferPercent; }
    bool IsOpen() const { return device != nullptr; }
    uint32_t GetOutputRate() const { return outputRate; }
    uint32_t GetBlockBytes() const { return blockBytes; }
    uint32_t GetStartThreshold() const { return startThreshold; }
    uint32_t GetLowWater() const { return lowWater; }
    uint32_t GetHighWater() const { return highWater; }
    uint32_t GetBufferBytes() const { return bufferBytes; }
    const std::vector<AudioChannel>& GetChannels() const { return channels; }

  private:
    // Fills the error, logs it; false.
    bool Fail(AudioError& error, int32_t kind, int32_t code, const std::string& message);
    // Bytes queued ahead of the play position; false when the position cannot be read.
    bool Queued(uint32_t& queued);

    bool liveMode = false;
    int32_t inputRate = 0;
    double rateFactor = 0.0;
    std::vector<AudioChannel> channels;
    std::unique_ptr<audio_playback::PlaybackDevice> device;  // owned; null when closed
    std::vector<int16_t> block;                              // one block, interleaved
    std::vector<uint8_t> blockBytesOut;                      // the block little-endian
    uint32_t outputRate = 0;
    uint32_t writePosition = 0;
    int32_t prebufferPercent = -1;
    uint32_t blockBytes = 0;
    uint32_t startThreshold = 0;
    uint32_t lowWater = 0;
    uint32_t highWater = 0;
    uint32_t bufferBytes = 0;
    bool stopRequested = false;  // nothing sets it yet; kept for the owner's stop
};

// The speakers' mute switch. GetSpeakerMute leaves `muted` unchanged (and answers false)
// when the mixer cannot tell; IsSpeakerMuted is then false.
bool GetSpeakerMute(bool& muted);
bool IsSpeakerMuted();
bool SetSpeakerMute(bool on);
