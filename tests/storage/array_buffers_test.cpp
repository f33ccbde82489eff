// Waveform, low-speed, orbit and cepstrum buffers: grow-only arrays, payload layouts in the
// data file, the range and orbit geometry, the older low-speed layout and malformed headers.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "buffer_test_util.h"
#include "core/definitions.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_qvmx_new.h"
#include "storage/data_buffer_time.h"
#include "storage/le_bytes.h"

namespace {

using namespace buffer_test;
using r6600::DataBufferPtr;

// Appends one time record of n samples (sample i = i - 3.5, flag i = i mod 7) to the item's
// data file.
void write_time_record(DataBufferPtr& buffer, const ProjectFolder& folder, int32_t n) {
    auto& time = as<r6600::DataBufferTime>(buffer);
    time.SetLength(n);
    for (int32_t i = 0; i < n; ++i) {
        time.samples[static_cast<size_t>(i)] = i - 3.5;
        time.flags[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 7);
    }
    // The payload takes 9 bytes a sample, 8 for the double and 1 for the flag, so the header
    // announces 9 * n. Samples and flags must be filled before the append, since the record is
    // written from the buffer's arrays.
    append_record(buffer, folder, array_header(n, 9 * n));
}

TEST(TimeBuffer, ArraysOnlyGrowAndKeepTheirContents) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTime);
    auto& time = as<r6600::DataBufferTime>(buffer);
    EXPECT_EQ(buffer->GetArrayCount(), 0);
    time.SetLength(200);
    time.samples[150] = 7.0;
    const double* before = buffer->GetArrayPointer(0);
    // Shrinking keeps capacity, address and even the values beyond the new length, so sample 150
    // is still readable although the length is now 100.
    time.SetLength(100);
    EXPECT_EQ(time.capacity, 200u);
    EXPECT_EQ(buffer->GetArrayPointer(0), before);
    EXPECT_EQ(time.samples[150], 7.0);
    // Growing past the capacity does not carry old values over: sample 150 turns from 7.0 to 0.0.
    // A caller has to fill the arrays after such a call and fetch its pointers again.
    time.SetLength(300);
    EXPECT_EQ(time.capacity, 300u);
    EXPECT_EQ(time.samples[150], 0.0);
    EXPECT_EQ(buffer->GetArrayPointer(0), time.samples.data());
    EXPECT_EQ(buffer->GetFlagArray(), time.flags.data());
    time.SetLength(-1);  // a malformed length changes nothing
    EXPECT_EQ(time.capacity, 300u);
}

TEST(TimeBuffer, RecordOf1024SamplesStoresDoublesThenFlags) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTime);
    write_time_record(buffer, folder, 1024);

    DataBufferPtr reader = buffer_of(r6600::DataTypeTime);
    ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    std::vector<uint8_t> block;
    // The raw payload is checked before SelectRecord decodes it, so a writer and a reader that
    // agree on a wrong layout would still fail here.
    ASSERT_TRUE(reader->ReadRecordPayload(0, block));
    ASSERT_EQ(block.size(), 9216u);
    // Sample 5 starts at byte 40 and holds 5 - 3.5 = 1.5.
    EXPECT_EQ(r6600::load_le<double>(block.data() + 8 * 5), 1.5);
    // The flags begin after 1024 * 8 = 8192 bytes; flag 9 is 9 mod 7 = 2.
    EXPECT_EQ(block[8192 + 9], 2);

    ASSERT_TRUE(reader->SelectRecord(0));
    auto& time = as<r6600::DataBufferTime>(reader);
    EXPECT_EQ(reader->GetLength(), 1024);
    EXPECT_EQ(time.samples[1023], 1019.5);
    EXPECT_EQ(time.flags[13], 6);
    EXPECT_TRUE(reader->HasRange());
    // Selecting the record also computes the range. The samples rise steadily, so the extremes are
    // the first one, -3.5, and the last one, 1023 - 3.5 = 1019.5.
    EXPECT_EQ(reader->GetRangeMin(), -3.5);
    EXPECT_EQ(reader->GetRangeMax(), 1019.5);
}

