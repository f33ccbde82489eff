#include "start/usb_driver_listing.h"

#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/path_codec.h"
#include "platform/process_runner.h"
#include "system/program_log.h"

void run_devcon_usb_log(const std::wstring& logDir, const std::wstring& logBase,
                        const std::wstring& devconPath, int timeoutMs) {
    Logger& log = ProgramLog();
    if (devconPath.empty()) {
        log.Log(0, L"Devcon: devcon is NULL");
        return;
    }
    if (!r6600::path_exists(devconPath)) {
        log.Log(0, L"Devcon: devcon path not exists");
        return;
    }
    platform::ProcessRequest request;
    std::string output;
    if (!platform::path_to_native(devconPath, request.program) ||
        !platform::path_to_native(r6600::path_join(logDir, logBase + L"_(usb).log"), output)) {
        log.Log(0, L"Devcon: Error while creating file");
        return;
    }
    request.argv = {request.program, "driverfiles", "*usb*"};
    request.outputFile = output;
    request.timeoutMs = timeoutMs;

    using Outcome = platform::ProcessResult::Outcome;
    const platform::ProcessResult result = platform::run_process(request);
    switch (result.outcome) {
        case Outcome::OutputFailed:
            log_error_code(static_cast<uint32_t>(result.error),
                           L"Devcon: Error while creating file");
            break;
        case Outcome::StartFailed:
            log_error_code(static_cast<uint32_t>(result.error),
                           L"Devcon: Error while creating process");
            break;
        case Outcome::WaitFailed:
            log_error_code(static_cast<uint32_t>(result.error),
                           L"Devcon: Error while getting exit code");
            break;
        default:
            log.Log(0, L"Devcon: exit code = %d", result.exitCode);
            break;
    }
}
