#include "system/app_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "test_files.h"

namespace {

bool ends_with(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class AppPathsTest : public ::testing::Test {
  protected:
    void SetUp() override { test::fs::create_directories(dir_ / "prog/bin"); }
    std::wstring ProgramFile() const { return dir_.Wide("prog/bin/vantri"); }

    test::TempDir dir_;
};

TEST_F(AppPathsTest, CommandLineWorkDirectoryIsCreatedAndEverythingJoinsBelowIt) {
    init_app_paths(dir_.Wide("w/x"), ProgramFile());
    const AppPaths& p = app_paths();
    EXPECT_TRUE(test::fs::is_directory(dir_ / "w/x"));
    EXPECT_TRUE(test::fs::is_directory(dir_ / "w/x/data"));
    EXPECT_FALSE(test::fs::exists(dir_ / "w/x/KT9_DISC"));  // only a path
    EXPECT_EQ(p.program_file, ProgramFile());
    EXPECT_EQ(p.program_drive, L"");
    EXPECT_EQ(p.program_dir, dir_.Wide("prog/bin"));
    EXPECT_EQ(p.base_dir, dir_.Wide("prog"));
    EXPECT_EQ(p.work_dir, dir_.Wide("w/x") + L"/");
    EXPECT_TRUE(ends_with(p.config_file, L"/w/x/data/KT7.cfg")) << p.config_file;
    EXPECT_TRUE(ends_with(p.log_dir, L"/data/KT7log"));
    EXPECT_TRUE(ends_with(p.disc_fallback_dir, L"/w/x/KT9_DISC"));

    const std::wstring data = dir_.Wide("w/x/data");
    const std::wstring program = dir_.Wide("prog/bin");
    const std::vector<std::pair<std::wstring, std::wstring>> joined = {
        {p.analyser_dir, data + L"/KT7analyser"},
        {p.octave_dir, data + L"/KT7octave"},
        {p.balancer_dir, data + L"/KT7balancer"},
        {p.recorder_dir, data + L"/KT7recorder"},
        {p.route_dir, data + L"/KT7route"},
        {p.runup_dir, data + L"/KT7runup"},
        {p.colors_dir, data + L"/KT7colors"},
        {p.user_pictures_dir, data + L"/Bmp"},
        {p.program_pictures_dir, program + L"/Bmp"},
        {p.lang_dir, program + L"/KT7lang"},
        {p.brand_lang_dir, program + L"/KT7langbrand"},
        {p.lp_coef_file, program + L"/KT7coef/LP.txt"},
        {p.hp_coef_files[0], program + L"/KT7coef/HP.txt"},
        {p.hp_coef_files[1], program + L"/KT7coef/IHP.txt"},
        {p.hp_coef_files[2], program + L"/KT7coef/IIHP.txt"},
        {p.devcon_file, program + L"/devcon.exe"},
        {p.program_template_dir, program + L"/KT7template"},
        {p.balancer_protocol_dir, data + L"/KT7balancer_protocol"},
        {p.user_notices_file, data + L"/KT7template/user_notices.txt"},
        {p.bearing_db_file, data + L"/Dtb/bdx01.kt7"},
        {p.profiles_dir, data + L"/Profiles"},
        {p.balancer_pictures_dir, program + L"/Bmp/balancer"},
        {p.tevra_picture_files[2], program + L"/Bmp/tevra/misalignment.bmp"},
        {p.pomur_picture_files[1], program + L"/Bmp/pomur/oiler_yellow1.emf"},
        {averaging_dir(), data + L"/Averaging"},
        {brand_txt_path(), data + L"/brand.txt"},
        {calib_cfg_path(), data + L"/calib.cfg"},
        {generator_templates_dir(), data + L"/GeneratorTemplates"},
        {help_dir(0), program + L"/help"},
        {help_dir(1), program + L"/help"},
        {help_dir(2), program + L"/help2"},
        {template_dir(), data + L"/KT7template"},
        {meas_templates_path(), data + L"/KT7template/meas_templates"},
        {online_cfg_path(), data + L"/online.cfg"},
        {meas_log_dir(), data + L"/KT7log/_meas"},
        {regulator_dir(), dir_.Wide("prog/regulator")},
        {script_ex_cfg_path(), data + L"/scriptEx.cfg"},
        {sensors_json_path(), data + L"/Sensors/sensors.json"},
        {wav_dir(), data + L"/wav"},
        {models_dir(), data + L"/models"},
        {config_file_in(L"/media/disc"), L"/media/disc/KT7.cfg"},
        {regulators_cfg_path(L"Pump 1"), data + L"/regulators_Pump 1.cfg"},
        {sensor_lin_path("Sonde \xC3\xBC"), data + L"/Sensors/Sonde \u00FC.lin"},
    };
    for (const auto& [actual, expected] : joined)
        EXPECT_EQ(actual, expected);

    // The start stamp names the log files: the local start time.
    ASSERT_EQ(p.start_stamp.size(), 19u);
    EXPECT_EQ(p.start_stamp[4], L'_');
    EXPECT_EQ(p.start_stamp[10], L'_');
}

TEST_F(AppPathsTest, WithoutCommandLineAndIniTheBaseDirectoryIsTheWorkDirectory) {
    init_app_paths(L"", ProgramFile());
    EXPECT_EQ(app_paths().work_dir, dir_.Wide("prog") + L"/");
    EXPECT_EQ(app_paths().data_dir, dir_.Wide("prog/data"));
    EXPECT_TRUE(test::fs::is_directory(dir_ / "prog/data"));
}

TEST_F(AppPathsTest, IniWrittenByConfigparserSuppliesTheWorkDirectory) {
    // python's configparser writes "[paths]" and "WorkDir = value"; the file is then
    // converted to UTF-16 with a byte-order mark.
    const std::string result = test::run_python(
        "import configparser, subprocess, sys\n"
        "d = sys.argv[1]\n"
        "cp = configparser.ConfigParser()\n"
        "cp.optionxform = str\n"
        "cp['paths'] = {'WorkDir': d + '/from_ini'}\n"
        "with open(d + '/prog/KT7.ini', 'w') as f:\n"
        "    cp.write(f)\n"
        "print(open(d + '/prog/KT7.ini').read().splitlines()[1])\n"
        "subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'UTF-16', '-o', d + '/prog/KT7.ini16',\n"
        "                d + '/prog/KT7.ini'], check=True)\n",
        dir_.path());
    ASSERT_EQ(result, "WorkDir = " + (dir_ / "from_ini").string());

    init_app_paths(L"", ProgramFile());
    EXPECT_EQ(app_paths().data_dir, dir_.Wide("from_ini/data"));
    EXPECT_TRUE(test::fs::is_directory(dir_ / "from_ini/data"));

    test::fs::rename(dir_ / "prog/KT7.ini16", dir_ / "prog/KT7.ini");
    ASSERT_EQ(test::read_bytes(dir_ / "prog/KT7.ini").substr(0, 2), "\xFF\xFE");
    test::fs::remove_all(dir_ / "from_ini");
    init_app_paths(L"", ProgramFile());
    EXPECT_EQ(app_paths().data_dir, dir_.Wide("from_ini/data"));

    // The command line wins over the file.
    init_app_paths(dir_.Wide("cmd"), ProgramFile());
    EXPECT_EQ(app_paths().data_dir, dir_.Wide("cmd/data"));
}

TEST_F(AppPathsTest, WorkDirectoryIsUsedExactlyAsGiven) {
    // A trailing separator only doubles a separator.
    init_app_paths(dir_.Wide("t") + L"/", ProgramFile());
    EXPECT_EQ(app_paths().data_dir, dir_.Wide("t") + L"//data");
    EXPECT_EQ(app_paths().work_dir, dir_.Wide("t") + L"//");
    EXPECT_TRUE(test::fs::is_directory(dir_ / "t/data"));

    // A relative one stays relative to the current directory.
    const test::fs::path before = test::fs::current_path();
    test::fs::current_path(dir_.path());
    init_app_paths(L"rel/w", ProgramFile());
    test::fs::current_path(before);
    EXPECT_EQ(app_paths().data_dir, L"rel/w/data");
    EXPECT_EQ(app_paths().config_file, L"rel/w/data/KT7.cfg");
    EXPECT_TRUE(test::fs::is_directory(dir_ / "rel/w/data"));
}

TEST_F(AppPathsTest, ProgramInTheRootKeepsTheRootAsItsDirectories) {
    EXPECT_EQ(program_parent_dir(L"/vantri"), L"/");
    EXPECT_EQ(program_parent_dir(L"/"), L"/");
    EXPECT_EQ(program_parent_dir(L"/opt/kt/vantri"), L"/opt/kt");
    EXPECT_EQ(program_parent_dir(L"vantri"), L"vantri");

    init_app_paths(dir_.Wide("root_work"), L"/vantri");
    EXPECT_EQ(app_paths().program_dir, L"/");
    EXPECT_EQ(app_paths().base_dir, L"/");
    EXPECT_EQ(app_paths().lang_dir, L"//KT7lang");  // absolute, never "KT7lang"
    EXPECT_EQ(regulator_dir(), L"//regulator");
}

TEST(AppPaths, RunningProgramFileIsThisTestProgram) {
    const std::wstring file = running_program_file();
    EXPECT_TRUE(ends_with(file, L"/test_system")) << file;
}

TEST(AppPaths, NamesFromOutsideMustBeOnePlainComponent) {
    for (const std::wstring& bad :
         {std::wstring(L""), std::wstring(L"."), std::wstring(L".."), std::wstring(L"../x"),
          std::wstring(L"a/b"), std::wstring(L"a\\b"), std::wstring(L"/abs"),
          std::wstring(L"a\0b", 3)}) {
        EXPECT_FALSE(is_plain_name_component(bad));
        EXPECT_EQ(regulators_cfg_path(bad), L"");
    }
    EXPECT_EQ(sensor_lin_path("../../etc/passwd"), L"");
    EXPECT_EQ(sensor_lin_path(""), L"");
    EXPECT_EQ(sensor_lin_path(std::string("a\0b", 3)), L"");
    EXPECT_TRUE(is_plain_name_component(L"..x"));
    EXPECT_TRUE(is_plain_name_component(L"R 1.2"));
}

TEST(AppPaths, VersionMarkerIsTheSingleByteTwo) {
    test::TempDir dir;
    write_version_marker(dir.Wide(""));
    test::write_bytes(dir / "kt7ver", "longer old content\r\n");
    write_version_marker(dir.Wide(""));
    write_version_marker(dir.Wide(""));
    EXPECT_EQ(test::run_python("import sys\nprint(repr(open(sys.argv[1], 'rb').read()))\n",
                               dir / "kt7ver"),
              "b'2'");
    write_version_marker(dir.Wide("missing/dir"));  // silent
    EXPECT_FALSE(test::fs::exists(dir / "missing"));
}

TEST(AppPaths, FileWriteTimeRoundTripsThroughLocalCalendarTime) {
    test::TempDir dir;
    test::write_bytes(dir / "f", "x");
    auto set_mtime = [&](time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
    };
    for (time_t seconds : {time_t{1700000000}, time_t{86400 * 200}, time_t{-631152000}}) {
        set_mtime(seconds);
        EXPECT_EQ(file_write_time(dir.Wide("f")), seconds);  // 1950 stays negative
        struct tm local {};
        ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
        uint64_t expected = 0;
        ASSERT_TRUE(platform::calendar_to_filetime(local.tm_year + 1900, local.tm_mon + 1,
                                                   local.tm_mday, local.tm_hour, local.tm_min,
                                                   local.tm_sec, 0, expected));
        r6600::FILETIME time = 0;
        utils::get_file_local_time(dir.Wide("f"), time);
        EXPECT_EQ(time, expected);
    }

    platform::ManualClock clock(platform::kFiletimeUnixEpoch + 1234567890ULL * 10000000ULL);
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(file_write_time(dir.Wide("missing")), 1234567890);
}

TEST(AppPaths, FileWriteTimeBefore1900IsZero) {
    // 1890. ext4 cannot store it (it clamps to 1901), tmpfs can.
    const std::string shm = "/dev/shm/r6600-mtime-" + std::to_string(::getpid());
    test::write_bytes(shm, "x");
    struct timespec old_times[2] = {{-2500000000LL, 0}, {-2500000000LL, 0}};
    struct stat status;
    const bool kept = ::utimensat(AT_FDCWD, shm.c_str(), old_times, 0) == 0 &&
                      ::stat(shm.c_str(), &status) == 0 && status.st_mtim.tv_sec == -2500000000LL;
    const int64_t seconds = file_write_time(std::wstring(shm.begin(), shm.end()));
    ::unlink(shm.c_str());
    if (!kept)
        GTEST_SKIP() << "no file system here keeps a time before 1901";
    EXPECT_EQ(seconds, 0);
}

}  // namespace
