#include "acquisition/device/audio_output.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/feature_tables.h"
#include "platform/audio_playback/playback_device.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace {

// 32767 / 13.5: the factor that brings a full-scale signal of 13.5 to the 16-bit range.
constexpr double kFullScale = 32767.0 / 13.5;
// Each level step multiplies the loudness by this.
constexpr double kLevelStep = 1.4;
constexpr uint32_t kBytesPerSample = 2;

struct ListeningState {
    std::mutex lock;
    bool clipping = false;
    int32_t level = 0;
};

ListeningState& listening() {
    static ListeningState state;
    return state;
}

void set_clipping(bool on) {
    std::lock_guard<std::mutex> guard(listening().lock);
    listening().clipping = on;
}

}  // namespace

std::wstring AudioError::GetText() const {
    return std::wstring(r6600::audio_error_text(kind));
}

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    Release();
}

int32_t AudioOutput::GetLevel() {
    std::lock_guard<std::mutex> guard(listening().lock);
    return listening().level;
}

void AudioOutput::SetLevel(int32_t level) {
    if (level < kMinLevel || level > kMaxLevel)
        return;
    std::lock_guard<std::mutex> guard(listening().lock);
    listening().level = level;
}

bool AudioOutput::IsClipping() {
    std::lock_guard<std::mutex> guard(listening().lock);
    return listening().clipping;
}

bool AudioOutput::Fail(AudioError& error, int32_t kind, int32_t code, const std::string& message) {
    error.kind = kind;
    error.code = code;
    const std::wstring text = message.empty()
                                  ? utils::system_error_text(static_cast<uint32_t>(code))
                                  : platform::from_utf8(message);
    ProgramLog().Log(0, L"AUDIO ERROR: %s (0x%x - %s)", error.GetText(), code, text);
    return false;
}

