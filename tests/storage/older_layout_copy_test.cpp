// Copies between the buffers' payloads and the older compact layouts, with the size check
// that keeps every copy inside the layout's bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "buffer_test_util.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_qvmx_new.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_time.h"
#include "storage/data_buffer_ultrasound.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

using buffer_test::buffer_of;

// Exercises the two copy directions between a record buffer and a DataBufferOld, ExportToOld and
// ImportFromOld, both called on the buffer. The helpers lay out little-endian bytes by hand, so
// the array tests do not have to trust the export for their input. Fixed-value buffers travel as
// consecutive doubles or one state byte, while array buffers take their length from the layout's
// count. In the refusals tested, a layout with too few bytes makes the copy return false and
// leaves the checked values as they were.
std::vector<double> doubles_of(const DataBufferOld& old, int32_t count) {
    std::vector<double> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(load_le<double>(old.Data() + 8 * i));
    return out;
}

// An array layout of the type holding the given bytes (count elements).
std::unique_ptr<DataBufferOld> layout_with(int32_t type, int32_t count,
                                           const std::vector<uint8_t>& bytes) {
    auto old = DataBufferOld::Create(type, type);
    // SetCount sizes the storage, so it has to come before ByteSize and Data are used. The vector
    // must match that size exactly: three flagged samples give 27 bytes, three two-channel ones
    // 54, two cepstrum values 16.
    EXPECT_TRUE(old->SetCount(count));
    EXPECT_EQ(static_cast<size_t>(old->ByteSize()), bytes.size());
    std::memcpy(old->Data(), bytes.data(), bytes.size());
    return old;
}

// (flag, value) elements packed as the sample layout holds them.
std::vector<uint8_t> samples_layout(const std::vector<std::pair<uint8_t, double>>& elements) {
    std::vector<uint8_t> out(elements.size() * 9);
    for (size_t i = 0; i < elements.size(); ++i) {
        out[9 * i] = elements[i].first;
        // The 1-byte flag leaves the doubles unaligned, so they go through store_le and not
        // through a double pointer. Element 2 has its flag at byte 18 and its value in bytes 19 to
        // 26.
        store_le<double>(out.data() + 9 * i + 1, elements[i].second);
    }
    return out;
}

