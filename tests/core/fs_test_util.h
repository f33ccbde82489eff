#pragma once
// Helpers of the file-system tests: a private temporary directory per test and a few
// raw file operations done without the code under test.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/path_codec.h"

namespace fs_test {

namespace stdfs = std::filesystem;

// A fresh directory under the system's temporary directory, removed (without following
// links) when the object goes. Unique across the test processes that run in parallel.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        std::ostringstream name;
        name << "r6600_fs_" << getpid() << "_" << counter++ << "_" << rd();
        path_ = stdfs::temp_directory_path() / name.str();
        stdfs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        stdfs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const stdfs::path& path() const { return path_; }
    // The directory as the code under test names it.
    std::wstring w() const { return platform::path_from_native(path_.native()); }
    // A path below the directory, in both forms.
    stdfs::path p(const std::string& relative) const { return path_ / relative; }
    std::wstring w(const std::string& relative) const {
        return platform::path_from_native((path_ / relative).native());
    }

  private:
    stdfs::path path_;
};

inline void write_file(const stdfs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string read_file(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs Debian's python3 on a script with arguments; returns its standard output.
inline std::string run_python(const std::string& script, const std::string& args = "") {
    TempDir dir;
    stdfs::path file = dir.p("check.py");
    write_file(file, script);
    std::string command = std::string(R6600_TEST_PYTHON) + " " + file.native() + " " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int status = pclose(pipe);
    if (status != 0)
        out += "\n(python exit status " + std::to_string(status) + ")";
    return out;
}

// Single-quotes a path for the shell.
inline std::string quoted(const stdfs::path& p) {
    std::string out = "'";
    for (char c : p.native()) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace fs_test
