// The deflection-shape store against an independent reader of its files (python3 struct),
// its edge and error cases, and what survives a failed or interrupted save.

#include "animation/zep_project.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <numbers>
#include <sstream>

#include "animation/zep_exception.h"
#include "animation/zep_record_io.h"
#include "core/stream_mem.h"
#include "params/cell_settings.h"
#include "params/sensor_setup_block.h"
#include "support/test_support.h"
#include "zep_test_records.h"

namespace {

namespace fs = std::filesystem;
using zep_test::FailingProject;
using zep_test::TestBinder;

// The path is built from the temporary directory, so dir must stay declared before it. P itself
// doesn't exist until a test calls Create on the path.
struct ProjectDir {
    test::TempDir dir;
    std::wstring path = dir.Wide("P");
    r6600::SensorSetupBlock setup;
};

// The values differ by direction and by point: direction 2 starts at 1.0 and has 1.003 at point 3,
// direction 3 starts at 1.25. A reference that is left out of the average, or shifted by a point,
// therefore changes the result.
std::vector<double> reference_values(const TestBinder& binder, int direction) {
    std::vector<double> values(binder.PointCount());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.5 + direction * 0.25 + 0.001 * static_cast<double>(i);
    return values;
}

// The project must have been created first, because the binder takes its size from the project's
// definition. Blocks 0 and 1 serve later as the real and imaginary parts that the expected
// components are computed from.
TestBinder fresp_binder(const zep::Project& project, int direction) {
    TestBinder binder(project.Definition(), 2, 3);
    binder.Fill(0, 1.0 + direction, 0.01);
    binder.Fill(1, -2.0 + direction, 0.02);
    binder.Fill(2, 0.9, 0.0);
    binder.reference = reference_values(binder, direction);
    return binder;
}

// An amplitude-and-phase project at the directory, and a measurement of its shape.
TestBinder create_aps_project(zep::Project& project, const ProjectDir& p) {
    project.Create(p.path);
    // The type has to be set before the binder is built: the binder is laid out from the
    // definition, which Create leaves as frequency response.
    project.SetSetup(zep_test::cell_of_type(r6600::DataTypeAps), project.Info());
    return TestBinder(project.Definition(), 1, 2);
}

void save(zep::Project& project, int key, TestBinder& binder, const ProjectDir& p) {
    // An empty reference is passed as null. An amplitude-and-phase project accepts that, while a
    // frequency response project refuses it with InvalidArgument.
    project.SaveRecord(key, binder, binder.reference.empty() ? nullptr : binder.reference.data(),
                       p.setup);
}

// A result of 0 means the call raised nothing, so a case that expects success can be written as
// code 0. Only zep::Exception is caught; another type escapes and fails the test.
int32_t raised_code(const std::function<void()>& call) {
    try {
        call();
    } catch (const zep::Exception& e) {
        EXPECT_EQ(e.source, "zep_project");
        return e.code;
    }
    return 0;
}

// Path and content of each regular file go into one text, so comparing two results shows a file
// that was added, removed or changed. Empty directories leave no trace in it.
std::string all_files(const fs::path& root) {
    std::string out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            out += entry.path().string() + "=" + test::read_bytes(entry.path()) + "\n";
    return out;
}

TEST(ZepProjectFiles, FrequencyResponseProjectMatchesIndependentReader) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    ASSERT_EQ(project.Definition().type, r6600::DataTypeFresp);

