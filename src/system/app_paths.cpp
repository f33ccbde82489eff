/*
 * Works out where the program keeps its files and hands the paths out from one shared record.
 * init_app_paths fills that record from the program's location and the work directory, and has to
 * run before the other functions are used, since those that return fixed locations join names to
 * its fields at call time. The record has no lock, so it should be filled before other threads
 * read it. Names that come from callers are checked before they become part of a file name. The
 * last functions turn a file's modification time into seconds or a local FILETIME.
 */
#include "system/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_file_buffered.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/path_codec.h"
#include "system/time_texts.h"

namespace {

AppPaths g_paths;

using r6600::path_join;

// Seconds since 1970 of the current time, read through the program's clock.
int64_t now_seconds() {
    const uint64_t utc = platform::clock().utc_filetime();
    // Both operands become signed before the subtraction, so a clock set before 1970 gives a
    // negative count instead of wrapping round.
    return (static_cast<int64_t>(utc) - static_cast<int64_t>(platform::kFiletimeUnixEpoch)) /
           static_cast<int64_t>(platform::kFiletimeUnitsPerSecond);
}

std::wstring make_start_stamp() {
    return utils::format_file_name_stamp(platform::clock().local_filetime());
}

}  // namespace

// The reference stays valid for the whole run, but a further init_app_paths call changes what it
// shows.
const AppPaths& app_paths() {
    return g_paths;
}

// Empty when the link cannot be read.
std::wstring running_program_file() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink adds no terminator and cuts a long name without an error, so only a result
        // shorter than the buffer is known to be complete. A result of exactly 4096 bytes leads to
        // another try with 8192.
        if (static_cast<std::size_t>(n) < buffer.size())
            return platform::path_from_native(std::string_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);  // the name may have been cut
    }
}

// "/opt/app/bin/prog" gives "/opt/app/bin", "/prog" gives "/", and a name without a slash comes
// back unchanged.
std::wstring program_parent_dir(std::wstring_view path) {
    const std::size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return std::wstring(path);
    if (slash == 0)
        return L"/";  // an empty directory would make every joined path relative
    return std::wstring(path.substr(0, slash));
}

void init_app_paths(const std::wstring& command_line_work_dir) {
    init_app_paths(command_line_work_dir, running_program_file());
}

