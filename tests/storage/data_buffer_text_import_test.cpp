// Text files imported as records of a measurement buffer: the date of the first line, the
// value columns, entries that cannot be read, and the order of the entries.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "buffer_test_util.h"
#include "platform/calendar.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_text_import.h"
#include "storage/data_buffer_time.h"

namespace {

using namespace buffer_test;
using r6600::DataBufferPtr;
using r6600::FILETIME;

FILETIME at(int year, int month, int day, int hour, int minute, int second, int ms) {
    uint64_t t = 0;
    EXPECT_TRUE(platform::calendar_to_filetime(year, month, day, hour, minute, second, ms, t));
    return t;
}

// A time-waveform buffer of n samples for item 7.
DataBufferPtr time_buffer(int32_t n) {
    r6600::DataCellTypeParam params = definition(r6600::DataTypeTime);
    *params.GetSampleCountPtr() = n;
    return DataBufferPtr(params, 7);
}

// The samples of every record of item 7's data file, in time order.
std::vector<std::vector<double>> stored_samples(DataBufferPtr& buffer, const ProjectFolder& folder,
                                                std::vector<FILETIME>* times = nullptr) {
    std::vector<std::vector<double>> out;
    EXPECT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    for (int32_t r = 0; r < buffer->GetRecordCount(); ++r) {
        EXPECT_TRUE(buffer->SelectRecord(r));
        const int32_t n = buffer->GetHeader().GetDataLength();
        const double* values = buffer->GetArrayPointer(0);
        out.emplace_back(values, values + n);
        if (times != nullptr)
            times->push_back(buffer->GetHeader().GetRecordTime());
    }
    return out;
}

TEST(TextImportDate, SearchesTheFirstLineForTheFixedPattern) {
    const FILETIME t = at(2021, 3, 4, 5, 6, 7, 89);
    struct Case {
        std::string line;
        bool found;
    };
    // The pattern is 28 bytes long: it fits up to this offset.
    const size_t last = r6600::kImportDateSearchBytes - 28;
    const Case cases[] = {
        {"export date:2021-03-04 05:06:07.089 channel 1", true},
        {"date:2021-03-04 05:06:07.089", true},
        // A first key without the full pattern does not end the search.
        {"date: none; date:2021-03-04 05:06:07.0890", true},
        {"date:2021-3-04 05:06:07.089", false},
        {"Date:2021-03-04 05:06:07.089", false},
        {"date:2021-03-04 05:06:07.08", false},
        {"date:2021-03-04T05:06:07.089", false},
        // Only the first bytes of the line are searched.
        {std::string(last + 1, 'x') + "date:2021-03-04 05:06:07.089", false},
        {std::string(last, 'x') + "date:2021-03-04 05:06:07.089", true},
        // The leftmost match decides: an impossible date gives no time, never a later one.
        {"date:2021-02-30 05:06:07.089 date:2021-03-04 05:06:07.089", false},
        {"date:2021-03-04 24:00:00.000", false},
        {"date:1600-12-31 23:59:59.999", false},
    };
    for (const Case& c : cases) {
        FILETIME found = 1;
        EXPECT_EQ(r6600::find_import_date(c.line, found), c.found) << c.line.substr(0, 80);
        EXPECT_EQ(found, c.found ? t : 1) << c.line.substr(0, 80);
    }
}

TEST(TextImportNumber, ReadsAsAClassicStreamExtraction) {
    struct Case {
        const char* field;
        double value;
    };
    const Case cases[] = {{"1.5\r", 1.5}, {"  -2.25abc", -2.25}, {"1,5", 1.0}, {"3e2", 300.0},
                          {"+.5", 0.5},   {"abc", 0.0},          {"", 0.0},    {"-", 0.0},
                          {"1e999", 0.0}, {"0x10", 0.0},         {"nan", 0.0}, {"\t7", 7.0}};
    for (const Case& c : cases)
        EXPECT_EQ(r6600::read_import_number(c.field), c.value) << c.field;
}

// A folder written by python: a full file with more lines than samples and a short one.
TEST(TextImport, EachFileBecomesOneStampedRecord) {
    if (!have_python())
        GTEST_SKIP() << "no python3";
    ProjectFolder folder;
    test::TempDir import;
    const std::string script = R"(
import sys, os
d = sys.argv[1]
with open(os.path.join(d, 'a.txt'), 'w', newline='') as f:
    f.write('Vantri export; date:2021-03-04 05:06:07.089; item 7\n')
    f.write('t;value\n')
    for i in range(8):
        f.write('%g;%g\n' % (i * 0.001, i * 1.5))
with open(os.path.join(d, 'b.txt'), 'w', newline='') as f:
    f.write('date:2021-03-05 00:00:00.000\r\n')
    f.write('t;value\r\n')
    f.write('0;4.5\r\n1;-1e-3\r\n')
)";
    ASSERT_EQ(test::run_python(script, import.path()), "");