bool AudioOutput::Open(int32_t rate, double factor, int32_t frames, const double* left,
                       double leftScale, const double* right, double rightScale, bool live,
                       AudioError& error) {
    set_clipping(false);
    Release();
    error = AudioError();
    inputRate = rate;
    rateFactor = factor;
    liveMode = live;

    for (const auto& [signal, scale] : {std::pair{left, leftScale}, std::pair{right, rightScale}}) {
        if (signal == nullptr)
            continue;
        AudioChannel& channel = channels.emplace_back();
        channel.frames = frames;
        channel.input = signal;
        channel.inputFrames = frames;
        channel.samples = signal;
        channel.scale = scale;
    }
    if (channels.empty()) {
        Fail(error, 1, 0, {});
        Release();
        return false;
    }

    double effective = live && factor > 0.0 ? rate * factor : static_cast<double>(rate);
    // A rate that no octave moves into range (zero, negative, not a number) cannot play.
    if (!(effective > 0.0) || !std::isfinite(effective) || frames < 1) {
        Fail(error, 2, 0, {});
        Release();
        return false;
    }
    int32_t n = 0;
    while (effective > kMaxRate) {
        effective /= 2.0;
        ++n;
    }
    while (effective < kMinRate) {
        effective *= 2.0;
        --n;
    }
    outputRate = static_cast<uint32_t>(effective);

    if (live && n != 0) {
        for (AudioChannel& channel : channels) {
            int32_t converted = 0;
            if (n > 0) {
                if (!HalfBandDecimator::divisible_by_powers_of_two(frames, n, converted)) {
                    Fail(error, 2, 0, {});
                    Release();
                    return false;
                }
                channel.envelopeOn = true;
                channel.envelope.Init(static_cast<double>(rate));
                channel.envelopeOut.assign(static_cast<std::size_t>(frames), 0.0);
                channel.decimatorOn = channel.decimator.Init(n);
                // Room for every stage's output; the first pass over zeros leaves the zero
                // histories unchanged and grows the work arrays now, not while playing.
                channel.decimatorOut.assign(static_cast<std::size_t>(frames), 0.0);
                channel.decimator.Decimate(channel.envelopeOut.data(), frames,
                                           channel.decimatorOut.data(), converted);
            } else {
                if (!HalfBandInterpolator::multiply_by_powers_of_two(frames, -n, converted)) {
                    Fail(error, 2, 0, {});
                    Release();
                    return false;
                }
                channel.interpolatorOn = channel.interpolator.Init(-n);
                channel.interpolatorOut.assign(static_cast<std::size_t>(converted), 0.0);
                const std::vector<double> zeros(static_cast<std::size_t>(frames), 0.0);
                channel.interpolator.Interpolate(zeros.data(), frames,
                                                 channel.interpolatorOut.data(), converted);
            }
            channel.frames = converted;
        }
    }

    // Sizes in 64 bits: a huge block must fail, not wrap.
    const uint64_t frameBytes = channels.size() * kBytesPerSample;
    const uint64_t perSecond = frameBytes * outputRate;
    const uint64_t block64 = static_cast<uint64_t>(channels[0].frames) * frameBytes;
    const uint64_t low64 = std::max(perSecond / 8, 2 * block64);
    const uint64_t start64 = perSecond + low64;
    const uint64_t high64 = 2 * perSecond + low64;
    const uint64_t buffer64 = 10 * high64;
    if (buffer64 > UINT32_MAX) {
        Fail(error, 5, EINVAL, {});
        Release();
        return false;
    }
    blockBytes = static_cast<uint32_t>(block64);
    lowWater = static_cast<uint32_t>(low64);
    startThreshold = static_cast<uint32_t>(start64);
    highWater = static_cast<uint32_t>(high64);
    bufferBytes = static_cast<uint32_t>(buffer64);

    device = audio_playback::make_playback_device();
    audio_playback::PlaybackFormat format;
    format.channels = static_cast<uint32_t>(channels.size());
    format.rate_hz = outputRate;
    format.buffer_bytes = bufferBytes;
    if (!device->Open(format)) {
        Fail(error, 3, device->ErrorCode(), device->ErrorText());
        Release();
        return false;
    }
    if (!device->Configure()) {
        Fail(error, 5, device->ErrorCode(), device->ErrorText());
        Release();
        return false;
    }
    block.assign(static_cast<std::size_t>(channels[0].frames) * channels.size(), 0);
    blockBytesOut.assign(blockBytes, 0);

    ProgramLog().Log(0,
                     L"AUDIO BLOCK DATALEN = %d; BLOCK BUF LEN = %d; SAMPLES PER SECOND = %d; "
                     L"BLOCK TIME = %fms; BUF = %d",
                     channels[0].frames, blockBytes, outputRate,
                     channels[0].frames * 1000.0 / outputRate, bufferBytes);

    stopRequested = false;
    device->Stop();
    prebufferPercent = 0;
    writePosition = 0;
    device->SetPosition(0);
    return true;
}

bool AudioOutput::Queued(uint32_t& queued) {
    uint32_t play = 0;
    if (!device->Position(play)) {
        queued = 0;
        return false;
    }
    int64_t ahead = static_cast<int64_t>(writePosition) - static_cast<int64_t>(play);
    if (ahead < 0)
        ahead += bufferBytes;
    queued = static_cast<uint32_t>(ahead);
    return true;
}

