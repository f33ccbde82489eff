#include "acquisition/device/temperature_board.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/board/dc_value_holder.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "system/ini_values.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "system/utils_error.h"

namespace {

constexpr char kCommand[] = "TEMP;";
constexpr int kAttempts = 2;
// The longest single wait step, so that a clock moved by a test is seen soon.
constexpr uint32_t kWaitStepMs = 20;

std::wstring narrow_text(const char* text) {
    std::wstring wide;
    platform::decode_code_page(text, platform::ansi_code_page(), wide);
    return wide;
}

}  // namespace

std::unique_ptr<TemperatureBoard> TemperatureBoard::Create(const std::wstring& settingsFile) {
    PortSettings port;
    port.Load(settingsFile, kName);
    if (port.port < 0) {
        ProgramLog().Log(0, L"%s: not used", kName);
        return nullptr;
    }
    TemperatureLogSettings s;
    s.file_path = ini_read_text(kName, L"file path", s.file_path, settingsFile);
    s.file_lines = ini_read_int(kName, L"lines", s.file_lines, settingsFile);
    s.files_count = ini_read_int(kName, L"files", s.files_count, settingsFile);
    s.dc_channel = ini_read_int(kName, L"dc channel", s.dc_channel, settingsFile);
    s.interval_sec = ini_read_int(kName, L"delay[sec]", s.interval_sec, settingsFile);
    s.log_level = ini_read_int(kName, L"loglevel", s.log_level, settingsFile);
    return std::make_unique<TemperatureBoard>(port, s);
}

TemperatureBoard::TemperatureBoard(const PortSettings& port, const TemperatureLogSettings& s)
    : settings(s), temperature(std::make_shared<DcValueHolder>()) {
    user.SetName(kName, port);
    Logger& log = ProgramLog();
    log.Log(0, L"%s com: %s", user.GetName(), port.Describe());
    log.Log(0, L"%s setup: %s", user.GetName(),
            fmt::sprintf(L"filePath=%s, fileLines=%d, filesCnt=%d, dcChannel=%d, intervalSec=%d, "
                         L"logLevel=%d",
                         settings.file_path, settings.file_lines, settings.files_count,
                         settings.dc_channel, settings.interval_sec, settings.log_level));
}

TemperatureBoard::~TemperatureBoard() {
    // The thread uses the board: it ends before anything of the board goes.
    thread.StopAndWait(kInfiniteWait);
}

void TemperatureBoard::Start() {
    ProgramLog().Log(0, L"%s starting", user.GetName());
    thread.Start([this] { Run(); });
}

void TemperatureBoard::Stop() {
    ProgramLog().Log(0, L"%s stopping", user.GetName());
    thread.StopAndWait(kStopWaitMs);
    ProgramLog().Log(0, L"%s finished", user.GetName());
}

bool TemperatureBoard::WaitOrStop(uint32_t milliseconds) {
    const int64_t deadline = platform::clock().monotonic_ms() + milliseconds;
    for (;;) {
        const int64_t left = deadline - platform::clock().monotonic_ms();
        if (left <= 0)
            return !thread.ShouldRun();
        if (thread.WaitForStop(static_cast<uint32_t>(left < kWaitStepMs ? left : kWaitStepMs)))
            return true;
    }
}

void TemperatureBoard::Run() {
    failed = false;
    const bool verbose = settings.log_level > 0 || ProgramLog().GetLevel() > 0;
    const bool shared = user.GetSettings().port == multiplexer_settings().port.port;
    if (!shared || !WaitOrStop(kSharedPortDelayMs)) {
        while (thread.ShouldRun()) {
            Poll(verbose || failed.load());
            if (WaitOrStop(
                    static_cast<uint32_t>(settings.interval_sec > 0 ? settings.interval_sec : 0) *
                    1000u))
                break;
        }
    }
    temperature_log.reset();
}

bool TemperatureBoard::ParseAnswer(const char* answer, float& value) {
    std::istringstream in(answer);
    in.imbue(std::locale::classic());
    unsigned int first = 0;
    in >> std::hex >> first;
    if (!in) {
        ProgramLog().Log(0, L"%s error while parsing answer: %s", user.GetName(),
                         narrow_text(answer));
        return false;
    }
    // Nothing may stand between the number and the comma.
    char separator = 0;
    if (!in.get(separator) || separator != ',') {
        ProgramLog().Log(0, L"%s error while parsing separator: %s", user.GetName(),
                         narrow_text(answer));
        return false;
    }
    double number = 0.0;
    in >> std::dec >> number;
    // A value a float cannot hold would feed infinity into a DC channel.
    if (!in || !std::isfinite(number) || std::fabs(number) >= static_cast<double>(FLT_MAX)) {
        ProgramLog().Log(0, L"%s error while parsing answer: %s", user.GetName(),
                         narrow_text(answer));
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

void TemperatureBoard::WriteLog(const char* answer) {
    if (!temperature_log && !settings.file_path.empty() && settings.file_lines > 0 &&
        settings.files_count > 0) {
        ProgramLog().Log(0, L"%s initilizing logger", user.GetName());
        try {
            auto log = std::make_unique<Logger>();
            log->Open(settings.file_path, settings.file_lines, settings.files_count, true, "T");
            temperature_log = std::move(log);
            ProgramLog().Log(0, L"%s logger initialized", user.GetName());
        } catch (...) {
            // Without its log the board still measures.
        }
    }
    if (temperature_log)
        temperature_log->LogText(answer);
}

void TemperatureBoard::Poll(bool verbose) {
    failed = false;
    const bool shared = user.GetSettings().port == multiplexer_settings().port.port;
    if (!user.Reserve(verbose, true, !shared)) {
        failed = true;
        return;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!thread.ShouldRun()) {
            user.ReturnIf(true);
            return;
        }
        if (!user.SendCommand(kCommand, static_cast<uint32_t>(std::strlen(kCommand)), verbose)) {
            failed = true;
            return;
        }
        const std::string answer = user.GetAnswer();
        float value = 0.0f;
        if (!ParseAnswer(answer.c_str(), value))
            continue;
        user.ReturnIf(verbose);
        temperature->Set(value);
        WriteLog(answer.c_str());
        return;
    }
    failed = true;
    user.ReturnIf(true);
}

std::unique_ptr<TemperatureBoard> create_temperature_board() {
    return TemperatureBoard::Create(settings_store().GetCurrentPath());
}
