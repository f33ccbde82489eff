#pragma once
// Helpers of the file-system tests, on the helpers every test program shares
// (support/test_support.h): a private temporary directory per test that also names its paths
// as the code under test does, and a few raw file operations done without that code.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/path_codec.h"
#include "support/test_support.h"

namespace fs_test {

namespace stdfs = std::filesystem;

// test::TempDir with the names of its paths in both forms.
class TempDir : public test::TempDir {
  public:
    // The directory as the code under test names it.
    std::wstring w() const { return platform::path_from_native(path().native()); }
    // A path below the directory, in both forms.
    stdfs::path p(const std::string& relative) const { return path() / relative; }
    std::wstring w(const std::string& relative) const {
        return platform::path_from_native((path() / relative).native());
    }
};

inline void write_file(const stdfs::path& p, const std::string& content) {
    test::write_bytes(p, content);
}

inline std::string read_file(const stdfs::path& p) {
    return test::read_bytes(p);
}

using test::quoted;

// Runs Debian's python3 on a script with arguments (quoted for the shell by the caller);
// returns its standard output, with the exit status appended when it fails.
inline std::string run_python(const std::string& script, const std::string& args = "") {
    const test::CommandOutput run = test::run_python_script(script, args);
    if (!run.started)
        return "popen failed";
    if (run.status != 0)
        return run.output + "\n(python exit status " + std::to_string(run.status) + ")";
    return run.output;
}

}  // namespace fs_test
