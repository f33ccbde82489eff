// Data record files: the record head as an independent reader sees it, the index build with
// its carry-over, order and damaged files, the searches by time, payload loading and the
// status texts.

#include <gtest/gtest.h>

#include <bit>

#include "core/definitions.h"
#include "core/stream_file.h"
#include "params/data_cell_type_param.h"
#include "storage/data_record_index.h"
#include "storage/data_record_writer.h"
#include "storage/record_payload_buffer.h"
#include "storage/record_status_text.h"
#include "system/test_files.h"

namespace {

using namespace r6600;
namespace fs = std::filesystem;

// Builds small record files in scratch directories, lets DataRecordIndex read them, and compares
// the entries, the return value, the file size and the final stream position with hand-computed
// ones. The helpers make headers and payloads with known bytes, and DataFile holds the directory,
// the path and the one stream that writer, index and payload buffer share. Writing moves that
// stream to the end, so indexing goes through DataFile::Build, which rewinds first. Two tests use
// Python as a second, independent reader or writer of the format. The status text test needs no
// file and works on headers in memory.
constexpr int32_t kItem = 7;

// The type goes in before LoadDefaultSettings, which takes no argument and so has to find it in
// the object.
DataCellTypeParam params_of(DataType type) {
    DataCellTypeParam p;
    p.type = type;
    p.LoadDefaultSettings();
    return p;
}

// Record time and start time are the same here, and no type parameter or sensor is marked as
// present. Written as it stands, the header makes a bare record that relies on settings from
// earlier in the file.
DataRecordHeader header_at(FILETIME time, int32_t payloadBytes) {
    DataRecordHeader h;
    h.SetItemId(kItem);
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetPayloadLength(payloadBytes);
    return h;
}

// Splits each double into bytes by shifting, lowest first, so the file is little-endian on a host
// of either byte order. For example 1.0 has the bits 3FF0000000000000 and ends in the bytes F0 3F.
// A failed ASSERT leaves this helper, not the calling test.
void write_doubles(Stream& stream, std::initializer_list<double> values) {
    for (double v : values) {
        const auto bits = std::bit_cast<uint64_t>(v);
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(bits >> (8 * i));
        ASSERT_TRUE(stream.Write(b, 8));
    }
}

// A data file in a scratch directory, opened for reading and writing.
struct DataFile {
    // Members are initialised from top to bottom and destroyed in reverse: path needs dir, and the
    // stream is destroyed before the directory object.
    test::TempDir dir;
    fs::path path = dir / "Data_00007.bin";
    StreamFile stream;

