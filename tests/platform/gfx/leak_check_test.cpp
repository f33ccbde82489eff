// The suite's leak suppressions (tests/lsan.supp) hide what the drawing libraries keep for
// the process's life and nothing that our code owns: a probe program draws text and
// pictures without a report, and a Cairo surface it loses is reported.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool kLeakChecks = true;
#else
constexpr bool kLeakChecks = false;
#endif

// The probe's output and exit status under LeakSanitizer with the suite's suppressions.
test::CommandOutput run_probe(const std::string& mode, const test::TempDir& scratch) {
    return test::run_command(
        "LSAN_OPTIONS=suppressions=" + test::quoted(R6600_LSAN_SUPPRESSIONS) +
        ":print_suppressions=0 ASAN_OPTIONS=detect_leaks=1 " + test::quoted(R6600_LEAK_PROBE) +
        " " + mode + " " + test::quoted(scratch.path()) + " 2>&1");
}

TEST(LeakCheck, LibraryStateIsSuppressedAndALostSurfaceOfOursIsReported) {
    if (!kLeakChecks)
        GTEST_SKIP() << "built without AddressSanitizer";
    const test::TempDir scratch;

    const test::CommandOutput clean = run_probe("caches", scratch);
    ASSERT_TRUE(clean.started);
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_EQ(clean.output.find("LeakSanitizer"), std::string::npos) << clean.output;

    const test::CommandOutput leaked = run_probe("leaked-surface", scratch);
    ASSERT_TRUE(leaked.started);
    EXPECT_NE(leaked.status, 0);
    EXPECT_NE(leaked.output.find("ERROR: LeakSanitizer: detected memory leaks"),
              std::string::npos)
        << leaked.output;
    // The report is of the surface: its memory comes from Cairo, the library that a
    // suppression by library name would hide it with.
    EXPECT_NE(leaked.output.find("libcairo"), std::string::npos) << leaked.output;
}

}  // namespace