    DataBufferPtr buffer = time_buffer(5);
    buffer->Lock();
    buffer->ImportText(folder.WideRoot(), wide(import.path()));
    buffer->Unlock();
    EXPECT_EQ(buffer->GetAppendedCount(), 2);
    EXPECT_FALSE(buffer->IsUnsaved());

    std::vector<FILETIME> times;
    const auto records = stored_samples(buffer, folder, &times);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(times[0], at(2021, 3, 4, 5, 6, 7, 89));
    EXPECT_EQ(times[1], at(2021, 3, 5, 0, 0, 0, 0));
    // Lines beyond the data length are ignored, missing ones give zeros.
    EXPECT_EQ(records[0], (std::vector<double>{0.0, 1.5, 3.0, 4.5, 6.0}));
    EXPECT_EQ(records[1], (std::vector<double>{4.5, -0.001, 0.0, 0.0, 0.0}));
}

TEST(TextImport, ColumnsGoToTheArraysInOrder) {
    ProjectFolder folder;
    test::TempDir import;
    test::write_bytes(import.path() / "orbit.txt",
                      "date:2022-01-02 03:04:05.006\nx;a;b;c;d\n0.0;1.5;abc\n0;1;2;3;4;5\n;;;;\n");
    r6600::DataCellTypeParam params = definition(r6600::DataTypeOrbit);
    *params.GetSampleCountPtr() = 4;
    DataBufferPtr buffer(params, 7);
    buffer->Lock();
    buffer->ImportTextFile(folder.WideRoot(), wide(import.path()), L"orbit.txt");
    buffer->Unlock();
    ASSERT_EQ(buffer->GetArrayCount(), 4);
    // Channel 1 and 2, then the orbit's x and y: four value columns.
    const std::vector<std::vector<double>> expected = {
        {1.5, 1.0, 0.0, 0.0}, {0.0, 2.0, 0.0, 0.0}, {0.0, 3.0, 0.0, 0.0}, {0.0, 4.0, 0.0, 0.0}};
    for (int32_t k = 0; k < 4; ++k) {
        const double* values = buffer->GetArrayPointer(k);
        EXPECT_EQ(std::vector<double>(values, values + 4), expected[static_cast<size_t>(k)]) << k;
    }
    EXPECT_EQ(buffer->GetHeader().GetRecordTime(), at(2022, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(buffer->GetHeader().GetDataLength(), 4);
    EXPECT_EQ(buffer->GetRecordCount(), 0);
    EXPECT_TRUE(fs::exists(folder.DataFile(7)));
}

TEST(TextImport, EntriesThatCannotBeReadGiveZeroRecords) {
    ProjectFolder folder;
    test::TempDir import;
    fs::create_directory(import.path() / "a_folder");
    ASSERT_EQ(::mkfifo((import.path() / "b_fifo").c_str(), 0600), 0);
    test::write_bytes(import.path() / "c_impossible", "date:2021-02-30 05:06:07.089\n");
    {
        // 50 MB without a line feed; its date lies far beyond the searched bytes.
        std::ofstream big(import.path() / "d_big", std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 50; ++i)
            big << block;
        big << "date:2021-03-04 05:06:07.089";
    }
    DataBufferPtr buffer = time_buffer(3);
    buffer->Lock();
    buffer->ImportText(folder.WideRoot(), wide(import.path()));
    buffer->Unlock();
    EXPECT_EQ(buffer->GetAppendedCount(), 4);

    std::vector<FILETIME> times;
    const auto records = stored_samples(buffer, folder, &times);
    ASSERT_EQ(records.size(), 4u);
    for (size_t r = 0; r < records.size(); ++r) {
        // Equal times are made distinct by one unit when indexed.
        EXPECT_LT(times[r], 4u) << r;
        EXPECT_EQ(records[r], (std::vector<double>{0.0, 0.0, 0.0})) << r;
    }
}

TEST(TextImport, EntriesGoInCodeUnitOrder) {
    ProjectFolder folder;
    test::TempDir import;
    test::write_bytes(import.path() / "B", "date:2021-01-01 00:00:00.000\n");
    test::write_bytes(import.path() / "a", "date:2021-01-02 00:00:00.000\n");
    test::write_bytes(import.path() / "A", "date:2021-01-03 00:00:00.000\n");
    DataBufferPtr buffer = time_buffer(2);
    buffer->Lock();
    buffer->ImportText(folder.WideRoot(), wide(import.path()));
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    buffer->Unlock();
    ASSERT_EQ(buffer->GetRecordCount(), 3);
    // The index is in time order (B, a, A); the file in import order (A, B, a).
    const auto& entries = buffer->GetIndex().GetEntries();
    EXPECT_LT(entries[2].headerOffset, entries[0].headerOffset);
    EXPECT_LT(entries[0].headerOffset, entries[1].headerOffset);
}

TEST(TextImport, NoDataFolderNoRecord) {
    test::TempDir project;
    test::TempDir import;
    test::write_bytes(project.path() / "data", "a file where the folder belongs");
    test::write_bytes(import.path() / "one.txt", "date:2021-01-01 00:00:00.000\nt;v\n0;1\n");
    DataBufferPtr buffer = time_buffer(2);
    buffer->Lock();
    buffer->ImportText(wide(project.path()), wide(import.path()));
    buffer->Unlock();
    EXPECT_EQ(buffer->GetAppendedCount(), 0);
    EXPECT_FALSE(buffer->IsDataValid());

    // A missing data folder is made with its parents.
    const fs::path nested = project.path() / "new" / "project";
    buffer->Lock();
    buffer->ImportText(wide(nested), wide(import.path()));
    buffer->Unlock();
    EXPECT_EQ(buffer->GetAppendedCount(), 1);
    EXPECT_TRUE(fs::exists(nested / "data" / "Data_00007.bin"));
}

// The octave buffer's array starts with three overall values that the file does not hold.
TEST(TextImport, OctaveImportStaysInsideItsBlock) {
    ProjectFolder folder;
    test::TempDir import;
    DataBufferPtr buffer(definition(r6600::DataTypeOctaveSpectrum), 7);
    auto& octave = dynamic_cast<r6600::DataBufferOctave&>(*buffer.Get());
    const int32_t n = buffer->GetItemTypeParam().GetDataLength();
    ASSERT_GT(n, 0);
    std::string text = "date:2021-01-01 00:00:00.000\nf;L\n";
    for (int32_t i = 0; i < n + 10; ++i)
        text += std::to_string(i) + ";" + std::to_string(i + 1) + "\n";
    test::write_bytes(import.path() / "octave.txt", text);

    buffer->SetLength(n);
    for (int32_t k = 0; k < 3; ++k)
        octave.GetLeading(k) = 9.0;
    buffer->Lock();
    buffer->ImportTextFile(folder.WideRoot(), wide(import.path()), L"octave.txt");
    buffer->Unlock();
    ASSERT_GE(octave.block.size(), static_cast<size_t>(n) + 3);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(octave.GetLeading(k), 0.0) << k;
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(octave.GetBands()[i], i + 1.0) << i;
    EXPECT_EQ(buffer->GetArrayPointer(0), octave.GetBands());
}

}  // namespace
