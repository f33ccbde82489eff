// The command line of the programs.

#include "start/command_line_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/program_log_fixture.h"

namespace {

struct ParseCase {
    std::vector<std::wstring> arguments;
    std::wstring workdir;
    std::wstring record;
    std::wstring project;
    uint32_t id;
};

TEST(CommandLine, FlagsArePrefixesMatchedWithCase) {
    const ParseCase cases[] = {
        {{L"-workdir:/data/w", L"/proj:P", L"-record:R"}, L"/data/w", L"R", L"P", 0xFFFFFFFF},
        {{L"-Workdir:x"}, L"", L"", L"", 0xFFFFFFFF},       // case counts
        {{L"workdir:x", L"x"}, L"", L"", L"", 0xFFFFFFFF},  // not flags
        {{L"/home/user/file"}, L"", L"", L"", 0xFFFFFFFF},  // a path: a flag matching nothing
        {{L"--workdir:x"}, L"", L"", L"", 0xFFFFFFFF},      // one leading character only
        {{L"-workdir:"}, L"", L"", L"", 0xFFFFFFFF},        // empty value
        {{L"-workdir:a", L"-workdir:b"}, L"b", L"", L"", 0xFFFFFFFF},
        {{L"-proj:id:5"}, L"", L"", L"id:5", 0xFFFFFFFF},  // the first prefix wins
        {{L"-id:17"}, L"", L"", L"", 17},
        {{L"/id:17"}, L"", L"", L"", 17},
        {{L"-id:abc"}, L"", L"", L"", 0xFFFFFFFF},
        {{L"-id:1", L"-id:2"}, L"", L"", L"", 2},
        {{L"-id:5", L"-id:abc"}, L"", L"", L"", 5},  // unreadable leaves the earlier value
        {{L"-ID:5"}, L"", L"", L"", 0xFFFFFFFF},
    };
    for (const ParseCase& c : cases) {
        KT7CCommandLineInfo info;
        info.Parse(c.arguments);
        const std::wstring first = c.arguments.front();
        EXPECT_EQ(info.pathWorkdir, c.workdir) << std::string(first.begin(), first.end());
        EXPECT_EQ(info.pathRecord, c.record) << std::string(first.begin(), first.end());
        EXPECT_EQ(info.pathProject, c.project) << std::string(first.begin(), first.end());
        EXPECT_EQ(info.id, c.id) << std::string(first.begin(), first.end());
    }
}

TEST(CommandLine, IdReadsAsUnsignedScanfWithoutUndefinedOverflow) {
    const std::pair<const wchar_t*, uint32_t> cases[] = {
        {L"17", 17},
        {L"+17", 17},
        {L" 17", 17},
        {L"17abc", 17},
        {L"-1", 4294967295u},
        {L"-0", 0},
        {L"4294967295", 4294967295u},
        {L"-4294967295", 1},
        {L"0004294967295", 4294967295u},
        {L"4294967296", 99},  // more than 32 bits: unchanged
        {L"99999999999999999999999", 99},
        {L"-4294967296", 99},
        {L"", 99},
        {L"-", 99},
        {L"abc", 99},
        {L"x17", 99},
    };
    for (const auto& [text, expected] : cases) {
        uint32_t value = 99;
        read_unsigned_like_scanf(text, value);
        EXPECT_EQ(value, expected) << std::wstring(text).size();
    }
}

class CommandLineLog : public test::ProgramLogTest {};

TEST_F(CommandLineLog, OptionsAreLoggedAsGiven) {
    KT7CCommandLineInfo headless;
    headless.Parse({L"-workdir:/w", L"-proj:P", L"plain"});
    headless.LogOptions();
    KT7CCommandLineInfo interactive;
    interactive.Parse({L"-record:R", L"-id:3"});
    interactive.LogOptions();
    KT7CCommandLineInfo none;
    none.LogOptions();
    EXPECT_EQ(ProgramMessages(),
              (std::vector<std::string>{"args = -workdir:/w -proj:P plain", "pathWorkdir = /w",
                                        "pathProject = P", "id = 4294967295",
                                        "args = -record:R -id:3", "pathRecord = R"}));
}

}  // namespace
