/*
 * Plays a looping ring of S16_LE audio through ALSA, and reads or sets the mute switch of the
 * default card's master control. Write puts bytes into the ring at an offset the caller picks, and
 * Pump copies them on to the device as far as it has room. No thread runs here: Pump is driven by
 * Play, Write and Position, so one of them must be called often enough to keep the device fed.
 * Open, Configure and Play come in that order. An installed factory or mute hook takes the place
 * of ALSA, and one lock guards both.
 */
#include "platform/audio_playback/alsa_playback.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace audio_playback {

namespace {

// handed_ runs ahead of what is heard by the frames still queued in the device. Position and Stop
// subtract that delay to find the audible offset.
class AlsaPlayback final : public PlaybackDevice {
  public:
    ~AlsaPlayback() override { Close(); }

    bool Open(const PlaybackFormat& format) override {
        Close();
        format_ = format;
        const int result =
            snd_pcm_open(&pcm_, format.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (result < 0) {
            pcm_ = nullptr;
            return Fail(result);
        }
        return true;
    }

    bool Configure() override {
        if (pcm_ == nullptr)
            return Fail(-EBADF);
        const uint32_t frame = FrameBytes();
        // The ring must hold whole frames, or a frame would be split where it wraps. The zero test
        // on frame comes first because it is the divisor.
        if (frame == 0 || format_.buffer_bytes == 0 || format_.buffer_bytes % frame != 0)
            return Fail(-EINVAL);
        snd_pcm_hw_params_t* params = nullptr;
        // The parameters live on this function's stack, so no return path has to free them.
        snd_pcm_hw_params_alloca(&params);
        int result = snd_pcm_hw_params_any(pcm_, params);
        // Each step runs only if the one before succeeded, so result keeps the first error for
        // Fail.
        if (result >= 0)
            result = snd_pcm_hw_params_set_access(pcm_, params, SND_PCM_ACCESS_RW_INTERLEAVED);
        if (result >= 0)
            result = snd_pcm_hw_params_set_format(pcm_, params, SND_PCM_FORMAT_S16_LE);
        if (result >= 0)
            result = snd_pcm_hw_params_set_channels(pcm_, params, format_.channels);
        if (result >= 0)
            result = snd_pcm_hw_params_set_rate(pcm_, params, format_.rate_hz, 0);
        if (result >= 0) {
            // The device's own buffer: a part of the ring, so the position stays close to
            // what is heard.
            snd_pcm_uframes_t frames = format_.buffer_bytes / frame / 4;
            result = snd_pcm_hw_params_set_buffer_size_near(pcm_, params, &frames);
        }
        if (result >= 0)
            result = snd_pcm_hw_params(pcm_, params);
        if (result < 0)
            return Fail(result);
        ring_.assign(format_.buffer_bytes, 0);
        handed_ = 0;
        return true;
    }

    // Feeds the device first, then reports the offset being heard. While stopped, the delay counts
    // as 0 and the answer is handed_ itself.
    bool Position(uint32_t& play) override {
        if (!Pump())
            return false;
        snd_pcm_sframes_t delay = 0;
        if (playing_) {
            const int result = snd_pcm_delay(pcm_, &delay);
            if (result < 0)
                return Fail(result);
            if (delay < 0)
                delay = 0;
        }
        const uint64_t size = ring_.size();
        const uint64_t behind = (static_cast<uint64_t>(delay) * FrameBytes()) % size;
        // size is added so that the unsigned subtraction cannot go below zero. With a ring of
        // 16000, handed_ at 1000 and 2000 bytes behind, the result is 15000.
        play = static_cast<uint32_t>((handed_ + size - behind) % size);
        return true;
    }

    // Wraps at the end of the ring: 300 bytes at offset 15900 of 16000 fill the last 100 and the
    // first 200. Bytes already handed to the device are not changed by a later write.
    bool Write(uint32_t position, const uint8_t* bytes, uint32_t count) override {
        if (ring_.empty() || position >= ring_.size() || count > ring_.size())
            return Fail(-EINVAL);
        for (uint32_t i = 0; i < count; ++i)
            ring_[(position + i) % ring_.size()] = bytes[i];
        return Pump();
    }

    bool Play() override {
        if (pcm_ == nullptr || ring_.empty())
            return Fail(-EBADF);
        if (playing_)
            return true;
        // A stream dropped by Stop must be prepared again before it takes data. There is no
        // separate start call: the writes in Pump set the stream going.
        const int result = snd_pcm_prepare(pcm_);
        if (result < 0)
            return Fail(result);
        // Must be set before Pump, which does nothing while this is false.
        playing_ = true;
        return Pump();
    }

    bool Stop() override {
        if (pcm_ != nullptr && playing_) {
            // What the device still holds is dropped; the play position goes back to the
            // first byte not yet heard.
            snd_pcm_sframes_t delay = 0;
            // The delay has to be read before snd_pcm_drop, which throws the queued frames away.
            // If it cannot be read, handed_ stays where it is.
            if (snd_pcm_delay(pcm_, &delay) >= 0 && delay > 0 && !ring_.empty()) {
                const uint64_t size = ring_.size();
                handed_ = static_cast<uint32_t>(
                    (handed_ + size - (static_cast<uint64_t>(delay) * FrameBytes()) % size) % size);
            }
            snd_pcm_drop(pcm_);
        }
        playing_ = false;
        return true;
    }

    bool SetPosition(uint32_t play) override {
        if (ring_.empty())
            return Fail(-EBADF);
        // Offsets past the end wrap: 17000 in a ring of 16000 becomes 1000.
        handed_ = play % static_cast<uint32_t>(ring_.size());
        return true;
    }

    void Close() override {
        if (pcm_ != nullptr) {
            snd_pcm_drop(pcm_);
            snd_pcm_close(pcm_);
            pcm_ = nullptr;
        }
        playing_ = false;
        // An empty ring also marks the device as not configured, which Write, Play and SetPosition
        // check.
        ring_.clear();
    }

    int ErrorCode() const override { return error_; }
    // error_ is kept positive, while snd_strerror expects the negative form.
    std::string ErrorText() const override { return error_ == 0 ? "" : snd_strerror(-error_); }

  private:
    uint32_t FrameBytes() const { return format_.channels * kBytesPerSample; }

    // Hands the device what it takes from the ring, round and round, while playing.
    bool Pump() {
        if (pcm_ == nullptr)
            return Fail(-EBADF);
        if (!playing_)
            return true;
        const uint32_t frame = FrameBytes();
        const uint32_t size = static_cast<uint32_t>(ring_.size());
        for (;;) {
            const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
            // playing_ stays true after such an error, and Play returns early while it is set.
            // Stop followed by Play prepares the stream again.
            if (avail < 0)
                return Fail(static_cast<int>(avail));  // an xrun among them
            if (avail == 0)
                return true;
            // A single write must not run past the end of the ring. When the device has room for
            // more, the next round continues from offset 0.
            const uint32_t toEnd = (size - handed_) / frame;
            const snd_pcm_uframes_t frames = static_cast<snd_pcm_uframes_t>(avail) < toEnd
                                                 ? static_cast<snd_pcm_uframes_t>(avail)
                                                 : toEnd;
            const snd_pcm_sframes_t put = snd_pcm_writei(pcm_, ring_.data() + handed_, frames);
            if (put == -EAGAIN)
                return true;
            if (put < 0)
                return Fail(static_cast<int>(put));
            handed_ = (handed_ + static_cast<uint32_t>(put) * frame) % size;
            // The device took less than offered, so it has no more room for now; the next call
            // goes on from handed_.
            if (static_cast<snd_pcm_uframes_t>(put) < frames)
                return true;
        }
    }

    bool Fail(int negative_error) {
        // Takes an error of either sign and stores it as a positive errno value.
        error_ = negative_error < 0 ? -negative_error : negative_error;
        return false;
    }

    snd_pcm_t* pcm_ = nullptr;
    PlaybackFormat format_;
    std::vector<uint8_t> ring_;
    uint32_t handed_ = 0;  // ring offset of the next byte to hand to the device
    bool playing_ = false;
    int error_ = 0;  // errno value
};

std::mutex& factory_lock() {
    static std::mutex lock;
    return lock;
}

PlaybackFactory& installed_factory() {
    static PlaybackFactory factory;
    return factory;
}

SpeakerMuteHooks& installed_mute_hooks() {
    static SpeakerMuteHooks hooks;
    return hooks;
}

// A copy taken under the lock, so a hook may be replaced while another thread reads.
SpeakerMuteHooks mute_hooks() {
    std::lock_guard<std::mutex> guard(factory_lock());
    return installed_mute_hooks();
}

// The default card's master playback control, or null.
snd_mixer_elem_t* open_master(snd_mixer_t*& mixer) {
    mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) {
        mixer = nullptr;
        return nullptr;
    }
    // A failure from here on returns null but leaves mixer set, so callers must close it whether
    // or not they got an element.
    if (snd_mixer_attach(mixer, "default") < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0)
        return nullptr;
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, "Master");
    snd_mixer_elem_t* element = snd_mixer_find_selem(mixer, id);
    // Without a playback switch there is nothing to mute, so this counts as having no master
    // control.
    if (element == nullptr || !snd_mixer_selem_has_playback_switch(element))
        return nullptr;
    return element;
}

}  // namespace

