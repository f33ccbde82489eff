#include "acquisition/device/signal_source_demo.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "acquisition/instrument.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "params/block_header.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kCodesPerUnit = 4194304.0 / 6900.0;  // 2^22 / 6900
constexpr std::size_t kMainSignal = 0;

std::unique_ptr<TextSignal> read_optional(const std::wstring& path, int32_t sampleRate) {
    try {
        return read_text_signal_file(path, sampleRate);
    } catch (const std::exception&) {
        return nullptr;  // that oscillator is silent
    }
}

void put_code(uint8_t*& out, int32_t code) {
    const uint32_t bits = static_cast<uint32_t>(code);
    *out++ = static_cast<uint8_t>(bits);
    *out++ = static_cast<uint8_t>(bits >> 8);
    *out++ = static_cast<uint8_t>(bits >> 16);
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

int32_t SignalSourceDemo::ValueToCode(double value) {
    if (value > kFullScale)
        return kMaxCode;
    if (value < -kFullScale)
        return kMinCode;
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::trunc(value * kCodesPerUnit));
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
    format.formatWord = 2;
    format.blockLength = kBlockLength8;
    format.frameHeaderBytes = static_cast<int32_t>(r6600::kBlockHeaderBytes);
    r6600::round_up_board_rate(format.selection.sampleRate);
    if (module != nullptr) {
        for (uint32_t i = 0; i < 4; ++i) {
            if (const r6600::AcSensorSettings* record = module->GetInputRecord(i))
                format.acSensors[i] = *record;
            if (const r6600::DcSensorSettings* record = module->GetDcRecord(i))
                format.dcSensors[i] = *record;
        }
        if (const r6600::TachoSensorSettings* record = module->GetTachoRecord())
            format.tacho = *record;
    }
    if (format.selection.GetAcCount() == 0)
        format.selection.acEnabled[0] = 1;
    format.acFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    format.extraFactors = {1.0f, 1.0f};
    format.channelOrder = {0, 1, 2, 3};
    format.startTime = r6600::local_time_now();
    return true;
}

bool SignalSourceDemo::StartTransfer(uint32_t /*settleBlocks*/) {
    StopReading();
    r6600::init_block_header(header);
    previousTacho = -1.0;
    phases = {};
    phaseRate = format.GetSampleRate();
    const int64_t frameBytes = format.GetFrameBytes();
    if (frameBytes <= 0 || frameBytes * kRingFrames > INT32_MAX)
        return false;
    const uint32_t frame = static_cast<uint32_t>(frameBytes);
    if (!AllocBlocks(frame, frame * kRingFrames, 0, 0))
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
    uint8_t* out = block;
    const bool channel0 = format.IsAcEnabled(0);
    for (int32_t group = 0; group < format.blockLength; ++group) {
        uint8_t tacho = 0;
        for (int32_t t = 0; t < 8; ++t) {
            double value = 0.0;
            for (std::size_t k = 0; k < signals.size(); ++k) {
                if (!signals[k])
                    continue;
                const TextSignal::Value v = signals[k]->NextValue();
                value += std::sin(phases[k]) * v.amplitude * kAmplitudeScale;
                phases[k] += v.frequency * kTwoPi / phaseRate;
                if (phases[k] > kTwoPi)
                    phases[k] -= kTwoPi;
            }
            const int32_t code = ValueToCode(value);
            for (int32_t c = 0; c < 4; ++c) {
                if (format.IsAcEnabled(c))
                    put_code(out, c == 0 ? code : 0);
            }
            if (channel0) {
                if (previousTacho < 0.0 && code >= 0)
                    tacho = static_cast<uint8_t>(tacho | (1u << t));
                previousTacho = code;
            }
        }
        *out++ = tacho;
    }
    for (std::size_t i = 0; i < kDcWords.size(); ++i) {
        const uint16_t word = static_cast<uint16_t>(kDcWords[i]);
        header[7 + 2 * i] = static_cast<uint8_t>(word >> 8);
        header[8 + 2 * i] = static_cast<uint8_t>(word);
    }
    header[15] = r6600::xor_checksum(header.data(), 15);
    std::memcpy(out, header.data(), header.size());
    ++header[3];
    ++blockCounter;
    return true;
}
