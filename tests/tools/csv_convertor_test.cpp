// The CSV export: the number rules, the header line read back by python3's csv module
// (";", "utf-8-sig"), the tables of record kinds (spectrum, time waveform with tacho flags)
// in the stored or the view's units, the frequency-response tables in one file or one per
// record, the trend rows of a centre line, and an item that cannot be written stopping the
// export.

#include "tools/csv_convertor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <sstream>

#include "instrument/instrument_globals.h"
#include "core/data_type_codes.h"
#include "core/definitions.h"
#include "job_owner.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_ptr.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_time.h"
#include "storage/data_buffer_gaps.h"
#include "params/cell_settings.h"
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

// Runs the script above on the file and returns one string per CSV row. Reading through python
// strips the byte order mark and the line ends, so a test that cares about those has to look at
// the raw bytes instead. A ";" after the last field gives python one more, empty field, which
// shows up here as a "|" at the end of the string.
std::vector<std::string> rows(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(test::run_python(kCsvRows, file));
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Record time and start time are the same, and n has to match the number of points the buffer was
// filled with. The speed is deliberately invalid: it appears in the exported header line as "s:-".
r6600::DataRecordHeader header_of(int32_t n, r6600::FILETIME time) {
    r6600::DataRecordHeader h;
    h.SetItemId(1);
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetDataLength(n);
    h.SetSpeed(r6600::invalid_double());
    return h;
}

// The type parameters are complete before the buffer is built from them. The cast to a reference
// throws std::bad_cast if the buffer is of another kind, so a wrong type cannot pass unnoticed.
// With an imaginary part of 0 the modulus equals the real part, which is 1, 2, 3 along the lines.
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

// As fresp_buffer, 400 lines over 400 Hz: 1 Hz a line from 0, the axis a new signal group
// starts with.
r6600::DataBufferPtr fresp_buffer_one_hertz() {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeFresp;
    params.LoadDefaultSettings();
    auto* s = params.GetSettings<r6600::FrespSettings>();
    s->range = 400.0f;
    s->lines = 400;
    r6600::DataBufferPtr buffer(params, 1);
    auto& fresp = dynamic_cast<r6600::DataBufferFresp&>(*buffer.Get());
    // Three of the 400 lines are filled, matching the data length of 3 that Stored puts in its
    // record headers; the exported title row therefore stops at 0, 1, 2.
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

// Splits a string from rows() at the bars. std::getline yields nothing after a final bar, so
// "a|b|" gives two fields, while an empty field at the start or in the middle is kept: "|tacho|1|"
// gives "", "tacho", "1". A check for the closing ";" must therefore use the unsplit row.
std::vector<std::string> fields_of(const std::string& row) {
    std::vector<std::string> out;
    std::istringstream in(row);
    for (std::string f; std::getline(in, f, '|');)
        out.push_back(f);
    return out;
}

// A one-channel spectrum of 4 lines over 100 Hz (25 Hz a line) in mm/s: amplitudes 1000,
// 2000, 3000, 4000 and phases 10, 20, 30, 40 degrees.
r6600::DataBufferPtr spectrum_buffer() {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeSpec;
    params.LoadDefaultSettings();
    auto* s = params.GetSettings<r6600::SpectrumSettings>();
    s->lines = 4;
    s->range = 100.0f;
    s->unit = r6600::kUnitMmPerS;
    s->zoomSpectrum = true;
    r6600::DataBufferPtr buffer(params, 1);
    auto& spec = dynamic_cast<r6600::DataBufferSpec&>(*buffer.Get());
    // The length comes first, because the loop below writes by index.
    spec.SetLength(4);
    for (int i = 0; i < 4; ++i) {
        // Steps of 1000 mm/s are whole steps of 1 m/s, so a missed or doubled unit conversion
        // shows directly in the exported text: 2000.00 against 2.00000.
        spec.amplitude[size_t(i)] = 1000.0 * (i + 1);
        spec.phase[size_t(i)] = 10.0 * (i + 1);
    }
    buffer->GetDataCell().graphSettings.detectType = 3;  // RMS as stored: no scaling
    return buffer;
}

// A time waveform of 3 samples (0.5, -0.5, 0.25) with the tacho flags 1, 0, 1.
r6600::DataBufferPtr time_buffer() {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeTime;
    params.LoadDefaultSettings();
    r6600::DataBufferPtr buffer(params, 1);
    auto& t = dynamic_cast<r6600::DataBufferTime&>(*buffer.Get());
    t.SetLength(3);
    // All three values are exact in binary, so the expected texts do not depend on rounding.
    const double samples[] = {0.5, -0.5, 0.25};
    const uint8_t flags[] = {1, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        t.samples[i] = samples[i];
        t.flags[i] = flags[i];
    }
    return buffer;
}

// Gives each test its own temporary folder and known export settings. The settings live in a
// process-wide object, so a test may change them freely and TearDown puts the earlier ones back.
class CsvExport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        // The copy must be taken before the three assignments below, otherwise the restore would
        // bring back the test's values.
        saved_ = instrument_globals();
        instrument_globals().csvExtension = L"csv";
        instrument_globals().csvInViewUnit = false;
        instrument_globals().csvTrendFiles = false;
    }
    void TearDown() override { instrument_globals() = saved_; }

    // Runs the job to its end under a fresh owner and returns the messages it raised. An empty
    // result is how the tests recognise an export without complaint.
    std::vector<tools_test::Asked> Run(CsvConvertor& job) {
        Owner owner;
        return owner.Run(job, {});
    }

    // A buffer whose data file holds three records a second apart.
    r6600::DataBufferPtr Stored(r6600::DataBufferPtr (*make)() = fresp_buffer,
                                int32_t length = 3) {
        // make is called twice, once for the buffer that writes and once for the one that reads,
        // so the returned buffer gets its records from the file and not from the writer's memory.
        // It is a plain function pointer, so a lambda passed here cannot capture anything. length
        // goes into each record header and must fit what make fills in.
        fs::create_directories(dir_ / "data");
        {
            // The inner block ends the writer's life before the reader opens the same folder.
            r6600::DataBufferPtr writer = make();
            r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
            EXPECT_TRUE(writer->CreateDataFile(dir_.Wide("data")));
            // FILETIME counts in 100 ns, so 10000000 is one second: the records lie at
            // 14:07:09.123, 14:07:10.123 and 14:07:11.123.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(
                    writer->AppendRecord(header_of(length, kTime + i * 10000000ULL), true, true));
            writer->CommitAndClose();
        }
        r6600::DataBufferPtr reader = make();
        // These are EXPECT and not ASSERT because gtest's fatal assertions can only be used in
        // functions returning void.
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
    // Ordinary values carry six significant digits, so the decimals grow as the value shrinks:
    // 1234.50, 0.500000, 0.0500000. Very large and very small ones switch to an exponent that is a
    // multiple of three, with one to three digits before the point: 12345678 becomes 12.3457e+06
    // and 0.000123 becomes 123.000e-06.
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
    // Appending with false, false makes the record current without storing it; the spectrum test
    // shows that CanExport then accepts true and refuses false.
    ASSERT_TRUE(buffer->AppendRecord(header_of(3, kTime), false, false));
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), true));
    CsvConvertor job(true, "");
    // The path is given without an extension; the csvExtension setting supplies it, so "frf" is
    // written as "frf.csv".
    job.AddItem(buffer.Get(), dir_.Wide("frf"));
    job.AddItem(buffer.Get(), L"");  // no path: skipped silently
    EXPECT_TRUE(Run(job).empty());
    // The mark at the start and the line end are checked on the raw bytes, since rows() would hide
    // both.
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
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // same idiom is used throughout this file.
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

