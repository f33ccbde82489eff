#include "acquisition/device/signal_source_demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "instrument/instrument.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "params/block_header.h"
#include "platform/dsp/dsp_vector.h"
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
    const int32_t groups = std::max(format.blockLength, 0);
    const std::size_t instants = 8 * static_cast<std::size_t>(groups);
    if (frameValues.size() < instants) {
        // Once per transfer: the frame length is fixed.
        frameValues.resize(instants);
        frameWork.resize(instants);
        frameCodes.resize(instants);
        frameTacho.resize(static_cast<std::size_t>(groups));
    }
    // Channel 0 = the sum over the playing oscillators of sin(phase) x A x scale, in
    // oscillator order: each one's frequencies and amplitudes for the frame, its phases
    // instant by instant (each follows from the one before), then the sines and the terms
    // of the sum over the whole frame at once.
    double* values = frameValues.data();
    double* frequencies = frameWork.data();
    platform::fill_values(0.0, values, instants);
    for (std::size_t k = 0; k < signals.size(); ++k) {
        if (!signals[k])
            continue;
        std::vector<double>& sines = frameSines[k];
        std::vector<double>& amplitudes = frameAmplitudes[k];
        if (sines.size() < instants) {
            sines.resize(instants);
            amplitudes.resize(instants);
        }
        signals[k]->NextValues(frequencies, amplitudes.data(), instants);
        // The phase steps f x 2 pi / rate, then the phases, each from the one before.
        platform::multiply_constant(frequencies, kTwoPi, frequencies, instants);
        platform::divide_constant(frequencies, phaseRate, frequencies, instants);
        double phase = phases[k];
        for (std::size_t n = 0; n < instants; ++n) {
            sines[n] = phase;
            phase += frequencies[n];
            if (phase > kTwoPi)
                phase -= kTwoPi;
        }
        phases[k] = phase;
        platform::sine_values(sines.data(), sines.data(), instants);
        platform::add_scaled_products(sines.data(), amplitudes.data(), kAmplitudeScale, values,
                                      instants);
    }

    // Only channel 0 carries codes and tacho bits (a rise through 0); the other inputs are
    // silent.
    std::array<bool, 4> enabled{};
    for (int32_t c = 0; c < 4; ++c)
        enabled[static_cast<std::size_t>(c)] = format.IsAcEnabled(c);
    std::array<const int32_t*, 4> codes{};
    const uint8_t* tacho = nullptr;
    if (enabled[0]) {
        int32_t* channel0 = frameCodes.data();
        simulated_sample_codes(values, channel0, instants);
        bool negative = previousTacho < 0.0;
        rising_tacho_bytes(channel0, frameTacho.size(), negative, frameTacho.data());
        if (instants > 0)
            previousTacho = channel0[instants - 1];
        codes[0] = channel0;
        tacho = frameTacho.data();
    }
    uint8_t* out = put_frame_data(block, codes, enabled, tacho, groups);
    for (int32_t i = 0; i < 4; ++i)
        put_dc_word(header, i, kSimulatedDcWords[static_cast<std::size_t>(i)]);
    close_frame(header, out);
    ++blockCounter;
    return true;
}
