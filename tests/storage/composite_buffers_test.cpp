// Composite and special buffers: the factory rows, the expert's result record and sub-buffers,
// the online-tree point's value block, the motor-current set-up and its records, the density
// store with its text export, the image files of a record, the recording view and the inner
// buffers of the phase shift.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <typeindex>
#include <vector>

#include "buffer_test_util.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "params/project_paths.h"
#include "storage/data_buffer_density.h"
#include "storage/data_buffer_image.h"
#include "storage/data_buffer_mca.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_record.h"
#include "storage/data_buffer_tevra.h"
#include "storage/data_buffer_ulmex.h"
#include "storage/interval_trigger.h"
#include "storage/le_bytes.h"
#include "storage/trend_row_store.h"

namespace {

using namespace buffer_test;
using r6600::DataBuffer;
using r6600::DataBufferPtr;

// --- Factory --------------------------------------------------------------------------

TEST(CompositeBuffers, FactoryRowsAndPayloadSizes) {
    struct Case {
        int32_t type;
        int32_t inner;
        std::type_index expected;
        int32_t payload;
    };
    // The size asked for 100 values is the same as for one in the rows with a fixed record: the
    // count does not scale it. The point's 2323 bytes are the 79 of the result record plus a value
    // block of 2244. An empty density store takes 24 bytes, and the image and recording rows have
    // no payload at all.
    const Case cases[] = {
        {23, 23, typeid(r6600::DataBufferTevra), 79},
        {25, 25, typeid(r6600::DataBufferRecord), 0},
        {30, 30, typeid(r6600::DataBufferImage), 0},
        {31, 31, typeid(r6600::DataBufferImage), 0},
        {32, 32, typeid(r6600::DataBufferMca), 56},
        {34, 1, typeid(r6600::DataBufferDensity), 24},
        {34, 4, typeid(r6600::DataBufferDensity), 24},
        {52, 52, typeid(r6600::DataBufferUlmex), 2323},
    };
    for (const Case& c : cases) {
        r6600::OwnedDataBuffer buffer = DataBuffer::Create(c.type, c.inner, nullptr);
        ASSERT_NE(buffer, nullptr) << c.type;
        // typeid on the dereferenced pointer gives the class of the object itself, not the
        // declared base class, so this tells which row of the factory answered.
        EXPECT_EQ(std::type_index(typeid(*buffer)), c.expected) << c.type;
        EXPECT_EQ(buffer->GetPayloadSize(100), c.payload) << c.type;
    }
}

TEST(CompositeBuffers, ResultRecordsInTheOlderLayout) {
    // Writes 1, 2, 3 and so on, so the last byte equals the record size (79 or 56, both within a
    // byte). A copy that is shifted or cut short then shows in the last byte.
    const auto fill = [](uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<uint8_t>(i + 1);
    };
    DataBufferPtr tevra = buffer_of(r6600::DataTypeTevra);
    fill(as<r6600::DataBufferTevra>(tevra).result.bytes.data(), 79);
    DataBufferPtr mca = buffer_of(r6600::DataTypeMcsa);
    fill(as<r6600::DataBufferMca>(mca).result.data(), 56);
    for (DataBufferPtr* buffer : {&tevra, &mca}) {
        const int32_t type = (*buffer)->GetItemTypeParam().type;
        const int32_t size = (*buffer)->GetPayloadSize(1);
        auto old = r6600::DataBufferOld::Create(type, 0);
        ASSERT_TRUE((*buffer)->ExportToOld(*old)) << type;
        ASSERT_EQ(old->ByteSize(), size);
        EXPECT_EQ(old->Data()[size - 1], size) << type;
        DataBufferPtr other = buffer_of(static_cast<r6600::DataType>(type));
        ASSERT_TRUE(other->ImportFromOld(*old)) << type;
        // The vector is declared before the stream attached to it, so it is destroyed after the
        // stream.
        std::vector<uint8_t> payload;
        r6600::StreamMem stream;
        ASSERT_TRUE(stream.AttachVector(&payload));
        EXPECT_EQ(other->WritePayload(stream), size);
        EXPECT_EQ(payload, std::vector<uint8_t>(old->Data(), old->Data() + size)) << type;
        // A layout too small for the record is refused.
        auto small = r6600::DataBufferOld::Create(r6600::DataTypeWideband, 0);
        EXPECT_FALSE((*buffer)->ExportToOld(*small)) << type;
        EXPECT_FALSE(other->ImportFromOld(*small)) << type;
    }
}

// --- Expert and online-tree point -----------------------------------------------------

TEST(TevraBuffer, ShortStoredResultReadsWithTheEmptyFormBehind) {
    // The stored record is shortened by hand and read into a new buffer. What the file no longer
    // holds has to come from the empty form the new buffer starts with, not from zeros alone: the
    // double at 70 is not zero there.
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTevra);
    auto& tevra = as<r6600::DataBufferTevra>(buffer);
    // The empty form: zeros, the largest double at 70, 0 at 78.
    EXPECT_EQ(r6600::load_le<double>(tevra.result.bytes.data() + 70), DBL_MAX);
    tevra.result.bytes.fill(0xAB);
    append_record(buffer, folder, header(1, kT0));
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The payload length of the first record stands at byte 57 of the file. The assertion guards
    // the edit below, which relies on this offset.
    ASSERT_EQ(r6600::load_le<int32_t>(bytes.data() + 57), 79);
    // The record as an older version stored it: 60 payload bytes.
    r6600::store_le<int32_t>(bytes.data() + 57, 60);
    // The length field and the file have to shrink together: 79 - 60 = 19 bytes go from the end.
    bytes.resize(bytes.size() - 19);
    put_file(folder.DataFile(1), bytes);

