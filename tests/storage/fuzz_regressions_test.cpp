// Inputs with which fuzzing (fuzz/) broke a reader of this library. Each lies under
// tests/storage/fuzz_regressions/<fuzz target>/, where the fuzz targets read it too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ret.h"
#include "core/stream_mem.h"
#include "params/project_item.h"
#include "storage/project_analyser.h"
#include "system/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string regression_bytes(const std::string& target, const std::string& name) {
    const fs::path path =
        fs::path(R6600_SOURCE_DIR) / "tests/storage/fuzz_regressions" / target / name;
    EXPECT_TRUE(fs::exists(path)) << path;
    return test::read_bytes(path);
}

// The project folder target's input: the files "script", "script.backup", "info" and
// "scriptex" one after another, cut at this line; an empty piece is a missing file.
void write_project_folder(const std::string& input, const fs::path& folder) {
    static const char* const kFiles[] = {"script", "script.backup", "info", "scriptex"};
    const std::string separator = "\n==file==\n";
    fs::create_directories(folder);
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t end = i < 3 ? input.find(separator, start) : std::string::npos;
        const std::string piece = input.substr(start, end == std::string::npos ? end : end - start);
        if (!piece.empty())
            test::write_bytes(folder / kFiles[i], piece);
        if (end == std::string::npos)
            break;
        start = end + separator.size();
    }
}

std::wstring wide(const fs::path& path) {
    const std::string s = path.string();
    return std::wstring(s.begin(), s.end());
}

// A script whose item holds a relay alarm extension claiming a size far beyond the file and
// many entries of size 0: each entry was read without moving on, so opening the project ran
// through hundreds of millions of entries. The entries must now fit in the data.
TEST(FuzzRegressions, ScriptWithRelayEntriesOfSizeZeroOpensAtOnce) {
    test::TempDir dir;
    write_project_folder(regression_bytes("project_folder", "relay-entries-of-size-zero"),
                         dir.path() / "P");
    // The first item is refused before room is made for its entries.
    std::string script = test::read_bytes(dir.path() / "P" / "script");
    std::vector<uint8_t> bytes(script.begin() + 8, script.end());
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::ProjectItem first;
    EXPECT_FALSE(first.Read(stream));
    EXPECT_EQ(stream.lastError, r6600::StructSizeError);
    EXPECT_EQ(first.extension.entries.capacity(), 0u);

    r6600::ProjectAnalyser project;
    const r6600::Ret opened = project.Open(wide(dir.path()), L"P", false);
    // The first item is the damaged one: with no item at all the script counts as damaged
    // (never as an empty project), and the backup it falls back to does not read either.
    EXPECT_NE(opened, r6600::NoError);
    EXPECT_FALSE(project.IsOpen());
    EXPECT_EQ(project.GetCount(), 0u);
}

}  // namespace
