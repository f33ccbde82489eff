// The UFF export: datasets read back by an independent fixed-column reader (Debian's
// python3), the coherence file beside a frequency response, the all-records directory, and
// the writer's 80-column cut.

#include "tools/uff_convertor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "core/data_type_codes.h"
#include "core/unit.h"
#include "job_owner.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_ptr.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_time.h"
#include "storage/interval_trigger.h"
#include "support/test_support.h"
#include "texts/interface_error_texts.h"

namespace {

namespace fs = std::filesystem;
using tools_test::Owner;

// Each wide character becomes one char, which only suits plain ASCII text. The tests use it just
// for failure messages, so a mangled letter cannot change a result.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// 5 March 2024 14:07:09.123 as python's datetime counts it from 1601.
r6600::FILETIME record_time() {
    // The static runs python once, on the first call, and later calls reuse the number. A FILETIME
    // counts steps of 100 ns, so the whole seconds are multiplied by 10,000,000 and the
    // microseconds by 10: the 123000 us here add 1,230,000 steps.
    static const r6600::FILETIME t = [] {
        const std::string out = test::run_python(
            "import datetime\n"
            "d = datetime.datetime(2024, 3, 5, 14, 7, 9, 123000) - datetime.datetime(1601, 1, 1)\n"
            "print((d.days * 86400 + d.seconds) * 10000000 + d.microseconds * 10)\n");
        // stoull stops at the newline that print adds, and throws if python printed no number.
        return static_cast<r6600::FILETIME>(std::stoull(out));
    }();
    return t;
}

// Runs the reader script on one exported file and turns its output into a map. Each output line is
// a key, a blank and a value. Callers look fields up with operator[], so a field the script did
// not print reads as an empty string and shows up as a mismatch in the comparison.
std::map<std::string, std::string> read_uff(const fs::path& file) {
    const std::string out =
        test::run_python(test::read_bytes(fs::path(R6600_SOURCE_DIR) / "tests/tools/uff_reader.py"),
                         file);
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Only the first blank separates, so values may contain blanks themselves, as the date
        // "05-Mar-24 14:07:09" does. A line without a blank is stored as a key with an empty
        // value, and a repeated key keeps its last value.
        const size_t blank = line.find(' ');
        fields[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return fields;
}

// The type is set before the defaults are loaded and the unit after them, so the defaults cannot
// replace the unit a test asked for. A type whose GetUnitPtr is null has no place for a unit, and
// the argument is then dropped.
r6600::DataBufferPtr make_buffer(r6600::DataType type, const r6600::Unit& unit) {
    r6600::DataCellTypeParam params;
    params.type = type;
    params.LoadDefaultSettings();
    if (r6600::Unit* u = params.GetUnitPtr(); u != nullptr)
        *u = unit;
    return r6600::DataBufferPtr(params, 1);
}

// Record time and start time are the same instant. n has to match the number of values the test
// put into the buffer. The abscissa start is not set here; the spectrum test writes its own into
// the returned header.
r6600::DataRecordHeader header_of(int32_t n, r6600::FILETIME time) {
    r6600::DataRecordHeader h;
    h.SetItemId(1);
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetDataLength(n);
    return h;
}

// A time waveform of 7 values (i - 3) x 0.25 in mm/s, published as the current record.
r6600::DataBufferPtr time_buffer() {
    r6600::DataBufferPtr buffer = make_buffer(r6600::DataTypeTime, r6600::kUnitMmPerS);
    auto& time = dynamic_cast<r6600::DataBufferTime&>(*buffer.Get());
    // Seven values are one more than a line of six holds, so the export has to write a full line
    // and a remainder. They run from -0.75 (i = 0) through 0 (i = 3) to 0.75 (i = 6), all exact in
    // binary.
    time.SetLength(7);
    for (size_t i = 0; i < 7; ++i)
        time.samples[i] = (static_cast<double>(i) - 3.0) * 0.25;
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a buffer.
    EXPECT_TRUE(buffer->AppendRecord(header_of(7, record_time()), false, false));
    return buffer;
}

// Runs the job to its end under a fresh owner, with no prepared answers. Without asked, a question
// from the job fails the test and its text is printed; with asked, the questions go to the caller,
// who has to check them.
void run(UffConvertor& job, std::vector<tools_test::Asked>* asked = nullptr) {
    Owner owner;
    auto questions = owner.Run(job, {});
    if (asked != nullptr)
        *asked = questions;
    else
        EXPECT_TRUE(questions.empty()) << narrow(questions.front().text);
}

TEST(UffExport, TimeWaveformReadBackByColumns) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    r6600::DataBufferPtr buffer = time_buffer();
    ASSERT_TRUE(UffConvertor::CanExport(buffer.Get()));
    UffConvertor job;
    ASSERT_TRUE(job.Setup(buffer.Get(), dir.Wide("t.uff")));
    run(job);
    auto f = read_uff(dir / "t.uff");
    EXPECT_EQ(f["crlf"], "1");
    // The longest line may have 80 columns at most; stoi throws if the reader gave no maxlen,
    // which fails the test as well.
    EXPECT_LE(std::stoi(f["maxlen"]), 80);
    EXPECT_EQ(f["start"], "'    -1'");
    EXPECT_EQ(f["dataset"], "'    58'");
    EXPECT_EQ(f["end"], "'    -1'");
    EXPECT_EQ(f["date"], "05-Mar-24 14:07:09");
    EXPECT_EQ(f["r6len"], "80");
    EXPECT_EQ(f["function"], "1");
    EXPECT_EQ(f["ordinate"], "2");
    EXPECT_EQ(f["count"], "7");
    // Values per data line: six on the first, the seventh alone on the second.
    EXPECT_EQ(f["perline"], "6,1");
    EXPECT_EQ(f["values"],
              "-7.50000e-01,-5.00000e-01,-2.50000e-01,0.00000e+00,2.50000e-01,5.00000e-01,"
              "7.50000e-01");
    EXPECT_EQ(f["abscissa"], "17|Time|Seconds");
    EXPECT_EQ(f["numerator"].substr(0, 5), "11|Y|");  // velocity
    EXPECT_EQ(f["denominator"], "0|NONE|NONE");
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the title open.
    EXPECT_EQ(f["title"].rfind("TIME WAVEFORM ch:1 B:", 0), 0u);
}

// One run of the job has to produce two files here: the complex response under the given name and
// the coherence under the same name with "_coh".
TEST(UffExport, FrequencyResponseAndItsCoherence) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    r6600::DataBufferPtr buffer = make_buffer(r6600::DataTypeFresp, r6600::kUnitEmpty);
    auto& fresp = dynamic_cast<r6600::DataBufferFresp&>(*buffer.Get());
    double* re = fresp.ResizeRe(4);
    double* im = fresp.ResizeIm(4);
    double* coh = fresp.ResizeCoh(4);
    for (int i = 0; i < 4; ++i) {
        re[i] = i + 1.0;
        // The imaginary parts are negative and an eighth of the real ones, so a lost sign or
        // swapped parts would show in the values. For i = 1 the pair is 2 and -0.25. Sums of
        // eighths also print exactly with five decimals.
        im[i] = -(i + 1.0) / 8.0;
        coh[i] = 0.9 + i * 0.025;
    }
    r6600::AcSensorSettings force;
    force.unit = r6600::kUnitNewton;
    buffer->SetAcSensor(1, force);  // the response side (channel 2) measures force
    ASSERT_TRUE(buffer->AppendRecord(header_of(4, record_time()), false, false));
    UffConvertor job;
    job.Setup(buffer.Get(), dir.Wide("x.uff"));
    run(job);

