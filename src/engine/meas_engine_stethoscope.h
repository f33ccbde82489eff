#pragma once
// MeasEngineStethoscope: the small measuring device of the stethoscope screen (mode 0) and
// the ultrasound screen (mode 1). It listens to up to two channels of the instrument's first
// module through the sound card (AudioOutput) and keeps a peak and a current reading of each
// of the module's four channels. Replayed data loop (a record starts again at its end).
//
// The audio path is built on the device thread at the next block whenever the restart flag
// is set: after Init and the set-up, and when the channel list or the playback speed
// changes. Without sound (the output cannot be opened, or fails while playing) the engine
// goes on silently, paced to real time when the source is no live input and "rec play speed"
// is 1, until the next restart.
//
// Mode 1 listens to one channel at 196608 Hz through the ultrasound mixer (ultrasound_mixer.h):
// the sound is the channel's 30..50 kHz band mixed down by 35 kHz, and the state holds the
// mixer's peak, crest factor and last band and audio chunks, the channel's overload flags and
// the pascal scale of its sensor unit.
//
// When the loop has ended the waiter posts 0x8008 (wParam 0, lParam 1) to the notify window
// (run_end_waiter.h); destroying the engine stops the loop and cancels a pending message.
//
// Threads: the owner (the user interface) calls Init, the setters, Start, Stop, the queries
// and the destructor; the device thread runs the hooks. One lock guards the readings, the
// lists, the flags and the audio path; the device thread waits for the sound card outside it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/device/audio_output.h"
#include "acquisition/device/kt7_device.h"
#include "engine/replay_pacer.h"
#include "engine/run_end_waiter.h"
#include "engine/ultrasound_mixer.h"
#include "engine/value_reading.h"

class MeasEngineStethoscope : public KT7Device {
  public:
    static constexpr int32_t kModeStethoscope = 0;
    static constexpr int32_t kModeUltrasound = 1;
    static constexpr int32_t kChannels = 4;
    static constexpr int32_t kUltrasoundRate = 196608;

    struct AudioSettings {
        double speed = 1.0;  // scales the audio rate of a source that is no live input
        uint8_t flag = 0;
    };
    struct UltrasoundState {
        uint8_t flagA = 0;  // the listened channel's overload flags of the last block
        uint8_t flagB = 0;
        double pascalScale = 0.001;
        UltrasoundMixerOutput mixer;  // peak, crest factor, band and audio chunks
    };

    explicit MeasEngineStethoscope(int32_t mode);
    // Cancels the waiter, stops the loop, then releases the audio path.
    ~MeasEngineStethoscope() override;

    void SetNotifyWindow(uint32_t window) { notifyWindow = window; }
    // Stores the channel list, makes the first module's source and sets it up: mode 1 196608
    // Hz with only the first listed channel; mode 0 65536 Hz (a source that is no live input:
    // its own rate) with every channel the source has. False with "device init error" or
    // "Signal source error" appended to errors.
    bool Init(std::vector<std::wstring>& errors, const std::vector<uint8_t>& channels);
    // A list that differs (length or entries) is stored and restarts the audio path.
    void SetChannels(const std::vector<uint8_t>& channels);
    // Stores the settings; only a different speed restarts the audio path.
    void SetAudioSettings(const AudioSettings& settings);
    bool Start();
    // Ends the measurement; the device thread stops the sound at its next block. The
    // readings show 0 until the loop has ended.
    void Stop();

    // The queries are virtual so that the screens' tests can script what they see.
    // The first count peak readings (at most four); each peak restarts from the current
    // value.
    virtual void GetReadings(ValueReading* readings, int32_t count);
    virtual UltrasoundState GetUltrasoundState();
    // -1 for a source that is no live input or without an open output, else the output's
    // playback state (AudioOutput::GetPrebufferPercent).
    virtual int32_t GetAudioState();
    // The text of the last failure of the audio output since Init; empty without one.
    virtual std::wstring GetAudioErrorText();
    // The audio path is rebuilt at the next block.
    bool IsRestartPending();
    int32_t GetMode() const { return mode; }

  protected:
    void AfterSetup() override;
    void ProcessCycle() override;
    void OnLoopEnd() override;

  private:
    // Under the lock.
    void ReleaseAudio();
    void RebuildAudio();

    const int32_t mode;
    std::mutex engineLock;
    std::atomic<bool> stopping{false};
    bool restartAudio = true;
    std::vector<uint8_t> channelList;
    AudioSettings audioSettings;
    std::array<ValueReading, kChannels> peaks;
    std::array<ValueReading, kChannels> currents;
    std::unique_ptr<AudioOutput> audio;  // owned; null without sound
    AudioError audioError;
    std::unique_ptr<ReplayPacer> pacer;  // owned; only while silent and replaying
    UltrasoundState ultrasound;
    std::unique_ptr<UltrasoundMixer> mixer;  // mode 1 only; rebuilt with the audio path
    RunEndWaiter waiter;
    uint32_t notifyWindow = 0;
};
