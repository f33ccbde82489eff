#include <gtest/gtest.h>
#include <sys/stat.h>

#include <complex>
#include <vector>

#include "capture_hooks.h"
#include "system/app_paths.h"
#include "system/disk_check.h"
#include "system/reg_key.h"
#include "system/utils_error.h"
#include "system/win32_file.h"
#include "test_files.h"

namespace {

class SystemHelpers : public test::CaptureHooks {
  protected:
    test::TempDir dir_;
};

TEST(MaxAbsComplex, LargestMagnitudeOrZero) {
    const std::complex<double> values[] = {{3.0, 4.0}, {-1.0, 0.0}};
    EXPECT_EQ(max_abs_complex(values, 2), 5.0);
    EXPECT_EQ(max_abs_complex(values, 0), 0.0);
    EXPECT_EQ(max_abs_complex(nullptr, 0), 0.0);
}

TEST_F(SystemHelpers, Win32FileLogsFailuresButNotShortReads) {
    Win32File file;
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(test::logged_lines().empty());

    const std::wstring missing = dir_.Wide("missing/file.bin");
    EXPECT_FALSE(file.Open(missing, Win32File::kGenericRead, 0, Win32File::kOpenExisting));
    ASSERT_EQ(test::logged_lines().size(), 1u);
    EXPECT_EQ(test::logged_lines()[0], L"File open error " + missing + L" 2");
    test::logged_lines().clear();

    const std::wstring path = dir_.Wide("data.bin");
    ASSERT_TRUE(file.Open(path, Win32File::kGenericRead | Win32File::kGenericWrite, 0,
                          Win32File::kCreateAlways));
    ASSERT_TRUE(file.Write("abcdef", 6));
    EXPECT_TRUE(file.Flush());
    ASSERT_TRUE(file.Seek(2, Win32File::kBegin));
    char buffer[8] = {};
    EXPECT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_FALSE(file.Read(buffer, 1));
    ASSERT_TRUE(file.Seek(-3, Win32File::kEnd));
    EXPECT_FALSE(file.Read(buffer, 4));  // short read
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(test::logged_lines().empty());

    EXPECT_FALSE(file.Open(path, Win32File::kGenericWrite, 0, Win32File::kCreateNew));
    EXPECT_EQ(test::logged_lines().size(), 1u);
    ASSERT_TRUE(file.Open(path, Win32File::kGenericRead, 0, Win32File::kTruncateExisting));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(test::logged_lines().size(), 2u);
    EXPECT_EQ(test::logged_lines()[1].rfind(L"File write error " + path + L" ", 0), 0u);
}

TEST_F(SystemHelpers, RegKeyValuesAreFilesOfTheKeyDirectory) {
    test::fs::create_directories(dir_ / "root" / "Devices" / "COM3");
    test::write_bytes(dir_ / "root" / "Devices" / "COM3" / "empty", "");
    test::write_bytes(dir_ / "root" / "Devices" / "COM3" / "PortName", "ttyUSB0");
    RegKey key(L"Devcon", dir_.Wide("root"), L"Devices/COM3", RegKey::kRead | RegKey::kWrite);
    EXPECT_EQ(test::logged_lines().back(), L"RegKey Devcon: opened");

    EXPECT_TRUE(key.ValueExists(L"PortName"));
    EXPECT_FALSE(key.ValueExists(L"Other"));
    EXPECT_EQ(test::logged_lines().back(), L"RegKey Devcon: Other value doesn't exist");
    const auto port = key.QueryValue(L"PortName");
    EXPECT_EQ(std::string(port.begin(), port.end()), "ttyUSB0");
    EXPECT_THROW(key.QueryValue(L"empty"), utils::UtilsErrorWinError);
    EXPECT_THROW(key.QueryValue(L"Other"), utils::UtilsErrorWinError);
    EXPECT_THROW(key.QueryValue(L"../COM3/PortName"), utils::UtilsErrorWinError);
    // A value name under a file is neither there nor missing: the error is thrown.
    EXPECT_THROW(key.ValueExists(L"PortName/x"), utils::UtilsErrorWinError);

    key.SetMultiString(L"Multi", L"a\n\nb");
    const std::string script =
        "import codecs,sys\n"
        "print(repr(codecs.decode(open(sys.argv[1],'rb').read(),'utf-16-le')))\n";
    EXPECT_EQ(test::run_python(script, dir_ / "root" / "Devices" / "COM3" / "Multi"),
              "'a\\x00b\\x00\\x00'");
    EXPECT_EQ(encode_multi_string(L""), std::string(2, '\0'));

    EXPECT_THROW(RegKey(L"Missing", dir_.Wide("root"), L"Nothing", RegKey::kRead),
                 utils::UtilsErrorWinError);
}

// The volume lookup and mounting replaced; the checker is a script of the test directory
// that records its arguments and exits with the next code of a list.
class DiskCheck : public SystemHelpers, public DiskCheckPlatform {
  protected:
    void SetUp() override {
        SystemHelpers::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        test::fs::create_directories(dir_ / "program" / "bin");
        checker_ = (dir_ / "fsck.fake").string();
        test::write_bytes(checker_, "#!/bin/sh\necho \"$*\" >> '" + (dir_ / "args").string() +
                                        "'\ncode=$(head -n 1 '" + (dir_ / "codes").string() +
                                        "')\nsed -i 1d '" + (dir_ / "codes").string() +
                                        "'\nexit $code\n");
        ::chmod(checker_.c_str(), 0755);
        previous_ = set_disk_check_platform(this);
    }
    void TearDown() override {
        set_disk_check_platform(previous_);
        SystemHelpers::TearDown();
    }

