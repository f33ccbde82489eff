#pragma once
// The instrument-disc steps of the main dialog's start: the version marker and module
// directories on the disc, the start-up housekeeping, the imports (bearing database,
// icons, templates, colour schemes, models, sensors, calibration file), the start-up
// command files and the calibration start request.
//
// The command files go through the installed flash transfer's RunFlashCommandFile
// (system/flash_transfer.h): each is offered with "Execute ...?" and runs only after Yes,
// as a regular file with an argument vector, never through a shell. Without a transfer
// nothing runs.
//
// The bearing database is renewed from the disc's "BearTable.csv" (converted into the
// program's database, then deleted) and "bdx01.kt7" (imported; deleted unless the import
// could not write, code 3, so that it is tried again at the next start).
//
// UI thread (the boxes and notices are modal).

#include <cstdint>
#include <functional>
#include <string>

// The two renewals of the bearing database (seams for tests); empty members use
// ConvertBearingTable and BearingDatabase::Import.
struct BearingRenewal {
    std::function<bool(const std::wstring& table, const std::wstring& database,
                       std::wstring& report)>
        convert;
    // 0 or the database's error code.
    std::function<int32_t(const std::wstring& source, const std::wstring& target)> import;
};

// Whether the disc held "remote.bat" at the last start (the tools menu's remote control
// and the launcher read it). UI thread.
bool& remote_script_present();

// The disc steps of the start for a disc found (empty: nothing, false): "Checking KT7_DISC"
// while "kt7ver" is written, the disc's "KT7analyser", "KT7balancer", "KT7route" and
// "KT7runup" are created and the housekeeping runs; then run_startup_scripts. True when
// the disc holds "kt7calibrationon" (the calibration module opens instead of the start
// module). dataDir is the program's data directory.
bool prepare_disc(const std::wstring& disc, const std::wstring& dataDir,
                  const BearingRenewal& renewal = {});

// In order: remote_script_present, the bearing database, "icons.json", the balancing
// report templates, "*.col", "*.model" and "*.lin", "sensors.json", "meas_templates",
// "calibration.txt", then the command files "OnStartup*.bat" and "OnStartup*.cmd".
// Nothing for an empty disc path.
void run_startup_scripts(const std::wstring& disc, const std::wstring& dataDir,
                         const BearingRenewal& renewal = {});

// The bearing database's renewal from the disc into dataDir/"Dtb"/"bdx01.kt7" (the
// directory is created when missing). A failed conversion is shown under "Could not
// convert bearing database" with its report; a failed import under "Bearing database
// error (<code>)" with the code's text.
void import_bearing_database(const std::wstring& disc, const std::wstring& dataDir,
                             const BearingRenewal& renewal = {});
