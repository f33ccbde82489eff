/*
 * Checks the lines start_program_log writes, their forwarding in the engine build, and the logging
 * done by UtilsError. The fixture has already opened the log in a scratch file; start_program_log
 * then moves it to a stamped file under the work directory.
 */
#include "system/program_log.h"

#include <gtest/gtest.h>

#include "program_log_fixture.h"
#include "system/app_paths.h"
#include "system/utils_error.h"

namespace {

using Lines = std::vector<std::string>;

class ProgramLogStartTest : public test::ProgramLogTest {};

TEST_F(ProgramLogStartTest, StartOpensTheStampedFileAndWritesTheFirstLines) {
    test::fs::create_directories(dir_ / "prog/bin");
    init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    start_program_log(L"4.2.1");
    const std::string stamp(app_paths().start_stamp.begin(), app_paths().start_stamp.end());
    const test::fs::path file = dir_ / "work/data/KT7log" / (stamp + "_(1).log");
    Lines messages;
    for (const std::string& line : test::file_lines(file))
        messages.push_back(test::message_of(line));
    EXPECT_EQ(messages, (Lines{"Signal Analyser started...", "Version: 4.2.1"}));

    // The engine build says so, and forwards the lines with tag "L".
    set_engine_build(true);
    set_use_sending_logs(true);
    std::vector<uint8_t> drained;
    // Empties the buffer first, so that what is drained later comes from the second start alone.
    SendingLogBuffer()->Drain(drained);
    drained.clear();
    start_program_log(L"4.2.1");
    messages.clear();
    for (const std::string& line : test::file_lines(file))
        messages.push_back(test::message_of(line));
    // The start stamp has not changed, so the second start appends to the same file and the first
    // two lines remain.
    EXPECT_EQ(messages, (Lines{"Signal Analyser started...", "Version: 4.2.1",
                               "Meas Engine started...", "Version: 4.2.1"}));
    SendingLogBuffer()->Drain(drained);
    const std::string forwarded(drained.begin(), drained.end());
    EXPECT_EQ(forwarded.substr(0, 2), "L;");
    EXPECT_NE(forwarded.find(";Meas Engine started...\n"), std::string::npos);
}

TEST_F(ProgramLogStartTest, ErrorObjectsOfTheUtilityLayerLogIntoIt) {
    // The percent sign must come through unchanged, so the text may not be used as a format
    // string.
    utils::UtilsError error(L"Shown text", L"Logged 100% as written");
    EXPECT_EQ(ProgramMessages(), Lines{"Logged 100% as written"});
}

}  // namespace
