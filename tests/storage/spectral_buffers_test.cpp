// Spectrum, octave, order and filtered-orbit buffers: payload layouts in the data file, the
// optional arrays known by the payload size, the older decibel records, malformed headers,
// order trends, the older compact layouts; marks and level lines of the buffer base.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "buffer_test_util.h"
#include "core/definitions.h"
#include "core/sampling_tables.h"
#include "core/signal_vector.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_forbit.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/interval_trigger.h"
#include "storage/le_bytes.h"
#include "storage/reference.h"
#include "storage/reference_writer.h"
#include "storage/trend_row_store.h"

namespace {

using namespace buffer_test;
using r6600::DataBufferPtr;

// Writes the buffer's current payload as one record of n values into a fresh data file.
void write_record(DataBufferPtr& buffer, const ProjectFolder& folder, int32_t n) {
    // The header's data length is the caller's claim: n has to match what the buffer holds,
    // because readers take the number of values from there.
    append_record(buffer, folder, array_header(n));
}

// The (single) record's payload offset in the file: the header, then the chunks that bytes
// 29 to 31 announce, each led by its int32 size.
size_t payload_offset(const std::vector<uint8_t>& bytes) {
    // The fixed header takes 131 bytes. A chunk's int32 size counts its own four bytes too, so
    // adding the size alone lands on the next chunk or on the payload. With all three flag bytes
    // zero the payload starts at 131.
    size_t pos = 131;
    for (size_t flag = 29; flag <= 31; ++flag) {
        if (bytes[flag] != 0)
            pos += static_cast<size_t>(r6600::load_le<int32_t>(bytes.data() + pos));
    }
    return pos;
}

// The count is checked with EXPECT, so a mismatch is reported and the reader is still returned. No
// record is loaded yet; callers select record 0 themselves.
DataBufferPtr open_reader(r6600::DataType type, const ProjectFolder& folder) {
    DataBufferPtr reader = reopen(type, folder);
    EXPECT_EQ(reader->GetRecordCount(), 1);
    return reader;
}

// A 400-line spectrum: amplitude i, phase -i, minimum i - 0.5, maximum i + 0.5.
void fill_spectrum(r6600::DataBufferSpec& spec, bool withMin, bool withMax) {
    constexpr int32_t n = 400;
    spec.SetLength(n);
    // The values name their own index, so a reader that mixes up arrays or is off by one shows it:
    // phase 5 is -5.0, minimum 7 is 6.5, maximum 7 is 7.5.
    for (size_t i = 0; i < n; ++i) {
        spec.amplitude[i] = static_cast<double>(i);
        spec.phase[i] = -static_cast<double>(i);
    }
    // Both optional arrays are emptied first, so the two flags alone decide which exist, also on a
    // buffer that was filled before.
    spec.minSpectrum.clear();
    spec.maxSpectrum.clear();
    // The flag sits in the loop condition: when it is false the loop body never runs and the array
    // stays empty, which is how a missing array is expressed.
    for (size_t i = 0; withMin && i < n; ++i)
        spec.minSpectrum.push_back(i - 0.5);
    for (size_t i = 0; withMax && i < n; ++i)
        spec.maxSpectrum.push_back(i + 0.5);
    // Binding comes last, since push_back may move a vector's storage and the number of arrays
    // depends on which optional ones are filled.
    spec.BindArrays();
}

TEST(SpectrumBuffer, OptionalArraysAreKnownByThePayloadSize) {
    // The payload is arrays x 400 lines x 8 bytes: 2 arrays give 6400, 3 give 9600, 4 give 12800.
    // Two of the cases share 9600, which is why the size tells that a third array exists but not
    // which one it was.
    struct Case {
        bool withMin, withMax;
        int32_t payload;
        int32_t arrays;   // after reading back
        double thirdAt7;  // array 2, value 7, when there is one
    };
    // A maximum spectrum alone is stored after the phases and so reads back as the minimum.
    const Case cases[] = {{true, true, 12800, 4, 6.5},
                          {false, false, 6400, 2, 0.0},
                          {false, true, 9600, 3, 7.5},
                          {true, false, 9600, 3, 6.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        ProjectFolder folder;
        DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
        fill_spectrum(as<r6600::DataBufferSpec>(buffer), c.withMin, c.withMax);
        // The size is asked for before anything is written, so it follows from the arrays that are
        // filled now, not from a stored header.
        EXPECT_EQ(buffer->GetPayloadSize(400), c.payload);
        write_record(buffer, folder, 400);

        DataBufferPtr reader = open_reader(r6600::DataTypeSpec, folder);
        ASSERT_TRUE(reader->SelectRecord(0));
        EXPECT_EQ(reader->GetHeader().GetPayloadLength(), c.payload);
        EXPECT_EQ(reader->GetArrayCount(), c.arrays);
        EXPECT_EQ(reader->GetArrayPointer(0)[399], 399.0);
        EXPECT_EQ(reader->GetArrayPointer(1)[5], -5.0);
        // The guards keep the test from reading array pointers that the record did not provide;
        // array 3 can only be the maximum, so its value 7 is 7.5 whenever it exists.
        if (c.arrays > 2) {
            EXPECT_EQ(reader->GetArrayPointer(2)[7], c.thirdAt7);
        }
        if (c.arrays > 3) {
            EXPECT_EQ(reader->GetArrayPointer(3)[7], 7.5);
        }
        EXPECT_EQ(reader->GetLength(), 400);
    }
}

TEST(SpectrumBuffer, PayloadDecodedByPython) {
    // The script reads the file without any of the buffer classes, so a mistake made alike in
    // writing and reading would still show. Where no interpreter is found the test is skipped, not
    // failed.
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    fill_spectrum(as<r6600::DataBufferSpec>(buffer), true, true);
    write_record(buffer, folder, 400);
    // The script walks the chunks as payload_offset does, then reads data length and payload size
    // as two int32 at bytes 53 and 57. The arrays lie one after another, 400 values each, so index
    // 405 is phase 5, 807 is minimum 7 and 1207 is maximum 7. The third printed number is what
    // remains of the file after the payload offset; 12800 means that nothing follows the payload.
    const std::string out = test::run_python(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
pos = 131
for flag in b[29:32]:
    if flag:
        pos += struct.unpack_from('<i', b, pos)[0]
n, size = struct.unpack_from('<ii', b, 53)
v = struct.unpack_from('<%dd' % (4 * n), b, pos)
print(n, size, len(b) - pos, v[399], v[400 + 5], v[800 + 7], v[1200 + 7])
)PY",
                                             folder.DataFile(1));
    EXPECT_EQ(out, "400 12800 12800 399.0 -5.0 6.5 7.5");
}

TEST(SpectrumBuffer, OlderAmplitudeOnlyRecordReadsZeroPhases) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    fill_spectrum(as<r6600::DataBufferSpec>(buffer), false, false);
    write_record(buffer, folder, 400);
    // Cut the record to 3200 bytes of amplitudes.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The record is the last thing in the file and its phases are the last 3200 of its 6400 bytes,
    // so shortening the file removes exactly them. The payload size at byte 57 must be changed to
    // match; the data length at byte 53 stays 400.
    bytes.resize(bytes.size() - 3200);
    r6600::store_le<int32_t>(bytes.data() + 57, 3200);
    put_file(folder.DataFile(1), bytes);

