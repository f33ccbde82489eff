#pragma once
// The program's paths: every file and directory the program uses is found through the
// values that init_app_paths resolves once at start, before the settings, the log or any
// window exist.
//
// Three things decide them: where the running program file lies, the work directory
// given on the command line ("workdir:"), and the key "workdir" of section "PATHS" in
// "KT7.ini" beside the program's directory. What the user makes (settings, logs,
// projects, templates, profiles) lives below the data directory inside the work
// directory; what ships with the program lives in the program's own directory.
//
// Paths are joined with "/" (r6600::path_join): nothing is trimmed, so a work directory
// given with a trailing "/" only doubles a separator, and a relative one stays relative
// to the process's current directory.
//
// Threads: init_app_paths runs on the main thread before any other thread exists;
// afterwards the values are read-only and any thread may read them without a lock. The
// getters and file helpers keep no state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/filetime.h"

// The resolved path values. Empty until init_app_paths runs.
struct AppPaths {
    std::wstring program_file;          // the running program file
    std::wstring program_drive;         // always empty: Linux paths have no drive
    std::wstring program_dir;           // the program file's directory
    std::wstring base_dir;              // the program directory's parent: "KT7.ini", "regulator"
    std::wstring data_dir;              // work/"data": all user data
    std::wstring disc_fallback_dir;     // work/"KT9_DISC": the instrument disc without a volume
    std::wstring work_dir;              // the work directory followed by one "/"
    std::wstring analyser_dir;          // data/"KT7analyser"
    std::wstring octave_dir;            // data/"KT7octave"
    std::wstring balancer_dir;          // data/"KT7balancer"
    std::wstring recorder_dir;          // data/"KT7recorder"
    std::wstring route_dir;             // data/"KT7route"
    std::wstring runup_dir;             // data/"KT7runup"
    std::wstring config_file;           // data/"KT7.cfg": the main settings file
    std::wstring colors_dir;            // data/"KT7colors"
    std::wstring log_dir;               // data/"KT7log"
    std::wstring user_pictures_dir;     // data/"Bmp": pictures of an installed skin
    std::wstring program_pictures_dir;  // program/"Bmp"
    std::wstring lang_dir;              // program/"KT7lang"
    std::wstring brand_lang_dir;        // program/"KT7langbrand"
    std::wstring coef_dir;              // program/"KT7coef"
    std::wstring lp_coef_file;          // coef/"LP.txt": the low-pass stage
    // coef/"HP.txt", "IHP.txt", "IIHP.txt": the high-pass stage, variants 0, 1 and 2.
    std::array<std::wstring, 3> hp_coef_files;
    std::wstring devcon_file;            // program/"devcon.exe"
    std::wstring user_template_dir;      // data/"KT7template", looked up first
    std::wstring program_template_dir;   // program/"KT7template"
    std::wstring balancer_protocol_dir;  // data/"KT7balancer_protocol"
    std::wstring user_notices_file;      // user_template_dir/"user_notices.txt"
    std::wstring bearing_db_dir;         // data/"Dtb"
    std::wstring bearing_db_file;        // bearing_db_dir/"bdx01.kt7"
    std::wstring profiles_dir;           // data/"Profiles"
    std::wstring balancer_pictures_dir;  // program_pictures_dir/"balancer"
    std::wstring tevra_pictures_dir;     // program_pictures_dir/"tevra"
    // The fault-source expert's pictures: "unbalance.bmp", "looseness.bmp",
    // "misalignment.bmp", "other.bmp", "bearing.bmp", "motor.bmp", "iso.bmp".
    std::array<std::wstring, 7> tevra_picture_files;
    std::wstring pomur_pictures_dir;  // program_pictures_dir/"pomur"
    // The oiler graph's state pictures: "oiler_green1.emf", "oiler_yellow1.emf",
    // "oiler_red1.emf".
    std::array<std::wstring, 3> pomur_picture_files;
    std::wstring stethoscope_pictures_dir;  // program_pictures_dir/"stethoscope": the meter dial
    // The local start time as "%Y_%m_%d_%H_%M_%S" (2024_03_05_14_07_09): the base name
    // of the program log and of the other start-time logs.
    std::wstring start_stamp;
};

// The values resolved by the last init_app_paths.
const AppPaths& app_paths();

// Resolves every value for the running program (its file read from /proc/self/exe).
// command_line_work_dir is the "workdir:" option's value, empty when not given. Creates
// a missing work directory and its "data" directory with their parents; a failure there
// is ignored (the users of a path report their own errors).
void init_app_paths(const std::wstring& command_line_work_dir);
// The same for a given program file (tests, and programs that know their file).
void init_app_paths(const std::wstring& command_line_work_dir, const std::wstring& program_file);

// The running program's file; empty when the system does not tell it.
std::wstring running_program_file();

// The directory of a program path: the text before its last "/"; "/" itself for a
// path directly in the root ("/vantri" gives "/", and "/" gives "/" again); the whole
// text when it holds no "/". Pure.
std::wstring program_parent_dir(std::wstring_view path);

// Path getters: each builds its path anew from the resolved values and never touches the
// disk.
std::wstring averaging_dir();            // data/"Averaging"
std::wstring brand_txt_path();           // data/"brand.txt"
std::wstring calib_cfg_path();           // data/"calib.cfg"
std::wstring demo_dir();                 // data/"demo"
std::wstring generator_dir();            // data/"Generator"
std::wstring generator_templates_dir();  // data/"GeneratorTemplates"
// program/"help2" for a layout number above 1, else program/"help".
std::wstring help_dir(int32_t layout);
std::wstring template_dir();         // a copy of user_template_dir
std::wstring meas_templates_path();  // user_template_dir/"meas_templates"
std::wstring online_cfg_path();      // data/"online.cfg"
// data/"regulators_<name>.cfg". The name comes from the online configuration, so it
// must be one plain name component (is_plain_name_component); otherwise the result is
// empty, which callers take as "no file".
std::wstring regulators_cfg_path(const std::wstring& name);
std::wstring meas_log_dir();        // log_dir/"_meas"
std::wstring regulator_dir();       // base_dir/"regulator"
std::wstring script_ex_cfg_path();  // data/"scriptEx.cfg"
std::wstring sensors_dir();         // data/"Sensors"
std::wstring sensors_json_path();   // sensors_dir/"sensors.json"
// sensors_dir/<name>".lin", the name given in UTF-8. Empty for a name that is not one
// plain name component.
std::wstring sensor_lin_path(const std::string& utf8_name);
std::wstring wav_dir();     // data/"wav"
std::wstring models_dir();  // data/"models"
// directory/"KT7.cfg": the settings file found on the instrument disc.
std::wstring config_file_in(const std::wstring& directory);

// A name that stays inside the directory it is joined to: not empty, not "." or "..",
// without "/", "\" or NUL.
bool is_plain_name_component(std::wstring_view name);

// Creates or truncates directory/"kt7ver" and writes the version marker: the single
// byte "2", no line end. Best effort: a file that cannot be opened is silently skipped.
void write_version_marker(const std::wstring& directory);

// The file's last-write time, taken as local calendar time and turned back into seconds
// since 1970 (mktime, daylight saving decided by the system). A missing file gives the
// current time; a local year before 1900 gives 0; years 1900 to 1969 give negative
// seconds.
int64_t file_write_time(const std::wstring& path);

namespace utils {

// The instant of file_write_time as a local-time FILETIME at whole seconds. A value
// without a local calendar form gives the current local time at whole seconds, so the
// result is always defined.
void get_file_local_time(const std::wstring& path, r6600::FILETIME& out);

}  // namespace utils