    const fs::path data = fs::path(p.dir.path()) / "P" / "data" / "Data_00002.bin";
    std::vector<std::string> snapshots;
    std::ostringstream refs;
    refs << "[";
    // A copy of the data file is kept after each save, because every further direction also
    // rewrites the averaged reference in the first record. The copies let the script check each
    // stage of that average.
    for (int direction : {2, 3, 4}) {
        TestBinder binder = fresp_binder(project, direction);
        save(project, direction, binder, p);
        test::write_bytes(p.dir / ("snap" + std::to_string(direction)), test::read_bytes(data));
        refs << (direction > 2 ? "," : "") << "[";
        // 17 significant digits are enough for a double to pass through text unchanged, so the
        // references Python reads are the ones that were saved.
        for (size_t i = 0; i < binder.reference.size(); ++i)
            refs << (i ? "," : "") << std::setprecision(17) << binder.reference[i];
        refs << "]";
    }
    refs << "]";
    test::write_bytes(p.dir / "refs.json", refs.str());
    const auto size_before = fs::file_size(data);
    // Saving direction 2 a second time must reuse its record, so the file can't grow. It still
    // counts as a further average: the script finds the same offsets and keys, but 4 averages
    // instead of 3.
    TestBinder again = fresp_binder(project, 2);
    save(project, 2, again, p);
    EXPECT_EQ(fs::file_size(data), size_before);

