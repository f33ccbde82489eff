#pragma once
// Test helpers of the system library: a scratch directory, whole-file bytes and an
// independent check through Debian's python3.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace test {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "r6600-system-XXXXXX").string();
        path_ = fs::path(::mkdtemp(pattern.data()));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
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

// Runs a python3 script with one argument (a path) and returns its standard output
// without the final line end; "exit <code>" is appended when the script fails.
inline std::string run_python(const std::string& script, const fs::path& argument = {}) {
    char name[] = "/tmp/r6600-check-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0)
        return "no script file";
    std::FILE* file = ::fdopen(fd, "w");
    std::fwrite(script.data(), 1, script.size(), file);
    std::fclose(file);
    std::string command =
        std::string(R6600_TEST_PYTHON) + " " + name + " '" + argument.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    if (pipe != nullptr) {
        char buffer[256];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        int status = ::pclose(pipe);
        if (status != 0)
            output += "exit " + std::to_string(status);
    }
    ::unlink(name);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

}  // namespace test
