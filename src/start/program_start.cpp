#include "start/program_start.h"

#include <cstdlib>

#include "acquisition/device/serial_com.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/port_settings.h"
#include "instrument/speed_check_settings.h"
#include "instrument/version_text.h"
#include "core/app_constants.h"
#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "acquisition/board/ftdi_api.h"
#include "acquisition/records/file_source_factory.h"
#include "platform/crash_report.h"
#include "platform/path_codec.h"
#include "platform/process_runner.h"
#include "platform/termination_signals.h"
#include "start/command_line_info.h"
#include "start/display_settings_fill.h"
#include "start/headless_run.h"
#include "start/log_retention.h"
#include "start/usb_driver_listing.h"
#include "system/app_paths.h"
#include "system/bear_dtb_reader.h"
#include "system/calibration_dates.h"
#include "system/file_operations.h"
#include "system/program_log.h"
#include "system/section_texts.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/system_queries.h"
#include "system/tmp_directory.h"
#include "system/utils_error.h"
#include "texts/datetime_texts.h"
#include "texts/module_names.h"
#include "texts/result_code_texts.h"
#include "texts/text_registry.h"

namespace {

constexpr wchar_t kAnotherInstance[] = L"Another instance of the application is already running";
constexpr wchar_t kLockFile[] = L"R6600_RUNNING.lock";
constexpr char kLoginctlPath[] = "/usr/bin/loginctl";
constexpr int kLogOffTimeoutMs = 10000;

// The log retention of every start.
constexpr uint32_t kLogLowCount = 250;
constexpr uint32_t kLogHighCount = 500;
constexpr uint64_t kLogLowBytes = 250000000;
constexpr uint64_t kLogHighBytes = 500000000;

std::string native(const std::wstring& path) {
    std::string out;
    return platform::path_to_native(path, out) ? out : std::string();
}

// A login session id as logind gives them; anything else is not passed to loginctl, where
// a leading "-" would be read as an option.
bool is_session_id(const char* id) {
    if (id == nullptr || *id == '\0')
        return false;
    for (const char* c = id; *c != '\0'; ++c) {
        const bool alnum =
            (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
}

void create_start_directories(const AppPaths& paths) {
    for (const std::wstring* dir :
         {&paths.data_dir, &paths.log_dir, &paths.analyser_dir, &paths.balancer_dir,
          &paths.route_dir, &paths.runup_dir, &paths.recorder_dir, &paths.octave_dir})
        r6600::ensure_dir(*dir);  // a failure shows where the directory is used
}

void open_program_log() {
    try {
        start_program_log(program_version_text());
    } catch (const utils::UtilsError&) {
        // The program runs on without a log; the error logged itself where it could.
    }
}

// Steps up to the branch between the headless and the interactive run.
void start_common(const KT7CCommandLineInfo& info, const StartOptions& options) {
    if (options.programFile.empty())
        init_app_paths(info.pathWorkdir);
    else
        init_app_paths(info.pathWorkdir, options.programFile);
    const AppPaths& paths = app_paths();
    ReadVersionText();
    create_start_directories(paths);
    platform::set_crash_report_directory(native(paths.log_dir));
    write_version_marker(paths.data_dir);
    remove_empty_log_dirs(paths.log_dir);
    settings_store().Init(paths.config_file, paths.profiles_dir);
    settings_store().LoadLogSettings();
    open_program_log();
    run_devcon_usb_log(paths.log_dir, paths.start_stamp, paths.devcon_file,
                       options.devconTimeoutMs);
    prune_log_directory(paths.log_dir, kLogLowCount, kLogHighCount, kLogLowBytes, kLogHighBytes,
                        kLogMaxAge);
    LoadFtdiDriver();
    if (options.afterDriverLoad)
        options.afterDriverLoad();
    instrument().LoadBrand(brand_txt_path());
    // Records are written below the data directory: the recorder's and the projects'.
    instrument().recordingDirectory = paths.data_dir;
    // The signal library's thread count needs no setting: every transform runs on the
    // thread that calls it.
    text_registry().RegisterAll();
    settings_store().LoadAtStart();
    info.LogOptions();
}

int run_interactive(const KT7CCommandLineInfo& info, const StartOptions& options) {
    command_line_record() = info.pathRecord;
    platform::InstanceLock lock;
    if (!lock.Acquire(native(instance_lock_path()))) {
        ProgramLog().Log(0, kAnotherInstance);
        if (options.showNotice)
            options.showNotice(L"Error", kAnotherInstance);
        return 0;
    }
    platform::TerminationSignalWatch watch;
    if (!options.onTerminationSignal || !watch.Start(options.onTerminationSignal))
        platform::unblock_termination_signals();
    const int exitCode = options.mainRun ? options.mainRun() : 0;
    UnloadFtdiDriver();
    DeleteTmpDirectory(app_paths().recorder_dir);
    ProgramLog().Log(0, L"App Endpoint");
    restart_or_log_off(lock, restart_requested().load(), log_off_requested().load());
    return exitCode;
}

}  // namespace

std::wstring& command_line_record() {
    static std::wstring record;
    return record;
}

std::atomic<bool>& restart_requested() {
    static std::atomic<bool> requested{false};
    return requested;
}

std::atomic<bool>& log_off_requested() {
    static std::atomic<bool> requested{false};
    return requested;
}

void create_process_wide_objects() {
    ProgramLog();
    bear_dtb_reader();
    instrument();
    instrument_globals();
    default_graph_record();
    settings_store();
    battery_levels();
    speed_check_settings();
    multiplexer_settings();
    text_registry();
    r6600::screen_area();
    r6600::content_top();
    command_line_record();
    restart_requested();
    log_off_requested();
}

void install_start_hooks() {
    utils::set_result_code_text([](uint32_t code) {
        std::wstring text;
        hresult_text(text, code);
        return text;
    });
    set_date_fields_formatter([](uint16_t year, uint16_t month, uint16_t day) {
        platform::SystemTime date;
        date.year = year;
        date.month = month;
        date.day = day;
        return format_date_fields(date);
    });
    set_default_theme_query([] { return instrument_globals().IsVirtualWindowOff(); });
    install_display_settings_hooks();
    records::install_file_source_factory();
}

std::wstring instance_lock_path() {
    const std::string runtime = platform::user_runtime_dir();
    const std::wstring dir =
        runtime.empty() ? app_paths().data_dir : platform::path_from_native(runtime);
    return r6600::path_join(dir, kLockFile);
}

void restart_or_log_off(platform::InstanceLock& lock, bool restart, bool logOff) {
    Logger& log = ProgramLog();
    if (restart) {
        log.Log(0, L"Restarting...");
        lock.Release();
        platform::ProcessRequest request;
        // This program's file, even when it was renamed meanwhile.
        request.program = std::string("/proc/self/exe");
        request.argv = {native(app_paths().program_file)};
        request.workingDir = std::string("/");
        request.detached = true;
        const platform::ProcessResult result = platform::run_process(request);
        if (result.outcome != platform::ProcessResult::Outcome::Started)
            log_error_code(static_cast<uint32_t>(result.error), L"Restarting...ERROR");
        return;
    }
    if (logOff) {
        log.Log(0, L"Logging off...");
        const char* session = std::getenv("XDG_SESSION_ID");
        if (is_session_id(session)) {
            platform::ProcessRequest request;
            request.program = std::string(kLoginctlPath);
            request.argv = {"loginctl", "terminate-session", session};
            request.timeoutMs = kLogOffTimeoutMs;
            const platform::ProcessResult result = platform::run_process(request);
            if (result.outcome != platform::ProcessResult::Outcome::Exited || result.exitCode != 0)
                log.Log(0, L"Logging off...ERROR (%d, %d)", result.exitCode, result.error);
        }
    }
    lock.Release();
}

int run_program(const std::vector<std::wstring>& arguments, const StartOptions& options) {
    platform::block_termination_signals();
    platform::install_crash_report(platform::user_runtime_dir());
    // The instrument reads the machine's identity when it is made.
    utils::install_machine_identity_queries();
    create_process_wide_objects();
    install_start_hooks();
    set_engine_build(options.engineBuild);
    // The COM port pool lives from here to the program's end.
    init_serial_port_registry();
    struct PoolEnd {
        ~PoolEnd() { free_serial_port_registry(); }
    } poolEnd;

    KT7CCommandLineInfo info;
    info.Parse(arguments);
    start_common(info, options);
    if (!info.pathProject.empty()) {
        platform::unblock_termination_signals();
        return run_headless(info);
    }
    return run_interactive(info, options);
}

int run_program(int argc, char** argv, const StartOptions& options) {
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::path_from_native(argv[i]));
    return run_program(arguments, options);
}