    DataFile() { EXPECT_TRUE(stream.OpenOrCreate(wide().c_str())); }
    std::wstring wide() const {
        const std::string s = path.string();
        return std::wstring(s.begin(), s.end());
    }
    // Appends bare records (header and payload bytes) with the given times.
    void Records(std::initializer_list<FILETIME> times, int32_t payloadBytes = 16) {
        // Writes at the current stream position, so calls made one after another append. With the
        // default payload a record takes 131 + 16 = 147 bytes, the figure behind the offsets
        // expected in the tests.
        for (FILETIME t : times) {
            DataRecordHeader h = header_at(t, payloadBytes);
            ASSERT_TRUE(stream.Write(h.data(), 131));
            const std::string payload(static_cast<size_t>(payloadBytes), 'p');
            ASSERT_TRUE(stream.Write(payload.data(), payloadBytes));
        }
    }
    bool Build(DataRecordIndex& index, const DataCellTypeParam& params,
               const RecordSensors& sensors = {}) {
        // After writing, the stream stands at the end of the file, and an index built from there
        // would find no records.
        stream.Rewind();
        return index.Build(stream, params, sensors, kItem);
    }
};

std::vector<FILETIME> times_of(const DataRecordIndex& index) {
    std::vector<FILETIME> out;
    for (const auto& e : index.GetEntries())
        out.push_back(e.GetTime());
    return out;
}

TEST(DataRecordFile, RecordsAsTheAppenderWritesThem) {
    const DataCellTypeParam params = params_of(DataTypeSpec2);
    ASSERT_EQ(params.GetChannelCount(), 2);
    RecordSensors sensors;  // empty lists: grown with zero-filled records
    DataFile f;
    for (int r = 0; r < 3; ++r) {
        DataRecordHeader h = header_at(100 + r, 24);
        // The count lands in the 32-bit field at byte 87. As the Python output shows, the single
        // byte at 24 stays 0 in the two bare headers and holds 255 in the one written by
        // write_record_head, since 300 does not fit a byte.
        h.SetAverages(300);
        // Only the first record carries its type parameter and sensors. The other two are a plain
        // 131-byte header plus payload, which makes the index carry the settings forward.
        if (r == 0) {
            const int32_t head = write_record_head(f.stream, h, params, sensors);
            ASSERT_GT(head, 131);
            EXPECT_EQ(f.stream.Tell(), head);
        } else {
            ASSERT_TRUE(f.stream.Write(h.data(), 131));
        }
        write_doubles(f.stream, {1.0 + r, 2.0, 3.0});
    }
    ASSERT_EQ(sensors.ac.size(), 2u);
    EXPECT_FLOAT_EQ(sensors.ac[1].sensitivity, 0.0f);

    if (test::have_python()) {
        // The script walks the file without the C++ classes. Bytes 29 to 31 say which of three
        // blocks follow the header; each block starts with its own size, and that size counts the
        // size field too. The payload length stands at byte 57. Ending exactly at the file length
        // shows that no byte is left over or missing.
        const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
pos, rows = 0, []
while pos + 131 <= len(b):
    h = b[pos:pos + 131]
    pos += 131
    flags = tuple(h[29:32])
    chunks = []
    for present in flags:
        if present:
            size = struct.unpack_from('<i', b, pos)[0]
            chunks.append(size)
            pos += size
    payload = struct.unpack_from('<i', h, 57)[0]
    rows.append((flags, len(chunks), payload, h[24], struct.unpack_from('<i', h, 87)[0],
                 struct.unpack_from('<d', b, pos)[0]))
    pos += payload
print(rows, pos == len(b))
)PY",
                                                 f.path);
        EXPECT_EQ(out,
                  "[((1, 1, 1), 3, 24, 255, 300, 1.0), ((0, 0, 0), 0, 24, 0, 300, 2.0), "
                  "((0, 0, 0), 0, 24, 0, 300, 3.0)] True");
    }

    DataRecordIndex index;
    RecordSensors cellSensors;
    cellSensors.ac.resize(2);
    cellSensors.ac[0].sensitivity = 55.0f;  // the cell's own record, overridden by the file
    ASSERT_TRUE(f.Build(index, params, cellSensors));
    ASSERT_EQ(index.GetCount(), 3);
    // Records two and three have no settings of their own, yet their entries must equal the first:
    // Build copies the last settings read into each following entry.
    for (const DataRecordIndexEntry& e : index.GetEntries()) {
        EXPECT_TRUE(e.typeParam.Equals(index.GetEntries()[0].typeParam));
        ASSERT_EQ(e.sensors.ac.size(), 2u);
        EXPECT_FLOAT_EQ(e.sensors.ac[0].sensitivity, 0.0f);
        EXPECT_EQ(e.header.GetAverages(), 300);
    }
    // A bare record starts right behind the previous payload, here 24 bytes on, and its own
    // payload follows 131 bytes later.
    EXPECT_EQ(index.GetEntries()[1].headerOffset, index.GetEntries()[0].payloadOffset + 24);
    EXPECT_EQ(index.GetEntries()[2].payloadOffset, index.GetEntries()[1].payloadOffset + 24 + 131);
    // Build leaves the stream at the end of the file, so a record written next is appended and
    // does not overwrite an indexed one.
    EXPECT_EQ(f.stream.Tell(), static_cast<int64_t>(fs::file_size(f.path)));

    // A payload loaded raw.
    RecordPayloadBuffer buffer;
    ASSERT_TRUE(buffer.Load(&index.GetEntries()[2], f.stream));
    EXPECT_EQ(buffer.GetSize(), 24);
    double first;
    std::memcpy(&first, buffer.GetData(), 8);
    EXPECT_EQ(first, 3.0);
    // The buffer remembers the address of the entry, not a copy of it, so the index must outlive
    // this use and keep its entries in place.
    EXPECT_EQ(buffer.GetCurrentEntry(), &index.GetEntries()[2]);
    EXPECT_FALSE(buffer.Load(nullptr, f.stream));
}

