// References: the "references" file made by an independent writer, its index rules, the
// record readers and writers, and the project's lookup.

#include <gtest/gtest.h>

#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "params/data_cell_type_param.h"
#include "storage/analyser_test_util.h"
#include "storage/reference.h"
#include "storage/reference_store.h"
#include "storage/reference_writer.h"

namespace {

using namespace r6600;
using namespace analyser_test;

// A python writer of reference records without type parameters (byte 29 clear) and of
// "references" files: make(records, index) with records as (id, bytes) pairs.
constexpr const char* kPythonReferences = R"PY(
import struct, sys, os
def record(values, fmt):
    h = bytearray(131)
    struct.pack_into('<i', h, 53, len(values))
    struct.pack_into('<i', h, 127, 1)
    return bytes(h) + b''.join(struct.pack(fmt, v) for v in values)
def make(path, records, extra_index=()):
    body, index, pos = b'', [], 8
    for ident, data in records:
        index.append((ident, pos))
        body += data
        pos += len(data)
    index += list(extra_index)
    tail = b''.join(struct.pack('<iq', i, o) for i, o in index)
    open(path, 'wb').write(struct.pack('<q', pos) + body + tail)
)PY";

// Default-constructed parameters: the project test passes them in for records that carry none, and
// the store test writes them into its records.
DataCellTypeParam overall() {
    return DataCellTypeParam();
}

TEST(References, ProjectFindsAValueInTheReferencesFile) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    fs::create_directories(dir / "proj");
    {
        // This project is destroyed before python writes into its folder, so the open further down
        // has to find the "references" file on disk by itself.
        ProjectAnalyser p;
        p.AppendItem(make_root());
        const uint32_t machine = add(p, 1, "machine");
        // Ids follow the order of adding: root 1, machine 2, place 3, value 4. The index below
        // therefore names the value (4) and the place (3), and nothing for the machine (2).
        add(p, add(p, machine, "place"), "value");
        ASSERT_EQ(p.SaveTo(wide(dir.path()), L"proj"), NoError);
    }
    // Item 4 twice in the index: the later entry (the second record) wins.
    const std::string made = test::run_python(std::string(kPythonReferences) + R"PY(
r1 = record([2.5], '<d')
r2 = record([7.25], '<d')
make(os.path.join(sys.argv[1], 'references'), [(4, r1), (3, r2)], [(4, 8 + len(r1))])
print('made')
)PY",
                                              dir / "proj");
    // Each python record is 131 + 8 = 139 bytes, so the first starts at byte 8, the second at 147
    // and the index at 286. The extra index entry sends item 4 to byte 147, where 7.25 is stored.
    ASSERT_EQ(made, "made");
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(wide(dir.path()), L"proj", false), NoError);
    Stream* stream = nullptr;
    ASSERT_TRUE(p.FindReference(4, stream));
    ReferenceValue value;
    const DataCellTypeParam params = overall();
    // Byte 29 of the record is clear, so the parameters passed in are the ones that apply, and
    // they end up in value.typeParam.
    ASSERT_TRUE(value.Read(*stream, &params));
    EXPECT_EQ(value.value, 7.25);
    EXPECT_TRUE(value.typeParam.Equals(params));
    EXPECT_FALSE(p.FindReference(2, stream));
    p.Close();
    // Closing the project ends the lookup too: id 4, found a moment ago, is no longer answered.
    EXPECT_FALSE(p.FindReference(4, stream));
}