bool AudioOutput::WriteBlock(AudioError& error) {
    if (device == nullptr)
        return false;
    if (stopRequested)
        return true;

    for (AudioChannel& channel : channels) {
        const double* source = channel.input;
        int32_t count = channel.inputFrames;
        if (channel.envelopeOn) {
            for (int32_t i = 0; i < count; ++i)
                channel.envelopeOut[static_cast<std::size_t>(i)] = channel.envelope.Step(source[i]);
            source = channel.envelopeOut.data();
        }
        if (channel.decimatorOn) {
            channel.decimator.Decimate(source, count, channel.decimatorOut.data(), channel.frames);
            source = channel.decimatorOut.data();
            count = channel.frames;
        }
        if (channel.interpolatorOn) {
            channel.interpolator.Interpolate(source, count, channel.interpolatorOut.data(),
                                             channel.frames);
            source = channel.interpolatorOut.data();
        }
        channel.samples = source;
    }

    const double loudness = kFullScale * std::pow(kLevelStep, GetLevel());
    for (AudioChannel& channel : channels)
        channel.gain = channel.scale * loudness;

    bool clipping = false;
    const std::size_t width = channels.size();
    const int32_t frames = channels[0].frames;
    for (int32_t j = 0; j < frames; ++j) {
        for (std::size_t k = 0; k < width; ++k) {
            const AudioChannel& channel = channels[k];
            // A second channel never delivers fewer frames than the first (same rate).
            const double v = channel.samples[j] * channel.gain;
            int16_t pcm = 0;
            if (v > kMaxSample) {
                pcm = kMaxSample;
                clipping = true;
            } else if (v < -kMaxSample) {
                pcm = -kMaxSample;
                clipping = true;
            } else if (v == v) {
                pcm = static_cast<int16_t>(v);  // toward zero; a NaN stays silent
            }
            block[static_cast<std::size_t>(j) * width + k] = pcm;
        }
    }
    set_clipping(clipping);

    uint32_t queued = 0;
    const bool known = Queued(queued);
    const bool underrun = !known || queued < lowWater;
    const bool overrun = !known || queued > highWater;

    if (stopRequested)
        return false;

    bool ok = true;
    if (!liveMode) {
        if (prebufferPercent >= 0) {
            if (queued < startThreshold) {
                const uint64_t percent =
                    100ull * (static_cast<uint64_t>(queued) + blockBytes) / startThreshold;
                prebufferPercent = static_cast<int32_t>(std::min<uint64_t>(percent, 100));
            } else if (device->Play()) {
                prebufferPercent = -1;
            } else {
                ok = Fail(error, 6, device->ErrorCode(), device->ErrorText());
            }
        } else if (underrun || overrun) {
            Restart();
        }
    } else if (prebufferPercent >= 0 && queued > lowWater) {
        if (device->Play())
            prebufferPercent = -1;
        else
            ok = Fail(error, 6, device->ErrorCode(), device->ErrorText());
    }

    if (ok && stopRequested)
        return false;
    if (ok) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            const uint16_t u = static_cast<uint16_t>(block[i]);
            blockBytesOut[2 * i] = static_cast<uint8_t>(u & 0xFF);
            blockBytesOut[2 * i + 1] = static_cast<uint8_t>(u >> 8);
        }
        if (device->Write(writePosition, blockBytesOut.data(), blockBytes))
            writePosition = static_cast<uint32_t>(
                (static_cast<uint64_t>(writePosition) + blockBytes) % bufferBytes);
        else
            ok = Fail(error, 6, device->ErrorCode(), device->ErrorText());
    }
    if (!ok) {
        Release();
        return false;
    }
    return true;
}

void AudioOutput::WaitForRoom() {
    if (!liveMode || device == nullptr || prebufferPercent != -1 || stopRequested)
        return;
    for (int step = 0; step < kRoomWaitSteps; ++step) {
        uint32_t queued = 0;
        if (!Queued(queued) || queued <= lowWater)
            return;
        platform::clock().sleep_ms(kRoomWaitStepMs);
    }
}

void AudioOutput::Stop() {
    if (device != nullptr)
        device->Stop();
}

void AudioOutput::Restart() {
    if (device != nullptr) {
        device->Stop();
        device->SetPosition(0);
    }
    prebufferPercent = 0;
    writePosition = 0;
}

void AudioOutput::Release() {
    if (device != nullptr) {
        device->Stop();
        device->Close();
        device.reset();
    }
    block.clear();
    block.shrink_to_fit();
    blockBytesOut.clear();
    blockBytesOut.shrink_to_fit();
    prebufferPercent = -1;
    set_clipping(false);
    channels.clear();
}

bool GetSpeakerMute(bool& muted) {
    return audio_playback::read_speaker_mute(muted);
}

bool IsSpeakerMuted() {
    bool muted = false;
    return GetSpeakerMute(muted) && muted;
}

bool SetSpeakerMute(bool on) {
    return audio_playback::write_speaker_mute(on);
}
