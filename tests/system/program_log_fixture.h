#pragma once
// A test fixture that opens ProgramLog into a scratch directory and reads back the lines
// it wrote; afterwards ProgramLog is unopened again and the engine switches are off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/program_log.h"
#include "test_files.h"

namespace test {

// The lines of a log file on disk, each without its CR LF; a last line without CR LF
// is returned as it is.
inline std::vector<std::string> file_lines(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find("\r\n", begin);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(begin));
            break;
        }
        lines.push_back(bytes.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

// The message of a log line: the text after the time stamp's ";".
inline std::string message_of(const std::string& line) {
    const std::size_t semicolon = line.find(';');
    return semicolon == std::string::npos ? line : line.substr(semicolon + 1);
}

class ProgramLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        install_program_log_sink();
        ProgramLog().SetLevel(0);
        ProgramLog().SetDefaultLevel(0);
        ProgramLog().Open(dir_.Wide("plog/program.log"), 1000000, 1, false, "L");
    }
    void TearDown() override {
        ProgramLog().Reset();
        ProgramLog().SetLevel(0);
        set_engine_build(false);
        set_use_sending_logs(false);
    }
    // The messages ProgramLog wrote (time stamps removed).
    std::vector<std::string> ProgramMessages() const {
        std::vector<std::string> messages;
        for (const std::string& line : file_lines(dir_ / "plog/program_(1).log"))
            messages.push_back(message_of(line));
        return messages;
    }

    TempDir dir_;
};

}  // namespace test
