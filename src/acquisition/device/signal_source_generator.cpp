#include "acquisition/device/signal_source_generator.h"

#include <json/value.h>

#include <cmath>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "core/json_fields.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"

namespace {

constexpr const char* kAcKeys[] = {"AC1", "AC2", "AC3", "AC4"};
constexpr const char* kDcKeys[] = {"DC1", "DC2", "DC3", "DC4"};
constexpr int32_t kStartError = 10;  // a file source failed to start

// The generator of a member of the file; none for a missing or null member (and in a file
// that is not an object, which has no members).
std::shared_ptr<Generator> generator_of(const Json::Value& file, const char* key) {
    if (!file.isObject())
        return nullptr;
    const Json::Value& member = file[key];
    return member.isNull() ? nullptr : create_generator(member);
}

}  // namespace

int16_t SignalSourceGenerator::DcWord(double value) {
    // Beyond the float range the single-precision value is an infinity (the plain
    // conversion is not defined there); the word saturates, NaN gives 0.
    const float word = std::trunc(r6600::narrow_to_float(value) * 32768.0f / 24100.0f);
    if (std::isnan(word))
        return 0;
    if (word >= 32767.0f)
        return 32767;
    if (word <= -32768.0f)
        return -32768;
    return static_cast<int16_t>(word);
}

bool SignalSourceGenerator::Setup() {
    SimulatedSource::Setup();
    tachoCrossing.InitDirected(static_cast<double>(format.tacho.triggerThreshold) * 1000.0,
                               format.tacho.triggerEdge != 0);
    return true;
}

void SignalSourceGenerator::LoadGenerators(const std::wstring& path) {
    Json::Value file;
    try {
        utils::read_json_file_or_throw(path, file, true);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& error) {
        throw utils::UtilsError::Wrap(
            L"SignalSourceGenerator: Error while loading generator file " + path, L"", error);
    }
    for (std::size_t i = 0; i < ac.size(); ++i) {
        ac[i].reset();
        ac[i] = generator_of(file, kAcKeys[i]);
    }
    for (std::size_t i = 0; i < dc.size(); ++i) {
        dc[i].reset();
        dc[i] = generator_of(file, kDcKeys[i]);
    }
    tacho.reset();
    tacho = generator_of(file, "TACHO");
}

bool SignalSourceGenerator::StartTransfer(uint32_t /*settleBlocks*/) {
    RestartFrames();
    const std::wstring fileName = module != nullptr ? module->name : std::wstring();
    if (fileName.empty()) {
        ProgramLog().Log(0, L"SignalSourceGenerator: Error Generator file not entered");
        if (status != nullptr)
            status->SetError(kStartError, 0, L"");
        return false;
    }
    const std::wstring path = r6600::path_join(generator_dir(), fileName);
    try {
        // The name comes from the settings, which an imported settings file may carry: it
        // may only name a file of the generator folder.
        if (!is_plain_name_component(fileName)) {
            throw utils::UtilsError::Wrap(
                L"SignalSourceGenerator: Error while loading generator file " + path, L"",
                utils::UtilsError(L"the name is not a plain file name", L""));
        }
        LoadGenerators(path);
    } catch (...) {
        if (status != nullptr)
            status->SetError(kStartError, 0, L"");
        return false;
    }

    const double rate = format.GetSampleRate();
    for (const std::shared_ptr<Generator>& g : ac) {
        if (g)
            g->Init(rate, nullptr);
    }
    if (tacho)
        tacho->Init(rate, nullptr);
    // One DC value per frame.
    const double dcRate = rate / static_cast<double>(format.GetBlockBits());
    for (const std::shared_ptr<Generator>& g : dc) {
        if (g)
            g->Init(dcRate, nullptr);
    }
    if (!AllocFrameBlocks(kSimulatedRingFrames))
        return false;
    return StartReading();
}

bool SignalSourceGenerator::FillBlock(uint8_t* block, uint32_t length) {
    if (!IsWholeFrame(length))
        return false;
    std::array<bool, 4> enabled{};
    for (int32_t k = 0; k < 4; ++k)
        enabled[static_cast<std::size_t>(k)] = format.IsAcEnabled(k);
    uint8_t* out = block;
    for (int32_t group = 0; group < format.blockLength; ++group) {
        uint8_t tachoBits = 0;
        for (int32_t t = 0; t < 8; ++t) {
            for (std::size_t k = 0; k < 4; ++k) {
                // A generator advances whether or not its input is enabled.
                const double v = ac[k] ? ac[k]->Next() : 0.0;
                if (enabled[k])
                    put_sample_code(out, simulated_sample_code(v));
            }
            if (tacho && tachoCrossing.Test(tacho->Next()))
                tachoBits = static_cast<uint8_t>(tachoBits | (1u << t));
        }
        *out++ = tachoBits;
    }
    for (std::size_t k = 0; k < dc.size(); ++k)
        put_dc_word(header, static_cast<int32_t>(k), dc[k] ? DcWord(dc[k]->Next()) : 0);
    close_frame(header, out);
    return true;
}
