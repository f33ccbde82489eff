#pragma once
// The set-up of the measurement engine's tests: ProgramLog in a scratch directory, the
// program's paths below it (the committed filter coefficient files as the program's data),
// the global instrument with the given modules, and spectrum measurement items.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/data_type_codes.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processors/processor_rig.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"
#include "system/app_paths.h"
#include "system/program_log_fixture.h"

namespace engine_test {

namespace fs = std::filesystem;

// A spectrum definition in g on a global AC channel (Hanning, no high-pass).
inline r6600::DataCellTypeParam spectrum(int32_t lines, float range, uint8_t channel,
                                         uint32_t averages = 1) {
    r6600::DataCellTypeParam spec =
        test::spectrum_definition(lines, range, averages, r6600::kUnitGAcceleration);
    spec.GetSettings<r6600::SpectrumSettings>()->channel = channel;
    return spec;
}

// The buffer of item id with the definition.
inline r6600::OwnedDataBuffer item_buffer(int32_t id, const r6600::DataCellTypeParam& params) {
    return test::spectrum_buffer(id, params);
}

template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class EngineTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        // The program's own files are the tree's (the filter coefficients); the folder above
        // the program's, where the engine makes its regulator folder, is the test's.
        fs::create_directory_symlink(fs::path(R6600_SOURCE_DIR) / "data", dir_ / "program");
        init_app_paths(dir_.Wide("work"), test::wide(dir_ / "program" / "vantri"));
        for (const std::wstring& d : {app_paths().log_dir, demo_dir(), app_paths().data_dir})
            fs::create_directories(Narrow(d));
        recPlaySpeed = instrument_globals().recPlaySpeed;
        instrument_globals().recPlaySpeed = 0;
    }
    void TearDown() override {
        instrument_globals().recPlaySpeed = recPlaySpeed;
        ::instrument().InitCnt(1, 1);
        ProgramLogTest::TearDown();
    }
    static fs::path Narrow(const std::wstring& path) {
        return fs::path(std::string(path.begin(), path.end()));
    }
    // Modules in groups of groupSize, every one a demo source of the text signal.
    void DemoModules(uint32_t groupSize, uint32_t count, const std::string& text = "0 50 1") {
        test::write_bytes(Narrow(demo_dir()) / "road.txt", text);
        ::instrument().InitCnt(groupSize, count);
        for (uint32_t m = 0; m < count; ++m)
            ::instrument().GetModule(m)->SetDemoSource(L"road.txt");
    }
    int Count(const std::string& message) const {
        int n = 0;
        for (const std::string& line : ProgramMessages())
            n += line == message ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& prefix) const {
        for (const std::string& line : ProgramMessages()) {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    int32_t recPlaySpeed = 1;
};

}  // namespace engine_test
