#include "acquisition/device/signal_source_demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "acquisition/instrument.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "params/block_header.h"
#include "platform/dsp/vector_math.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr std::size_t kMainSignal = 0;

std::unique_ptr<TextSignal> read_optional(const std::wstring& path, int32_t sampleRate) {
    try {
        return read_text_signal_file(path, sampleRate);
    } catch (const std::exception&) {
        return nullptr;  // that oscillator is silent
    }
}

}  // namespace

std::unique_ptr<TextSignal> read_text_signal_file(const std::wstring& path, int32_t sampleRate) {
    std::string native;
    std::ifstream file;
    if (r6600::native_path(path.c_str(), native))
        file.open(native, std::ios::binary);
    if (!file.is_open())
        throw std::runtime_error("cannot open the file");
    return std::make_unique<TextSignal>(sampleRate, file);
}

bool SignalSourceDemo::Init(InstrumentModule* newModule) {
    if (!SignalSource::Init(newModule))
        return false;
    name = fmt::sprintf(L"KT7_%d", newModule->index);
    return true;
}

bool SignalSourceDemo::Connect() {
    Disconnect();
    const std::wstring fileName = module != nullptr ? module->name : std::wstring();
    if (fileName.empty()) {
        ProgramLog().Log(0, L"demo file not entered");
        return false;
    }
    // The name comes from the settings, which an imported settings file may carry: it may
    // only name a file of the demo directory.
    if (!is_plain_name_component(fileName)) {
        ProgramLog().Log(0, L"demo file error %s",
                         std::wstring(L"the name is not a plain file name"));
        return false;
    }
    const int32_t rate = format.GetSampleRate();
    try {
        signals[kMainSignal] = read_text_signal_file(r6600::path_join(demo_dir(), fileName), rate);
    } catch (const std::runtime_error& e) {
        const std::string reason = e.what();  // our own ASCII texts
        ProgramLog().Log(0, L"demo file error %s", std::wstring(reason.begin(), reason.end()));
        return false;
    } catch (...) {
        ProgramLog().Log(0, L"demo file error");
        return false;
    }
    signals[1] = read_optional(r6600::path_join(app_paths().data_dir, L"demo1.txt"), rate);
    signals[2] = read_optional(r6600::path_join(app_paths().data_dir, L"demo2.txt"), rate);
    return true;
}

bool SignalSourceDemo::Disconnect() {
    StopReading();
    return true;
}

bool SignalSourceDemo::SetSettings(const r6600::BoardChannelSelection& newSettings) {
    settings = newSettings;
    format.selection = newSettings;
    return true;
}

bool SignalSourceDemo::Setup() {
    prepare_simulated_format(format, module);
    return true;
}

bool SignalSourceDemo::StartTransfer(uint32_t /*settleBlocks*/) {
    StopReading();
    r6600::init_block_header(header);
    previousTacho = -1.0;
    phases = {};
    phaseRate = format.GetSampleRate();
    if (!AllocFrameBlocks(kSimulatedRingFrames))
        return false;
    return StartReading();
}

bool SignalSourceDemo::StopTransfer() {
    reading.store(false);
    stopRequested.store(true);
    return true;
}

bool SignalSourceDemo::GetNextBlock(const uint8_t*& block, uint32_t& length) {
    return TakeBlock(block, length);
}

bool SignalSourceDemo::OnReadingStart() {
    blockCounter = 0;
    return true;
}

bool SignalSourceDemo::FillBlock(uint8_t* block, uint32_t length) {
    if (static_cast<int64_t>(length) != format.GetFrameBytes()) {
        failed.store(true);
        return false;
    }
    // Each playing oscillator's phase and amplitude per instant of the frame, in order,
    // then the sines of all its phases at once.
    const std::size_t instants = 8 * static_cast<std::size_t>(std::max(format.blockLength, 0));
    std::array<std::size_t, 3> playing{};
    std::size_t playingCount = 0;
    for (std::size_t k = 0; k < signals.size(); ++k) {
        if (!signals[k])
            continue;
        playing[playingCount++] = k;
        std::vector<double>& sines = frameSines[k];
        std::vector<double>& amplitudes = frameAmplitudes[k];
        if (sines.size() < instants) {
            sines.resize(instants);  // once per transfer: the frame length is fixed
            amplitudes.resize(instants);
        }
        double& phase = phases[k];
        for (std::size_t n = 0; n < instants; ++n) {
            const TextSignal::Value v = signals[k]->NextValue();
            sines[n] = phase;
            amplitudes[n] = v.amplitude;
            phase += v.frequency * kTwoPi / phaseRate;
            if (phase > kTwoPi)
                phase -= kTwoPi;
        }
        platform::sine_values(sines.data(), sines.data(), instants);
    }
    // The frame holds channel 0 first, then the silent channels, three bytes each: the data
    // part starts as zeros, and only channel 0's codes and the tacho bytes are written.
    const bool channel0 = format.IsAcEnabled(0);
    std::size_t silentBytes = 0;
    for (int32_t c = 1; c < 4; ++c)
        silentBytes += format.IsAcEnabled(c) ? 3 : 0;
    std::memset(block, 0, static_cast<std::size_t>(format.GetFrameDataBytes()));

    std::array<const double*, 3> sines{};
    std::array<const double*, 3> amplitudes{};
    for (std::size_t i = 0; i < playingCount; ++i) {
        sines[i] = frameSines[playing[i]].data();
        amplitudes[i] = frameAmplitudes[playing[i]].data();
    }

    uint8_t* out = block;
    std::size_t n = 0;
    for (int32_t group = 0; group < format.blockLength; ++group) {
        uint8_t tacho = 0;
        for (int32_t t = 0; t < 8; ++t, ++n) {
            double value = 0.0;
            for (std::size_t i = 0; i < playingCount; ++i) {
                value += sines[i][n] * amplitudes[i][n] * kAmplitudeScale;
            }
            const int32_t code = simulated_sample_code(value);
            if (channel0) {
                put_sample_code(out, code);
                if (previousTacho < 0.0 && code >= 0)
                    tacho = static_cast<uint8_t>(tacho | (1u << t));
                previousTacho = code;
            }
            out += silentBytes;
        }
        *out++ = tacho;
    }
    for (int32_t i = 0; i < 4; ++i)
        put_dc_word(header, i, kSimulatedDcWords[static_cast<std::size_t>(i)]);
    close_frame(header, out);
    ++blockCounter;
    return true;
}
