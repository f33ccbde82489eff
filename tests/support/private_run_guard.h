#pragma once
// Test programs started by hand never touch an online unit running on the machine. The tests
// that can create, remove or bind one of the unit's fixed names (its shared-memory segments
// and their mutexes, its ports 51800-51803) run only where tests/run_private.sh says, through
// R6600_PRIVATE_RUN, that it has made that safe: namespaces of their own, or (where the
// machine gives none) no unit found and the machine's one unisolated run taken. Anywhere else
// each such test is skipped, saying why, before its fixture is made.
//
// Which tests those are is the build's rule, the filter CTest sends them through the script
// by (cmake/R6600.cmake, R6600_FIXED_NAME_USES); each test program installs the guard with
// it once, at start-up.

#include <string_view>

namespace test {

// The environment variable tests/run_private.sh sets for the program it runs.
inline constexpr const char* kPrivateRunVariable = "R6600_PRIVATE_RUN";

// Whether the full test name ("Suite.Name", "Prefix/Suite.Name/0") matches a filter of
// gtest patterns joined by ":" ('*' any text, '?' one character).
bool matches_test_filter(std::string_view name, std::string_view filter);

// Appends the listener that skips the tests of the filter outside a private run. Answers
// true, for a static initialiser.
bool install_private_run_guard(const char* filter);

}  // namespace test