    DataBufferPtr reader = open_reader(r6600::DataTypeSpec, folder);
    // Leave something in the phases that the load must clear.
    auto& spec = as<r6600::DataBufferSpec>(reader);
    // Without this the phases might be zero merely because the buffer is new, and the check below
    // would prove nothing. 9.0 is a value the record never held.
    spec.SetLength(400);
    spec.phase.assign(400, 9.0);
    ASSERT_TRUE(reader->SelectRecord(0));
    // Two arrays are reported although the record stores one: the phases count as present and are
    // filled with zeros.
    EXPECT_EQ(reader->GetArrayCount(), 2);
    EXPECT_EQ(spec.amplitude[123], 123.0);
    EXPECT_EQ(std::vector<double>(spec.phase.begin(), spec.phase.begin() + 400),
              std::vector<double>(400, 0.0));
}

TEST(SpectrumBuffer, DeferredPhasesAreMadeForWhoeverLocksAndForTheRecord) {
    // Sums on the axes, at the zeros and at +-0 on a negative real part.
    const std::vector<double> re = {1.0, 0.0, -1.0, 0.0, 0.0, -2.0, -2.0, 3.0};
    // The sign of a zero imaginary part matters on the negative real axis: (-2, 0.0) gives +180
    // degrees and (-2, -0.0) gives -180, so the sums must reach the phase function with their sign
    // kept.
    const std::vector<double> im = {0.0, 1.0, 0.0, -1.0, 0.0, 0.0, -0.0, 4.0};
    const int32_t n = static_cast<int32_t>(re.size());
    std::vector<double> expected(re.size());
    // The expected phases come from the same function applied directly, so the comparisons can be
    // exact. The two checks after it pin the ends of the range independently.
    r6600::phase_degrees(re.data(), im.data(), expected.data(), n);
    EXPECT_EQ(expected[2], 180.0);
    EXPECT_EQ(expected[6], -180.0);

    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    auto& spec = as<r6600::DataBufferSpec>(buffer);
    fill_spectrum(spec, false, false);
    // Looks at the first n phases without taking a lock, so looking does not itself cause the
    // deferred phases to be made.
    const auto head = [&] {
        return std::vector<double>(spec.phase.begin(), spec.phase.begin() + n);
    };
    const std::vector<double> before = head();
    // Room for the sums is reserved before the first DeferPhase, outside the writer's lock.
    spec.ReservePhaseSums(n);
    // The writer's lock leaves them; a reader's lock makes them, once.
    spec.LockForUpdate();
    spec.DeferPhase(re.data(), im.data(), n);
    // Still the filled values 0, -1, -2 and so on: deferring hands over the sums and leaves the
    // phase array alone, even while the writer holds its lock.
    EXPECT_EQ(head(), before);
    spec.Unlock();
    buffer->Lock();
    EXPECT_EQ(head(), expected);
    // The first sum is (1, 0), whose phase is 0. Should the nested lock work the phases out again,
    // it would overwrite this 5.0 and the next check would fail.
    spec.phase[0] = 5.0;
    buffer->Lock();  // nested: nothing left to make
    EXPECT_EQ(spec.phase[0], 5.0);
    buffer->Unlock();
    buffer->Unlock();

    // A writer that stores phases itself, and a new length, drop them; the record written
    // takes them.
    for (const bool byLength : {false, true}) {
        // Both rounds rely on the 5.0 stored above. If the sums survived the drop, the lock below
        // would turn phase 0 back into 0.0. The length passed to SetLength equals the present one,
        // so even an unchanged length discards them.
        spec.DeferPhase(re.data(), im.data(), n);
        if (byLength)
            spec.SetLength(400);
        else
            spec.DropDeferredPhase();
        buffer->Lock();
        EXPECT_EQ(spec.phase[0], 5.0) << byLength;
        buffer->Unlock();
    }
    // No reader locks between this call and the write, so appending the record has to make the
    // phases itself; otherwise the file would get the stale 5.0.
    spec.DeferPhase(re.data(), im.data(), n);
    write_record(buffer, folder, 400);
    DataBufferPtr reader = open_reader(r6600::DataTypeSpec, folder);
    ASSERT_TRUE(reader->SelectRecord(0));
    const double* stored = reader->GetArrayPointer(1);
    EXPECT_EQ(std::vector<double>(stored, stored + n), expected);
    EXPECT_EQ(stored[n], -static_cast<double>(n));
}

