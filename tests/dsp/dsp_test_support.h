#pragma once
// Helpers of the dsp tests: noise, the committed filter data, the program paths pointed at
// it, and arrays handed to python3 as files of little-endian doubles.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dsp/signal_request.h"
#include "support/test_signals.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace test {

// A request of channel 0 with the rate, corners and integration, the rest defaults.
inline SignalRequest signal_request(int32_t rate, float f1 = 0.0f, float f2 = 0.0f,
                                    int32_t integration = 0) {
    SignalRequest r;
    r.rate = rate;
    r.f1 = f1;
    r.f2 = f2;
    r.integration = integration;
    return r;
}

// The committed filter data of the source tree.
inline fs::path data_dir() {
    return fs::path(R6600_SOURCE_DIR) / "data";
}
inline fs::path coef_dir() {
    return data_dir() / "KT7coef";
}

// The program's paths as for a program file in data/, so that its "KT7coef" is the
// committed one; the work directory is a scratch one.
class CoefPathsTest : public ::testing::Test {
  protected:
    void SetUp() override { init_app_paths(work_.Wide("work"), wide(data_dir() / "vantri")); }
    TempDir work_;
};

// The numbers of a committed text file (whitespace between them), each read whole.
inline std::vector<double> read_numbers(const fs::path& path) {
    std::ifstream in(path);
    std::vector<double> values;
    std::string word;
    while (in >> word) {
        double v = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        EXPECT_TRUE(ec == std::errc() && ptr == word.data() + word.size()) << path << ": " << word;
        values.push_back(v);
    }
    return values;
}

inline void write_doubles(const fs::path& path, const std::vector<double>& values) {
    std::string bytes(values.size() * sizeof(double), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    write_bytes(path, bytes);
}

// Runs the python script with the directory as its argument; "" when python3 is missing
// (the caller then skips), else its output.
inline std::string python_in(const std::string& script, const fs::path& dir) {
    if (!have_python())
        return "";
    return run_python(script, dir);
}

}  // namespace test