TEST(References, IndexEdgeCases) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* bytes;
        bool opens;
        size_t entries;
    };
    // The file starts with a 64-bit offset of the index, which runs from there to the end of the
    // file in entries of 12 bytes (32-bit id, 64-bit offset). In the third case 14 bytes follow
    // the offset, one entry and a rest of 2, and the open fails. In the fourth, the record offsets
    // 20 and 30 point into the index itself, yet the open succeeds: it does not judge where
    // records lie. An index offset past the end, 999, counts as an empty index.
    const Case cases[] = {
        {"struct.pack('<q', 0)", false, 0},  // the index read starts at byte 0 and runs short
        {"struct.pack('<q', 8)", true, 0},   // the index offset is the file size
        {"struct.pack('<q', 8) + struct.pack('<iq', 3, 20) + b'\\1\\2'", false, 0},
        {"struct.pack('<q', 8) + struct.pack('<iq', 3, 20) + struct.pack('<iq', 1, 30)", true, 2},
        {"struct.pack('<q', 999)", true, 0},
        {"b'\\1'", false, 0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string made =
            test::run_python(std::string("import struct, sys\nopen(sys.argv[1], 'wb').write(") +
                                 c.bytes + ")\nprint('made')\n",
                             dir / "references");
        ASSERT_EQ(made, "made");
        ReferenceStore store;
        EXPECT_EQ(store.Open(wide(dir / "references")), c.opens) << c.bytes;
        // A failed open must leave no entries behind: the file with the cut index holds one whole
        // entry and still reports 0.
        EXPECT_EQ(store.GetIndex().size(), c.entries) << c.bytes;
    }
    ReferenceStore missing;
    EXPECT_FALSE(missing.Open(L"/nonexistent/references"));
    EXPECT_FALSE(missing.IsOpen());
}

TEST(References, SpectraAsFloatsAndAsDoubles) {
    DataCellTypeParam spec;
    spec.type = DataTypeSpec;
    spec.LoadDefaultSettings();
    *spec.GetLinesPtr() = 4;
    ASSERT_EQ(spec.GetDataLength(), 5);  // lines + 1
    const std::vector<double> values = {1.0, 0.1, 2.5, 1e-3, 7.0};

    std::vector<uint8_t> doubles, floats;
    {
        StreamMem s;
        s.AttachVector(&doubles);
        ASSERT_TRUE(write_reference_spectrum(s, values, 1234, 25.0, &spec));
        StreamMem f;
        f.AttachVector(&floats);
        ASSERT_TRUE(write_reference_spectrum_float(f, values, 1234, 25.0, &spec));
    }
    // Both records have the same header and parameters and differ in the values alone: 5 values
    // times 8 - 4 bytes is 20.
    EXPECT_EQ(doubles.size() - floats.size(), 20u);

    ReferenceSpectrum r;
    StreamMem s;
    s.AttachVector(&doubles);
    // No fallback parameters are needed here, because the writer stored spec in the record itself.
    ASSERT_TRUE(r.Read(s, nullptr));
    EXPECT_EQ(r.data, values);
    EXPECT_EQ(r.header.GetRecordTime(), 1234u);
    // The writer takes a single time and puts it into both the record time and the start time. It
    // takes no item id, which is why the id below is 0.
    EXPECT_EQ(r.header.GetStartTime(), 1234u);
    EXPECT_EQ(r.header.GetSpeed(), 25.0);
    EXPECT_EQ(r.header.GetItemId(), 0);
    EXPECT_TRUE(r.typeParam.Equals(spec));

    StreamMem f;
    f.AttachVector(&floats);
    ASSERT_TRUE(r.ReadFloats(f, nullptr));
    ASSERT_EQ(r.data.size(), 5u);
    // 0.1 has no exact binary form, so after the trip through float it comes back as the widened
    // float and would not equal the double 0.1.
    EXPECT_EQ(r.data[1], static_cast<double>(0.1f));
    // Read the wrong way, the values do not come back.
    f.Rewind();
    EXPECT_FALSE(r.Read(f, nullptr));  // the doubles would run past the end
    // r still held five values from the float read, so a failed read has to clear them rather than
    // leave stale data.
    EXPECT_TRUE(r.data.empty());

    std::vector<uint8_t> value;
    StreamMem v;
    v.AttachVector(&value);
    // Without parameters the writer refuses before it puts a single byte into the stream, so no
    // partial record is left.
    EXPECT_FALSE(write_reference_value(v, 1.0, 0, 0.0, nullptr));
    EXPECT_TRUE(value.empty());
    // Three values do not match the data length of 5 that spec demands, so the record is refused.
    EXPECT_FALSE(write_reference_spectrum(v, std::vector<double>(3), 0, 0.0, &spec));
}

