/*
 * Skips chosen tests at their start unless an environment variable is set. A listener appended to
 * gtest joins suite and test name, compares the result with a filter and, on a match, reports a
 * skip. The filter is split at its colons, and each piece goes through a small wildcard matcher.
 */
#include "support/private_run_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test {
namespace {

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one back-tracking point, the last '*'.
    size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // "abab" against "*ab": the star first takes nothing and the pattern is used up after
            // two characters, so the star takes one more, then another, until the last "ab" fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

class PrivateRunGuard : public ::testing::EmptyTestEventListener {
  public:
    explicit PrivateRunGuard(std::string filter) : filter_(std::move(filter)) {}

    void OnTestStart(const ::testing::TestInfo& info) override {
        // The variable's presence counts, even with an empty value.
        if (std::getenv(kPrivateRunVariable) != nullptr)
            return;
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        if (!matches_test_filter(name, filter_))
            return;
        // A skip reported here, before the fixture is made, keeps the test from running.
        GTEST_SKIP() << "this test uses the online unit's fixed shared-memory names or ports, "
                        "which an online unit on this machine would share: run it through "
                        "tests/run_private.sh (as CTest does), which gives it namespaces of "
                        "its own";
    }

  private:
    std::string filter_;
};

}  // namespace

bool matches_test_filter(std::string_view name, std::string_view filter) {
    while (true) {
        const size_t cut = filter.find(':');
        // An empty piece, as in "A::B" or an empty filter, selects no test.
        if (matches_pattern(name, filter.substr(0, cut)) && !filter.substr(0, cut).empty())
            return true;
        if (cut == std::string_view::npos)
            return false;
        filter.remove_prefix(cut + 1);
    }
}

// gtest takes ownership of the appended listener, so nothing here deletes it.
bool install_private_run_guard(const char* filter) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateRunGuard(filter));
    return true;
}

}  // namespace test