    DataBufferPtr reader = reopen(r6600::DataTypeTevra, folder);
    ASSERT_TRUE(reader->SelectRecord(0));
    const auto& result = as<r6600::DataBufferTevra>(reader).result.bytes;
    // Byte 59 is the last one stored, so the filled pattern ends here and the empty form starts at
    // 60.
    EXPECT_EQ(result[59], 0xAB);
    for (size_t i = 60; i < 70; ++i)
        EXPECT_EQ(result[i], 0) << i;
    EXPECT_EQ(r6600::load_le<double>(result.data() + 70), DBL_MAX);
    EXPECT_EQ(result[78], 0);
}

TEST(TevraBuffer, LongerStoredPayloadFillsTheRecordOnly) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTevra);
    as<r6600::DataBufferTevra>(buffer).result.bytes.fill(0x5A);
    append_record(buffer, folder, header(1, kT0));
    // 21 further payload bytes of a newer layout behind the record.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    r6600::store_le<int32_t>(bytes.data() + 57, 100);
    // The length of 100 written above is the 79 bytes of the record plus these 21, so the file
    // still ends where the record ends.
    bytes.insert(bytes.end(), 21, 0xEE);
    put_file(folder.DataFile(1), bytes);

    DataBufferPtr reader = reopen(r6600::DataTypeTevra, folder);
    // The additional bytes belong to the payload of the one record; they must not be counted as
    // the start of a second.
    ASSERT_EQ(reader->GetRecordCount(), 1);
    ASSERT_TRUE(reader->SelectRecord(0));
    const auto& result = as<r6600::DataBufferTevra>(reader).result.bytes;
    EXPECT_EQ(result.front(), 0x5A);
    EXPECT_EQ(result.back(), 0x5A);
}

// The expert owns four sub-buffers in a fixed order: two overall values, a spectrum and an APS.
// Their settings are derived from the expert's definition, so a change there reaches them through
// SyncSubBuffers.
TEST(TevraBuffer, SubBuffersFollowTheExpertDefinition) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTevra);
    auto& tevra = as<r6600::DataBufferTevra>(buffer);
    const std::pair<r6600::DataType, r6600::Unit> subs[] = {
        {r6600::DataTypeWideband, r6600::kUnitMmPerS},
        {r6600::DataTypeWideband, r6600::kUnitGAcceleration},
        {r6600::DataTypeSpec, r6600::kUnitMmPerS},
        {r6600::DataTypeAps, r6600::kUnitMmPerS},
    };
    for (int32_t i = 0; i < 4; ++i) {
        DataBuffer* sub = tevra.GetSubBuffer(i);
        // Asserted before use, since the lines below dereference the pointer.
        ASSERT_NE(sub, nullptr) << i;
        EXPECT_TRUE(sub->IsSubBuffer());
        EXPECT_EQ(sub->GetItemTypeParam().type, subs[i].first) << i;
        EXPECT_EQ(*sub->GetItemTypeParam().GetUnitPtr(), subs[i].second) << i;
    }
    EXPECT_EQ(tevra.GetSubBuffer(4), nullptr);
    // Unit indices do not match the sub-buffer indices: unit 0 is the acceleration, while
    // sub-buffer 0 measures mm/s.
    EXPECT_EQ(*buffer->GetUnit(0), r6600::kUnitGAcceleration);
    EXPECT_EQ(*buffer->GetUnit(3), r6600::kUnitMmPerS);
    // The expert's acquisition time is that of its spectrum, sub-buffer 2.
    EXPECT_EQ(buffer->GetAcquisitionTime(),
              tevra.GetSubBuffer(2)->GetTypeParam().GetAcquisitionTime());

    auto* expert = buffer->GetItemTypeParam().GetSettings<r6600::TevraSettings>();
    expert->channel = 3;
    expert->velFmin = 2.0f;
    expert->accFmin = 1000.0f;
    // The lower velocity limit goes to the high-pass of sub-buffers 0 and 2 and the acceleration
    // limit to that of sub-buffer 1. The values 2 and 1000 differ so that a mix-up shows, and the
    // channel goes to all four.
    tevra.SyncSubBuffers();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(*tevra.GetSubBuffer(i)->GetItemTypeParam().GetFirstChannelPtr(), 3) << i;
    EXPECT_EQ(
        tevra.GetSubBuffer(0)->GetItemTypeParam().GetSettings<r6600::OverallSettings>()->highpass,
        2.0f);
    EXPECT_EQ(
        tevra.GetSubBuffer(1)->GetItemTypeParam().GetSettings<r6600::OverallSettings>()->highpass,
        1000.0f);
    EXPECT_EQ(
        tevra.GetSubBuffer(2)->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>()->highpass,
        2.0f);
    ASSERT_NE(tevra.GetSubBuffer(3)->GetTrendStore(), nullptr);

    // A reading other than 0 is needed here, or the check for 0 after the reset would prove
    // nothing.
    tevra.GetSubBuffer(1)->SetReadingValue(5.0);
    buffer->ResetData();
    EXPECT_EQ(tevra.GetSubBuffer(1)->GetReadingValue(), 0.0);
    EXPECT_TRUE(tevra.GetSubBuffer(1)->HasNewData());
}