TEST(SpectrumBuffer, OrderSpectrumShowsNoDisplayCurve) {
    DataBufferPtr spectrum = buffer_of(r6600::DataTypeSpec);
    spectrum->SetLength(10);
    // The curve points straight at the amplitudes, not at a copy, so it is valid only as long as
    // that array keeps its storage.
    EXPECT_EQ(spectrum->GetDisplayCurve(0).values,
              as<r6600::DataBufferSpec>(spectrum).amplitude.data());
    EXPECT_EQ(spectrum->GetDisplayCurve(0).count, 10);
    DataBufferPtr orders = buffer_of(r6600::DataTypeOrderSpectrum);
    orders->SetLength(10);
    // Both data types use the spectrum class, so the type decides here: an order spectrum answers
    // with a null pointer and count 0, and a caller has to expect that.
    EXPECT_EQ(orders->GetDisplayCurve(0).values, nullptr);
    EXPECT_EQ(orders->GetDisplayCurve(0).count, 0);
    // The time block follows the definition's lines.
    auto& spec = as<r6600::DataBufferSpec>(spectrum);
    EXPECT_EQ(spec.timeBlockLength,
              r6600::fft_samples_for_lines(*spectrum->GetTypeParam().GetLinesPtr()));
    EXPECT_EQ(spec.timeBlock.size(), static_cast<size_t>(spec.timeBlockLength));
}

TEST(SpectrumBuffer, ReadRecordValuesAnswersWhetherItRead) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    fill_spectrum(as<r6600::DataBufferSpec>(buffer), false, false);
    write_record(buffer, folder, 400);
    DataBufferPtr reader = open_reader(r6600::DataTypeSpec, folder);
    auto& spec = as<r6600::DataBufferSpec>(reader);
    // The target is larger than the request and filled with -1.0, so a value written past the 400
    // asked for is visible at index 400.
    std::vector<double> target(1000, -1.0);
    ASSERT_TRUE(spec.ReadRecordValues(0, target.data(), 400));
    EXPECT_EQ(target[399], 399.0);
    EXPECT_EQ(target[400], -1.0);
    // Beyond the record's payload, a negative count, a record that does not exist: nothing.
    std::vector<double> untouched(1000, -1.0);
    // The record holds 2 x 400 = 800 values, so 801 is the smallest count that exceeds it. A
    // refused call must leave the target as it was, with no partial read, which the comparison of
    // all 1000 values confirms.
    EXPECT_FALSE(spec.ReadRecordValues(0, untouched.data(), 801));
    EXPECT_FALSE(spec.ReadRecordValues(0, untouched.data(), -1));
    EXPECT_FALSE(spec.ReadRecordValues(1, untouched.data(), 1));
    EXPECT_EQ(untouched, std::vector<double>(1000, -1.0));
}