    auto f = read_uff(dir / "x.uff");
    EXPECT_EQ(f["function"], "4");
    EXPECT_EQ(f["ordinate"], "5");
    // A complex value takes two places, so a line holds three pairs and the fourth pair stands
    // alone on the second line.
    EXPECT_EQ(f["perline"], "3,1");
    // Real and imaginary parts alternate, value by value, and are not written as two blocks.
    EXPECT_EQ(f["values"],
              "1.00000e+00,-1.25000e-01,2.00000e+00,-2.50000e-01,3.00000e+00,-3.75000e-01,"
              "4.00000e+00,-5.00000e-01");
    EXPECT_EQ(f["numerator"].substr(0, 6), "9|Out|");  // reaction force
    EXPECT_EQ(f["title"].rfind("FRF ch:", 0), 0u);
    // The job was given only x.uff; it derived this second path itself. Its values are single
    // numbers again, one for each of the four lines of the response.
    auto c = read_uff(dir / "x_coh.uff");
    EXPECT_EQ(c["function"], "6");
    EXPECT_EQ(c["numerator"], "1|Coherence|/");
    EXPECT_EQ(c["values"], "9.00000e-01,9.25000e-01,9.50000e-01,9.75000e-01");
    EXPECT_EQ(c["title"].rfind("COHERENCE ch:", 0), 0u);
}