TEST(DataRecordFile, WriterChannelRules) {
    struct Case {
        DataType type;
        bool sensor1, sensor2, dc;
    };
    // Columns: data type, whether a first and a second sensor record are written, and whether they
    // come from the DC list instead of the AC list.
    const Case cases[] = {
        {DataTypeWideband, true, false, false},
        {DataTypeSpeed, false, false, false},
        {DataTypeBinaryInput, false, false, false},
        {DataTypeMcsa, false, false, false},
        {DataTypeDc, true, false, true},
        {DataTypeCenterLine, true, true, true},
    };
    for (const Case& c : cases) {
        DataFile f;
        RecordSensors sensors;
        DataRecordHeader h = header_at(1, 0);
        ASSERT_GT(write_record_head(f.stream, h, params_of(c.type), sensors), 131) << c.type;
        EXPECT_TRUE(h.HasTypeParam());
        EXPECT_EQ(h.HasSensor(0), c.sensor1) << c.type;
        EXPECT_EQ(h.HasSensor(1), c.sensor2) << c.type;
        // The sensor lists start empty and grow to the number of records written, so the list size
        // is a second check on the flags. Centre line expects two DC entries; speed expects an
        // empty AC list.
        const size_t written = (c.sensor1 ? 1u : 0u) + (c.sensor2 ? 1u : 0u);
        EXPECT_EQ(c.dc ? sensors.dc.size() : sensors.ac.size(), written) << c.type;
    }
}

TEST(DataRecordFile, IndexOrderAndSearches) {
    const DataCellTypeParam params = params_of(DataTypeSpec);
    {
        DataFile f;
        // The times are out of order on purpose. The index sorts its entries, but each keeps the
        // offset of its record: time 20 moves to position 1 and still points to byte 2 * 147 =
        // 294.
        f.Records({10, 30, 20});
        DataRecordIndex index;
        ASSERT_TRUE(f.Build(index, params));
        EXPECT_EQ(times_of(index), (std::vector<FILETIME>{10, 20, 30}));
        EXPECT_EQ(index.GetEntries()[1].headerOffset, 2 * (131 + 16));  // the file's third
        index.FindTime(25);                                             // between entries 1 and 2
        EXPECT_FALSE(index.IsExactHit());
        EXPECT_EQ(index.GetRecordBefore(), 1);
        EXPECT_EQ(index.GetRecordAfter(), 2);
    }
    DataFile f;
    // Equal times are made distinct by moving each one past its predecessor, so 10, 10, 10 becomes
    // 10, 11, 12. The searches by time rely on strictly rising values.
    f.Records({10, 10, 10, 40});
    DataRecordIndex index;
    ASSERT_TRUE(f.Build(index, params));
    EXPECT_EQ(times_of(index), (std::vector<FILETIME>{10, 11, 12, 40}));
    // The file keeps its times.
    EXPECT_EQ(index.GetEntries()[2].headerOffset, 2 * (131 + 16));

    // FindTime stores its result in the index, and the getters below read that stored result. Each
    // call replaces the one before, so the checks must follow their own search.
    index.FindTime(11);
    EXPECT_TRUE(index.IsExactHit());
    EXPECT_EQ(index.GetHitIndex(), 1);
    index.FindTime(20);  // between entries 2 and 3
    EXPECT_FALSE(index.IsExactHit());
    EXPECT_EQ(index.GetRecordBefore(), 2);
    EXPECT_EQ(index.GetRecordAfter(), 3);
    // Outside the span the neighbours run off the ends: -1 before the first record, and 4, the
    // record count, after the last. Callers must test both before using them as an index.
    index.FindTime(5);
    EXPECT_EQ(index.GetRecordBefore(), -1);
    EXPECT_EQ(index.GetRecordAfter(), 0);
    index.FindTime(50);
    EXPECT_EQ(index.GetRecordBefore(), 3);
    EXPECT_EQ(index.GetRecordAfter(), 4);

    // Both searches are strict: a record at exactly the given time does not count, and -1 means
    // there is none. FirstAfter(11) skips entry 1, which has time 11, and gives 2.
    EXPECT_EQ(index.FirstAfter(40), -1);
    EXPECT_EQ(index.FirstAfter(11), 2);
    EXPECT_EQ(index.LastBefore(10), -1);
    EXPECT_EQ(index.LastBefore(12), 1);
    FILETIME first = 100, last = 0;
    index.GetTimeSpan(first, last);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 40u);
    FILETIME bound = 100;
    // The bound is changed only when the index has something nearer. After 12 comes 40, which
    // replaces 100 but not 30, so one bound can be passed through several indexes to find the
    // nearest time.
    index.NextTimeAfter(12, bound);
    EXPECT_EQ(bound, 40u);
    index.NextTimeAfter(12, bound = 30);
    EXPECT_EQ(bound, 30u);
    bound = 0;
    index.PrevTimeBefore(40, bound);
    EXPECT_EQ(bound, 12u);

    DataRecordIndex empty;
    DataFile none;
    ASSERT_TRUE(none.Build(empty, params));
    EXPECT_EQ(empty.GetCount(), 0);
    // An empty index leaves the caller's value alone. The assignments in the argument list set the
    // variables and pass them by reference in one step.
    empty.GetTimeSpan(first = 7, last = 8);
    EXPECT_EQ(first, 7u);
}