// The fields of a case are listed in the order their doubles must take in the layout, so the list
// is itself the expectation. A new field has to be added at its payload position; the same list
// then serves the export check and the read-back from a second buffer.
TEST(OlderLayoutCopy, ValueBuffersCopyTheirDoublesInPayloadOrder) {
    struct Case {
        DataType type;
        std::function<std::vector<double*>(DataBuffer&)> fields;
    } cases[] = {
        {DataTypeWideband,
         [](DataBuffer& b) {
             return std::vector<double*>{&static_cast<DataBufferStatic&>(b).value};
         }},
        {DataTypeAps,
         [](DataBuffer& b) {
             auto& a = static_cast<DataBufferAps&>(b);
             return std::vector<double*>{&a.amplitude, &a.phase};
         }},
        {DataTypeComplexSmax,
         [](DataBuffer& b) {
             auto& a = static_cast<DataBufferAps&>(b);
             return std::vector<double*>{&a.amplitude, &a.phase};
         }},
        {DataTypeCenterLine,
         [](DataBuffer& b) {
             auto& g = static_cast<DataBufferGaps&>(b);
             return std::vector<double*>{&g.gap1, &g.gap2};
         }},
        {DataTypePhaseShift,
         [](DataBuffer& b) {
             auto& p = static_cast<DataBufferPhaseShift&>(b);
             return std::vector<double*>{&p.ratio, &p.shift, &p.coherence};
         }},
        {DataTypeUltrasound,
         [](DataBuffer& b) {
             auto& u = static_cast<DataBufferUltrasound&>(b);
             return std::vector<double*>{&u.level, &u.crest};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        DataBufferPtr source = buffer_of(c.type);
        ASSERT_NE(source.Get(), nullptr);
        std::vector<double*> fields = c.fields(*source.Get());
        std::vector<double> values;
        // The values 1.5, 11.5 and 21.5 differ, which makes swapped or skipped fields visible, and
        // they are exact in binary, so they can be compared for equality.
        for (size_t i = 0; i < fields.size(); ++i) {
            *fields[i] = 1.5 + static_cast<double>(i) * 10.0;
            values.push_back(*fields[i]);
        }
        auto old = DataBufferOld::Create(c.type, c.type);
        ASSERT_NE(old, nullptr);
        ASSERT_TRUE(source.Get()->ExportToOld(*old));
        EXPECT_EQ(doubles_of(*old, static_cast<int32_t>(values.size())), values);

        DataBufferPtr target = buffer_of(c.type);
        ASSERT_TRUE(target.Get()->ImportFromOld(*old));
        std::vector<double> back;
        for (double* field : c.fields(*target.Get()))
            back.push_back(*field);
        EXPECT_EQ(back, values);
    }
}

TEST(OlderLayoutCopy, BinaryCopiesTheStateByte) {
    DataBufferPtr source = buffer_of(DataTypeBinaryInput);
    static_cast<DataBufferBinary*>(source.Get())->state = 1;
    auto old = DataBufferOld::Create(18, 18);
    ASSERT_TRUE(source.Get()->ExportToOld(*old));
    EXPECT_EQ(old->Data()[0], 1);
    // The import goes back into the same buffer, whose state is still 1, so a 0 afterwards can
    // only have come from the layout.
    old->Data()[0] = 0;
    ASSERT_TRUE(source.Get()->ImportFromOld(*old));
    EXPECT_EQ(static_cast<DataBufferBinary*>(source.Get())->state, 0);
}

TEST(OlderLayoutCopy, LayoutsSmallerThanTheCopyAreRefused) {
    // Three doubles of a phase shift do not fit the two of the amplitude-phase layout, one
    // double not the state byte; nothing is copied either way.
    DataBufferPtr shift = buffer_of(DataTypePhaseShift);
    auto& p = *static_cast<DataBufferPhaseShift*>(shift.Get());
    p.ratio = 1.0;
    p.shift = 2.0;
    p.coherence = 3.0;
    auto aps = DataBufferOld::Create(10, 10);
    // The 7.0 is a marker: the copy needs 24 bytes and 16 are there, and an export that wrote the
    // doubles that fit before failing would turn it into 1.0.
    store_le<double>(aps->Data(), 7.0);
    EXPECT_FALSE(shift.Get()->ExportToOld(*aps));
    EXPECT_EQ(load_le<double>(aps->Data()), 7.0);
    EXPECT_FALSE(shift.Get()->ImportFromOld(*aps));
    EXPECT_EQ(p.ratio, 1.0);

    DataBufferPtr value = buffer_of(DataTypeWideband);
    static_cast<DataBufferStatic*>(value.Get())->value = 4.0;
    auto binary = DataBufferOld::Create(18, 18);
    EXPECT_FALSE(value.Get()->ImportFromOld(*binary));
    EXPECT_FALSE(value.Get()->ExportToOld(*binary));
    EXPECT_EQ(static_cast<DataBufferStatic*>(value.Get())->value, 4.0);

    // The byte-vector layout is empty until a state is written into it.
    DataBufferOldBytes empty;
    EXPECT_FALSE(value.Get()->ImportFromOld(empty));
}

TEST(OlderLayoutCopy, TimeTakesPackedSamplesAndGivesThemBack) {
    // Flag 7 shows that the whole flag byte is carried and not just a yes or no. 1e300 is beyond
    // the range of a float, so a detour through float would not survive.
    const std::vector<uint8_t> bytes = samples_layout({{1, -2.5}, {0, 3.0}, {7, 1e300}});
    for (DataType type : {DataTypeTime, DataTypeQvmxTime}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto old = layout_with(type, 3, bytes);
        DataBufferPtr buffer = buffer_of(type);
        auto& time = *static_cast<DataBufferTime*>(buffer.Get());
        ASSERT_TRUE(time.ImportFromOld(*old));
        EXPECT_EQ(time.GetLength(), 3);
        EXPECT_EQ(time.GetHeader().GetDataLength(), 3);
        // Only the first three entries count as data; the vectors may be longer, so the comparison
        // is cut to the length.
        EXPECT_EQ(std::vector<double>(time.samples.begin(), time.samples.begin() + 3),
                  (std::vector<double>{-2.5, 3.0, 1e300}));
        EXPECT_EQ(std::vector<uint8_t>(time.flags.begin(), time.flags.begin() + 3),
                  (std::vector<uint8_t>{1, 0, 7}));

        // Out into a fresh layout, which is sized to the data length first.
        auto out = DataBufferOld::Create(type, type);
        ASSERT_TRUE(time.ExportToOld(*out));
        ASSERT_EQ(out->GetCount(), 3);
        EXPECT_EQ(std::vector<uint8_t>(out->Data(), out->Data() + out->ByteSize()), bytes);
    }
}

TEST(OlderLayoutCopy, ArrayImportChecksTheBytesOfTheCount) {
    // 8 bytes per element do not hold the sample layout's 9.
    auto spec = DataBufferOld::Create(13, 13);
    ASSERT_TRUE(spec->SetCount(4));
    DataBufferPtr time = buffer_of(DataTypeTime);
    // The length is noted first because a refused import must not touch the header. Four elements
    // of 8 bytes give 32, while four flagged samples need 36.
    const int32_t length = time.Get()->GetHeader().GetDataLength();
    EXPECT_FALSE(time.Get()->ImportFromOld(*spec));
    EXPECT_EQ(time.Get()->GetHeader().GetDataLength(), length);

    // Two channels need 18 bytes per sample.
    auto samples = DataBufferOld::Create(2, 2);
    ASSERT_TRUE(samples->SetCount(4));
    DataBufferPtr orbit = buffer_of(DataTypeOrbit);
    // Four samples of 9 bytes are 36, half of the 72 that two channels need at this count.
    EXPECT_FALSE(orbit.Get()->ImportFromOld(*samples));

    // An empty layout is an empty record.
    auto none = DataBufferOld::Create(22, 22);
    DataBufferPtr ceps = buffer_of(DataTypeCepstrum);
    // A count of zero needs zero bytes, so it passes the size check and the record's length
    // becomes 0 instead of the import failing.
    EXPECT_TRUE(ceps.Get()->ImportFromOld(*none));
    EXPECT_EQ(ceps.Get()->GetLength(), 0);
}

// The layout holds the channels as two whole blocks, not interleaved: three samples of channel one
// in bytes 0 to 26, then channel two in 27 to 53. The buffer has one flag array for both, so the
// 9s given with channel two are dropped on import and its block comes back with 1, 2 and 3.
TEST(OlderLayoutCopy, OrbitKeepsTheFlagsOfChannelOneAndWritesThemTwice) {
    std::vector<uint8_t> bytes = samples_layout({{1, 10.0}, {2, 11.0}, {3, 12.0}});
    const std::vector<uint8_t> second = samples_layout({{9, 20.0}, {9, 21.0}, {9, 22.0}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    auto old = layout_with(3, 3, bytes);

    DataBufferPtr buffer = buffer_of(DataTypeOrbit);
    auto& orbit = *static_cast<DataBufferOrbit*>(buffer.Get());
    ASSERT_TRUE(orbit.ImportFromOld(*old));
    EXPECT_EQ(orbit.GetLength(), 3);
    EXPECT_EQ(orbit.channel2[2], 22.0);
    EXPECT_EQ(orbit.flags[1], 2);

    auto out = DataBufferOld::Create(3, 3);
    ASSERT_TRUE(orbit.ExportToOld(*out));
    ASSERT_EQ(out->ByteSize(), 54);
    std::vector<uint8_t> expected = samples_layout({{1, 10.0}, {2, 11.0}, {3, 12.0}});
    const std::vector<uint8_t> expectedSecond = samples_layout({{1, 20.0}, {2, 21.0}, {3, 22.0}});
    expected.insert(expected.end(), expectedSecond.begin(), expectedSecond.end());
    EXPECT_EQ(std::vector<uint8_t>(out->Data(), out->Data() + 54), expected);
}

// Unlike the sample layouts this one has no flag byte, so the values sit 8 bytes apart and
// doubles_of can read them directly.
TEST(OlderLayoutCopy, CepstrumCopiesItsValues) {
    std::vector<uint8_t> bytes(16);
    store_le<double>(bytes.data(), 0.25);
    store_le<double>(bytes.data() + 8, -4.0);
    auto old = layout_with(22, 2, bytes);
    DataBufferPtr buffer = buffer_of(DataTypeCepstrum);
    auto& ceps = *static_cast<DataBufferCeps*>(buffer.Get());
    ASSERT_TRUE(ceps.ImportFromOld(*old));
    EXPECT_EQ(ceps.GetLength(), 2);
    EXPECT_EQ(ceps.values[1], -4.0);
    auto out = DataBufferOld::Create(22, 22);
    ASSERT_TRUE(ceps.ExportToOld(*out));
    EXPECT_EQ(doubles_of(*out, 2), (std::vector<double>{0.25, -4.0}));
}

}  // namespace
}  // namespace r6600