TEST(TevraBuffer, ExpandToBandsRepeatsTheImaginaryPart) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeTevra);
    buffer->SetBands(std::vector<std::complex<double>>(4));
    // The first value stays, and the second is repeated over the remaining bands in place of the
    // two 9s that were passed in. An empty input stays empty although four bands are set.
    EXPECT_EQ(buffer->ExpandToBands({1.0, 2.0, 9.0, 9.0}),
              (std::vector<double>{1.0, 2.0, 2.0, 2.0}));
    EXPECT_EQ(buffer->ExpandToBands({}), std::vector<double>{});
}

TEST(UlmexBuffer, ResultAndValueBlockRoundTrip) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeUlmexPoint);
    auto& ulmex = as<r6600::DataBufferUlmex>(buffer);
    ulmex.result.bytes[5] = 0x11;
    ulmex.block.SetOverallStatus(3);
    ulmex.block.SetPointId(77);
    append_record(buffer, folder, header(1, kT0));

    DataBufferPtr reader = reopen(r6600::DataTypeUlmexPoint, folder);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(reader->ReadRecordPayload(0, payload));
    ASSERT_EQ(payload.size(), 2323u);
    // The value block follows the 79-byte result and starts with its own size. That size counts
    // the size field too, because 79 + 2244 is the whole payload of 2323.
    EXPECT_EQ(r6600::load_le<int32_t>(payload.data() + 79), 2244);
    ASSERT_TRUE(reader->SelectRecord(0));
    auto& read = as<r6600::DataBufferUlmex>(reader);
    EXPECT_EQ(read.result.bytes[5], 0x11);
    EXPECT_EQ(read.block, ulmex.block);
    r6600::UlmexValueBlock copy;
    read.CopyUlmexBlock(copy);
    EXPECT_EQ(copy.GetOverallStatus(), 3);
    // The buffer keeps its own item id of 1; the point id of 77 stays inside the block.
    EXPECT_EQ(read.GetItemId(), 1);

    // A block cut short inside the payload is refused, not read from what follows.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The payload now claims 179 bytes, of which 100 belong to the block, and the file loses the
    // other 2144. The block's own size field still says 2244, and this contradiction is what the
    // reader has to notice.
    r6600::store_le<int32_t>(bytes.data() + 57, 79 + 100);
    bytes.resize(bytes.size() - (2244 - 100));
    put_file(folder.DataFile(1), bytes);
    DataBufferPtr cut = reopen(r6600::DataTypeUlmexPoint, folder);
    // The record itself is still intact as a unit and is counted. Only selecting it fails, and the
    // block then keeps its empty form.
    ASSERT_EQ(cut->GetRecordCount(), 1);
    EXPECT_FALSE(cut->SelectRecord(0));
    EXPECT_EQ(as<r6600::DataBufferUlmex>(cut).block, r6600::UlmexValueBlock());
}

TEST(UlmexBuffer, OlderLayoutExchangesTheValueBlockOnly) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeUlmexPoint);
    auto& ulmex = as<r6600::DataBufferUlmex>(buffer);
    ulmex.block.SetOverallStatus(2);
    ulmex.result.bytes[0] = 9;
    auto old = r6600::DataBufferOld::Create(r6600::DataTypeUlmexPoint, 0);
    ASSERT_TRUE(buffer->ExportToOld(*old));
    EXPECT_EQ(old->ByteSize(), 2244);

    DataBufferPtr other = buffer_of(r6600::DataTypeUlmexPoint);
    ASSERT_TRUE(other->ImportFromOld(*old));
    EXPECT_EQ(as<r6600::DataBufferUlmex>(other).block.GetOverallStatus(), 2);
    // The older layout has 2244 bytes, just the block, so the 9 set in the result is not carried
    // over and the importing buffer keeps its initial 0.
    EXPECT_EQ(as<r6600::DataBufferUlmex>(other).result.bytes[0], 0);

    auto wrong = r6600::DataBufferOld::Create(r6600::DataTypeTevra, 0);
    EXPECT_FALSE(buffer->ExportToOld(*wrong));
    EXPECT_FALSE(other->ImportFromOld(*wrong));
}

// --- Motor current --------------------------------------------------------------------

DataBufferPtr motor(uint16_t poles, uint16_t bars) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeMcsa);
    auto* settings = buffer->GetItemTypeParam().GetSettings<r6600::McsaSettings>();
    // word1 takes the number of pole pairs, since 50 Hz over 2 gives the synchronous speed of 25
    // in the tests below; word2 takes the number of rotor bars, with 0 for none. The three
    // channels are the current inputs of the phases in order.
    settings->word1 = poles;
    settings->word2 = bars;
    settings->channel = 4;
    settings->channel2 = 5;
    settings->channel3 = 6;
    return buffer;
}