TEST(DataRecordFile, ScalarPayloadsAndAverages) {
    {
        // Overall: 16 bytes declared, the first double is the value.
        DataFile f;
        DataRecordHeader h = header_at(1, 16);
        h.data()[24] = 12;  // only the byte of older files
        ASSERT_TRUE(f.stream.Write(h.data(), 131));
        write_doubles(f.stream, {4.5, 9.0});
        // The second record shows that Build steps on by the declared 16 bytes and not by the 8
        // bytes of the value it reads. Otherwise it would look for a header in the middle of the
        // payload.
        f.Records({2}, 8);
        DataRecordIndex index;
        ASSERT_TRUE(f.Build(index, params_of(DataTypeWideband)));
        ASSERT_EQ(index.GetCount(), 2);
        EXPECT_EQ(index.GetEntries()[0].scalarValues, std::vector<double>{4.5});
        // With the 32-bit count at zero, the average count is taken from byte 24.
        EXPECT_EQ(index.GetEntries()[0].header.GetAverages(), 12);
        // The value is held in the entry itself and no payload position is recorded. Zero cannot
        // be mistaken for a real position, since a header of 131 bytes always comes first.
        EXPECT_EQ(index.GetEntries()[0].payloadOffset, 0);
    }
    {
        // Phase shift: three values, 8 bytes declared.
        DataFile f;
        DataRecordHeader h = header_at(1, 8);
        ASSERT_TRUE(f.stream.Write(h.data(), 131));
        write_doubles(f.stream, {1.5});
        DataRecordIndex index;
        ASSERT_TRUE(f.Build(index, params_of(DataTypePhaseShift)));
        ASSERT_EQ(index.GetCount(), 1);
        // Values beyond the declared length are filled with zeros, so a short record still gives
        // three values.
        EXPECT_EQ(index.GetEntries()[0].scalarValues, (std::vector<double>{1.5, 0.0, 0.0}));
    }
    {
        DataFile f;
        DataRecordHeader h = header_at(1, 1);
        ASSERT_TRUE(f.stream.Write(h.data(), 131));
        ASSERT_TRUE(f.stream.Write("\1", 1));
        DataRecordIndex index;
        ASSERT_TRUE(f.Build(index, params_of(DataTypeBinaryInput)));
        ASSERT_EQ(index.GetCount(), 1);
        EXPECT_EQ(index.GetEntries()[0].binaryValue, 1);
    }
}

TEST(DataRecordFile, TornTailIsCutAndForeignRecordsStopTheBuild) {
    // The damaged files are made by Python, so without it there is nothing to test.
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* tail;
        bool ok;
        int entries;
        bool cut;  // the file ends after the last indexed record
    };
    const Case cases[] = {
        {"head(40, 7, 16)[:50]", true, 3, true},            // a partial header
        {"head(40, 7, 100) + b'p' * 10", true, 3, true},    // a payload cut short
        {"head(40, 99, 16) + b'p' * 16", false, 3, false},  // another item's record
        {"", true, 3, true},
    };
    for (const Case& c : cases) {
        DataFile f;
        // The script writes the file by its path, so the stream is closed first and opened again
        // once the contents are complete.
        f.stream.Close();
        // Three records of item 7, then the tail; a foreign record in the middle when the
        // tail belongs to another item.
        const std::string made = test::run_python(std::string(R"PY(
import struct, sys
def head(time, item, payload):
    h = bytearray(131)
    struct.pack_into('<iQQ', h, 0, item, time, time)
    struct.pack_into('<i', h, 57, payload)
    struct.pack_into('<i', h, 127, 1)
    return bytes(h)
records = [head(t, 7, 16) + b'p' * 16 for t in (10, 20, 30)]
tail = )PY") + (c.tail[0] ? c.tail : "b''") + R"PY(
if tail and struct.unpack_from('<i', tail, 0)[0] == 99:
    data = b''.join(records) + tail + head(50, 7, 16) + b'p' * 16
else:
    data = b''.join(records) + tail
open(sys.argv[1], 'wb').write(data)
print(len(data))
)PY",
                                                  f.path);
        const auto size = static_cast<int64_t>(std::stoll(made));
        ASSERT_TRUE(f.stream.OpenReadWrite(f.wide().c_str()));
        DataRecordIndex index;
        EXPECT_EQ(f.Build(index, params_of(DataTypeSpec)), c.ok) << c.tail;
        EXPECT_EQ(index.GetCount(), c.entries) << c.tail;
        // The three good records end at 3 * 147 = 441. A torn header makes the file 491 bytes and
        // a torn payload 582; both are cut back to 441. The foreign case has 735 bytes and keeps
        // them, although the valid record behind the foreign one is not indexed.
        const int64_t end = 3 * (131 + 16);
        const int64_t expectedSize = c.cut ? end : size;
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(f.path)), expectedSize) << c.tail;
        EXPECT_EQ(f.stream.Tell(), expectedSize) << c.tail;
    }
}