TEST(References, RecordsWithoutParametersOrWithWrongSensors) {
    // A header alone with data length 0, no type parameters.
    DataRecordHeader h;
    std::vector<uint8_t> bytes(h.bytes().begin(), h.bytes().end());
    ReferenceSpectrum r;
    {
        StreamMem s;
        s.AttachVector(&bytes);
        EXPECT_FALSE(r.Read(s, nullptr));  // no parameters anywhere
    }
    DataCellTypeParam spec;
    spec.type = DataTypeSpec;
    spec.LoadDefaultSettings();
    {
        StreamMem s;
        s.AttachVector(&bytes);
        // The same bytes become readable once the caller supplies parameters; a data length of 0
        // is then a valid, empty spectrum.
        ASSERT_TRUE(r.Read(s, &spec));
        EXPECT_TRUE(r.data.empty());
    }
    // A sensor chunk announced for a speed measurement cannot be read.
    DataCellTypeParam speed;
    speed.type = DataTypeSpeed;
    speed.LoadDefaultSettings();
    DataRecordHeader withSensor;
    withSensor.SetChunkFlags(false, true, false);
    std::vector<uint8_t> sensorBytes(withSensor.bytes().begin(), withSensor.bytes().end());
    {
        StreamMem s;
        s.AttachVector(&sensorBytes);
        // The stream starts at the front of the attached bytes, so without this seek the sensor
        // chunk would overwrite the header instead of following it.
        s.SeekEnd(0);
        AcSensorSettings sensor;
        ASSERT_TRUE(sensor.Write(s));
        double zero = 0.0;
        s.Write(&zero, 8);
        s.Rewind();
        ReferenceValue value;
        EXPECT_FALSE(value.Read(s, &speed));
        // The failed read has moved the stream, so the second attempt must begin at the header
        // again.
        s.Rewind();
        EXPECT_TRUE(value.Read(s, &spec));  // AC inputs: the chunk is read past
    }
    // A data length far beyond the stream allocates nothing.
    DataRecordHeader huge;
    huge.SetDataLength(0x7FFFFFFF);
    std::vector<uint8_t> hugeBytes(huge.bytes().begin(), huge.bytes().end());
    StreamMem s;
    s.AttachVector(&hugeBytes);
    EXPECT_FALSE(r.Read(s, &spec));
    DataRecordHeader negative;
    negative.SetDataLength(-1);
    std::vector<uint8_t> negativeBytes(negative.bytes().begin(), negative.bytes().end());
    StreamMem n;
    n.AttachVector(&negativeBytes);
    // A negative length must be refused before it is used as a size, and the float reader has to
    // check this just as the double reader does.
    EXPECT_FALSE(r.ReadFloats(n, &spec));
}

TEST(References, WritingAStoreReplacesTheOldFileWhole) {
    test::TempDir dir;
    const std::wstring path = wide(dir / "references");
    test::write_bytes(dir / "references", "old");
    const DataCellTypeParam params = overall();
    ReferenceStore store;
    ASSERT_TRUE(store.Create(path));
    Stream* out = nullptr;
    // AddRecord hands out the stream to write the record to; the record must be written before the
    // next id is added.
    ASSERT_TRUE(store.AddRecord(9, out));
    ASSERT_TRUE(write_reference_value(*out, 3.5, 1, 0.0, &params));
    EXPECT_FALSE(store.AddRecord(9, out));  // one record per id
    ASSERT_TRUE(store.AddRecord(2, out));
    ASSERT_TRUE(write_reference_value(*out, 4.5, 1, 0.0, &params));
    EXPECT_EQ(test::read_bytes(dir / "references"), "old");  // until the index is written
    ASSERT_TRUE(store.WriteIndex());
    EXPECT_FALSE(fs::exists(dir / "references.tmp"));

    ReferenceStore back;
    ASSERT_TRUE(back.Open(path));
    EXPECT_EQ(back.GetIndex().size(), 2u);
    // The ids were added as 9 and then 2, so the lookup must not depend on ascending ids.
    for (auto [id, expected] : {std::pair{9, 3.5}, std::pair{2, 4.5}}) {
        Stream* stream = nullptr;
        ASSERT_TRUE(back.Find(id, stream));
        ReferenceValue v;
        ASSERT_TRUE(v.Read(*stream, nullptr));
        EXPECT_EQ(v.value, expected);
    }

    // An abandoned store leaves the old file in place.
    ReferenceStore abandoned;
    ASSERT_TRUE(abandoned.Create(path));
    // Closing without WriteIndex drops the temporary file, so the finished file from above is
    // still the one on disk.
    abandoned.Close();
    EXPECT_FALSE(fs::exists(dir / "references.tmp"));
    EXPECT_TRUE(back.Open(path));
}

}  // namespace
