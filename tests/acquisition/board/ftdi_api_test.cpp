// The driver table: loading a D2XX-compatible library (stand-ins built by the suite) entry
// point by entry point, the simulator as a back end, the status texts and the log lines.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/board/ftdi_api.h"
#include "platform/usb_link/usb_simulator.h"
#include "system/program_log_fixture.h"

namespace {

// An unset variable counts as 0. Nothing sets the counters back between tests, so a test reads
// them first and then checks only the difference.
int env_count(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::atoi(value) : 0;
}

bool library_is_mapped(const char* path) {
    // RTLD_NOLOAD gives a handle only for a library already in the process and never loads one.
    // The handle is a further reference, so it is closed at once; left open, it would keep the
    // library mapped and its destructor from running.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

class FtdiApiTest : public test::ProgramLogTest {
  protected:
    // Driver table, library path and simulator devices outlive the test object, so all three are
    // put back here, the driver before the simulator devices it may still have open.
    void TearDown() override {
        UnloadFtdiDriver();
        set_ftdi_library_path_for_testing("");
        usb_link::UsbSimulator::Instance().Clear();
        test::ProgramLogTest::TearDown();
    }

    // The log lines from "Loading FTDI driver" on, as the test wrote them.
    std::vector<std::string> LoaderLines() const {
        std::vector<std::string> lines = ProgramMessages();
        // The search stops at the first match, so after two loads the result holds the lines of
        // both and a test looks at back() for the later one. Without a match the result is empty.
        auto first = std::find(lines.begin(), lines.end(), "Loading FTDI driver");
        return std::vector<std::string>(first, lines.end());
    }

    static bool StartsWith(const std::string& line, const std::string& start) {
        return line.compare(0, start.size(), start) == 0;
    }
};

TEST_F(FtdiApiTest, StatusTextsFollowTheD2xxCodes) {
    // 19 and 20 lie on either side of the end of the named codes. 0xFFFFFFFF would become -1 if
    // the lookup used a signed 32-bit index.
    const std::pair<FT_STATUS, const char*> cases[] = {
        {0, "FT_OK"},
        {1, "FT_INVALID_HANDLE"},
        {4, "FT_IO_ERROR"},
        {17, "FT_NOT_SUPPORTED"},
        {19, "FT_DEVICE_LIST_NOT_READY"},
        {20, "Unknown ftdi status"},
        {0xFFFFFFFFu, "Unknown ftdi status"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(FtdiStatusText(code), text) << code;
}

TEST_F(FtdiApiTest, ALibraryWithoutFtEeProgramIsUnloadedAndLeavesTheTableEmpty) {
    const int constructed = env_count("STUB_D2XX_CONSTRUCTED");
    const int destructed = env_count("STUB_D2XX_DESTRUCTED");
    set_ftdi_library_path_for_testing(R6600_STUB_D2XX_WITHOUT_EE_PROGRAM);
    LoadFtdiDriver({FtdiBackend::Library});

    EXPECT_FALSE(IsFtdiDriverLoaded());
    EXPECT_EQ(ftdi_api().backend, FtdiBackend::None);
    // The library does export the two functions checked here, so null pointers show that entries
    // already found are dropped as well, not just the missing one.
    EXPECT_EQ(ftdi_api().FT_CreateDeviceInfoList, nullptr);
    EXPECT_EQ(ftdi_api().FT_EE_Read, nullptr);
    // One step up in both counters: the library was really loaded, then given up within the same
    // LoadFtdiDriver call.
    EXPECT_EQ(env_count("STUB_D2XX_CONSTRUCTED"), constructed + 1);
    EXPECT_EQ(env_count("STUB_D2XX_DESTRUCTED"), destructed + 1);
    EXPECT_FALSE(library_is_mapped(R6600_STUB_D2XX_WITHOUT_EE_PROGRAM));

    const std::vector<std::string> lines = LoaderLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Loading FTDI driver");
    EXPECT_TRUE(StartsWith(lines[1], "Error while loading FT_EE_Program. Err ")) << lines[1];
    // find and rfind agree when the name occurs once, so different positions prove that it occurs
    // at least twice.
    EXPECT_NE(lines[1].find("FT_EE_Program"), lines[1].rfind("FT_EE_Program"))  // the linker's text names it too
        << lines[1];
}

TEST_F(FtdiApiTest, LoadingTwiceUnloadsTheFirstLibraryInBetween) {
    const int constructed = env_count("STUB_D2XX_CONSTRUCTED");
    const int destructed = env_count("STUB_D2XX_DESTRUCTED");
    set_ftdi_library_path_for_testing(R6600_STUB_D2XX_FULL);

    LoadFtdiDriver({FtdiBackend::Library});
    ASSERT_TRUE(IsFtdiDriverLoaded());
    EXPECT_EQ(ftdi_api().backend, FtdiBackend::Library);
    EXPECT_EQ(ftdi_api().devicesAtLoad, 1u);
    EXPECT_EQ(env_count("STUB_D2XX_CONSTRUCTED"), constructed + 1);
    EXPECT_EQ(env_count("STUB_D2XX_DESTRUCTED"), destructed);
    // Every entry point is the library's own.
    void* own = dlopen(R6600_STUB_D2XX_FULL, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(own, nullptr);
    usb_link::D2xxEntryPoints table = ftdi_api();
    table.ForEach([&](usb_link::D2xxOp op, auto entry) {
        EXPECT_EQ(reinterpret_cast<void*>(entry), dlsym(own, usb_link::d2xx_entry_name(op)))
            << usb_link::d2xx_entry_name(op);
        return true;
    });
    // This extra reference has to go before the next load. While it is held the library stays
    // mapped, and the counters below would not move as expected.
    dlclose(own);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(ftdi_api().FT_OpenEx(const_cast<char*>("KT7"), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
    // The stub ignores the description and writes 0x1234, so this value shows that the call went
    // through the table into the library.
    EXPECT_EQ(handle, reinterpret_cast<FT_HANDLE>(0x1234));

    LoadFtdiDriver({FtdiBackend::Library});
    EXPECT_TRUE(IsFtdiDriverLoaded());
    // dlopen on a path that is still mapped only adds a reference and runs no constructor. A
    // second construction therefore proves that the first copy was gone before the load.
    EXPECT_EQ(env_count("STUB_D2XX_CONSTRUCTED"), constructed + 2);
    EXPECT_EQ(env_count("STUB_D2XX_DESTRUCTED"), destructed + 1);

    UnloadFtdiDriver();
    EXPECT_FALSE(IsFtdiDriverLoaded());
    EXPECT_EQ(ftdi_api().FT_Read, nullptr);
    EXPECT_EQ(env_count("STUB_D2XX_DESTRUCTED"), destructed + 2);
    EXPECT_FALSE(library_is_mapped(R6600_STUB_D2XX_FULL));
    UnloadFtdiDriver();  // nothing loaded: nothing happens
    EXPECT_EQ(env_count("STUB_D2XX_DESTRUCTED"), destructed + 2);
}

// The library is optional while another back end follows it; alone, its absence leaves the
// program without hardware access, which is an error.
TEST_F(FtdiApiTest, AMissingLibraryIsLoggedAndTheNextBackEndIsTaken) {
    test::TempDir dir;
    // The file is never created in the temporary directory, so loading it has to fail.
    set_ftdi_library_path_for_testing((dir / "libabsent.so").string());
    usb_link::UsbSimulator::Instance().AddDevice("KT7", "S0");
    LoadFtdiDriver({FtdiBackend::Library, FtdiBackend::Simulator});

    EXPECT_TRUE(IsFtdiDriverLoaded());
    EXPECT_EQ(ftdi_api().backend, FtdiBackend::Simulator);
    std::vector<std::string> lines = LoaderLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(StartsWith(lines[1], "FTDI library not loaded: ")) << lines[1];
    EXPECT_NE(lines[1].find("libabsent.so"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "FTDI driver: simulator, devices found: 1");

    // The simulator still holds its device, but it is not in this list, so the table from the
    // previous load must not survive.
    LoadFtdiDriver({FtdiBackend::Library});
    EXPECT_FALSE(IsFtdiDriverLoaded());
    lines = LoaderLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines.back(), "Error while loading FTDI. Err ")) << lines.back();
    EXPECT_NE(lines.back().find("libabsent.so"), std::string::npos) << lines.back();
}

TEST_F(FtdiApiTest, TheSimulatorCountsAsLoadedOnlyWithADevice) {
    LoadFtdiDriver({FtdiBackend::Simulator});
    EXPECT_FALSE(IsFtdiDriverLoaded());
    EXPECT_EQ(LoaderLines().back(), "FTDI driver: simulator, devices found: 0");
    // The back end stays in the table: its calls find nothing.
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(ftdi_api().FT_OpenEx(const_cast<char*>("KT7_3"), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_DEVICE_NOT_FOUND);

    auto board = usb_link::UsbSimulator::Instance().AddDevice("KT7_3", "S3");
    LoadFtdiDriver({FtdiBackend::Simulator});
    ASSERT_TRUE(IsFtdiDriverLoaded());
    {
        // The lock covers just the open and is released before UnloadFtdiDriver; a std::mutex must
        // not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(ftdi_open_close_lock());
        ASSERT_EQ(ftdi_api().FT_OpenEx(const_cast<char*>("KT7_3"), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
    }
    EXPECT_TRUE(board->IsOpen());
    FT_HANDLE other = nullptr;
    EXPECT_EQ(ftdi_api().FT_OpenEx(const_cast<char*>("KT7_4"), FT_OPEN_BY_DESCRIPTION, &other),
              FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(other, nullptr);

    // Unloading closes what the back end still has open.
    UnloadFtdiDriver();
    // Nothing here calls FT_Close, so the closed board is the work of UnloadFtdiDriver alone.
    EXPECT_FALSE(board->IsOpen());
    EXPECT_FALSE(IsFtdiDriverLoaded());
}

}  // namespace