// Returns the mark positions in the order they are stored, not sorted, so the comparisons also fix
// which index each mark has. The index pairs of a group depend on that order.
std::vector<double> positions(const r6600::MarkGroup& group) {
    std::vector<double> x;
    for (const r6600::Mark& mark : group.marks)
        x.push_back(mark.x);
    return x;
}

// The buffer must not be null and must hold spectrum settings, because the pointer is dereferenced
// at once. The reference points into the buffer's definition and must not be used after the buffer
// is gone.
const r6600::SpectrumSettings& spectrum(const DataBuffer* buffer) {
    return *buffer->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
}

TEST(McaBuffer, SetupWithSlipGivesSidebandsAndZoom) {
    DataBufferPtr buffer = motor(2, 0);
    auto& mca = as<r6600::DataBufferMca>(buffer);
    // With 2 pole pairs the synchronous speed is 50 / 2 = 25. The slip is 25 - 24.5 = 0.5, and the
    // pole pass frequency is 2 * 2 * 0.5 = 2, which puts the sidebands at 48 and 52.
    mca.SetupMarks(50.0, 24.5);
    const r6600::McaFrequencies& f = mca.frequencies;
    EXPECT_FALSE(f.invalid);
    EXPECT_EQ(f.synchronous, 25.0);
    EXPECT_EQ(f.slip, 0.5);
    EXPECT_EQ(f.polePass, 2.0);

    DataBuffer* overall = mca.GetOverallBuffer();
    EXPECT_EQ(spectrum(overall).range, 100.0f);
    EXPECT_EQ(spectrum(overall).lines, 800);
    EXPECT_EQ(spectrum(overall).channel, 4);
    // The set-up changes the definition of the sub-buffer, so the data length in its header has to
    // follow it.
    EXPECT_EQ(overall->GetHeader().GetDataLength(), overall->GetItemTypeParam().GetDataLength());
    const r6600::MarkGroup& lineMarks = overall->GetMarks().at(0);
    EXPECT_EQ(positions(lineMarks), (std::vector<double>{50.0, 48.0, 52.0}));
    EXPECT_EQ(lineMarks.marks[1].kind, r6600::kMarkPolePassLower);
    EXPECT_EQ(lineMarks.marks[0].width, 1.0);
    // A pair names the indices of its lower and upper sideband; the line frequency at index 0
    // belongs to none.
    EXPECT_EQ(lineMarks.pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
    EXPECT_EQ(f.overallViewFrom, 40.0);
    EXPECT_EQ(f.overallViewTo, 60.0);
    // The view shows 40 to 60 Hz at 0.125 Hz per line.
    EXPECT_EQ(overall->GetView().first, 320);
    EXPECT_EQ(overall->GetView().last, 480);
    ASSERT_EQ(overall->GetLevelLines().at(0).size(), 2u);
    EXPECT_EQ(overall->GetLevelLines().at(0)[0].level, -50.0);

    // Inputs of the phase spectra and phase shifts.
    EXPECT_EQ(spectrum(mca.GetPhaseBuffer(2)).channel, 6);
    // The third phase shift closes the circle: its second channel is that of the first phase, 4.
    EXPECT_EQ(*mca.GetPhaseShiftBuffer(2)->GetItemTypeParam().GetSecondChannelPtr(), 4);
    // Index 3 goes on past the three phase spectra to the first phase shift, while
    // GetPhaseShiftBuffer counts from 0 and ends after 2.
    EXPECT_EQ(mca.GetPhaseBuffer(3), mca.GetPhaseShiftBuffer(0));
    EXPECT_EQ(mca.GetPhaseShiftBuffer(3), nullptr);

    // Harmonics on each phase spectrum, no rotor-bar marks without bars.
    const r6600::MarkGroup& harmonics = mca.GetPhaseBuffer(0)->GetMarks().at(2);
    ASSERT_EQ(harmonics.marks.size(), 15u);
    // Index k holds harmonic k + 1, so the last of 15 lies at 15 * 50 = 750 Hz.
    EXPECT_EQ(harmonics.marks[14].x, 750.0);
    EXPECT_EQ(harmonics.marks[2].label, L"3*fL");
    EXPECT_EQ(harmonics.marks[0].width, mca.GetPhaseBuffer(0)->GetAbscissaStep());
    // The group for the rotor bars exists even without bars, only without marks, so the harmonics
    // keep their group index of 2.
    EXPECT_TRUE(mca.GetPhaseBuffer(0)->GetMarks().at(1).marks.empty());
    EXPECT_EQ(f.harmonicsViewEnd, 750.0);
}

TEST(McaBuffer, RotorBarsGiveTheirBand) {
    DataBufferPtr buffer = motor(2, 28);
    auto& mca = as<r6600::DataBufferMca>(buffer);
    // The centre is 28 bars times the speed of 24.5, which is 686. The pairs lie three times the
    // line frequency (536 and 836) and once the line frequency (636 and 736) on either side. The
    // view reaches 200 Hz to each side of the centre.
    mca.SetupMarks(50.0, 24.5);
    for (int32_t k = 0; k < 3; ++k) {
        const r6600::MarkGroup& rotor = mca.GetPhaseBuffer(k)->GetMarks().at(1);
        EXPECT_EQ(positions(rotor), (std::vector<double>{686.0, 536.0, 836.0, 636.0, 736.0}));
        EXPECT_EQ(rotor.pairs.size(), 2u);
    }
    EXPECT_EQ(mca.frequencies.rotorBarViewFrom, 486.0);
    EXPECT_EQ(mca.frequencies.rotorBarViewTo, 886.0);
}

TEST(McaBuffer, SetupWithoutSlipOrPolesOrUsableLineFrequency) {
    struct Case {
        uint16_t poles;
        double lineFrequency;
        double speed;
        bool invalid;
        size_t lineMarks;
        float range;
    };
    // Marks and range depend on different inputs. Without a usable slip the line mark and the
    // harmonics remain, because they need the line frequency alone. An invalid set-up has no marks
    // and a range of 100. A line frequency of 200 needs a range of 2 * 200 = 400 to show its
    // second harmonic.
    const Case cases[] = {
        {0, 50.0, 24.5, true, 0, 100.0f},    // no pole pairs: nothing to divide by
        {2, 50.0, 0.0, false, 1, 100.0f},    // standstill: the line frequency only
        {2, 50.0, 25.0, false, 1, 100.0f},   // at synchronous speed: no sidebands
        {2, 200.0, 0.0, false, 1, 400.0f},   // range from 2 fL
        {2, 0.5, 24.5, true, 0, 100.0f},     // below 1 Hz
        {2, 1000.5, 24.5, true, 0, 100.0f},  // above the largest accepted line frequency
        {2, NAN, 24.5, true, 0, 100.0f},     // a damaged header
    };
    for (const Case& c : cases) {
        DataBufferPtr buffer = motor(c.poles, 28);
        auto& mca = as<r6600::DataBufferMca>(buffer);
        mca.SetupMarks(c.lineFrequency, c.speed);
        const r6600::McaFrequencies& f = mca.frequencies;
        EXPECT_EQ(f.invalid, c.invalid) << c.poles << " " << c.lineFrequency;
        const std::vector<r6600::Mark>& marks = mca.GetOverallBuffer()->GetMarks().at(0).marks;
        ASSERT_EQ(marks.size(), c.lineMarks) << c.lineFrequency;
        // The assertion above also passes for an expected count of 0, so the first mark may be
        // read only when there is one.
        if (!marks.empty()) {
            EXPECT_EQ(marks[0].width, 1.0);
        }
        EXPECT_EQ(spectrum(mca.GetOverallBuffer()).range, c.range) << c.lineFrequency;
        EXPECT_EQ(mca.GetPhaseBuffer(0)->GetMarks().at(2).marks.size(), c.invalid ? 0u : 15u);
        // A NaN line frequency must stop at the check of the inputs. Carried into these values it
        // would make every later comparison with them false.
        for (const double value : {f.synchronous, f.slip, f.polePass, f.linePlusPolePass,
                                   f.overallViewFrom, f.overallViewTo})
            EXPECT_FALSE(std::isnan(value)) << c.poles << " " << c.lineFrequency;
    }
}

TEST(McaBuffer, RecordRunsTheSetupWithItsHeader) {
    ProjectFolder folder;
    DataBufferPtr buffer = motor(2, 28);
    auto& mca = as<r6600::DataBufferMca>(buffer);
    // The values are exact as floats, so they can be compared for equality after being stored and
    // read. The largest is put in the middle, where taking just the first or the last would miss
    // it.
    const std::pair<size_t, float> values[] = {{28, 1.5f}, {32, 7.25f}, {36, -3.0f}};
    for (const auto& [offset, value] : values)
        r6600::store_le<float>(mca.result.data() + offset, value);
    EXPECT_EQ(mca.GetLargestValue(), 7.25);
    r6600::DataRecordHeader h = header(1, kT0, 24.5);
    // The set-up takes the line frequency from this header field and the speed of 24.5 from the
    // header's speed, so selecting the record needs no call of SetupMarks.
    h.Set<float>(r6600::DataRecordHeader::kOffsetSupplyFrequency, 50.0f);
    append_record(buffer, folder, h);

    // The reader is built with motor rather than reopen, because the pole pairs come from the
    // definition and not from the record. A default definition would lack the values set here.
    DataBufferPtr reader = motor(2, 28);
    ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    std::vector<uint8_t> payload;
    ASSERT_TRUE(reader->ReadRecordPayload(0, payload));
    EXPECT_EQ(payload.size(), 56u);
    // Selecting the record reads the result and then has to give the same marks as the direct
    // set-up with 50 and 24.5.
    ASSERT_TRUE(reader->SelectRecord(0));
    auto& read = as<r6600::DataBufferMca>(reader);
    EXPECT_EQ(read.GetLargestValue(), 7.25);
    EXPECT_EQ(read.frequencies.lineFrequency, 50.0);
    EXPECT_EQ(read.frequencies.polePass, 2.0);
    EXPECT_EQ(positions(read.GetOverallBuffer()->GetMarks().at(0)),
              (std::vector<double>{50.0, 48.0, 52.0}));

    // Units by value index.
    EXPECT_EQ(*reader->GetUnit(5), r6600::kUnitAmpere);
    EXPECT_EQ(*reader->GetUnit(8), r6600::kUnitDegree);
    EXPECT_EQ(reader->GetUnit(2), nullptr);

    // Reset: the result zero, the sub-buffers' records reset.
    reader->ResetData();
    EXPECT_EQ(read.GetLargestValue(), 0.0);
}

// --- Density --------------------------------------------------------------------------

r6600::DataCellTypeParam density_definition(r6600::DataType inner) {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeDensity;
    // Both types are set before the two load calls, which take no arguments and so can only find
    // them in params.
    params.innerType = inner;
    params.LoadDefaultSettings();
    params.LoadWrapperDefaults();
    return params;
}

// With interval 2 and 5 bands, band k reaches from 2^(k/5) to 2^((k+1)/5). Band 3 therefore covers
// 1.51572 to 1.7411 and holds 7 values; the negative band 0 covers -1.1487 to -1 and holds 2. With
// the 4 zeros the total is 13.
void fill_example(r6600::DensityIntervals& store) {
    store.interval = 2;
    store.bandsPerInterval = 5;
    store.positive = {{3, 7}};
    store.negative = {{0, 2}};
    store.zeroCount = 4;
}

TEST(DensityBuffer, TextExportOfTheExample) {
    DataBufferPtr buffer(density_definition(r6600::DataTypeWideband), 1);
    auto& density = as<r6600::DataBufferDensity>(buffer);
    EXPECT_TRUE(buffer->HasTextExport());
    fill_example(density.store);
    r6600::DataRecordHeader h = header(1, kT0);
    h.Set<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds, 3600);
    // No data file is open here. The call makes h the current header, from which the export takes
    // the 3600 seconds.
    ASSERT_TRUE(buffer->AppendRecord(h, true, true));

    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    ASSERT_TRUE(stream.AttachVector(&bytes));
    buffer->ExportText(stream);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text,
              "interval: 2;\n"
              "bands per interval: 5;\n"
              "done [seconds]: 3600;\n"
              "total: 13;\n"
              "0;-1.1487;-1;2;\n"
              "0;0;4;\n"
              "3;1.51572;1.7411;7;\n");

    test::TempDir dir;
    test::write_bytes(dir / "density.txt", text);
    // A second reader checks that the text is valid as a semicolon-separated table. Rows count
    // from 0, so rows[3] is the total and rows[4] the negative band, whose lower edge doubled is
    // -2.2974. The last row is cut to four fields because the closing semicolon yields an empty
    // fifth.
    const std::string parsed = test::run_python(R"(
import csv, sys
with open(sys.argv[1], newline='') as f:
    rows = list(csv.reader(f, delimiter=';'))
print(len(rows), rows[3][0], rows[6][:4], float(rows[4][1]) * 2)
)",
                                                dir / "density.txt");
    EXPECT_EQ(parsed, "7 total: 13 ['3', '1.51572', '1.7411', '7'] -2.2974");
}