TEST(TimeBuffer, HeaderLengthThatDoesNotFitThePayloadIsRefused) {
    // header offset 0: the first record of the file; data length at byte 53
    for (const int32_t n : {-1, 100}) {
        // Each length gets its own folder, so the altered file of one pass cannot reach the next.
        ProjectFolder folder;
        DataBufferPtr buffer = buffer_of(r6600::DataTypeTime);
        write_time_record(buffer, folder, 64);
        std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
        ASSERT_GT(bytes.size(), 131u);
        // Only the length field changes; the payload stays at 64 * 9 = 576 bytes. A length of 100
        // would need 900 bytes, and -1 is no length at all.
        r6600::store_le<int32_t>(bytes.data() + 53, n);
        put_file(folder.DataFile(1), bytes);

        DataBufferPtr reader = buffer_of(r6600::DataTypeTime);
        ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
        // Opening still counts the record. The length is checked against the payload only on
        // selection, which must then leave the buffer without valid data.
        ASSERT_EQ(reader->GetRecordCount(), 1);
        EXPECT_FALSE(reader->SelectRecord(0)) << n;
        EXPECT_FALSE(reader->IsDataValid());
    }
}

TEST(TimeBuffer, RangeSkipsNaNUnlessItComesFirstAndKeepsTheFirstZero) {
    const double nan = std::nan("");
    struct Case {
        std::vector<double> values;
        double minimum, maximum;
    } cases[] = {
        {{3.0, -1.0, nan, 7.5, 2.0}, -1.0, 7.5},
        {{0.0, -0.0, 1.0}, 0.0, 1.0},  // the zero seen first
        {{-0.0, 0.0, -1.0}, -1.0, -0.0},
        {{4.0}, 4.0, 4.0},
        // A long block through the vector kernel, the extremes far from the front.
        {std::vector<double>(1000, 0.5), -2.0, 9.0},
    };
    cases[4].values[777] = -2.0;
    // This NaN is not the first value, so it must be skipped without hiding the extremes behind
    // it, at 777 and at 998, the last element but one.
    cases[4].values[3] = nan;
    cases[4].values[998] = 9.0;
    for (const Case& c : cases) {
        // Both outputs start above every expected result. A function that merged into the old
        // values instead of replacing them would leave hi at 100.
        double lo = 100.0, hi = 100.0;
        r6600::waveform_range(c.values.data(), static_cast<int32_t>(c.values.size()), lo, hi);
        EXPECT_EQ(lo, c.minimum);
        EXPECT_EQ(hi, c.maximum);
        // 0.0 and -0.0 compare equal, so only the sign bit shows which zero was kept. For {-0.0,
        // 0.0, -1.0} the maximum must be the negative zero, which came first.
        EXPECT_EQ(std::signbit(lo), std::signbit(c.minimum)) << c.values[0];
        EXPECT_EQ(std::signbit(hi), std::signbit(c.maximum)) << c.values[0];
    }
    // A NaN first value is both extremes; an empty block leaves them.
    double lo = 1.0, hi = 2.0;
    const double first_nan[] = {nan, 1.0, 5.0};
    r6600::waveform_range(first_nan, 3, lo, hi);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
    lo = 1.0;
    hi = 2.0;
    // With a count of 0 the NaN at the front must not be looked at, and both outputs keep their
    // earlier values.
    r6600::waveform_range(first_nan, 0, lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 2.0);
}

