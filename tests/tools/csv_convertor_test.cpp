// The CSV export: the number rules, the header line read back by python3's csv module
// (";", "utf-8-sig"), the frequency-response tables in one file or one per record, and an
// item that cannot be written stopping the export.

#include "tools/csv_convertor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <sstream>

#include "acquisition/instrument_globals.h"
#include "core/data_type_codes.h"
#include "core/definitions.h"
#include "job_owner.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_ptr.h"
#include "storage/interval_trigger.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using tools_test::Owner;

// 2024-03-05 14:07:09.123 as calendar fields (no zone).
constexpr r6600::FILETIME kTime = 133541212291230000ULL;

// Prints each row of the file as its fields joined by "|".
constexpr const char* kCsvRows = R"PY(
import csv, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    for row in csv.reader(f, delimiter=';'):
        print('|'.join(row))
)PY";

std::vector<std::string> rows(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(test::run_python(kCsvRows, file));
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

r6600::DataRecordHeader header_of(int32_t n, r6600::FILETIME time) {
    r6600::DataRecordHeader h;
    h.SetItemId(1);
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetDataLength(n);
    h.SetSpeed(r6600::invalid_double());
    return h;
}

r6600::DataBufferPtr fresp_buffer() {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeFresp;
    params.LoadDefaultSettings();
    r6600::DataBufferPtr buffer(params, 1);
    auto& fresp = dynamic_cast<r6600::DataBufferFresp&>(*buffer.Get());
    double* re = fresp.ResizeRe(3);
    double* im = fresp.ResizeIm(3);
    double* coh = fresp.ResizeCoh(3);
    for (int i = 0; i < 3; ++i) {
        re[i] = 1.0 + i;
        im[i] = 0.0;
        coh[i] = 1.0;
    }
    return buffer;
}

class CsvExport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        saved_ = instrument_globals();
        instrument_globals().csvExtension = L"csv";
        instrument_globals().csvInViewUnit = false;
        instrument_globals().csvTrendFiles = false;
    }
    void TearDown() override { instrument_globals() = saved_; }

    std::vector<tools_test::Asked> Run(CsvConvertor& job) {
        Owner owner;
        return owner.Run(job, {});
    }

    // A buffer whose data file holds three records a second apart.
    r6600::DataBufferPtr Stored() {
        fs::create_directories(dir_ / "data");
        {
            r6600::DataBufferPtr writer = fresp_buffer();
            r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
            EXPECT_TRUE(writer->CreateDataFile(dir_.Wide("data")));
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(writer->AppendRecord(header_of(3, kTime + i * 10000000ULL), true, true));
            writer->CommitAndClose();
        }
        r6600::DataBufferPtr reader = fresp_buffer();
        EXPECT_TRUE(reader->OpenDataFile(dir_.Wide("data"), dir_.Wide("")));
        EXPECT_EQ(reader->GetRecordCount(), 3);
        return reader;
    }

    test::TempDir dir_;
    InstrumentGlobals saved_;
};

TEST(CsvNumbers, ValueAndTimeTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.00000"},
        {1234.5, "1234.50"},
        {123456.0, "123456"},
        {0.5, "0.500000"},
        {0.05, "0.0500000"},
        {0.005, "0.00500000"},
        {0.000123, "123.000e-06"},
        {12345678.0, "12.3457e+06"},
        {static_cast<double>(FLT_MAX), "-"},  // the largest float and above: no value
        {1e300, "-"},
        {-1e300, "-"},
        {r6600::invalid_double(), "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv_value_text(c.value), c.text) << c.value;
    EXPECT_EQ(csv_time_text(kTime), "2024-03-05 14:07:09.123");
}

TEST_F(CsvExport, CurrentFrequencyResponseTable) {
    r6600::DataBufferPtr buffer = fresp_buffer();
    ASSERT_TRUE(buffer->AppendRecord(header_of(3, kTime), false, false));
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), true));
    CsvConvertor job(true, "");
    job.AddItem(buffer.Get(), dir_.Wide("frf"));
    job.AddItem(buffer.Get(), L"");  // no path: skipped silently
    EXPECT_TRUE(Run(job).empty());
    const std::string bytes = test::read_bytes(dir_ / "frf.csv");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const auto r = rows(dir_ / "frf.csv");
    ASSERT_EQ(r.size(), 2u + 3u);
    std::vector<std::string> header;
    std::istringstream fields(r[0]);
    for (std::string f; std::getline(fields, f, '|');)
        header.push_back(f);
    ASSERT_GE(header.size(), 5u);
    EXPECT_EQ(header[0].rfind("u:", 0), 0u);
    EXPECT_EQ(header[1], "ch:1,2");
    EXPECT_EQ(header[2], "n:3");
    EXPECT_NE(std::find(header.begin(), header.end(), "t:2024-03-05 14:07:09.123"), header.end());
    EXPECT_NE(std::find(header.begin(), header.end(), "s:-"), header.end());
    EXPECT_EQ(r[0].back(), '|');  // every field ends in ";", the last one too
    // Abscissa by "%.4f" without trailing zeros, then one value per group.
    EXPECT_EQ(r[2].substr(0, r[2].find('|')), "0");
    EXPECT_NE(r[2].find("|1.00000|"), std::string::npos);
}

TEST_F(CsvExport, HistoryInOneFileOrOneFilePerRecord) {
    r6600::DataBufferPtr buffer = Stored();
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), false));
    CsvConvertor job(false, "n1");
    job.AddItem(buffer.Get(), dir_.Wide("hist"));
    EXPECT_TRUE(Run(job).empty());
    const auto r = rows(dir_ / "hist.csv");
    int headers = 0, titles = 0, records = 0;
    for (const std::string& row : r) {
        headers += row.rfind("u:", 0) == 0;
        titles += row.rfind("date / time|", 0) == 0;
        records += row.rfind("2024-03-05 14:07:", 0) == 0;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(records, 3);
    EXPECT_NE(r[0].find("|note: n1|"), std::string::npos);

    instrument_globals().csvTrendFiles = true;
    fs::create_directories(dir_ / "trend");
    test::write_bytes(dir_ / "trend" / "stray", "x");
    CsvConvertor perRecord(false, "");
    perRecord.AddItem(buffer.Get(), dir_.Wide("trend"));
    EXPECT_TRUE(Run(perRecord).empty());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "trend"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2024_03_05_14_07_09_123.csv",
                                               "2024_03_05_14_07_10_123.csv",
                                               "2024_03_05_14_07_11_123.csv"}));

    // A typed ".." would delete the folder above: refused before anything goes.
    CsvConvertor up(false, "");
    up.AddItem(buffer.Get(), dir_.Wide("trend/.."));
    const auto asked = Run(up);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].caption.find(L"Error while deleting path"), std::wstring::npos);
    EXPECT_TRUE(fs::exists(dir_ / "trend" / "2024_03_05_14_07_09_123.csv"));
}

TEST_F(CsvExport, AnItemThatCannotBeWrittenStopsTheExport) {
    r6600::DataBufferPtr buffer = fresp_buffer();
    ASSERT_TRUE(buffer->AppendRecord(header_of(3, kTime), false, false));
    CsvConvertor job(true, "");
    job.AddItem(buffer.Get(), dir_.Wide("no/such/dir/a"));
    job.AddItem(buffer.Get(), dir_.Wide("b"));
    const auto asked = Run(job);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Error while exporting csv");
    EXPECT_EQ(asked[0].style, 32u);
    EXPECT_NE(asked[0].caption.find(L"Error while opening file"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(dir_ / "b.csv"));
}

}  // namespace