TEST(DensityBuffer, StoreRoundTripAndDamagedCounts) {
    ProjectFolder folder;
    DataBufferPtr buffer(density_definition(r6600::DataTypeWideband), 1);
    auto& density = as<r6600::DataBufferDensity>(buffer);
    fill_example(density.store);
    // The 24 fixed bytes are followed by 8 for each stored band: 24 + 2 * 8 = 40.
    EXPECT_EQ(buffer->GetPayloadSize(1), 40);
    EXPECT_EQ(buffer->GetExtraBlockSize(), 40);
    auto old = r6600::DataBufferOld::Create(r6600::DataTypeDensity, 1);
    EXPECT_EQ(buffer->GetDefinedPayloadSize(*old), 24 + 800 * 5);
    append_record(buffer, folder, header(1, kT0));

    DataBufferPtr reader(density_definition(r6600::DataTypeWideband), 1);
    ASSERT_TRUE(reader->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_TRUE(reader->SelectRecord(0));
    auto& read = as<r6600::DataBufferDensity>(reader);
    EXPECT_EQ(read.store.positive, density.store.positive);
    EXPECT_EQ(read.store.negative, density.store.negative);
    EXPECT_EQ(read.store.zeroCount, 4);

    // A positive-band count beyond the block is refused; the store stays empty.
    std::vector<uint8_t> bytes = file_bytes(folder.DataFile(1));
    // The payload is the last 40 bytes of the file, and the count of positive bands stands 16
    // bytes into it. A count of 1000 would need 8000 bytes of bands.
    r6600::store_le<int32_t>(bytes.data() + bytes.size() - 40 + 16, 1000);
    put_file(folder.DataFile(1), bytes);
    DataBufferPtr damaged(density_definition(r6600::DataTypeWideband), 1);
    ASSERT_TRUE(damaged->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // The length field was left alone, so the record is still found; the damage shows only when
    // its payload is read.
    ASSERT_EQ(damaged->GetRecordCount(), 1);
    EXPECT_FALSE(damaged->SelectRecord(0));
    EXPECT_TRUE(as<r6600::DataBufferDensity>(damaged).store.positive.empty());
}

TEST(DensityBuffer, InnerBufferOfTheWrappedType) {
    DataBufferPtr buffer(density_definition(r6600::DataTypeSpec), 1);
    auto& density = as<r6600::DataBufferDensity>(buffer);
    // The inner buffer does not exist until ResetInner creates it, so callers have to expect null
    // before that.
    EXPECT_EQ(density.GetInnerBuffer(), nullptr);
    density.store.zeroCount = 3;
    // This also empties the store: the zero count set just above has to go back to 0. The inner
    // buffer gets item id 0, not the 1 of its owner.
    density.ResetInner();
    ASSERT_NE(density.GetInnerBuffer(), nullptr);
    EXPECT_EQ(density.GetInnerBuffer()->GetItemTypeParam().type, r6600::DataTypeSpec);
    EXPECT_EQ(density.GetInnerBuffer()->GetItemId(), 0);
    EXPECT_EQ(density.store.zeroCount, 0);

    auto old = r6600::DataBufferOld::Create(r6600::DataTypeDensity, 1);
    // The store is filled again because ResetInner has emptied it.
    fill_example(density.store);
    ASSERT_TRUE(buffer->ExportToOld(*old));
    DataBufferPtr other(density_definition(r6600::DataTypeSpec), 1);
    ASSERT_TRUE(other->ImportFromOld(*old));
    EXPECT_EQ(as<r6600::DataBufferDensity>(other).store.positive, density.store.positive);
}

// --- Images ---------------------------------------------------------------------------

class ImageBuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trigger is global to the process, so the state another test left is replaced before
        // each test. These tests append directly, without the helper that otherwise sets it.
        r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        fs::create_directories(sources_.path());
        test::write_bytes(sources_ / "a.png", "first image");
        test::write_bytes(sources_ / "b.jpg", "second image");
    }

    // An image buffer of item 7 whose data file is open in the project folder.
    DataBufferPtr OpenBuffer() {
        DataBufferPtr buffer = buffer_of(r6600::DataTypeImage, 7);
        // OpenDataFile is the call that receives the project root, under which the images are
        // stored; CreateDataFile gets the data folder alone. Opening succeeds although no data
        // file exists yet.
        EXPECT_TRUE(buffer->OpenDataFile(folder_.WideData(), folder_.WideRoot()));
        EXPECT_TRUE(buffer->CreateDataFile(folder_.WideData()));
        return buffer;
    }

    // The data length of the definition (1), as a processor hands it over.
    r6600::DataRecordHeader Header() const { return header(7, kT0); }

    fs::path ImageFolder() const {
        // The folder depends on the item and the record time, so records of item 7 with the same
        // time share it. The path is narrowed character by character, which holds for ASCII paths
        // only.
        const std::wstring dir = r6600::images_time_dir_path(folder_.WideRoot(), 7, kT0);
        return fs::path(std::string(dir.begin(), dir.end()));
    }

    ProjectFolder folder_;
    test::TempDir sources_;
};

