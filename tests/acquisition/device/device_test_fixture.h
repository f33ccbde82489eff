#pragma once
// The set-up of the device library's tests: ProgramLog in a scratch directory, the
// program's paths below it (the log, data, demo and sensors directories exist), and an
// instrument with one module.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/device/board_status.h"
#include "acquisition/device/signal_source.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "system/app_paths.h"
#include "system/program_log_fixture.h"
#include "system/settings_records.h"

namespace test {

class DeviceTest : public ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        for (const std::wstring& d : {app_paths().log_dir, demo_dir(), sensors_dir()})
            fs::create_directories(fs::path(std::string(d.begin(), d.end())));
        instrument.InitCnt(1, 1);
        module = instrument.GetModule(0);
        remeasuring = instrument_globals().remeasuring;
        stopIfIcpError = instrument_globals().stopIfIcpError;
    }
    void TearDown() override {
        log_switches().logData.store(false);
        log_switches().logDataHeads.store(false);
        instrument_globals().remeasuring = remeasuring;
        instrument_globals().stopIfIcpError = stopIfIcpError;
        ProgramLogTest::TearDown();
    }

    static fs::path Narrow(const std::wstring& path) {
        return fs::path(std::string(path.begin(), path.end()));
    }
    // The next n blocks that the source hands out, back to back (fewer when it ends).
    static std::string TakeBlocks(SignalSource& source, int n) {
        std::string bytes;
        for (int i = 0; i < n; ++i) {
            const uint8_t* block = nullptr;
            uint32_t length = 0;
            if (!source.GetNextBlock(block, length))
                break;
            bytes.append(reinterpret_cast<const char*>(block), length);
        }
        return bytes;
    }
    // How many logged messages are exactly the text.
    int Count(const std::string& message) const {
        const std::vector<std::string> lines = ProgramMessages();
        return static_cast<int>(std::count(lines.begin(), lines.end(), message));
    }
    // The logged messages that start with the text.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : ProgramMessages()) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    Instrument instrument;
    InstrumentModule* module = nullptr;
    bool remeasuring = true;
    bool stopIfIcpError = false;
};

}  // namespace test