TEST(SpectrumBuffer, ReferenceSpectrumInBothForms) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    const r6600::DataCellTypeParam& params = buffer->GetItemTypeParam();
    // The length is taken from the same parameters that are passed to the writer, so the reference
    // fits the buffer that reads it back. 0.25 is exact in float as well as in double, which lets
    // one comparison serve both forms.
    const std::vector<double> values(static_cast<size_t>(params.GetDataLength()), 0.25);
    for (const bool floats : {true, false}) {
        std::vector<uint8_t> bytes;
        r6600::StreamMem out;
        out.AttachVector(&bytes);
        ASSERT_TRUE(floats ? r6600::write_reference_spectrum_float(out, values, kT0, 0.0, &params)
                           : r6600::write_reference_spectrum(out, values, kT0, 0.0, &params));
        r6600::StreamMem in;
        in.AttachVector(&bytes);
        // The flag must name the form that was written, since the reader is told which one to
        // expect.
        ASSERT_TRUE(buffer->ReadReference(in, floats));
        const auto* reference =
            dynamic_cast<const r6600::ReferenceSpectrum*>(buffer->GetLoadedReference());
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->data, values);
        // A record cut short leaves no reference.
        bytes.resize(bytes.size() - 4);
        r6600::StreamMem cut;
        cut.AttachVector(&bytes);
        EXPECT_FALSE(buffer->ReadReference(cut, floats));
        EXPECT_EQ(buffer->GetLoadedReference(), nullptr);
    }
}

// Headers whose data length or payload size do not fit what the class reads are refused
// before anything is read: a length beyond the payload would read the next record, a
// payload shorter than the fixed arrays the bytes after it (AddressSanitizer watches).
TEST(SpectralBuffers, MalformedHeadersAreRefused) {
    struct Case {
        r6600::DataType type;
        int32_t n;        // values written
        int32_t length;   // data length put into the first record's header
        int32_t payload;  // payload bytes the first record is cut to; -1 keeps them
    };
    const Case cases[] = {
        {r6600::DataTypeSpec, 8, -1, -1},
        {r6600::DataTypeSpec, 8, 17, -1},           // 17 x 8 beyond the 128 payload bytes
        {r6600::DataTypeOctaveSpectrum, 4, 5, -1},  // 5 x 8 + 24 beyond 56
        {r6600::DataTypeOctaveSpectrum, 4, -1, -1},
        {r6600::DataTypeOrders, 11, 11, 100},         // less than amplitudes and phases
        {r6600::DataTypeFilteredOrbit, 11, 11, 300},  // less than the four arrays
    };
    // Each case writes two good records and then spoils the first. The second one proves that a
    // refusal concerns a single record and leaves the rest of the file readable.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.length << " " << c.payload);
        ProjectFolder folder;
        DataBufferPtr buffer = buffer_of(c.type);
        buffer->SetLength(c.n);
        r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
        r6600::DataRecordHeader second = array_header(c.n);
        // The second record gets a later time than the first, so the two do not share a time
        // stamp.
        second.SetRecordTime(kT0 + 1);
        ASSERT_TRUE(buffer->AppendRecord(array_header(c.n), true, true));
        ASSERT_TRUE(buffer->AppendRecord(second, true, true));
        buffer->CommitAndClose();

        std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
        // Byte 53 holds the data length. The first record starts the file, so its header fields
        // can be addressed from offset 0.
        r6600::store_le<int32_t>(bytes.data() + 53, c.length);
        // Filtered orbit as an example: four arrays of 11 doubles make 352 bytes. Cut to 300, the
        // last 52 are erased and the second record moves up behind them. Orders go from 176 to 100
        // in the same way.
        if (c.payload >= 0) {
            // The first record's payload really is that short: the second record follows.
            const size_t payload = payload_offset(bytes);
            const size_t written = static_cast<size_t>(r6600::load_le<int32_t>(&bytes[57]));
            // Guards the erase below: a cut that is not shorter than the payload would give an
            // empty or reversed range, and a reversed one is undefined behaviour.
            ASSERT_LT(static_cast<size_t>(c.payload), written);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(payload + c.payload),
                        bytes.begin() + static_cast<std::ptrdiff_t>(payload + written));
            r6600::store_le<int32_t>(bytes.data() + 57, c.payload);
        }
        put_file(folder.DataFile(1), bytes);

        DataBufferPtr reader = buffer_of(c.type);
        ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
        // Both records are still found, as the payload size is enough to step from one to the
        // next. The refusal therefore happens when the record is read, not when the file is
        // opened.
        ASSERT_EQ(reader->GetRecordCount(), 2);
        EXPECT_FALSE(reader->ReadPayload(0));
        EXPECT_FALSE(reader->SelectRecord(0));
        // After a refused selection the buffer reports no valid data, so a caller cannot take
        // leftovers for the record's values.
        EXPECT_FALSE(reader->IsDataValid());
        EXPECT_TRUE(reader->SelectRecord(1));
    }
}