TEST_F(ImageBuffer, FilesAreCopiedAndListedAgain) {
    DataBufferPtr buffer = OpenBuffer();
    // The list names the source files; writing the record copies them into the image folder. A
    // reader lists the copies there and not these sources.
    as<r6600::DataBufferImage>(buffer).files = {sources_.Wide("a.png"), sources_.Wide("b.jpg")};
    ASSERT_TRUE(buffer->AppendRecord(Header(), true, true));
    buffer->CommitAndClose();
    EXPECT_EQ(ImageFolder().parent_path().filename(), "Images_00007");
    EXPECT_EQ(test::read_bytes(ImageFolder() / "b.jpg"), "second image");

    // Only regular files are listed: no folder, no link.
    fs::create_directory(ImageFolder() / "sub");
    // The link points to a regular file, so a check that follows links would take it for one.
    fs::create_symlink(sources_ / "a.png", ImageFolder() / "link.png");
    DataBufferPtr reader = buffer_of(r6600::DataTypeImage, 7);
    ASSERT_TRUE(reader->OpenDataFile(folder_.WideData(), folder_.WideRoot()));
    ASSERT_TRUE(reader->SelectRecord(0));
    const std::wstring dir = wide(ImageFolder());
    EXPECT_EQ(as<r6600::DataBufferImage>(reader).files,
              (std::vector<std::wstring>{dir + L"/a.png", dir + L"/b.jpg"}));
}