TEST(UffExport, SpectrumStartsAtTheRecordsAbscissaInRms) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    r6600::DataBufferPtr buffer = make_buffer(r6600::DataTypeSpec, r6600::kUnitMmPerS);
    auto& spec = dynamic_cast<r6600::DataBufferSpec&>(*buffer.Get());
    spec.SetLength(3);
    for (size_t i = 0; i < 3; ++i) {
        spec.amplitude[i] = 0.5 * static_cast<double>(i + 1);
        // The phases are filled but must not reach the file: the expected values below are the
        // three amplitudes alone.
        spec.phase[i] = 0.0;
    }
    spec.BindArrays();
    r6600::DataRecordHeader h = header_of(3, record_time());
    // Set after header_of, which leaves this field alone. A start other than 0 shows that the
    // export takes the minimum from the record; it comes back as "12.5".
    h.Set<double>(r6600::DataRecordHeader::kOffsetAbscissaStart, 12.5);
    ASSERT_TRUE(buffer->AppendRecord(h, false, false));
    UffConvertor job;
    job.Setup(buffer.Get(), dir.Wide("s.uff"));
    run(job);
    auto f = read_uff(dir / "s.uff");
    EXPECT_EQ(f["function"], "12");
    EXPECT_EQ(f["minimum"], "12.5");
    EXPECT_EQ(f["abscissa"], "18|Frequency|Hz");
    const std::string numerator = f["numerator"];
    EXPECT_EQ(numerator.substr(0, 13), "11|Amplitude|");
    // The text between "Amplitude|" and " RMS" is the unit and is left open; the export has to add
    // the detection at the end.
    EXPECT_EQ(numerator.substr(numerator.size() - 4), " RMS");
    EXPECT_EQ(f["values"], "5.00000e-01,1.00000e+00,1.50000e+00");
    EXPECT_EQ(f["title"].rfind("SPECTRUM ch:1 B:", 0), 0u);
}