TEST_F(CsvExport, StoredFrequencyResponseOfOneHertzALineKeepsItsAxisTitle) {
    r6600::DataBufferPtr buffer = Stored(fresp_buffer_one_hertz);
    ASSERT_DOUBLE_EQ(buffer->GetTypeParam().GetAbscissaStep(), 1.0);
    CsvConvertor job(false, "");
    job.AddItem(buffer.Get(), dir_.Wide("frf"));
    EXPECT_TRUE(Run(job).empty());
    const auto r = rows(dir_ / "frf.csv");
    ASSERT_GE(r.size(), 3u);
    // The stored layout is turned round: one column per frequency, labelled 0, 1, 2 for three
    // points at 1 Hz, and rows that start with the record time and the name of the quantity. A
    // step of exactly 1 must not lose the "f[Hz]" title.
    EXPECT_EQ(r[1], "date / time|f[Hz]|0|1|2|");
    EXPECT_EQ(r[2].rfind("2024-03-05 14:07:09.123|Re[", 0), 0u) << r[2];
}

TEST_F(CsvExport, SpectrumTableInStoredAndViewUnits) {
    r6600::DataBufferPtr buffer = spectrum_buffer();
    EXPECT_FALSE(CsvConvertor::CanExport(buffer.Get(), true));  // nothing loaded yet
    ASSERT_TRUE(buffer->AppendRecord(header_of(4, kTime), false, false));
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), true));
    EXPECT_FALSE(CsvConvertor::CanExport(buffer.Get(), false));  // no stored record

    // Both passes write to the same spec.csv, so the row count in the second pass also shows that
    // the file is replaced and not appended to.
    for (bool viewUnits : {false, true}) {
        instrument_globals().csvInViewUnit = viewUnits;
        // The view unit is m/s in both passes, so any difference in the output comes from the
        // csvInViewUnit setting alone.
        buffer->GetDataCell().graphSettings.graphUnit = r6600::kUnitMPerS;
        CsvConvertor job(true, "");
        job.AddItem(buffer.Get(), dir_.Wide("spec"));
        EXPECT_TRUE(Run(job).empty());
        const auto r = rows(dir_ / "spec.csv");
        ASSERT_EQ(r.size(), 2u + 4u) << viewUnits;  // header, titles, one line per line
        const auto header = fields_of(r[0]);
        ASSERT_GE(header.size(), 5u);
        EXPECT_EQ(header[1], "ch:1");
        EXPECT_EQ(header[2], "n:4");
        EXPECT_EQ(header[3], "d:25");
        // The header keeps the stored unit even when the values are exported in m/s; only the
        // column title and the amplitudes follow the view.
        EXPECT_EQ(header[4], "eu:mm/s");
        // The axis, then one title per value column: amplitude and phase.
        const auto titles = fields_of(r[1]);
        ASSERT_EQ(titles.size(), 3u);
        EXPECT_EQ(titles[0], "f[Hz]");
        // "A[m/s" is not a prefix of "A[mm/s", so the short check cannot accept the wrong unit.
        EXPECT_EQ(titles[1].rfind(viewUnits ? "A[m/s" : "A[mm/s", 0), 0u) << titles[1];
        EXPECT_EQ(titles[2], "P[°]");
        // Each line: the label of the line, the amplitude (mm/s, or m/s in view units),
        // the phase; every field followed by ";".
        const char* amplitudes[2][4] = {{"1000.00", "2000.00", "3000.00", "4000.00"},
                                        {"1.00000", "2.00000", "3.00000", "4.00000"}};
        const char* labels[] = {"0", "25", "50", "75"};
        for (size_t i = 0; i < 4; ++i) {
            const auto f = fields_of(r[2 + i]);
            ASSERT_EQ(f.size(), 3u);
            EXPECT_EQ(f[0], labels[i]);
            // The bool serves as the index: false picks the mm/s texts, true the m/s ones.
            EXPECT_EQ(f[1], amplitudes[viewUnits][i]);
            EXPECT_EQ(f[2], csv_value_text(10.0 * double(i + 1)));
            EXPECT_EQ(r[2 + i].back(), '|');
        }
    }
}

