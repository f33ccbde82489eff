/*
 * Captures fixed-size periods of S24_3LE audio into one buffer held in State. Open narrows the
 * hardware parameters, Configure applies them and sizes the buffer, and ReadPeriod collects frames
 * there until a period is whole. Callers then look at the result through Period. A failing step
 * stores its negative ALSA code in State, where ErrorText turns it into words.
 */
#include "platform/audio_capture/alsa_capture.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace audio_capture {

// pcm and hw are owned here and released by Close. Between calls, filled stays below
// format.period_frames, so a nonzero value means a part-read period is waiting.
struct AlsaCapture::State {
    snd_pcm_t* pcm = nullptr;
    snd_pcm_hw_params_t* hw = nullptr;  // the parameters chosen by Open and Configure
    CaptureFormat format;
    uint32_t frame_bytes = 0;
    std::vector<uint8_t> period;  // filled up to `filled` frames
    uint32_t filled = 0;
    int error = 0;  // the last negative ALSA result

    bool Fail(int code) {
        error = code;
        return false;
    }
};

AlsaCapture::AlsaCapture() : state_(std::make_unique<State>()) {}

AlsaCapture::~AlsaCapture() {
    Close();
}

// Closes an earlier device first, so the object can be reopened. A failure after snd_pcm_open
// keeps the handle and the parameters until Close or the next Open.
bool AlsaCapture::Open(const CaptureFormat& format) {
    State& s = *state_;
    Close();
    s.format = format;
    s.frame_bytes = format.channels * kBytesPerSample;
    if (format.channels == 0 || format.rate_hz == 0 || format.period_frames == 0)
        return s.Fail(-EINVAL);
    int err = snd_pcm_open(&s.pcm, format.device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (err < 0) {
        // Close decides by this pointer whether there is a handle to close.
        s.pcm = nullptr;
        return s.Fail(err);
    }
    if ((err = snd_pcm_hw_params_malloc(&s.hw)) < 0)
        return s.Fail(err);
    // snd_pcm_hw_params_any must come first: it loads the full range of what the device can do,
    // and each later call narrows that range. The 0 after the rate asks for exactly that rate, not
    // a near one.
    if ((err = snd_pcm_hw_params_any(s.pcm, s.hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(s.pcm, s.hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(s.pcm, s.hw, SND_PCM_FORMAT_S24_3LE)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(s.pcm, s.hw, format.channels)) < 0 ||
        (err = snd_pcm_hw_params_set_rate(s.pcm, s.hw, format.rate_hz, 0)) < 0)
        return s.Fail(err);
    return true;
}

bool AlsaCapture::Configure() {
    State& s = *state_;
    if (s.pcm == nullptr)
        return s.Fail(-EBADFD);
    snd_pcm_uframes_t period = s.format.period_frames;
    int dir = 0;
    int err = snd_pcm_hw_params_set_period_size_near(s.pcm, s.hw, &period, &dir);
    if (err < 0)
        return s.Fail(err);
    // The buffer holds at least four of our periods (ALSA's own period may differ).
    snd_pcm_uframes_t buffer =
        static_cast<snd_pcm_uframes_t>(s.format.period_frames) * kMinBufferPeriods;
    if ((err = snd_pcm_hw_params_set_buffer_size_min(s.pcm, s.hw, &buffer)) < 0 ||
        (err = snd_pcm_hw_params(s.pcm, s.hw)) < 0)
        return s.Fail(err);
    // Sized from the caller's period, not the one ALSA settled on: 8192 mono frames of 3 bytes
    // make 24576 bytes.
    s.period.assign(static_cast<std::size_t>(s.format.period_frames) * s.frame_bytes, 0);
    s.filled = 0;
    return true;
}

bool AlsaCapture::Prepare() {
    State& s = *state_;
    if (s.pcm == nullptr)
        return s.Fail(-EBADFD);
    const int err = snd_pcm_prepare(s.pcm);
    return err < 0 ? s.Fail(err) : true;
}

bool AlsaCapture::Start() {
    State& s = *state_;
    if (s.pcm == nullptr)
        return s.Fail(-EBADFD);
    const int err = snd_pcm_start(s.pcm);
    return err < 0 ? s.Fail(err) : true;
}

// Loops over wait and read until the period is whole or the deadline passes. A time-out of 0
// returns kTimedOut without reading.
ReadResult AlsaCapture::ReadPeriod(uint32_t timeout_ms) {
    State& s = *state_;
    if (s.pcm == nullptr || s.period.empty()) {
        s.error = -EBADFD;
        return ReadResult::kFailed;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so several short reads cannot stretch the wait beyond
    // the time-out.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    const uint32_t want = s.format.period_frames;
    while (s.filled < want) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return ReadResult::kTimedOut;
        const int ready = snd_pcm_wait(s.pcm, static_cast<int>(left));
        snd_pcm_sframes_t n = 0;
        if (ready == 0)
            return ReadResult::kTimedOut;
        if (ready > 0) {
            // Continues behind the frames already held: with 3000 of 8192 mono frames read, it
            // writes at byte 9000 and asks for 5192 more.
            n = snd_pcm_readi(s.pcm, s.period.data() + std::size_t{s.filled} * s.frame_bytes,
                              want - s.filled);
        } else {
            n = ready;
        }
        // Nothing was read and nothing is wrong; the loop waits again with the time that is left.
        if (n == -EAGAIN || n == -EINTR)
            continue;
        if (n == -EPIPE || n == -ESTRPIPE) {
            // An overrun (or a suspend): the samples are lost; restart the stream.
            s.error = static_cast<int>(n);
            // Frames from before and after the gap must not end up in the same period.
            s.filled = 0;
            const int recovered = snd_pcm_recover(s.pcm, static_cast<int>(n), 1);
            // Recovery normally leaves the stream prepared but not running, and capture needs an
            // explicit start.
            if (recovered < 0 || snd_pcm_start(s.pcm) < 0) {
                if (recovered < 0)
                    s.error = recovered;
                // A stream already running after the recovery refuses start: not a failure.
                if (snd_pcm_state(s.pcm) != SND_PCM_STATE_RUNNING)
                    return ReadResult::kFailed;
            }
            return ReadResult::kOverrun;
        }
        if (n < 0) {
            s.error = static_cast<int>(n);
            return ReadResult::kFailed;
        }
        s.filled += static_cast<uint32_t>(n);
    }
    // Only the count is reset. The bytes stay for Period until the next ReadPeriod starts to
    // overwrite them.
    s.filled = 0;
    return ReadResult::kPeriod;
}

// The span points into the internal buffer, so it must not be used after Close or another
// Configure.
std::span<const uint8_t> AlsaCapture::Period() const {
    return state_->period;
}

bool AlsaCapture::Drop() {
    State& s = *state_;
    if (s.pcm == nullptr)
        return true;
    // A part-read period must not be joined to samples of a later start.
    s.filled = 0;
    const int err = snd_pcm_drop(s.pcm);
    return err < 0 ? s.Fail(err) : true;
}

bool AlsaCapture::Release() {
    State& s = *state_;
    if (s.pcm == nullptr)
        return true;
    const int err = snd_pcm_hw_free(s.pcm);
    return err < 0 ? s.Fail(err) : true;
}

// The parameters are freed before the handle is tested, so they go even when no device is open.
bool AlsaCapture::Close() {
    State& s = *state_;
    if (s.hw != nullptr) {
        snd_pcm_hw_params_free(s.hw);
        s.hw = nullptr;
    }
    if (s.pcm == nullptr)
        return true;
    const int err = snd_pcm_close(s.pcm);
    // The handle is gone whatever close answered.
    s.pcm = nullptr;
    s.period.clear();
    s.filled = 0;
    return err < 0 ? s.Fail(err) : true;
}

std::string AlsaCapture::ErrorText() const {
    return state_->error == 0 ? std::string() : std::string(snd_strerror(state_->error));
}

}  // namespace audio_capture