TEST(OctaveBuffer, OffsetAndOlderDecibelRecords) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeOctaveSpectrum);
    auto& octave = as<r6600::DataBufferOctave>(buffer);
    buffer->SetLength(5);
    // Three overall values precede the bands in the block, so array 0 starts at element 3 and five
    // bands need (3 + 5) x 8 = 64 bytes.
    EXPECT_EQ(buffer->GetFirstElementOffset(), 3);
    EXPECT_EQ(buffer->GetArrayCount(), 1);
    EXPECT_EQ(buffer->GetArrayPointer(0), octave.block.data() + 3);
    EXPECT_EQ(buffer->GetPayloadSize(5), 64);
    octave.block.assign(8, 0.0);
    // The conversion is 10^(dB / 20) times the reference: 20 gives a factor of 10, and the zeros
    // elsewhere give a factor of 1, that is the reference itself.
    octave.block[2] = 20.0;  // an overall value: 10 x the reference once converted
    write_record(buffer, folder, 5);

    // Linear records read as written.
    {
        DataBufferPtr reader = open_reader(r6600::DataTypeOctaveSpectrum, folder);
        ASSERT_TRUE(reader->SelectRecord(0));
        EXPECT_EQ(as<r6600::DataBufferOctave>(reader).block[2], 20.0);
        // The number of bands is in the value count; length and abscissa step are both 0 for this
        // type, so code that scales an axis by them gets nothing usable.
        EXPECT_EQ(reader->GetValueCount(), 5);
        EXPECT_EQ(reader->GetLength(), 0);
        EXPECT_EQ(reader->GetAbscissaStep(), 0.0);
    }
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The int32 in the last four bytes of the 131-byte header tells the two kinds apart. With 0
    // there the same payload is taken as decibels and converted on loading.
    r6600::store_le<int32_t>(bytes.data() + 127, 0);
    put_file(folder.DataFile(1), bytes);
    DataBufferPtr reader = open_reader(r6600::DataTypeOctaveSpectrum, folder);
    ASSERT_TRUE(reader->SelectRecord(0));
    const double reference = r6600::db_reference(reader->GetTypeParam().GetUnitOrNone());
    // A reference of 0 would make both expected values 0 and the loop could no longer tell a
    // factor of 10 from a factor of 1.
    ASSERT_GT(reference, 0.0);
    const auto& loaded = as<r6600::DataBufferOctave>(reader);
    for (size_t k = 0; k < 8; ++k) {
        if (k == 2)
            EXPECT_DOUBLE_EQ(loaded.block[k], 10.0 * reference);
        else
            EXPECT_DOUBLE_EQ(loaded.block[k], reference) << k;
    }
}