TEST_F(CsvExport, TimeWaveformTachoColumnAndHistoryRows) {
    r6600::DataBufferPtr live = time_buffer();
    ASSERT_TRUE(live->AppendRecord(header_of(3, kTime), false, false));
    CsvConvertor current(true, "");
    current.AddItem(live.Get(), dir_.Wide("wave"));
    EXPECT_TRUE(Run(current).empty());
    const auto table = rows(dir_ / "wave.csv");
    ASSERT_EQ(table.size(), 2u + 3u);
    const auto titles = fields_of(table[1]);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "t[s]");
    EXPECT_EQ(titles[2], "tacho");
    EXPECT_EQ(fields_of(table[2])[1], "0.500000");
    EXPECT_EQ(fields_of(table[3])[1], "-0.500000");
    const char* flags[] = {"1", "0", "1"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fields_of(table[2 + i]).back(), flags[i]);

    // History rows: header and titles once, then per record a line of values and a tacho line.
    r6600::DataBufferPtr stored = Stored(time_buffer, 3);
    ASSERT_TRUE(CsvConvertor::CanExport(stored.Get(), false));
    CsvConvertor history(false, "");
    history.AddItem(stored.Get(), dir_.Wide("waves"));
    EXPECT_TRUE(Run(history).empty());
    const auto r = rows(dir_ / "waves.csv");
    ASSERT_EQ(r.size(), 2u + 3u * 2u);
    const auto head = fields_of(r[1]);
    ASSERT_EQ(head.size(), 2u + 3u);
    // The labels of the points stand above the values, the axis title above the column titles.
    EXPECT_EQ(head[0], "date / time");
    EXPECT_EQ(head[1], "t[s]");
    EXPECT_EQ(head[2], "0");
    // Record m takes rows 2 + 2m and 3 + 2m, so the second record is in rows 4 and 5. The tacho
    // row leaves its time field empty, which keeps its flags under the same points as the samples.
    for (int m = 0; m < 3; ++m) {
        const auto values = fields_of(r[2 + 2 * size_t(m)]);
        ASSERT_EQ(values.size(), 5u);
        EXPECT_EQ(values[0], csv_time_text(kTime + uint64_t(m) * 10000000ULL));
        EXPECT_EQ(values[2], "0.500000");
        EXPECT_EQ(values[4], "0.250000");
        EXPECT_EQ(r[3 + 2 * size_t(m)], "|tacho|1|0|1|");
    }
}