    bool FindRemovableVolume(const std::wstring& drive, RemovableVolume& out) override {
        if (drive != L"/media/KT7")
            return false;
        out = {"/dev/fakedisk1", "/media/KT7", "vfat"};
        return true;
    }
    bool Unmount(const RemovableVolume&) override {
        ++unmounts_;
        return unmountOk_;
    }
    bool Mount(const RemovableVolume&) override {
        ++mounts_;
        return true;
    }
    std::string CheckerProgram(const RemovableVolume&) override { return checker_; }

    void Codes(const std::string& codes) { test::write_bytes(dir_ / "codes", codes); }
    std::string Args() { return test::read_bytes(dir_ / "args"); }
    std::wstring Shown() {
        return test::shown_messages().empty() ? L"" : test::shown_messages().back().text;
    }

    std::string checker_;
    DiskCheckPlatform* previous_ = nullptr;
    int unmounts_ = 0, mounts_ = 0;
    bool unmountOk_ = true;
};

TEST_F(DiskCheck, ExitCodesChooseTheOutcome) {
    struct Case {
        std::string codes, args;
        std::wstring shown;
    };
    const Case cases[] = {
        {"0\n", "-n /dev/fakedisk1\n", L""},
        {"8\n", "-n /dev/fakedisk1\n", L"KT7ChkDsk Error:\ncannot call chkdsk.exe"},
        {"4\n1\n", "-n /dev/fakedisk1\n-a /dev/fakedisk1\n",
         L"The drive was checked and its errors were corrected."},
        {"4\n4\n", "-n /dev/fakedisk1\n-a /dev/fakedisk1\n",
         L"The drive was checked; its errors could not all be corrected."},
    };
    for (const Case& c : cases) {
        test::shown_messages().clear();
        test::fs::remove(dir_ / "args");
        Codes(c.codes);
        unmounts_ = mounts_ = 0;
        check_disk(L"/media/KT7");
        EXPECT_EQ(Args(), c.args) << c.codes;
        EXPECT_EQ(Shown(), c.shown) << c.codes;
        EXPECT_EQ(unmounts_, mounts_);
        EXPECT_GE(unmounts_, 1);
    }
    EXPECT_TRUE(test::fs::is_empty(dir_ / "program" / "bin"));
}

TEST_F(DiskCheck, UnknownDrivesFailedStartsAndBusyVolumesAreRefused) {
    for (const wchar_t* drive : {L"", L"/media/other", L"c:\" & rm -rf /"}) {
        test::shown_messages().clear();
        check_disk(drive);
        EXPECT_EQ(Shown(), L"ChkDsk Error:\nbad argument");
    }
    EXPECT_EQ(unmounts_, 0);

    checker_ = (dir_ / "no-such-checker").string();
    check_disk(L"/media/KT7");
    EXPECT_EQ(Shown(), L"KT7ChkDsk Error:\ncannot call chkdsk.exe");
    EXPECT_EQ(mounts_, 1);

    unmountOk_ = false;
    test::shown_messages().clear();
    uint32_t code = 0;
    EXPECT_FALSE(run_check_disk(L"/media/KT7", false, code));
    EXPECT_EQ(Shown().rfind(L"KT7ChkDsk Error:\ncannot unmount the drive", 0), 0u);
    EXPECT_FALSE(test::fs::exists(dir_ / "args"));
}

}  // namespace
