/*
 * Simulates a playback device without sound: the play position is worked out from the platform
 * clock, not from data consumed. Most calls first ask Failing for a scripted error, then act on
 * the private ring and record the outcome in the shared script under its lock. base_ and start_ms_
 * together fix a point from which Current derives the position. The functions at the end install
 * this device, or a fake mute switch, in place of ALSA.
 */
#include "platform/audio_playback/fake_playback.h"

#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace audio_playback {

namespace {

class FakePlayback final : public PlaybackDevice {
  public:
    explicit FakePlayback(std::shared_ptr<FakePlaybackScript> script)
        : script_(std::move(script)) {}

    bool Open(const PlaybackFormat& format) override {
        if (Failing("open"))
            return false;
        format_ = format;
        std::lock_guard<std::mutex> guard(script_->lock);
        script_->format = format;
        return true;
    }
    bool Configure() override {
        if (Failing("configure"))
            return false;
        // The zero tests come first, so FrameBytes is not 0 when it is used as the divisor.
        if (format_.channels == 0 || format_.rate_hz == 0 || format_.buffer_bytes == 0 ||
            format_.buffer_bytes % FrameBytes() != 0)
            return Fail(EINVAL);
        ring_.assign(format_.buffer_bytes, 0);
        return true;
    }
    bool Position(uint32_t& play) override {
        if (Failing("position"))
            return false;
        play = Current();
        return true;
    }
    bool Write(uint32_t position, const uint8_t* bytes, uint32_t count) override {
        if (Failing("write"))
            return false;
        if (ring_.empty() || position >= ring_.size() || count > ring_.size())
            return Fail(EINVAL);
        for (uint32_t i = 0; i < count; ++i)
            ring_[(position + i) % ring_.size()] = bytes[i];
        std::lock_guard<std::mutex> guard(script_->lock);
        // Keeps the bytes in the order they were written, whatever their ring offset, so a test
        // can compare the whole stream.
        script_->written.insert(script_->written.end(), bytes, bytes + count);
        return true;
    }
    bool Play() override {
        if (Failing("play"))
            return false;
        // A repeated Play keeps the running start time, so the position does not jump, but it
        // still counts in plays.
        if (!playing_) {
            start_ms_ = platform::clock().monotonic_ms();
            playing_ = true;
        }
        std::lock_guard<std::mutex> guard(script_->lock);
        script_->playing = true;
        ++script_->plays;
        return true;
    }
    bool Stop() override {
        // Must come before playing_ is cleared, because Current returns the old base_ once
        // playback is off. The next Play goes on from here.
        base_ = Current();
        playing_ = false;
        std::lock_guard<std::mutex> guard(script_->lock);
        script_->playing = false;
        return true;
    }
    bool SetPosition(uint32_t play) override {
        if (ring_.empty())
            return Fail(EINVAL);
        base_ = play % ring_.size();
        // The clock restarts together with base_; otherwise the time already played would be added
        // to the new position.
        start_ms_ = platform::clock().monotonic_ms();
        return true;
    }
    void Close() override {
        // Stop needs the ring's size to work out the position, so the ring is cleared afterwards.
        Stop();
        ring_.clear();
    }
    int ErrorCode() const override { return error_; }
    std::string ErrorText() const override { return error_ == 0 ? "" : std::strerror(error_); }

  private:
    uint32_t FrameBytes() const { return format_.channels * kBytesPerSample; }
    uint32_t Current() const {
        if (ring_.empty())
            return 0;
        if (!playing_)
            return base_;
        const int64_t elapsed = platform::clock().monotonic_ms() - start_ms_;
        // Whole frames only, so the position moves in frame steps. At 44100 Hz, 250 ms give 11025
        // frames; with 4-byte frames that is 44100 bytes, or offset 12100 in a ring of 16000 when
        // base_ is 0.
        const uint64_t frames = static_cast<uint64_t>(elapsed) * format_.rate_hz / 1000;
        return static_cast<uint32_t>((base_ + frames * FrameBytes()) % ring_.size());
    }
    // Takes and releases the script's lock itself, so callers must not hold it yet. A scripted
    // value becomes the errno that ErrorCode reports.
    bool Failing(const char* step) {
        std::lock_guard<std::mutex> guard(script_->lock);
        const auto found = script_->failures.find(step);
        if (found == script_->failures.end())
            return false;
        error_ = found->second;
        return true;
    }
    bool Fail(int error) {
        error_ = error;
        return false;
    }

    std::shared_ptr<FakePlaybackScript> script_;
    PlaybackFormat format_;
    std::vector<uint8_t> ring_;
    bool playing_ = false;
    uint32_t base_ = 0;     // play position when playback last started or moved
    int64_t start_ms_ = 0;  // clock time of that moment
    int error_ = 0;
};

}  // namespace

void use_fake_playback(const std::shared_ptr<FakePlaybackScript>& script) {
    // The factory holds its own reference to the script, and devices made from it share that one
    // script.
    set_playback_factory([script] { return std::make_unique<FakePlayback>(script); });
}

void use_fake_speaker_mute(const std::shared_ptr<FakeSpeakerMute>& fake) {
    SpeakerMuteHooks hooks;
    // A null fake leaves both hooks empty, which sends the mute functions back to the ALSA mixer.
    if (fake) {
        hooks.read = [fake](bool& muted) {
            std::lock_guard<std::mutex> guard(fake->lock);
            // An unreachable fake leaves the caller's value alone, as the real read does when it
            // fails.
            if (fake->reachable)
                muted = fake->muted;
            return fake->reachable;
        };
        hooks.write = [fake](bool muted) {
            std::lock_guard<std::mutex> guard(fake->lock);
            if (!fake->reachable)
                return false;
            fake->muted = muted;
            // Counts successful writes only, including those that do not change the state.
            ++fake->writes;
            return true;
        };
    }
    set_speaker_mute_hooks(std::move(hooks));
}

}  // namespace audio_playback