TEST_F(CsvExport, TrendRowsOfACentreLine) {
    // The data length is 1 here, as a centre line holds one pair of gaps per record and no curve.
    r6600::DataBufferPtr buffer = Stored(
        [] {
            r6600::DataCellTypeParam params;
            params.type = r6600::DataTypeCenterLine;
            params.LoadDefaultSettings();
            r6600::DataBufferPtr b(params, 1);
            auto& gaps = dynamic_cast<r6600::DataBufferGaps&>(*b.Get());
            gaps.gap1 = 1.5;
            gaps.gap2 = -2.0;
            return b;
        },
        1);
    EXPECT_FALSE(CsvConvertor::CanExport(buffer.Get(), false));  // no trend rows yet
    // The stored records alone are not enough for this kind of data: the export works from the
    // trend rows, which exist only after this call.
    buffer->CreateHistoryStore(kTime);
    ASSERT_EQ(buffer->GetHistoryRowCount(), 3);
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), false));
    CsvConvertor job(false, "");
    job.AddItem(buffer.Get(), dir_.Wide("gaps"));
    EXPECT_TRUE(Run(job).empty());
    const auto r = rows(dir_ / "gaps.csv");
    ASSERT_EQ(r.size(), 1u + 3u);  // no header line: titles, then a line per row
    const auto titles = fields_of(r[0]);
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], "date / time");
    EXPECT_EQ(titles[1].rfind("A", 0), 0u);
    EXPECT_EQ(titles[2].rfind("B", 0), 0u);
    for (int m = 0; m < 3; ++m) {
        const auto f = fields_of(r[1 + size_t(m)]);
        ASSERT_EQ(f.size(), titles.size());
        EXPECT_EQ(f[0], csv_time_text(kTime + uint64_t(m) * 10000000ULL));
        // The writer's gaps are not changed between appends, so each row repeats the same pair and
        // only the time moves on.
        EXPECT_EQ(f[1], "1.50000");
        EXPECT_EQ(f[2], "-2.00000");
    }
}

TEST_F(CsvExport, HistoryInOneFileOrOneFilePerRecord) {
    r6600::DataBufferPtr buffer = Stored();
    ASSERT_TRUE(CsvConvertor::CanExport(buffer.Get(), false));
    CsvConvertor job(false, "n1");
    job.AddItem(buffer.Get(), dir_.Wide("hist"));
    EXPECT_TRUE(Run(job).empty());
    const auto r = rows(dir_ / "hist.csv");
    int headers = 0, titles = 0, records = 0;
    // Each comparison adds 0 or 1, so the three sums count the rows by how they begin. The time
    // prefix stops after the minutes to cover seconds 09, 10 and 11.
    for (const std::string& row : r) {
        headers += row.rfind("u:", 0) == 0;
        titles += row.rfind("date / time|", 0) == 0;
        records += row.rfind("2024-03-05 14:07:", 0) == 0;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(records, 3);
    EXPECT_NE(r[0].find("|note: n1|"), std::string::npos);

    // With this setting the path names a folder, and each record gets a file named after its time
    // down to the millisecond.
    instrument_globals().csvTrendFiles = true;
    fs::create_directories(dir_ / "trend");
    // This file is absent from the names expected below, which shows that the export empties the
    // folder before it writes.
    test::write_bytes(dir_ / "trend" / "stray", "x");
    CsvConvertor perRecord(false, "");
    perRecord.AddItem(buffer.Get(), dir_.Wide("trend"));
    EXPECT_TRUE(Run(perRecord).empty());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "trend"))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no particular order, so the names are sorted before the comparison.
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
    // The parent folder does not exist, so opening the file fails. The second item could be
    // written on its own, so the missing b.csv, together with the single message, shows that the
    // job ended at the first failure.
    job.AddItem(buffer.Get(), dir_.Wide("no/such/dir/a"));
    job.AddItem(buffer.Get(), dir_.Wide("b"));
    const auto asked = Run(job);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Error while exporting csv");
    EXPECT_EQ(asked[0].style, 32u);
    // The text says which job failed, while the caption carries the cause.
    EXPECT_NE(asked[0].caption.find(L"Error while opening file"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(dir_ / "b.csv"));
}

}  // namespace