// Everything is built in a local record and moved into the shared one at the end. The order of the
// assignments matters, because later paths are joined to fields set earlier, such as coef_dir and
// program_pictures_dir.
void init_app_paths(const std::wstring& command_line_work_dir, const std::wstring& program_file) {
    AppPaths p;
    p.program_file = program_file;
    p.program_drive.clear();
    p.program_dir = program_parent_dir(p.program_file);
    // One level above the program's directory: for "/opt/app/bin/prog" the base is "/opt/app".
    p.base_dir = program_parent_dir(p.program_dir);

    // The command line wins over the ini file, and the base directory is the last resort.
    std::wstring work = command_line_work_dir;
    if (work.empty())
        work =
            platform::read_ini_string(L"PATHS", L"workdir", L"", path_join(p.base_dir, L"KT7.ini"));
    if (work.empty())
        work = p.base_dir;
    // A directory that cannot be created does not stop the set-up; the paths are filled in all the
    // same.
    if (!r6600::path_exists(work))
        (void)r6600::create_dirs(work);

    p.data_dir = path_join(work, L"data");
    p.disc_fallback_dir = path_join(work, L"KT9_DISC");
    if (!r6600::path_exists(p.data_dir))
        (void)r6600::create_dirs(p.data_dir);
    // Unlike the other directories, this one carries a trailing slash.
    p.work_dir = work + L"/";

    const std::wstring& data = p.data_dir;
    const std::wstring& program = p.program_dir;
    p.analyser_dir = r6600::analyser_dir_path(data);
    p.octave_dir = path_join(data, L"KT7octave");
    p.balancer_dir = r6600::balancer_dir_path(data);
    p.recorder_dir = r6600::recorder_dir_path(data);
    p.route_dir = r6600::route_dir_path(data);
    p.runup_dir = r6600::runup_dir_path(data);
    p.config_file = path_join(data, L"KT7.cfg");
    p.colors_dir = path_join(data, L"KT7colors");
    p.log_dir = path_join(data, L"KT7log");
    p.user_pictures_dir = path_join(data, L"Bmp");
    p.program_pictures_dir = path_join(program, L"Bmp");
    p.lang_dir = path_join(program, L"KT7lang");
    p.brand_lang_dir = path_join(program, L"KT7langbrand");
    p.coef_dir = path_join(program, L"KT7coef");
    p.lp_coef_file = path_join(p.coef_dir, L"LP.txt");
    p.hp_coef_files = {path_join(p.coef_dir, L"HP.txt"), path_join(p.coef_dir, L"IHP.txt"),
                       path_join(p.coef_dir, L"IIHP.txt")};
    p.devcon_file = path_join(program, L"devcon.exe");
    p.user_template_dir = path_join(data, L"KT7template");
    p.program_template_dir = path_join(program, L"KT7template");
    p.balancer_protocol_dir = path_join(data, r6600::kBalancerProtocolDir);
    p.user_notices_file = path_join(p.user_template_dir, L"user_notices.txt");
    p.bearing_db_dir = path_join(data, L"Dtb");
    p.bearing_db_file = path_join(p.bearing_db_dir, L"bdx01.kt7");
    p.profiles_dir = path_join(data, L"Profiles");
    p.balancer_pictures_dir = path_join(p.program_pictures_dir, L"balancer");
    p.tevra_pictures_dir = path_join(p.program_pictures_dir, L"tevra");
    const wchar_t* const tevra[] = {L"unbalance.bmp", L"looseness.bmp", L"misalignment.bmp",
                                    L"other.bmp",     L"bearing.bmp",   L"motor.bmp",
                                    L"iso.bmp"};
    // The position in the name list is the index in the record, so reordering the names changes
    // which picture an index gives. The list must have at least as many names as the record has
    // places, as the record's size sets the loop bound.
    for (std::size_t i = 0; i < p.tevra_picture_files.size(); ++i)
        p.tevra_picture_files[i] = path_join(p.tevra_pictures_dir, tevra[i]);
    p.pomur_pictures_dir = path_join(p.program_pictures_dir, L"pomur");
    const wchar_t* const pomur[] = {L"oiler_green1.emf", L"oiler_yellow1.emf", L"oiler_red1.emf"};
    for (std::size_t i = 0; i < p.pomur_picture_files.size(); ++i)
        p.pomur_picture_files[i] = path_join(p.pomur_pictures_dir, pomur[i]);
    p.stethoscope_pictures_dir = path_join(p.program_pictures_dir, r6600::kStethoscopePictureDir);
    // Taken once per initialisation, so all users of the stamp see the same local time.
    p.start_stamp = make_start_stamp();

    g_paths = std::move(p);
}

std::wstring averaging_dir() {
    return path_join(g_paths.data_dir, L"Averaging");
}

std::wstring brand_txt_path() {
    return path_join(g_paths.data_dir, r6600::kBrandFile);
}

std::wstring calib_cfg_path() {
    return path_join(g_paths.data_dir, L"calib.cfg");
}

std::wstring demo_dir() {
    return path_join(g_paths.data_dir, L"demo");
}

std::wstring generator_dir() {
    return path_join(g_paths.data_dir, L"Generator");
}

std::wstring generator_templates_dir() {
    return path_join(g_paths.data_dir, L"GeneratorTemplates");
}

// Layouts of 1 and below share "help"; 2 and above use "help2".
std::wstring help_dir(int32_t layout) {
    return path_join(g_paths.program_dir, layout > 1 ? L"help2" : L"help");
}

// The user's templates under the data directory, not those delivered beside the program.
std::wstring template_dir() {
    return g_paths.user_template_dir;
}