    // After n saves, each point of the first record must be the root mean square of the n
    // references. At point 0, directions 2 and 3 give sqrt((1.0^2 + 1.25^2) / 2), about 1.132. In
    // the info file the size counts its own four bytes: 4 + 26 bytes of fields make 30, which puts
    // the presence byte of the first sensor at 34 and its chunk at 35.
    const std::string script = std::string(zep_test::kDataReader) + R"PY(
d = sys.argv[1]
refs = json.load(open(d + '/refs.json'))
for n, name in enumerate(['snap2', 'snap3', 'snap4'], 1):
    recs = records(d + '/' + name)
    print(n, len(recs), recs[0]['offset'], recs[0]['key'], recs[0]['avg'],
          [r['def'] for r in recs], sorted({s for r in recs for s in r['sensors']}))
    rms = [(sum(refs[k][i] ** 2 for k in range(n)) / n) ** 0.5 for i in range(len(refs[0]))]
    print('rms', max(abs(a - b) for a, b in zip(recs[0]['blocks'][0], rms)) < 1e-12)
before = records(d + '/snap4')
after = records(d + '/P/data/Data_00002.bin')
print('resave', [(r['offset'], r['data_offset'], r['key']) for r in before] ==
      [(r['offset'], r['data_offset'], r['key']) for r in after], after[0]['avg'])
info = open(d + '/P/zep', 'rb').read()
version, size = struct.unpack_from('<ii', info, 0)
fields = struct.unpack_from('<idiBBd', info, 8)
print('info', version, size, fields, info[34], info[35 + struct.unpack_from('<i', info, 35)[0]])
)PY";
    const auto out = test::python_output(script, test::quoted(p.dir.path()));
    ASSERT_TRUE(out.has_value());
    // Each stage has one record more than the directions saved, because the reference is stored
    // first, at offset 0 under key 1. Its average count equals the number of saves so far.
    EXPECT_EQ(*out,
              "1 2 0 1 1 [1, 1] [54]\nrms True\n"
              "2 3 0 1 2 [1, 1, 1] [54]\nrms True\n"
              "3 4 0 1 3 [1, 1, 1, 1] [54]\nrms True\n"
              "resave True 4\n"
              "info 1 30 (1, 50.0, 1, 0, 0, 0.5) 1 1\n");

    // The components come back the same from the file, and follow the stored values.
    const zep::ComponentTable saved = project.GetComponents();
    zep::Project reopened;
    reopened.Open(p.path);
    const zep::ComponentTable& table = reopened.GetComponents();
    ASSERT_EQ(table.size(), 4u);
    const double step = reopened.Definition().GetAbscissaStep();
    // The animation frequency of 50 Hz is cut down to a whole line, and the component reports the
    // frequency of that line, not 50 itself.
    const auto line = static_cast<size_t>(50.0 / step);
    const double* ref0 = reopened.ReferenceRecord()->Block(0);
    for (int direction : {2, 3, 4}) {
        TestBinder binder = fresp_binder(reopened, direction);
        // Both parts are multiplied by the averaged reference read from the file, not by the
        // reference that was passed in with this direction.
        const double re = binder.Block(0)[line] * ref0[line];
        const double im = binder.Block(1)[line] * ref0[line];
        const auto& list = table.at(direction);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_DOUBLE_EQ(list[0].amplitude, std::hypot(re, im));
        EXPECT_DOUBLE_EQ(list[0].phase, std::atan2(im, re));
        EXPECT_DOUBLE_EQ(list[0].frequency, static_cast<double>(line) * step);
    }
    // Direction 1 is the reference, so its amplitude is the averaged reference value itself. It
    // also accounts for the fourth entry in the table, beside the three saved directions.
    EXPECT_DOUBLE_EQ(table.at(1)[0].amplitude, ref0[line]);
    EXPECT_EQ(reopened.StoredDirections(), (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(reopened.GetSensors().size(), 2u);
    // The project that saved them holds the same table (its earlier directions were
    // derived with the reference of their time, so compare after a reload).
    zep::Project reloaded;
    reloaded.Open(p.path);
    EXPECT_EQ(reloaded.GetComponents().size(), saved.size());
}

// Writes the project files, then lets the case change one and reopens.
TEST(ZepProjectFiles, ScriptVersions) {
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    const fs::path script = fs::path(p.dir.path()) / "P" / "script";
    const std::string bytes = test::read_bytes(script);
    // Versions 5 and 6 open. The older 3 and 4 raise code 4, while 7 and 0 raise code 3, so a
    // caller can tell the two kinds of refusal apart.
    for (auto [version, code] : {std::pair{6, 0}, {5, 0}, {4, 4}, {3, 4}, {7, 3}, {0, 3}}) {
        std::string patched = bytes;
        patched[0] = static_cast<char>(version);
        test::write_bytes(script, patched);
        zep::Project reader;
        EXPECT_EQ(raised_code([&] { reader.Open(p.path); }), code) << version;
    }
}

TEST(ZepProjectFiles, ShortInfoKeepsDefaults) {
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    const fs::path info = fs::path(p.dir.path()) / "P" / "zep";

    // A header chunk of 16 bytes: reference direction 7 and frequency 20 Hz only; then
    // slot 0 with a full sensor chunk and the file ends.
    std::vector<uint8_t> raw;
    r6600::StreamMem stream;
    stream.AttachVector(&raw);
    auto put32 = [&](int32_t v) { stream.Write(&v, 4); };
    put32(1);
    // The size counts itself: 4 bytes of size, 4 of direction and 8 of frequency make 16. The
    // header fields behind them are not in the chunk and must keep their defaults.
    put32(16);
    put32(7);
    const double frequency = 20.0;
    stream.Write(&frequency, 8);
    // A presence byte stands before each sensor chunk. The file ends after the first sensor, so
    // the reader must take the end of the file as no further sensors, not as an error.
    const uint8_t present = 1;
    stream.Write(&present, 1);
    r6600::AcSensorSettings sensor;
    sensor.sensitivity = 10.0f;
    ASSERT_TRUE(sensor.Write(stream));
    test::write_bytes(info, std::string(raw.begin(), raw.end()));

    zep::Project reader;
    reader.Open(p.path);
    EXPECT_EQ(reader.Info().referenceDirection, 7);
    EXPECT_EQ(reader.Info().animationFrequency, 20.0);
    EXPECT_TRUE(reader.Info().Equals(zep::InfoHeader{7, 20.0, 1, 0, 0, 0.5}));
    // The sensors are there only while the project has data.
    fs::create_directory(fs::path(p.dir.path()) / "P" / "data");
    reader.Open(p.path);
    ASSERT_EQ(reader.GetSensors().size(), 1u);
    EXPECT_EQ(reader.GetSensors()[0].sensitivity, 10.0f);

    // A missing info file gives the default header.
    fs::remove(info);
    // The same project object is opened again, so this also shows that direction 7 and 20 Hz from
    // the earlier file don't linger.
    reader.Open(p.path);
    EXPECT_TRUE(reader.Info().Equals(zep::InfoHeader()));
}

TEST(ZepProjectSave, RefusedSavesChangeNothing) {
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    TestBinder first = fresp_binder(project, 2);
    save(project, 2, first, p);
    const std::string before = all_files(p.dir.path());

    TestBinder binder = fresp_binder(project, 3);
    // Key 1 is the reference direction, whose record the project maintains itself in a frequency
    // response project, so a measurement can't be saved under it.
    EXPECT_EQ(raised_code([&] { save(project, 1, binder, p); }), r6600::InvalidArgument);
    EXPECT_EQ(raised_code([&] { project.SaveRecord(3, binder, nullptr, p.setup); }),
              r6600::InvalidArgument);

    binder.Header().SetStatus(0x40000);
    EXPECT_EQ(raised_code([&] { save(project, 3, binder, p); }), r6600::CorruptedData);
    // The refusals must come before anything is written, including the averaged reference, which
    // an accepted save would have updated.
    EXPECT_EQ(all_files(p.dir.path()), before);

    // Another item, other sensor units, another setup.
    TestBinder other = fresp_binder(project, 3);
    // From here on the binder is valid in itself but doesn't fit the record already stored for
    // direction 2, hence CompatibilityError and not InvalidArgument.
    other.Header().SetItemId(5);
    EXPECT_EQ(raised_code([&] { save(project, 3, other, p); }), r6600::CompatibilityError);
    TestBinder units = fresp_binder(project, 3);
    r6600::AcSensorSettings velocity;
    velocity.unit = r6600::kUnitMmPerS;
    units.SetSensor(1, velocity);
    EXPECT_EQ(raised_code([&] { save(project, 3, units, p); }), r6600::CompatibilityError);
    TestBinder aps(zep_test::cell_of_type(r6600::DataTypeAps).typeParam, 2, 3);
    // The item id is set to 2, the number in the data file's name, so that the different
    // measurement type is left as the reason for the refusal.
    aps.Header().SetItemId(2);
    EXPECT_EQ(raised_code([&] { save(project, 3, aps, p); }), r6600::CompatibilityError);
}

TEST(ZepProjectSave, ChangedRecordsInTheFileAreRefused) {
    ProjectDir p;
    const fs::path data = fs::path(p.dir.path()) / "P" / "data" / "Data_00002.bin";
    {
        // The inner scope ends the writing project before the test patches its data file.
        zep::Project project;
        project.Create(p.path);
        TestBinder binder = fresp_binder(project, 2);
        save(project, 2, binder, p);
    }
    // Point count and value bytes of the first record (the reference) changed.
    const std::string good = test::read_bytes(data);
    for (size_t field : {r6600::DataRecordHeader::kOffsetDataLength,
                         r6600::DataRecordHeader::kOffsetPayloadLength}) {
        // Each round starts from the good bytes, so only one length field is off at a time.
        // Opening must refuse a first record whose lengths don't fit the project's definition.
        std::string patched = good;
        patched[field] = static_cast<char>(patched[field] + 8);
        test::write_bytes(data, patched);
        zep::Project reader;
        EXPECT_EQ(raised_code([&] { reader.Open(p.path); }), r6600::CompatibilityError) << field;
    }
    test::write_bytes(data, good);

    // A key that differs from the entry's.
    zep::Project reader;
    reader.Open(p.path);
    r6600::StreamFile file;
    ASSERT_TRUE(file.OpenRead(data.wstring().c_str()));
    zep::RecordIndexEntry entry;
    int32_t key = 0;
    zep::RecordFresp record(static_cast<uint32_t>(reader.Definition().GetDataLength()));
    // The record needs the project's definition before the read, as the stored record is checked
    // against it.
    record.Definition() = reader.Definition();
    // With key 0 the read accepts whatever key it finds and hands it back, here 1 for the
    // reference. With key 2 set beforehand, the same record is refused.
    zep::read_record(file, file.GetSize(), key, record, entry);
    EXPECT_EQ(key, 1);
    key = 2;
    EXPECT_EQ(raised_code([&] { zep::read_record(file, file.GetSize(), key, record, entry); }),
              r6600::CompatibilityError);
    // Direction 9 was never saved; asking for it is reported as NoData and not as damage to the
    // file.
    EXPECT_EQ(raised_code([&] { reader.LoadRecord(9, record); }), r6600::NoData);
}

TEST(ZepProjectSave, AveragesCountSaturatesInItsByte) {
    ProjectDir p;
    const fs::path data = fs::path(p.dir.path()) / "P" / "data" / "Data_00002.bin";
    zep::Project project;
    TestBinder binder = create_aps_project(project, p);
    ASSERT_GE(binder.PointCount(), 1u);
    binder.Header().SetAverages(300);
    save(project, 5, binder, p);
    std::string bytes = test::read_bytes(data);
    // The count of 300 doesn't fit the byte at 24 and must stop at 255; wrapping would give 300 -
    // 256 = 44. The cast is needed because char may be signed and would then read as -1.
    EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 255);

    // A byte of 7 with a count of 2 reads as 7.
    bytes[24] = 7;
    // Bytes 87 to 90 hold the average count as a little-endian 32-bit number, here 2. The byte at
    // 24 says 7, and the loaded header must follow that byte.
    bytes[87] = 2;
    bytes[88] = bytes[89] = bytes[90] = 0;
    test::write_bytes(data, bytes);
    zep::Project reader;
    reader.Open(p.path);
    TestBinder loaded(reader.Definition(), 1, 2);
    reader.LoadRecord(5, loaded);
    EXPECT_EQ(loaded.Header().GetAverages(), 7);
}