TEST_F(ImageBuffer, EmptyListWritesNothing) {
    DataBufferPtr buffer = OpenBuffer();
    ASSERT_TRUE(buffer->AppendRecord(Header(), true, true));
    buffer->CommitAndClose();
    // Not even the parent folder is made for an empty list, yet the record is written and can be
    // selected below.
    EXPECT_FALSE(fs::exists(folder_.Root() / "images"));
    DataBufferPtr reader = buffer_of(r6600::DataTypeImage, 7);
    ASSERT_TRUE(reader->OpenDataFile(folder_.WideData(), folder_.WideRoot()));
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_TRUE(as<r6600::DataBufferImage>(reader).files.empty());
}

TEST_F(ImageBuffer, FailuresMakeTheRecordUnwritten) {
    // An image folder that cannot be made: "images" is a file.
    {
        DataBufferPtr buffer = OpenBuffer();
        // The file is put in place after the buffer is opened, so that the append is the step that
        // fails.
        test::write_bytes(folder_.Root() / "images", "in the way");
        as<r6600::DataBufferImage>(buffer).files = {sources_.Wide("a.png")};
        // The size is taken before the append, because a failure must leave no part of a record in
        // the data file.
        const auto before = fs::file_size(folder_.DataFile(7));
        EXPECT_FALSE(buffer->AppendRecord(Header(), true, true));
        EXPECT_EQ(fs::file_size(folder_.DataFile(7)), before);
        buffer->CommitAndClose();
        // The blocking file has to go, or the cases below would fail for the same reason and not
        // for their own.
        fs::remove(folder_.Root() / "images");
    }
    // Names that are no file name, and a copy onto an existing file.
    const std::vector<std::wstring> refused[] = {
        {sources_.Wide("..")},
        {sources_.Wide(".")},
        {sources_.Wide("a.png") + L"/"},
    };
    for (const std::vector<std::wstring>& files : refused) {
        DataBufferPtr buffer = OpenBuffer();
        as<r6600::DataBufferImage>(buffer).files = files;
        // The record's header becomes current; nothing is written yet.
        ASSERT_TRUE(buffer->AppendRecord(Header(), false, true));
        r6600::StreamMem unused;
        // The stream is attached to nothing and is not needed: the names are refused and the
        // result is 0 bytes.
        EXPECT_EQ(buffer->WritePayload(unused), 0);
        buffer->CommitAndClose();
    }
    // The folder itself was created, since is_empty would throw without it; none of the refused
    // names left a file there.
    EXPECT_TRUE(fs::is_empty(ImageFolder()));
    DataBufferPtr buffer = OpenBuffer();
    as<r6600::DataBufferImage>(buffer).files = {sources_.Wide("a.png")};
    ASSERT_TRUE(buffer->AppendRecord(Header(), true, true));
    // The source is changed between two appends with the same record time. If the second copy
    // replaced the first, the stored image would read "changed".
    test::write_bytes(sources_ / "a.png", "changed");
    EXPECT_FALSE(buffer->AppendRecord(Header(), true, true));
    EXPECT_EQ(test::read_bytes(ImageFolder() / "a.png"), "first image");
}