TEST(UffExport, CoherencePathAndSpecificTypes) {
    EXPECT_EQ(UffConvertor::CoherencePath(L"x.uff"), L"x_coh.uff");
    EXPECT_EQ(UffConvertor::CoherencePath(L"x"), L"x_coh");
    // The suffix goes before the extension of the file name, and the dot in the folder name "a.b"
    // stays as it is. Without an extension the suffix simply ends the name.
    EXPECT_EQ(UffConvertor::CoherencePath(L"a.b/x.uff"), L"a.b/x_coh.uff");
    // One unit with the side it was measured on and the type number expected for it. Newton is
    // listed for both sides because there the side decides: 9 for the response, 13 for the
    // excitation.
    struct Case {
        r6600::Unit unit;
        bool excitation;
        int32_t type;
    };
    const Case cases[] = {{r6600::kUnitMmPerS, true, 11},   {r6600::kUnitNewton, false, 9},
                          {r6600::kUnitNewton, true, 13},   {r6600::kUnitMicrometre, true, 8},
                          {r6600::kUnitGAcceleration, true, 12}, {r6600::kUnitRpm, true, 19},
                          {r6600::Unit::Sized(16, r6600::PrefixNone), true, 19},  // ot/s
                          {r6600::kUnitVolt, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(UffConvertor::SpecificType(&c.unit, c.excitation), c.type)
            << narrow(c.unit.GetText());
    // Without a unit the result is 1, the same as for volt in the table.
    EXPECT_EQ(UffConvertor::SpecificType(nullptr, true), 1);
}

TEST(UffExport, OnlyTheFiveKindsWithDataQualify) {
    EXPECT_FALSE(UffConvertor::CanExport(nullptr));
    r6600::DataBufferPtr empty = make_buffer(r6600::DataTypeTime, r6600::kUnitMmPerS);
    EXPECT_FALSE(UffConvertor::CanExport(empty.Get()));  // nothing loaded, no record
    r6600::DataBufferPtr octave = make_buffer(r6600::DataType(19), r6600::kUnitMmPerS);
    // This buffer does hold a record, so the refusal below can only come from its type, unlike the
    // empty time buffer above, which has an accepted type and no data.
    octave->AppendRecord(header_of(1, record_time()), false, false);
    EXPECT_FALSE(UffConvertor::CanExport(octave.Get()));
}

TEST(UffExport, AllRecordsReplaceTheDirectory) {
    test::TempDir dir;
    fs::create_directories(dir / "data");
    {
        // The inner scope ends the writer, after CommitAndClose, before the reader opens the same
        // folder.
        r6600::DataBufferPtr writer = time_buffer();
        r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        ASSERT_TRUE(writer->CreateDataFile(dir.Wide("data")));
        ASSERT_TRUE(writer->AppendRecord(header_of(7, record_time()), true, true));
        // 10,000,000 steps of 100 ns are one second. The file names are built from the record
        // time, so the two records give ..._09_123 and ..._10_123 and cannot overwrite each other.
        ASSERT_TRUE(writer->AppendRecord(header_of(7, record_time() + 10000000), true, true));
        writer->CommitAndClose();
    }
    r6600::DataBufferPtr reader = make_buffer(r6600::DataTypeTime, r6600::kUnitMmPerS);
    ASSERT_TRUE(reader->OpenDataFile(dir.Wide("data"), dir.Wide("")));
    // The reader has the records from disc, not from memory; the export of all records is tested
    // on this buffer.
    ASSERT_EQ(reader->GetRecordCount(), 2);

    fs::create_directories(dir / "uff" / "all");
    // A foreign file in the target folder. It is missing from the names compared below, which
    // shows that the folder is emptied first and not merely added to.
    test::write_bytes(dir / "uff" / "all" / "stray.txt", "x");
    UffConvertor job;
    job.allRecords = true;
    // With allRecords set, the path names a folder and not a file.
    job.Setup(reader.Get(), dir.Wide("uff/all"));
    run(job);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "uff" / "all"))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2024_03_05_14_07_09_123.uff",
                                               "2024_03_05_14_07_10_123.uff"}));
    int64_t position = 0, total = 0;
    job.GetProgress(position, total);
    // Progress counts records: after the run it stands at 2 of 2, the reader's record count.
    EXPECT_EQ(position, 2);
    EXPECT_EQ(total, 2);

    // A typed ".." would take the folder above with it: refused before anything goes.
    UffConvertor up;
    up.allRecords = true;
    up.Setup(reader.Get(), dir.Wide("uff/all/.."));
    std::vector<tools_test::Asked> asked;
    run(up, &asked);
    // ASSERT, because asked[0] is read next and must exist.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, fs_error_text(12));
    EXPECT_EQ(asked[0].style, 33u);
    // A file of the first export is still there, so the refusal came before the deletion.
    EXPECT_TRUE(fs::exists(dir / "uff" / "all" / "2024_03_05_14_07_09_123.uff"));
}

// One writer object is used for three files in a row, because the second half is about what it
// carries from one Create to the next.
TEST(UffExport, WriterCutsAtColumn80AndKeepsAFailure) {
    test::TempDir dir;
    UffWriter writer;
    writer.Create(dir.Wide("w.uff"));
    writer.WriteTextLine(std::string(100, 'T'));
    writer.PutInt(123456, 3);  // "%*d" wider than its field: cut after 3
    writer.EndLine();
    writer.Close();
    // 80 of the 100 letters remain, then CR LF, then "123" from the six-digit number in its field
    // of three. The cut applies to the line and to the field separately.
    EXPECT_EQ(test::read_bytes(dir / "w.uff"), std::string(80, 'T') + "\r\n123\r\n");

    writer.Create(dir.Wide("no/such/dir/w.uff"));
    // The missing parent folder is not created; Create fails and the code records it.
    EXPECT_EQ(writer.Code(), r6600::FileDescriptor);
    writer.Create(dir.Wide("later.uff"));  // the code stays: nothing more is written
    writer.WriteNoneLine();
    writer.Close();
    // Neither a Create with a good path nor Close clears the first failure. A caller can therefore
    // make all its calls and ask for the code once at the end.
    EXPECT_EQ(writer.Code(), r6600::FileDescriptor);
    EXPECT_EQ(test::read_bytes(dir / "later.uff"), "");
}

}  // namespace