TEST(ZepProjectComponents, AutopowerAndLines) {
    ProjectDir p;
    zep::Project project;
    TestBinder binder = create_aps_project(project, p);
    binder.BlockForWrite(0)[0] = 2.5;
    // Block 1 holds the phase in degrees, so 180 must come back as pi. Block 0 is the amplitude
    // and is taken over unchanged.
    binder.BlockForWrite(1)[0] = 180.0;
    // For this type the component's frequency comes from the speed in the record header, not from
    // the project's animation frequency.
    binder.Header().SetSpeed(24.5);
    save(project, 3, binder, p);
    auto list = project.FindComponents(3);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].phase, 3.141592653589793);
    EXPECT_EQ(list[0].amplitude, 2.5);
    EXPECT_EQ(list[0].frequency, 24.5);

    // A phase without value gives no component.
    binder.BlockForWrite(1)[0] = DBL_MAX;
    save(project, 4, binder, p);
    EXPECT_TRUE(project.FindComponents(4).empty());
}

TEST(ZepProjectComponents, FrequencyResponseLineMustLieInsideBothRecords) {
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    TestBinder binder = fresp_binder(project, 2);
    save(project, 2, binder, p);
    const double step = project.Definition().GetAbscissaStep();
    const double points = binder.PointCount();

    struct Case {
        double frequency;
        bool component;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c :
         {Case{50.7 * step, true}, Case{(points - 1) * step, true}, Case{points * step, false},
          Case{(points + 3) * step, false}, Case{-50.0, false}, Case{nan, false},
          Case{std::numeric_limits<double>::infinity(), false}}) {
        zep::InfoHeader header = project.Info();
        header.animationFrequency = c.frequency;
        // Changing only the frequency keeps the stored records, and the components are derived
        // again from them, so one save serves all the cases.
        project.SetInfo(header);
        const auto& table = project.GetComponents();
        const auto found = table.find(2);
        // A direction may be missing from the table or have an empty list; both mean that it has
        // no component.
        const bool has = found != table.end() && !found->second.empty();
        EXPECT_EQ(has, c.component) << c.frequency;
        if (has && c.component) {
            const auto line = static_cast<uint32_t>(c.frequency / step);
            EXPECT_EQ(found->second[0].frequency, line * step);
        }
    }
    // The records stay; a new reference direction deletes them.
    EXPECT_TRUE(project.HasData());
    zep::InfoHeader header = project.Info();
    header.referenceDirection = 9;
    project.SetInfo(header);
    EXPECT_FALSE(project.HasData());
    EXPECT_TRUE(project.StoredDirections().empty());
}