TEST(DataRecordFile, RecordsOfAnotherDataTypeStopTheBuild) {
    DataFile f;
    f.Records({1, 2});
    RecordSensors sensors;
    DataRecordHeader h = header_at(3, 16);
    // This head declares time data while the index is built for spectra. Build returns false at
    // this record but keeps the two entries before it; the bare record after it is not indexed
    // either.
    ASSERT_GT(write_record_head(f.stream, h, params_of(DataTypeTime), sensors), 0);
    f.stream.Write(std::string(16, 'p').data(), 16);
    f.Records({4});
    DataRecordIndex index;
    EXPECT_FALSE(f.Build(index, params_of(DataTypeSpec)));
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(f.stream.Tell(), static_cast<int64_t>(fs::file_size(f.path)));
}

TEST(DataRecordFile, PayloadLengthsFromTheFileAreChecked) {
    DataFile f;
    f.Records({1});
    DataRecordIndex index;
    ASSERT_TRUE(f.Build(index, params_of(DataTypeSpec)));
    // A copy, so the false lengths below do not reach the index.
    DataRecordIndexEntry entry = index.GetEntries()[0];
    RecordPayloadBuffer buffer;
    entry.header.SetPayloadLength(-8);
    EXPECT_FALSE(buffer.Load(&entry, f.stream));
    // The largest 32-bit length must be refused against the real file before memory is reserved,
    // which the capacity of 0 confirms. A length of zero is valid and loads as an empty payload.
    entry.header.SetPayloadLength(0x7FFFFFFF);
    EXPECT_FALSE(buffer.Load(&entry, f.stream));
    EXPECT_EQ(buffer.GetCapacity(), 0);  // nothing was allocated for it
    entry.header.SetPayloadLength(0);
    EXPECT_TRUE(buffer.Load(&entry, f.stream));
}

TEST(DataRecordFile, StatusTexts) {
    struct Case {
        int32_t status;
        double speed;
        const wchar_t* text;
    };
    // Several bits may be set, but one message wins. The mixed rows fix the order: stream error
    // before not available, that before end of record, and that before the ICP error. Channels
    // with the same fault are joined in one text. Bit 0x80 reads as no speed or low speed
    // depending on the measured speed, and the bits of the last row give an empty text.
    const Case cases[] = {
        {0, 0.0, L""},
        {0x40000 | 0x100, 0.0, L"High speed"},
        {0x4 | 0x2, 0.0, L"ICP error Left"},
        {0x4 | 0x8 | 0x20, 0.0, L"ICP error Left, Right, 3"},
        {0x1 | 0x10, 0.0, L"overload Left, 3"},
        {0x80, 0.0, L"No speed"},
        {0x80, 12.5, L"Low speed"},
        {0x8000 | 0x2000, 0.0, L"Stream error"},
        {0x2000 | 0x10000, 0.0, L"Not available"},
        {0x10000 | 0x4, 0.0, L"End of Record"},
        {0x4000 | 0x200, 0.0, L"Unstable line frequency"},
        {0x200000 | 0x80000, 0.0, L"Speed condition not met"},
        {0x400000, 0.0, L"Control cell error"},
        {0x800000 | 0x40, 0.0, L""},
    };
    // Two names for up to three channels: a channel without a name is shown by its number, hence
    // the "3" in the expected texts.
    const std::wstring names[] = {L"Left", L"Right"};
    for (const Case& c : cases) {
        DataRecordHeader h;
        h.SetStatus(c.status);
        h.SetSpeed(c.speed);
        EXPECT_EQ(record_status_text(h, names), c.text) << std::hex << c.status;
    }
    DataRecordHeader h;
    h.SetStatus(0x100);
    // The lookup is asked by key, "HiSpeed", and not by the English text "High speed". Its result
    // replaces the built-in text.
    const StatusTextLookup german = [](std::wstring_view key, std::wstring_view) {
        return key == L"HiSpeed" ? std::wstring(L"Drehzahl zu hoch") : std::wstring();
    };
    EXPECT_EQ(record_status_text(h, {}, german), L"Drehzahl zu hoch");
}

}  // namespace
