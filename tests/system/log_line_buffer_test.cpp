#include "system/log_line_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entries of a drained buffer, each without its final line feed.
std::vector<std::string> drain(LogLineBuffer& buffer) {
    std::vector<uint8_t> bytes;
    buffer.Drain(bytes);
    std::vector<std::string> entries;
    std::string entry;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            entries.push_back(entry);
            entry.clear();
        } else {
            entry += static_cast<char>(b);
        }
    }
    return entries;
}

// A notice "Q;<stamp without milliseconds>;removed <n> log lines since <since>": n and
// since, or false when the entry has another form.
bool parse_notice(const std::string& entry, std::string& count, std::string& since) {
    const std::string lead = "removed ";
    const std::string middle = " log lines since ";
    // "Q;" and "yyyy/mm/dd hh:mm:ss;": 2 + 20 characters.
    if (entry.size() < 22 || entry.compare(0, 2, "Q;") != 0 || entry[6] != '/' || entry[9] != '/' ||
        entry[12] != ' ' || entry[21] != ';' || entry.compare(22, lead.size(), lead) != 0) {
        return false;
    }
    const std::size_t at = entry.find(middle, 22 + lead.size());
    if (at == std::string::npos)
        return false;
    count = entry.substr(22 + lead.size(), at - 22 - lead.size());
    since = entry.substr(at + middle.size());
    return true;
}

std::string line(int i) {
    // A logger's line: the time stamp, ";", the message, "\n". Each has its own stamp.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024/03/05 14:%02d:%02d.%03d;", i / 3600 % 60, i / 60 % 60,
                  i % 1000);
    return std::string(stamp) + "message " + std::to_string(i) + "\n";
}

TEST(LogLineBuffer, TrimKeepsTheNewestLinesBehindANotice) {
    LogLineBuffer buffer;
    for (int i = 0; i < 1500; ++i)
        buffer.Add("L", line(i), "");
    ASSERT_EQ(buffer.Size(), 1500u);
    buffer.Add("L", line(1500), "");
    ASSERT_EQ(buffer.Size(), 1002u);

    // Fill up to 1500 again: the next trim counts the previous notice out.
    for (int i = 1501; i < 1999; ++i)
        buffer.Add("L", line(i), "");
    ASSERT_EQ(buffer.Size(), 1500u);
    buffer.Add("L", line(1999), "");
    const std::vector<std::string> entries = drain(buffer);
    ASSERT_EQ(entries.size(), 1002u);
    std::string count;
    std::string since;
    ASSERT_TRUE(parse_notice(entries[0], count, since)) << entries[0];
    EXPECT_EQ(count, "999");  // 500 lines, then the old notice and 499 lines
    // The oldest line dropped since the last drain was line 0: its time stamp.
    const std::string first = line(0);
    EXPECT_EQ(since, first.substr(0, first.find(';')));
    EXPECT_EQ(entries[1], "L;" + line(999).substr(0, line(999).size() - 1));
    EXPECT_EQ(entries.back(), "L;" + line(1999).substr(0, line(1999).size() - 1));
    EXPECT_EQ(buffer.Size(), 0u);

    // After a drain the count starts again.
    for (int i = 0; i < 1501; ++i)
        buffer.Add("X", line(i + 5000), "");
    const std::vector<std::string> again = drain(buffer);
    ASSERT_TRUE(parse_notice(again[0], count, since)) << again[0];
    EXPECT_EQ(count, "500");
    const std::string restarted = line(5000);
    EXPECT_EQ(since, restarted.substr(0, restarted.find(';')));
}

TEST(LogLineBuffer, FirstTrimReportsFiveHundredAndErrorsAddAnEntry) {
    LogLineBuffer buffer;
    for (int i = 0; i < 1500; ++i)
        buffer.Add("L", line(i), "");
    buffer.Add("L", line(1500), "");
    const std::vector<std::string> entries = drain(buffer);
    ASSERT_EQ(entries.size(), 1002u);
    std::string count;
    std::string since;
    ASSERT_TRUE(parse_notice(entries[0], count, since)) << entries[0];
    EXPECT_EQ(count, "500");
    EXPECT_EQ(since, "2024/03/05 14:00:00.000");
    EXPECT_EQ(entries[1], "L;" + line(500).substr(0, line(500).size() - 1));

    buffer.Add("D", "a line\n", "");
    buffer.Add("D", "failed line\n", "2024/03/05 14:00:00.000;Error while opening log file x\n");
    EXPECT_EQ(drain(buffer), (std::vector<std::string>{
                                 "D;a line", "D;failed line",
                                 "D;2024/03/05 14:00:00.000;Error while opening log file x"}));
}

}  // namespace