TEST(QvmxNewBuffer, OlderLayoutAlternatesBetweenTheEnvelopes) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeQvmxTime);
    write_time_record(buffer, folder, 4);
    // Replace the 36-byte time payload by the older 68-byte two-envelope payload.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    ASSERT_GT(bytes.size(), 131u + 36u);
    // The payload is the tail of the file, so cutting 4 * 9 = 36 bytes leaves exactly the headers
    // in front of it.
    bytes.resize(bytes.size() - 36);
    // The writer leaves byte 86 at 0, which selects the two-envelope layout on reading; no change
    // to the header is needed for that.
    ASSERT_EQ(bytes[86], 0);
    // The payload size at byte 57 has to follow the new content: two envelopes of 4 * 8 bytes and
    // 4 flags make 68. The sample count stays 4.
    r6600::store_le<int32_t>(bytes.data() + 57, 68);
    const double first[] = {-3.0, 10.0, 11.0, 12.0};
    const double second[] = {2.0, 20.0, 21.0, 22.0};
    // The envelopes are stored one after the other, not interleaved; the alternation happens when
    // the record is read.
    for (const double* envelope : {first, second})
        for (int i = 0; i < 4; ++i) {
            uint8_t b[8];
            r6600::store_le<double>(b, envelope[i]);
            bytes.insert(bytes.end(), b, b + 8);
        }
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    put_file(folder.DataFile(1), bytes);

    DataBufferPtr reader = buffer_of(r6600::DataTypeQvmxTime);
    ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_TRUE(reader->SelectRecord(0));
    auto& qvmx = as<r6600::DataBufferQvmxNew>(reader);
    // Even samples come from the first envelope and odd ones from the second: first[0] = -3,
    // second[1] = 20, first[2] = 11, second[3] = 22. The range is taken from this merged curve.
    EXPECT_EQ(std::vector<double>(qvmx.samples.begin(), qvmx.samples.begin() + 4),
              (std::vector<double>{-3.0, 20.0, 11.0, 22.0}));
    EXPECT_EQ(qvmx.flags[3], 4);
    EXPECT_EQ(reader->GetRangeMax(), 22.0);

    // The time layout (byte 86 = 1) reads as a waveform.
    ProjectFolder timeFolder;
    DataBufferPtr timeWriter = buffer_of(r6600::DataTypeQvmxTime);
    write_time_record(timeWriter, timeFolder, 4);
    bytes = file_bytes(timeFolder.DataFile(1));
    // The 36-byte payload is left as written; this byte alone decides how it is decoded. Sample 3
    // is then 3 - 3.5 = -0.5.
    bytes[86] = 1;
    put_file(timeFolder.DataFile(1), bytes);
    DataBufferPtr timeReader = buffer_of(r6600::DataTypeQvmxTime);
    ASSERT_TRUE(timeReader->OpenDataFile(timeFolder.WideData(), timeFolder.WideRoot()));
    ASSERT_TRUE(timeReader->SelectRecord(0));
    EXPECT_EQ(as<r6600::DataBufferQvmxNew>(timeReader).samples[3], -0.5);
}