std::unique_ptr<PlaybackDevice> make_alsa_playback() {
    return std::make_unique<AlsaPlayback>();
}

PlaybackFactory set_playback_factory(PlaybackFactory factory) {
    std::lock_guard<std::mutex> guard(factory_lock());
    PlaybackFactory previous = std::move(installed_factory());
    installed_factory() = std::move(factory);
    return previous;
}

std::unique_ptr<PlaybackDevice> make_playback_device() {
    std::lock_guard<std::mutex> guard(factory_lock());
    // The factory runs with the lock held, so it must not call the functions here that take the
    // same lock.
    return installed_factory() ? installed_factory()() : make_alsa_playback();
}

SpeakerMuteHooks set_speaker_mute_hooks(SpeakerMuteHooks hooks) {
    std::lock_guard<std::mutex> guard(factory_lock());
    SpeakerMuteHooks previous = std::move(installed_mute_hooks());
    installed_mute_hooks() = std::move(hooks);
    return previous;
}

bool read_speaker_mute(bool& muted) {
    // The hook is a copy and runs outside the lock. When none is installed, the ALSA mixer is
    // asked.
    if (std::function<bool(bool&)> read = mute_hooks().read)
        return read(muted);
    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* master = open_master(mixer);
    bool ok = false;
    int on = 1;
    if (master != nullptr &&
        snd_mixer_selem_get_playback_switch(master, SND_MIXER_SCHN_FRONT_LEFT, &on) >= 0) {
        // The switch is "sound on": off is mute.
        muted = on == 0;
        ok = true;
    }
    if (mixer != nullptr)
        snd_mixer_close(mixer);
    return ok;
}

bool write_speaker_mute(bool muted) {
    if (std::function<bool(bool)> write = mute_hooks().write)
        return write(muted);
    snd_mixer_t* mixer = nullptr;
    snd_mixer_elem_t* master = open_master(mixer);
    const bool ok =
        master != nullptr && snd_mixer_selem_set_playback_switch_all(master, muted ? 0 : 1) >= 0;
    if (mixer != nullptr)
        snd_mixer_close(mixer);
    return ok;
}

}  // namespace audio_playback