TEST(ZepProjectCrash, FailedAppendLeavesEarlierRecordsAndNoTail) {
    ProjectDir p;
    const fs::path data = fs::path(p.dir.path()) / "P" / "data" / "Data_00002.bin";
    FailingProject project;
    TestBinder binder = create_aps_project(project, p);
    for (int key : {1, 2, 3})
        save(project, key, binder, p);
    const auto size = fs::file_size(data);

    // The budgets stop the write at different points, 0 before anything gets through. Each round
    // uses a new key (10, 110, 150, 210), because a key whose save failed is refused from then on.
    for (int64_t budget : {0, 100, 140, 200}) {
        project.failing.budget = budget;
        EXPECT_EQ(raised_code([&] { save(project, 10 + static_cast<int>(budget), binder, p); }),
                  r6600::Write)
            << budget;
        // A budget of -1 lifts the limit again. The file must already be back at its old size,
        // with no part of the failed record left behind.
        project.failing.budget = -1;
        EXPECT_EQ(fs::file_size(data), size) << budget;
    }
    // The failed entry stays refused until the records are read again.
    EXPECT_EQ(raised_code([&] { save(project, 10, binder, p); }), r6600::CorruptedData);
    // Others still append behind the earlier records.
    save(project, 4, binder, p);

    zep::Project reader;
    reader.Open(p.path);
    EXPECT_EQ(reader.StoredDirections(), (std::set<int32_t>{1, 2, 3, 4}));
    // A project that reads the file afresh knows nothing of the failed save, so key 10 can be used
    // again.
    reader.SaveRecord(10, binder, nullptr, p.setup);
    EXPECT_TRUE(reader.HasRecord(10));
}

