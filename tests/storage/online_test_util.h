#pragma once
// Helpers of the online-unit record tests: Debian's python3 as an independent reader.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace r6600::test {

// Runs python3 on the script with the path of a file holding `data` as its argument; the
// script's standard output, or nothing when python3 is missing.
inline std::optional<std::string> run_python_on(const std::string& script,
                                                const std::string& data) {
    if (!std::filesystem::exists(R6600_TEST_PYTHON))
        return std::nullopt;
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string stem =
        "r6600_online_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const auto scriptPath = dir / (stem + ".py");
    const auto dataPath = dir / (stem + ".bin");
    std::ofstream(scriptPath) << script;
    std::ofstream(dataPath, std::ios::binary) << data;
    const std::string command = std::string(R6600_TEST_PYTHON) + " '" + scriptPath.string() +
                                "' '" + dataPath.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove(scriptPath);
    std::filesystem::remove(dataPath);
    return out;
}

}  // namespace r6600::test
