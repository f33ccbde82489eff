// Inputs with which fuzzing (fuzz/) broke a reader of this library. Each lies under
// tests/storage/fuzz_regressions/<fuzz target>/, where the fuzz targets read it too.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ret.h"
#include "core/stream_mem.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/le_bytes.h"
#include "storage/project_analyser.h"
#include "storage/script_converter.h"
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

// The input pieces cut at the fuzz targets' separator line; pieces the input lacks are empty.
std::vector<std::string> pieces(const std::string& input, std::size_t count) {
    const std::string separator = "\n==file==\n";
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < count) {
        const std::size_t end = input.find(separator, start);
        if (end == std::string::npos)
            break;
        out.push_back(input.substr(start, end - start));
        start = end + separator.size();
    }
    out.push_back(input.substr(start));
    out.resize(count);
    return out;
}

// The older project target's input as the folder it stands for: the older "script", then the
// data files of the script's first four measurement records (by their ids), the script of a
// sub-folder and a cancel byte (not used here).
void write_old_project(const std::string& input, const fs::path& folder) {
    const std::vector<std::string> parts = pieces(input, 7);
    fs::create_directories(folder / "data");
    test::write_bytes(folder / "script", parts[0]);
    std::size_t next = 1;
    for (std::size_t at = 8; at + 1024 <= parts[0].size() && next <= 4; at += 1024) {
        const auto* record = reinterpret_cast<const uint8_t*>(parts[0].data() + at);
        if (r6600::load_le<int32_t>(record + 58) != 3)
            continue;
        const std::string& data = parts[next++];
        if (data.empty())
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "Data_%05d.bin", r6600::load_le<int32_t>(record));
        test::write_bytes(folder / "data" / name, data);
    }
    if (!parts[5].empty()) {
        fs::create_directories(folder / "sub");
        test::write_bytes(folder / "sub" / "script", parts[5]);
    }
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

// An older data file of measurement 4 whose record header names item 7. The converted record
// kept that id, which today's reader refuses, so the converted file did not open and took no
// further records. A converted record now carries the id of the item whose file holds it.
TEST(FuzzRegressions, ConvertedRecordsCarryTheIdOfTheirItem) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "P";
    write_old_project(regression_bytes("old_project", "record-of-another-item"), folder);
    const std::string older = test::read_bytes(folder / "data" / "Data_00004.bin");
    ASSERT_EQ(older.size(), 131u + 8u);
    ASSERT_EQ(r6600::load_le<int32_t>(reinterpret_cast<const uint8_t*>(older.data())), 7);

    r6600::ScriptConverter converter(wide(dir.path()), L"P", nullptr);
    ASSERT_EQ(converter.Run(), r6600::NoError);
    // The measurement as the converted script holds it (the older tree has no place for it,
    // so the project itself does not open).
    std::string script = test::read_bytes(folder / "script");
    std::vector<uint8_t> bytes(script.begin() + 8, script.end());
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    r6600::ProjectItem item;
    do {
        ASSERT_TRUE(item.Read(stream));
    } while (item.id != 4);
    r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
    ASSERT_NE(buffer, nullptr);
    buffer->Lock();
    EXPECT_TRUE(buffer->OpenDataFile(wide(folder / "data"), wide(folder)));
    ASSERT_EQ(buffer->GetRecordCount(), 1);
    ASSERT_TRUE(buffer->SelectRecord(0));
    EXPECT_EQ(buffer->GetHeader().GetItemId(), 4);
    // The older header's time is kept.
    EXPECT_EQ(buffer->GetHeader().GetRecordTime(),
              r6600::load_le<uint64_t>(reinterpret_cast<const uint8_t*>(older.data()) + 4));
    buffer->CommitAndClose();
    buffer->Unlock();
}

}  // namespace