std::wstring meas_templates_path() {
    return path_join(g_paths.user_template_dir, r6600::kMeasTemplatesFile);
}

std::wstring online_cfg_path() {
    return path_join(g_paths.data_dir, L"online.cfg");
}

// Name "A" gives "regulators_A.cfg"; a name that is not a plain component gives an empty path,
// which callers have to check for.
std::wstring regulators_cfg_path(const std::wstring& name) {
    if (!is_plain_name_component(name))
        return {};
    return path_join(g_paths.data_dir, L"regulators_" + name + L".cfg");
}

std::wstring meas_log_dir() {
    return path_join(g_paths.log_dir, L"_meas");
}

// Lies under the base directory, so it does not follow a work directory chosen elsewhere.
std::wstring regulator_dir() {
    return path_join(g_paths.base_dir, L"regulator");
}

std::wstring script_ex_cfg_path() {
    return path_join(g_paths.data_dir, L"scriptEx.cfg");
}

std::wstring sensors_dir() {
    return path_join(g_paths.data_dir, L"Sensors");
}

std::wstring sensors_json_path() {
    return path_join(sensors_dir(), L"sensors.json");
}

// The check runs on the converted text, the same text that goes into the path. A refused name
// gives an empty result.
std::wstring sensor_lin_path(const std::string& utf8_name) {
    const std::wstring name = platform::from_utf8(utf8_name);
    if (!is_plain_name_component(name))
        return {};
    return path_join(sensors_dir(), name + r6600::kSensorLinExtension);
}

std::wstring wav_dir() {
    return path_join(g_paths.data_dir, L"wav");
}

std::wstring models_dir() {
    return path_join(g_paths.data_dir, L"models");
}

// For the data directory this is the same path as config_file.
std::wstring config_file_in(const std::wstring& directory) {
    return path_join(directory, L"KT7.cfg");
}

bool is_plain_name_component(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // The explicit length 3 keeps the zero character in the search set; without it the view would
    // end before that character. Dots inside a longer name are allowed.
    return name.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring_view::npos;
}

void write_version_marker(const std::wstring& directory) {
    const std::wstring path = path_join(directory, L"kt7ver");
    r6600::StreamFileBuffered file;
    // Without the file there is simply no marker; the caller is not told.
    if (!file.Create(path.c_str()))
        return;
    (void)file.Write("2", 1);
    file.Close();
}

// Seconds since 1970. A file that is missing or cannot be queried yields the current time, so the
// result does not tell whether the file exists.
int64_t file_write_time(const std::wstring& path) {
    std::string native;
    struct stat status;
    if (!platform::path_to_native(path, native) || ::stat(native.c_str(), &status) != 0)
        return now_seconds();
    std::tm local{};
    const std::time_t written = status.st_mtim.tv_sec;
    if (::localtime_r(&written, &local) == nullptr)
        return now_seconds();
    // tm_year counts from 1900, so 1899 is -1 and gives 0.
    if (local.tm_year < 0)
        return 0;  // before 1900
    // Lets mktime work out for itself whether daylight saving applies.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

namespace utils {

void get_file_local_time(const std::wstring& path, r6600::FILETIME& out) {
    const std::time_t seconds = static_cast<std::time_t>(file_write_time(path));
    std::tm local{};
    // tm_year 124 and tm_mon 0 become year 2024 and month 1. A leap second of 60 is held at 59.
    if (::localtime_r(&seconds, &local) != nullptr &&
        platform::calendar_to_filetime(int64_t{local.tm_year} + 1900, local.tm_mon + 1,
                                       local.tm_mday, local.tm_hour, local.tm_min,
                                       local.tm_sec > 59 ? 59 : local.tm_sec, 0, out)) {
        return;
    }
    // Reached when the calendar conversion fails; the current local time is cut to whole seconds,
    // as a file time would be.
    out = r6600::filetime_floor_unsigned(r6600::local_time_now(), r6600::kFiletimeUnitsPerSecond);
}

}  // namespace utils
