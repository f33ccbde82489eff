#include "system/utils_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>

#include "capture_hooks.h"
#include "platform/last_error.h"
#include "system/section_texts.h"

namespace {

using Messages = std::deque<std::wstring>;

class UtilsErrorTest : public test::CaptureHooks {};

TEST_F(UtilsErrorTest, WrapPutsOuterTextFirstAndLogsInnermostFirst) {
    utils::UtilsError caught;
    try {
        try {
            utils::UtilsError inner(L"B", L"inner log");
            inner.Append(L"C");
            throw inner;
        } catch (const utils::UtilsError& inner) {
            throw utils::UtilsError::Wrap(L"A", L"", inner);
        }
    } catch (const utils::UtilsError& outer) {
        caught = outer;
    }
    EXPECT_EQ(caught.Messages(), (Messages{L"A", L"B", L"C"}));
    // Throwing and catching copies, which log nothing.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"inner log", L"A"}));
    EXPECT_EQ(caught.First(), L"A");
    EXPECT_EQ(caught.Details(), L"B\nC");
    EXPECT_EQ(caught.Join(L" | "), L"A | B | C");

    caught.Show();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"A");
    EXPECT_EQ(Shown()[0].caption, L"B\nC");
}

TEST_F(UtilsErrorTest, TextsAreLoggedAsWrittenNeverAsFormats) {
    utils::UtilsError plain(L"100% of %s %d %n", L"");
    utils::UtilsError wrapped = utils::UtilsError::Wrap(L"%x %%", L"", plain);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"100% of %s %d %n", L"%x %%"}));
    EXPECT_EQ(wrapped.Messages(), (Messages{L"%x %%", L"100% of %s %d %n"}));
}

TEST_F(UtilsErrorTest, EmptyDisplayTextLogsTheLogTextAndShowsNothing) {
    utils::UtilsError error(L"", L"only for the log");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"only for the log"}));
    EXPECT_TRUE(error.Messages().empty());
    EXPECT_EQ(error.First(), L"");
    EXPECT_EQ(error.Join(L","), L"");
    error.Show();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(UtilsErrorTest, AppendJoinAndDetailsEdges) {
    utils::UtilsError error(L"A", L"");
    EXPECT_EQ(error.Details(), L"");
    error.Append(L"");
    error.Append(L"C");
    EXPECT_EQ(error.Join(L"--"), L"A--C");
    EXPECT_EQ(error.Messages().size(), 2u);
}

TEST_F(UtilsErrorTest, UserAbortCarriesNothingLogsNothingShowsNothing) {
    try {
        throw utils::UtilsErrorUserAbort();
    } catch (const utils::UtilsErrorUserAbort& abort) {
        EXPECT_TRUE(abort.Messages().empty());
        abort.Show();
    }
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(UtilsErrorTest, SystemErrorLogsCodeInHexAndShowsSystemTextAsCaption) {
    utils::UtilsErrorWinError error(L"text", ENOENT);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"text / 0x2 / No such file or directory"}));
    EXPECT_EQ(error.Messages(), (Messages{L"text", L"No such file or directory"}));
    error.Show();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"text");
    EXPECT_EQ(Shown()[0].caption, L"No such file or directory");

    // The log text replaces the display text in the log only; codes are lower-case hex.
    Log().clear();
    utils::UtilsErrorWinError other(L"shown", L"logged", EACCES);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"logged / 0xd / Permission denied"}));
    EXPECT_EQ(other.Messages(), (Messages{L"shown", L"Permission denied"}));
}

TEST_F(UtilsErrorTest, FromLastErrorReadsTheRecordedErrorNotErrno) {
    platform::set_last_error(ENOSPC, false);
    errno = EINVAL;  // what logging or any later call might leave behind
    utils::UtilsErrorWinError error = utils::UtilsErrorWinError::FromLastError(L"t", L"");
    EXPECT_EQ(error.Messages(), (Messages{L"t", L"No space left on device"}));
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"t / 0x1c / No space left on device"}));
    platform::clear_last_error();
}

TEST_F(UtilsErrorTest, ResultCodeErrorUsesTheInstalledMessageText) {
    utils::ResultCodeText previous = utils::set_result_code_text([](uint32_t code) {
        return code == 0x80004005u ? std::wstring(L"Unspecified error") : std::wstring(L"?");
    });
    utils::UtilsErrorHR error(L"WMI", L"WMI query failed", static_cast<int32_t>(0x80004005u));
    utils::set_result_code_text(previous);
    EXPECT_EQ(error.Result(), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(Log(),
              (std::vector<std::wstring>{L"WMI query failed / Unspecified error (80004005)"}));
    EXPECT_EQ(error.Messages(), (Messages{L"WMI", L"Unspecified error (80004005)"}));
}

}  // namespace