TEST(ZepProjectCrash, FileCutInsideItsLastRecordOpens) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    // Cut 1 byte, inside the values, inside the definition, right after the header start.
    for (int64_t cut_from_end : {1, 8, 60, -1}) {
        ProjectDir p;
        const fs::path data = fs::path(p.dir.path()) / "P" / "data" / "Data_00002.bin";
        zep::Project project;
        TestBinder binder = create_aps_project(project, p);
        save(project, 1, binder, p);
        const auto first_size = static_cast<int64_t>(fs::file_size(data));
        save(project, 2, binder, p);
        project.Close();

        std::string bytes = test::read_bytes(data);
        // A positive cut drops that many bytes from the end. The case -1 instead keeps 10 bytes of
        // the second record, whatever the record's length.
        const int64_t keep =
            cut_from_end > 0 ? static_cast<int64_t>(bytes.size()) - cut_from_end : first_size + 10;
        test::write_bytes(data, bytes.substr(0, static_cast<size_t>(keep)));
        zep::Project reader;
        reader.Open(p.path);
        EXPECT_EQ(reader.StoredDirections(), (std::set<int32_t>{1})) << cut_from_end;
        // The new record must start where the damaged one began, at first_size. If it were
        // appended behind the remains, a reader that walks the file from record to record would
        // stumble over them.
        reader.SaveRecord(3, binder, nullptr, p.setup);
        const auto out = test::python_output(std::string(zep_test::kDataReader) + R"PY(
print([(r['offset'], r['key']) for r in records(sys.argv[1])])
)PY",
                                             test::quoted(data));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, "[(0, 1), (" + std::to_string(first_size) + ", 3)]\n") << cut_from_end;
    }
}

TEST(ZepProjectManagement, DeleteRecordsKeepsSettings) {
    ProjectDir p;
    zep::Project project;
    project.Create(p.path);
    TestBinder binder = fresp_binder(project, 2);
    save(project, 2, binder, p);
    // The cell's state flag follows the data: 1 once a record is stored, and 0 again after the
    // deletion.
    EXPECT_EQ(project.MeasurementItem().body.cell.stateFlags, 1);
    EXPECT_TRUE(project.HasRecord(2));
    project.DeleteRecords();
    EXPECT_FALSE(project.HasData());
    EXPECT_FALSE(project.HasRecord(2));
    // The sensors belong to the records and go with them, while the project's info file stays on
    // disk.
    EXPECT_TRUE(project.GetSensors().empty());
    EXPECT_EQ(project.MeasurementItem().body.cell.stateFlags, 0);
    EXPECT_TRUE(fs::exists(fs::path(p.dir.path()) / "P" / "info"));
}

}  // namespace
