#include "shell/disc_preparation.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "shell/disc_imports.h"
#include "system/app_paths.h"
#include "system/bearing_database.h"
#include "system/display_text_helpers.h"
#include "system/flash_transfer.h"
#include "texts/bearing_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"

namespace {

constexpr wchar_t kBearingDir[] = L"Dtb";
constexpr wchar_t kCalibrationStart[] = L"kt7calibrationon";
constexpr int32_t kWriteError = 3;

int32_t import_database(const std::wstring& source, const std::wstring& target) {
    BearingDatabase database;
    database.Import(source, target);
    return database.ErrorCode();
}

void delete_disc_file(const std::wstring& path) {
    if (r6600::remove_file(path, nullptr) != r6600::NoError)
        utils::log_format(L"Could not delete %s", path);
}

}  // namespace

bool& remote_script_present() {
    static bool present = false;
    return present;
}

void import_bearing_database(const std::wstring& disc, const std::wstring& dataDir,
                             const BearingRenewal& renewal) {
    const std::wstring dir = r6600::path_join(dataDir, kBearingDir);
    const std::wstring database = r6600::path_join(dir, r6600::kBearingDatabaseFile);
    r6600::ensure_dir(dir);

    const std::wstring table = r6600::path_join(disc, r6600::kBearingTableFile);
    if (r6600::path_exists(table)) {
        widgets::NotifyProgress notice;
        notice.Begin(texts::BearingSettingsDlg().Import, false, false, 0, 100);
        std::wstring report;
        const bool converted = renewal.convert ? renewal.convert(table, database, report)
                                               : ConvertBearingTable(table, database, report);
        notice.End();
        if (!converted)
            widgets::show_message(L"Could not convert bearing database", report);
        delete_disc_file(table);
    }

    const std::wstring source = r6600::path_join(disc, r6600::kBearingDatabaseFile);
    if (r6600::path_exists(source)) {
        widgets::NotifyProgress notice;
        notice.Begin(texts::BearingSettingsDlg().Import, false, false, 0, 100);
        const int32_t code =
            renewal.import ? renewal.import(source, database) : import_database(source, database);
        notice.End();
        if (code != 0)
            widgets::show_message(fmt::sprintf(L"%s (%d)", texts::BearingSettingsDlg().Error, code),
                                  bearing_database_error_text(code));
        // A file that could not be written is tried again at the next start; a damaged one
        // would only fail again.
        if (code != kWriteError)
            delete_disc_file(source);
        notice.EndAndFlushInput();
    }
}

void run_startup_scripts(const std::wstring& disc, const std::wstring& dataDir,
                         const BearingRenewal& renewal) {
    if (disc.empty())
        return;
    remote_script_present() = r6600::path_exists(r6600::path_join(disc, r6600::kRemoteScriptFile));
    import_bearing_database(disc, dataDir, renewal);

    const std::wstring templates = r6600::path_join(dataDir, L"KT7template");
    const std::wstring sensors = r6600::path_join(dataDir, L"Sensors");
    import_file_from_disc(disc, r6600::kLauncherIconsFile, dataDir, true);
    import_file_from_disc(disc, r6600::kBalancingReport1Template, templates, true);
    import_file_from_disc(disc, r6600::kBalancingReport2Template, templates, true);
    import_from_disc(disc, r6600::kColourSchemeExtension, r6600::path_join(dataDir, L"KT7colors"),
                     true, false);
    import_from_disc(disc, r6600::kModelExtension, r6600::path_join(dataDir, L"models"), true,
                     false);
    import_from_disc(disc, r6600::kSensorLinExtension, sensors, true, false);
    import_file_from_disc(disc, r6600::kSensorsFile, sensors, true);
    import_file_from_disc(disc, r6600::kMeasTemplatesFile, templates, true);
    import_file_from_disc(disc, r6600::kCalibrationFile, dataDir, true);

    if (FlashTransfer* transfer = flash_transfer()) {
        transfer->RunFlashCommandFile(L"OnStartup*.bat");
        transfer->RunFlashCommandFile(L"OnStartup*.cmd");
    }
}

bool prepare_disc(const std::wstring& disc, const std::wstring& dataDir,
                  const BearingRenewal& renewal) {
    if (disc.empty())
        return false;
    widgets::NotifyProgress notice;
    notice.Begin(utils::to_next_generation_name(texts::Messages().CheckingDisk), false, false, 0,
                 100);
    utils::log_line(L"Writing version...");
    write_version_marker(disc);
    utils::log_line(L"Creating KT7_DISC dirs...");
    for (const wchar_t* name : {L"KT7analyser", L"KT7balancer", L"KT7route", L"KT7runup"})
        r6600::ensure_dir(r6600::path_join(disc, name));  // a failure shows where it is used
    utils::log_line(L"Clearing KT7_DISC...");
    if (FlashTransfer* transfer = flash_transfer())
        transfer->ClearUpdates();
    notice.End();

    utils::log_line(L"Imports from KT7_DISC...");
    run_startup_scripts(disc, dataDir, renewal);
    const bool calibration = r6600::path_exists(r6600::path_join(disc, kCalibrationStart));
    notice.EndAndFlushInput();
    return calibration;
}