TEST(OrdaBuffer, OptionalArraysBindingAndScale) {
    struct Case {
        // Each array holds 11 orders, so it adds 88 bytes: 176 for two, 264 for three and 352 for
        // four.
        bool withMin, withMax;
        int32_t boundAfterFill;  // arrays bound with what the processor filled
        int32_t payload;
        int32_t arraysRead;
        double scale;
    };
    // Maximum values without minimum ones are not bound, yet stored; they read back as the
    // minimum. The scale comes from the maximum values when they read back as such.
    const Case cases[] = {{false, false, 2, 176, 2, 10.0},
                          {true, false, 3, 264, 3, 10.0},
                          {false, true, 2, 264, 3, 10.0},
                          {true, true, 4, 352, 4, 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        ProjectFolder folder;
        DataBufferPtr buffer = buffer_of(r6600::DataTypeOrders);
        auto& orda = as<r6600::DataBufferOrda>(buffer);
        EXPECT_EQ(buffer->GetDisplayCurve(0).values, orda.amplitude.data());
        EXPECT_EQ(buffer->GetDisplayCurve(1).count, 11);
        for (size_t k = 0; k < 11; ++k) {
            orda.amplitude[k] = static_cast<double>(k);
            orda.phase[k] = 0.0;
        }
        // The largest amplitude is 10.0, below the 20.0 of the maximum values, so the scale shows
        // which array it was taken from. In the case with maximum values alone the 20.0 reads back
        // as minimum and the scale stays at 10.0.
        orda.amplitude[3] = 10.0;
        if (c.withMin)
            orda.minimum.assign(11, -1.0);
        if (c.withMax)
            orda.maximum.assign(11, 20.0);
        // The arrays are bound again after the optional ones are filled; the count checked next
        // reflects that call.
        orda.BindArrays();
        EXPECT_EQ(buffer->GetArrayCount(), c.boundAfterFill);
        write_record(buffer, folder, 11);

        DataBufferPtr reader = open_reader(r6600::DataTypeOrders, folder);
        ASSERT_TRUE(reader->SelectRecord(0));
        EXPECT_EQ(reader->GetHeader().GetPayloadLength(), c.payload);
        EXPECT_EQ(reader->GetArrayCount(), c.arraysRead);
        EXPECT_EQ(as<r6600::DataBufferOrda>(reader).scaleMaximum, c.scale);
    }
    // Nothing valid gives the scale 1.0.
    DataBufferPtr empty = buffer_of(r6600::DataTypeOrders);
    // Called directly on a new buffer, with no record loaded, to reach the case in which no
    // amplitude can supply a scale.
    empty->OnPayloadLoaded();
    EXPECT_EQ(as<r6600::DataBufferOrda>(empty).scaleMaximum, 1.0);
}

TEST(OrderBuffers, TrendColumnsOfOrderThree) {
    // Order 3 (k = 2): amplitude 2 at 90 degrees, channel 2 amplitude 3 at 180 degrees.
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeFilteredOrbit);
    auto& orbit = as<r6600::DataBufferFOrbit>(buffer);
    // Eight columns for each of 11 orders. Order index k starts at column 8 x k, so order 3 with k
    // = 2 takes columns 16 to 23.
    EXPECT_EQ(buffer->GetTrendColumnCount(), 88);
    // The store has to exist before the record is appended, because appending is what adds the
    // entry checked below.
    buffer->CreateTrendStore(4, 8, false);
    orbit.amplitude1[2] = 2.0;
    orbit.phase1[2] = 90.0;
    orbit.amplitude2[2] = 3.0;
    orbit.phase2[2] = 180.0;
    write_record(buffer, folder, 11);
    // For each channel: amplitude, phase, amplitude x cos(phase), amplitude x sin(phase). Channel
    // 1 gives 2 cos 90 = 0 and 2 sin 90 = 2, channel 2 gives 3 cos 180 = -3 and 3 sin 180 = 0. The
    // tolerance is needed as the cosine of 90 degrees is not exactly 0 in floating point.
    const std::vector<double> expected = {2.0, 90.0, 0.0, 2.0, 3.0, 180.0, -3.0, 0.0};
    const r6600::TrendRowStore* trend = buffer->GetTrendStore();
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetEntryCount(), 1u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(trend->GetValue(16 + i, 0), expected[i], 1e-12) << i;
    // Columns 15 and 24 belong to the neighbouring orders, which were never set. They must read as
    // invalid and not as 0, and they also show that order 3 does not spill over.
    EXPECT_TRUE(r6600::is_invalid(trend->GetValue(15, 0)));
    EXPECT_TRUE(r6600::is_invalid(trend->GetValue(24, 0)));

    // The history reads each record's four arrays of its data length, at most 11 values
    // each, whatever the header claims.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The payload still holds four arrays of 11 values. Placing the second array by the claimed
    // 1000 values would look far beyond the record, so the history must give the same numbers as
    // the trend.
    r6600::store_le<int32_t>(bytes.data() + 53, 1000);
    put_file(folder.DataFile(1), bytes);
    DataBufferPtr reader = open_reader(r6600::DataTypeFilteredOrbit, folder);
    // The history is built from the file without a record being selected first.
    reader->CreateHistoryStore(kT0);
    const r6600::TrendRowStore* history = reader->GetHistoryStore();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->GetEntryCount(), 1u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(history->GetValue(16 + i, 0), expected[i], 1e-12) << i;

    // Orders: four columns per order.
    ProjectFolder ordaFolder;
    DataBufferPtr orda = buffer_of(r6600::DataTypeOrders);
    auto& orders = as<r6600::DataBufferOrda>(orda);
    orders.amplitude[2] = 2.0;
    orders.phase[2] = 90.0;
    write_record(orda, ordaFolder, 11);
    DataBufferPtr ordaReader = open_reader(r6600::DataTypeOrders, ordaFolder);
    ordaReader->CreateHistoryStore(kT0);
    ASSERT_NE(ordaReader->GetHistoryStore(), nullptr);
    EXPECT_EQ(ordaReader->GetTrendValueCount(), 44);
    // With four columns per order, k = 2 starts at column 8: amplitude at 8, phase at 9, cosine
    // part at 10 and sine part at 11, here 2 sin 90 = 2. Order 1 was not set, so column 0 is
    // invalid.
    EXPECT_EQ(ordaReader->GetHistoryStore()->GetValue(8, 0), 2.0);
    EXPECT_NEAR(ordaReader->GetHistoryStore()->GetValue(11, 0), 2.0, 1e-12);
    EXPECT_TRUE(r6600::is_invalid(ordaReader->GetHistoryStore()->GetValue(0, 0)));
}

