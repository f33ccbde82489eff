#include "core/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/last_error.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using r6600::FileRead;
using r6600::WholeFile;

std::string text(const WholeFile& file) {
    return std::string(file.bytes.begin(), file.bytes.end());
}

// Missing is only a file that is not there; one that is there but cannot be opened or read
// is unreadable, whatever its bytes.
TEST(WholeFile, MissingAndUnreadableAreTold) {
    test::TempDir dir;
    test::write_bytes(dir / "f", std::string("ab\0c", 4));
    test::write_bytes(dir / "empty", "");
    fs::create_directory(dir / "folder");

    struct Case {
        const char* name;
        FileRead state;
        r6600::Ret code;
        std::string bytes;
    };
    const Case cases[] = {
        {"f", FileRead::Read, r6600::NoError, std::string("ab\0c", 4)},
        {"empty", FileRead::Read, r6600::NoError, ""},
        {"missing", FileRead::Missing, r6600::FileDescriptor, ""},
        {"none/missing", FileRead::Missing, r6600::FileDescriptor, ""},
        {"folder", FileRead::Unreadable, r6600::Read, ""},  // opens, but reading fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile file = r6600::read_whole_file(test::wide(dir / c.name));
        EXPECT_EQ(file.state, c.state);
        EXPECT_EQ(file.code, c.code);
        EXPECT_EQ(text(file), c.bytes);
    }
    EXPECT_EQ(platform::last_error().errno_value, EISDIR);

    // With no descriptor left the file cannot be opened: unreadable, even a missing one.
    const int status = test::run_in_child([&] {
        test::DescriptorsTaken descriptors;
        descriptors.Take();
        const WholeFile there = r6600::read_whole_file(test::wide(dir / "f"));
        const int there_errno = platform::last_error().errno_value;
        const WholeFile missing = r6600::read_whole_file(test::wide(dir / "missing"));
        descriptors.Release();
        return there.state == FileRead::Unreadable && there.code == r6600::FileDescriptor &&
                       there_errno == EMFILE && there.bytes.empty() &&
                       missing.state == FileRead::Unreadable
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
