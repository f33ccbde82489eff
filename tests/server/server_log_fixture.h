#pragma once
// The server tests' view of the process's logs: a fixture that opens them in a scratch
// directory for the test's length, and the messages of the recent-lines list.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/server_log.h"
#include "support/test_support.h"

namespace test {

// The messages of the recent lines, without "S;" and the time.
inline std::vector<std::string> recent_messages() {
    std::vector<std::string> out;
    for (const std::string& line : GetRecentLogLines())
        out.push_back(line.substr(line.find("; ") + 2));
    return out;
}

// The position of the first recent line with the message; -1 when there is none.
inline std::ptrdiff_t recent_index(const std::string& message) {
    const std::vector<std::string> m = recent_messages();
    const auto it = std::find(m.begin(), m.end(), message);
    return it == m.end() ? -1 : it - m.begin();
}

inline int recent_count(const std::string& message) {
    const std::vector<std::string> m = recent_messages();
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

class OpenServerLogs : public ::testing::Test {
  protected:
    void SetUp() override {
        open_server_logs((dir_ / "Serfin.log").string(), (dir_ / "R5180_OPC.log").string());
        ClearRecentLogLines();
    }
    void TearDown() override {
        close_server_logs();
        ClearRecentLogLines();
    }

    TempDir dir_;
};

}  // namespace test