// --- Recording view and phase shift ----------------------------------------------------

TEST(RecordBuffer, ViewStateAndNoContinuousSaving) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeRecord);
    auto& record = as<r6600::DataBufferRecord>(buffer);
    EXPECT_FALSE(buffer->KeepsPayload());
    // The active views are not next to each other, so the count has to look at every flag and
    // cannot stop at the first gap.
    record.views[1].active = true;
    record.views[3].active = true;
    record.blocks[0].active = true;
    record.entry.active = true;
    EXPECT_EQ(record.CountActiveChannels(), 2);
    EXPECT_EQ(record.CountActiveBlocks(), 1);
    EXPECT_TRUE(record.IsEntryActive());
    // The flag is cleared first, so that finding it set afterwards proves that ClearViews raises
    // it.
    buffer->ClearNewData();
    record.ClearViews();
    EXPECT_EQ(record.CountActiveChannels(), 0);
    EXPECT_EQ(record.CountActiveBlocks(), 0);
    EXPECT_FALSE(record.IsEntryActive());
    EXPECT_TRUE(buffer->HasNewData());
    EXPECT_FALSE(buffer->IsDataValid());
}

TEST(PhaseShiftBuffer, InnerBuffersFollowTheDefinition) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypePhaseShift);
    auto& shift = as<r6600::DataBufferPhaseShift>(buffer);
    auto* own = buffer->GetItemTypeParam().GetSettings<r6600::PhaseShiftSettings>();
    own->channel = 2;
    own->channel2 = 3;
    own->order = 2.5f;
    own->resolutionAps = 8;
    // A frequency of 0 selects tracking by the order, so the 2.5 set above is passed on.
    own->frequency = 0.0;
    shift.SyncInner();
    for (int32_t i = 0; i < 2; ++i) {
        const auto* aps =
            shift.GetSubBuffer(i)->GetItemTypeParam().GetSettings<r6600::ApsSettings>();
        ASSERT_NE(aps, nullptr);
        // The first inner buffer takes the first channel and the second the other one; the
        // remaining settings are the same in both.
        EXPECT_EQ(aps->channel, i == 0 ? 2 : 3);
        EXPECT_EQ(aps->order, 2.5f);
        EXPECT_EQ(aps->resolutionAps, 8u);
        EXPECT_EQ(aps->numAvg, 1u);
        EXPECT_EQ(aps->unit, r6600::kUnitMillivolt);
    }
    // A fixed frequency replaces the speed order.
    own->frequency = 50.0;
    // The definition is changed in place, so the inner buffers have to be synchronised again. The
    // order then becomes 1 although the definition still says 2.5.
    shift.SyncInner();
    const auto* aps = shift.GetSubBuffer(1)->GetItemTypeParam().GetSettings<r6600::ApsSettings>();
    EXPECT_EQ(aps->order, 1.0f);
    EXPECT_EQ(aps->frequency, 50.0);
}

}  // namespace