TEST(SpectralBuffers, OlderCompactLayouts) {
    // Orders: 11 pairs of amplitude and phase.
    DataBufferPtr orda = buffer_of(r6600::DataTypeOrders);
    auto& orders = as<r6600::DataBufferOrda>(orda);
    for (size_t k = 0; k < 11; ++k) {
        orders.amplitude[k] = 1.0 + k;
        orders.phase[k] = -1.0 - k;
    }
    auto oldOrders = r6600::DataBufferOld::Create(r6600::DataTypeOrders, 0);
    ASSERT_TRUE(orda->ExportToOld(*oldOrders));
    // A pair takes 16 bytes, amplitude first. Order index 4 starts at byte 64 with 1 + 4 = 5.0,
    // and its phase -5.0 follows 8 bytes later.
    EXPECT_EQ(r6600::load_le<double>(oldOrders->Data() + 16 * 4), 5.0);
    EXPECT_EQ(r6600::load_le<double>(oldOrders->Data() + 16 * 4 + 8), -5.0);
    DataBufferPtr ordaCopy = buffer_of(r6600::DataTypeOrders);
    ASSERT_TRUE(ordaCopy->ImportFromOld(*oldOrders));
    EXPECT_EQ(as<r6600::DataBufferOrda>(ordaCopy).phase[10], -11.0);

    // Filtered orbit: 11 groups of four.
    DataBufferPtr forbit = buffer_of(r6600::DataTypeFilteredOrbit);
    as<r6600::DataBufferFOrbit>(forbit).amplitude2[1] = 7.0;
    auto oldOrbit = r6600::DataBufferOld::Create(r6600::DataTypeFilteredOrbit, 0);
    ASSERT_TRUE(forbit->ExportToOld(*oldOrbit));
    // A group of four takes 32 bytes. Order index 1 starts at byte 32, and the second channel's
    // amplitude is the third value of the group, 16 bytes further on.
    EXPECT_EQ(r6600::load_le<double>(oldOrbit->Data() + 32 + 16), 7.0);

    // Octave: the three overall values and the bands.
    DataBufferPtr octave = buffer_of(r6600::DataTypeOctaveSpectrum);
    // The record is appended to give the buffer a header with data length 2, from which the number
    // of bands is known. No data file has been created, so this takes place in memory.
    ASSERT_TRUE(octave->AppendRecord(array_header(2), false, false));
    octave->SetLength(2);
    as<r6600::DataBufferOctave>(octave).block = {1.0, 2.0, 3.0, 4.0, 5.0};
    auto oldOctave = r6600::DataBufferOld::Create(r6600::DataTypeOctaveSpectrum, 0);
    ASSERT_TRUE(octave->ExportToOld(*oldOctave));
    // Three overall values and two bands are 5 doubles, 40 bytes. Import goes the other way and
    // gets the data length 2 back; band 1 is then element 4 of the block.
    EXPECT_EQ(oldOctave->ByteSize(), 40);
    EXPECT_EQ(r6600::load_le<double>(oldOctave->Data() + 32), 5.0);
    DataBufferPtr octaveCopy = buffer_of(r6600::DataTypeOctaveSpectrum);
    ASSERT_TRUE(octaveCopy->ImportFromOld(*oldOctave));
    EXPECT_EQ(octaveCopy->GetHeader().GetDataLength(), 2);
    EXPECT_EQ(octaveCopy->GetArrayPointer(0)[1], 5.0);

    // Spectrum: the amplitude lines.
    DataBufferPtr spectrum = buffer_of(r6600::DataTypeDemodSpec);
    ASSERT_TRUE(spectrum->AppendRecord(array_header(3), false, false));
    spectrum->SetLength(3);
    // Only the amplitudes are set and compared, as this layout carries one value per line: count 3
    // for three lines.
    as<r6600::DataBufferSpec>(spectrum).amplitude = {0.5, 1.5, 2.5};
    auto oldSpectrum = r6600::DataBufferOld::Create(r6600::DataTypeDemodSpec, 0);
    ASSERT_TRUE(spectrum->ExportToOld(*oldSpectrum));
    EXPECT_EQ(oldSpectrum->GetCount(), 3);
    DataBufferPtr spectrumCopy = buffer_of(r6600::DataTypeDemodSpec);
    ASSERT_TRUE(spectrumCopy->ImportFromOld(*oldSpectrum));
    EXPECT_EQ(spectrumCopy->GetLength(), 3);
    EXPECT_EQ(as<r6600::DataBufferSpec>(spectrumCopy).amplitude[2], 2.5);
    // A layout too small for what the class copies takes nothing.
    auto tooSmall = r6600::DataBufferOld::Create(r6600::DataTypeWideband, 0);
    // The import has to compare sizes before copying and answer false, since the single-value
    // layout is far shorter than 11 pairs.
    EXPECT_FALSE(ordaCopy->ImportFromOld(*tooSmall));
}