TEST(OrbitBuffer, GeometryOfTheProbes) {
    struct Case {
        float a1, a2;
        bool valid;
    };
    // Probes 90 degrees apart span a plane. At 10 degrees they are too close for an orbit, and
    // FLT_MAX is not a usable angle.
    const Case cases[] = {{0.0f, 90.0f, true}, {0.0f, 10.0f, false}, {0.0f, FLT_MAX, false}};
    for (const Case& c : cases) {
        DataBufferPtr buffer = buffer_of(r6600::DataTypeOrbit);
        auto& orbit = as<r6600::DataBufferOrbit>(buffer);
        r6600::AcSensorSettings probe1, probe2;
        probe1.positionAngle = c.a1;
        probe2.positionAngle = c.a2;
        buffer->SetAcSensor(0, probe1);
        buffer->SetAcSensor(1, probe2);
        orbit.SetLength(3);
        // Each sample takes 17 bytes, two doubles and a flag, hence 3 * 17 = 51.
        ASSERT_TRUE(buffer->AppendRecord(array_header(3, 51), true, true));
        orbit.channel1 = {1.0, 2.0, 3.0};
        orbit.channel2 = {-4.0, 5.0, 6.0};
        // The channels are assigned by hand and not read from a file, so the step that derives the
        // orbit arrays and the range has to be called explicitly.
        orbit.OnPayloadLoaded();
        if (c.valid) {
            for (size_t i = 0; i < 3; ++i) {
                // With the probes at 0 and 90 degrees both axes are negated and swapped: the first
                // sample (1, -4) becomes x = 4, y = -1.
                EXPECT_NEAR(orbit.orbitX[i], -orbit.channel2[i], 1e-12);
                EXPECT_NEAR(orbit.orbitY[i], -orbit.channel1[i], 1e-12);
            }
            // The range is symmetric about zero. The largest magnitude is 6, from x = -6, and it
            // sets both ends although no coordinate exceeds 4.
            EXPECT_NEAR(buffer->GetRangeMin(), -6.0, 1e-12);
            EXPECT_NEAR(buffer->GetRangeMax(), 6.0, 1e-12);
        } else {
            for (size_t i = 0; i < 3; ++i)
                EXPECT_TRUE(r6600::is_invalid(orbit.orbitX[i]) &&
                            r6600::is_invalid(orbit.orbitY[i]));
            // Without a usable geometry the maximum is DBL_MAX, while the minimum is still the
            // smallest channel value, -4.0.
            EXPECT_EQ(buffer->GetRangeMax(), DBL_MAX);
            EXPECT_EQ(buffer->GetRangeMin(), -4.0);
        }
        // The orbit arrays follow the two channels as arrays 2 and 3, and they are counted even
        // when their values are invalid.
        EXPECT_EQ(buffer->GetArrayCount(), 4);
        EXPECT_EQ(buffer->GetArrayPointer(2), orbit.orbitX.data());
    }
}

TEST(OrbitAndCepstrum, PayloadsReadBack) {
    ProjectFolder folder;
    DataBufferPtr orbitBuffer = buffer_of(r6600::DataTypeOrbit);
    auto& orbit = as<r6600::DataBufferOrbit>(orbitBuffer);
    orbit.SetLength(2);
    orbit.channel1 = {1.0, 2.0};
    orbit.channel2 = {3.0, 4.0};
    orbit.flags = {8, 9};
    append_record(orbitBuffer, folder, array_header(2, 34));
    DataBufferPtr orbitReader = buffer_of(r6600::DataTypeOrbit);
    ASSERT_TRUE(orbitReader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_TRUE(orbitReader->SelectRecord(0));
    auto& loaded = as<r6600::DataBufferOrbit>(orbitReader);
    EXPECT_EQ(loaded.channel2[1], 4.0);
    EXPECT_EQ(loaded.flags[1], 9);

    DataBufferPtr cepsBuffer = buffer_of(r6600::DataTypeCepstrum, 2);
    auto& ceps = as<r6600::DataBufferCeps>(cepsBuffer);
    ceps.SetLength(3);
    ceps.values = {-1.0, 5.0, 2.0};
    // Cepstrum values have no flags, so three of them take 24 bytes. The header must carry item 2,
    // the item both cepstrum buffers are created for.
    r6600::DataRecordHeader h = array_header(3, 24);
    h.SetItemId(2);
    append_record(cepsBuffer, folder, h);
    DataBufferPtr cepsReader = buffer_of(r6600::DataTypeCepstrum, 2);
    ASSERT_TRUE(cepsReader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_TRUE(cepsReader->SelectRecord(0));
    auto& cepsLoaded = as<r6600::DataBufferCeps>(cepsReader);
    EXPECT_EQ(cepsLoaded.values[1], 5.0);
    EXPECT_EQ(cepsLoaded.minimum, -1.0);
    EXPECT_EQ(cepsLoaded.maximum, 5.0);
    // The extremes found on loading live in the buffer's own fields; the general range query still
    // reports none.
    EXPECT_FALSE(cepsReader->HasRange());
    EXPECT_EQ(cepsReader->GetAbscissaKind(), r6600::DataBuffer::kAbscissaCepstrum);
}

}  // namespace
