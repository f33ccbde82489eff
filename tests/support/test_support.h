#pragma once
// Test helpers shared by every test program: a scratch directory, whole-file bytes, the wide
// form of a path, a scoped time zone and Debian's python3 as an independent reader and writer of byte formats.
// The older helper headers of the test folders (core/fs_test_util.h, system/test_files.h,
// storage/online_test_util.h) are built on this one.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test {

namespace fs = std::filesystem;

// Sets TZ for the life of the object and restores the former value afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> old_;
};

// A fresh directory under the system's temporary directory, removed with its content (links
// inside it are removed, never followed). Unique across test processes running in parallel.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "r6600-test-XXXXXX").string();
        path_ = fs::path(::mkdtemp(pattern.data()));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // The wide form of a file's path in the directory (names are ASCII in tests).
    std::wstring Wide(const std::string& name) const {
        std::string s = (path_ / name).string();
        return std::wstring(s.begin(), s.end());
    }

  private:
    fs::path path_;
};

// The wide form of a path (names are ASCII in tests).
inline std::wstring wide(const fs::path& path) {
    const std::string s = path.string();
    return std::wstring(s.begin(), s.end());
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Identity of a file's content on disk: inode and modification time in nanoseconds. A
// rewrite (even a safe one through a temporary file) changes it.
inline std::string file_identity(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return "missing";
    std::ostringstream out;
    out << st.st_ino << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
    return out.str();
}

// The names of the entries of a directory whose names end in the suffix (".dmp"), sorted;
// none when the directory is missing.
inline std::vector<std::string> names_ending_in(const fs::path& dir, const std::string& suffix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= suffix.size() && name.ends_with(suffix))
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Single-quotes a path for the shell.
inline std::string quoted(const fs::path& p) {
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

// Whether Debian's python3 is there for the independent checks.
inline bool have_python() {
    return fs::exists(R6600_TEST_PYTHON);
}

// The standard output of a shell command and its wait status.
struct CommandOutput {
    bool started = false;  // the command could be run at all
    std::string output;
    int status = -1;
};

inline CommandOutput run_command(const std::string& command) {
    CommandOutput result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    result.started = true;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    result.status = ::pclose(pipe);
    return result;
}

// Debian's python3 on the script (kept in the scratch directory) with the given arguments,
// already quoted for the shell.
inline CommandOutput run_python_script(const std::string& script, const std::string& arguments) {
    TempDir dir;
    write_bytes(dir / "check.py", script);
    return run_command(std::string(R6600_TEST_PYTHON) + " " + quoted(dir / "check.py") + " " +
                       arguments);
}

// Runs the script with one argument (a path) and returns its standard output without the
// final line ends; "exit <code>" is appended when the script fails.
inline std::string run_python(const std::string& script, const fs::path& argument = {}) {
    CommandOutput run = run_python_script(script, quoted(argument));
    if (run.started && run.status != 0)
        run.output += "exit " + std::to_string(run.status);
    while (!run.output.empty() && run.output.back() == '\n')
        run.output.pop_back();
    return run.output;
}

// Runs the script with the arguments (already quoted for the shell); its standard output
// and error, with "exit <status>" appended when it fails, or nothing when python3 is
// missing (the caller skips its check then).
inline std::optional<std::string> python_output(const std::string& script,
                                                const std::string& arguments = {}) {
    if (!have_python())
        return std::nullopt;
    CommandOutput run = run_python_script(script, arguments + " 2>&1");
    if (run.started && run.status != 0)
        run.output += "exit " + std::to_string(run.status);
    return run.output;
}

// Runs the script with the path of a file holding `data` as its argument; as python_output.
inline std::optional<std::string> run_python_on(const std::string& script,
                                                const std::string& data) {
    if (!have_python())
        return std::nullopt;
    TempDir dir;
    write_bytes(dir / "data.bin", data);
    return python_output(script, quoted(dir / "data.bin"));
}

}  // namespace test