TEST(SpectralBuffers, FactoryCodes) {
    // The codes are written as plain numbers on purpose of the check: they are fixed here
    // independently of the enumeration, so renumbering a type would fail. A null result from
    // Create fails as well, because dynamic_cast of a null pointer gives null.
    for (const int32_t type : {4, 13, 29, 48, 49})
        EXPECT_NE(
            dynamic_cast<r6600::DataBufferSpec*>(r6600::DataBuffer::Create(type, 0, nullptr).get()),
            nullptr)
            << type;
    EXPECT_NE(dynamic_cast<r6600::DataBufferOrda*>(r6600::DataBuffer::Create(9, 0, nullptr).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<r6600::DataBufferOctave*>(r6600::DataBuffer::Create(19, 0, nullptr).get()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<r6600::DataBufferFOrbit*>(r6600::DataBuffer::Create(28, 0, nullptr).get()),
        nullptr);
    // Here the second argument is 4, not 0 as in the other calls, and type 35 then yields a
    // spectrum buffer.
    EXPECT_NE(dynamic_cast<r6600::DataBufferSpec*>(r6600::DataBuffer::Create(35, 4, nullptr).get()),
              nullptr);
}

TEST(BufferMarks, GroupsPairsAndLookup) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeSpec);
    // A reference into the buffer's own marks, so what is added through it is found by FindMark
    // below. Index 1 is also the group number passed there.
    r6600::MarkGroup& group = buffer->GetMarks()[1];
    EXPECT_EQ(group.visible, 1);
    group.Add(r6600::make_mark(686.0, 1.0, r6600::kMarkRotorBar, L"", 1));
    group.AddPair(r6600::make_mark(536.0, 1.0, r6600::kMarkRotorBarLower3, L"", 1),
                  r6600::make_mark(836.0, 1.0, r6600::kMarkRotorBarUpper3, L"", 1));
    ASSERT_EQ(group.pairs.size(), 1u);
    // A pair holds the positions of its two marks in the group's list. The single mark added first
    // has position 0, so the pair is (1, 2).
    EXPECT_EQ(group.pairs[0], std::make_pair(1, 2));
    EXPECT_EQ(buffer->FindMark(1, r6600::kMarkRotorBarUpper3).x, 836.0);
    EXPECT_EQ(buffer->FindMark(1, r6600::kMarkRotorBarUpper3).xInitial, 836.0);
    // FindMark throws instead of returning an empty mark, both for a kind the group lacks and for
    // a group without that mark, so callers must be sure of the mark or catch the exception.
    EXPECT_THROW(buffer->FindMark(1, r6600::kMarkLineFrequency), std::out_of_range);
    EXPECT_THROW(buffer->FindMark(2, r6600::kMarkRotorBar), std::out_of_range);
    group.Clear();
    // Marks and pairs are emptied together; pairs left behind would point at positions that no
    // longer exist.
    EXPECT_TRUE(group.marks.empty() && group.pairs.empty());

    EXPECT_STREQ(r6600::mark_kind_name(r6600::kMarkRotorBar), L"fRBPF");
    // 8 is the highest kind with a name. The values just outside, 0 and 9, and a negative one give
    // an empty string, not a null pointer.
    EXPECT_STREQ(r6600::mark_kind_name(8), L"fRBPF+3*fL");
    EXPECT_STREQ(r6600::mark_kind_name(0), L"");
    EXPECT_STREQ(r6600::mark_kind_name(9), L"");
    EXPECT_STREQ(r6600::mark_kind_name(-1), L"");
}

TEST(ValueBuffers, RunningMinimumAndMaximumOverTheAverages) {
    DataBufferPtr overall = buffer_of(r6600::DataTypeWideband);
    auto& value = as<r6600::DataBufferStatic>(overall);
    r6600::DataRecordHeader h = header(1, kT0);
    // UpdateMinMax goes by the averages in the buffer's current header, so a record is appended
    // before each change of the count. With 1 average the value starts both ends anew: minimum and
    // maximum become 5.0.
    h.SetAverages(1);
    overall->AppendRecord(h, false, false);
    value.UpdateMinMax(5.0);
    EXPECT_EQ(value.spare1, 5.0);
    EXPECT_EQ(value.spare2, 5.0);
    h.SetAverages(2);
    overall->AppendRecord(h, false, false);
    // From the second average on the range is only widened: 3.0 lowers the minimum, 4.0 lies
    // between 3.0 and 5.0 and changes nothing.
    value.UpdateMinMax(3.0);
    value.UpdateMinMax(4.0);
    EXPECT_EQ(value.spare1, 3.0);
    EXPECT_EQ(value.spare2, 5.0);

    DataBufferPtr aps = buffer_of(r6600::DataTypeAps);
    auto& amplitude = as<r6600::DataBufferAps>(aps);
    // A count of 0 starts the range just as 1 does. The later 7.0 then raises the maximum and
    // leaves the minimum at 2.0.
    h.SetAverages(0);
    aps->AppendRecord(h, false, false);
    amplitude.UpdateMinMax(2.0);
    h.SetAverages(3);
    aps->AppendRecord(h, false, false);
    amplitude.UpdateMinMax(7.0);
    EXPECT_EQ(amplitude.spare1, 2.0);
    EXPECT_EQ(amplitude.spare2, 7.0);
}

}  // namespace
