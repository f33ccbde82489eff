// The save regulator over an overall-value buffer fed with scripted readings; the queued
// save item is decoded by python.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/data_type_codes.h"
#include "online/online_data.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "online/online_regulator.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "params/cell_settings.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/logger.h"
#include "system/program_log_fixture.h"

using online::OnlineRegulator;

namespace {

constexpr uint64_t kT0 = 133500000000000000ULL;
constexpr uint64_t kSecond = 10000000ULL;

struct Reading {
    int64_t t;  // seconds after kT0
    double value;
    int32_t status = 0;
    int32_t averages = 1;
    bool request = false;
    const char* decision;  // the cell's decision text afterwards
};

class Regulator : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        OnlineQueueCfg cfg;
        queue_ = std::make_unique<OnlineQueue>(false, dir_.Wide("queue"), cfg);
        set_online_queue(queue_.get());
    }
    void TearDown() override {
        online_queue_cfg().Load(dir_.Wide("missing.cfg"));
        regulator_.reset();
        data_.reset();
        buffer_.reset();
        set_online_queue(nullptr);
        queue_.reset();
        ProgramLogTest::TearDown();
    }
    // An overall value with the regulator's settings in its script block.
    // With paramsFromScript false the settings come from online_queue_cfg() instead.
    void Make(uint32_t saveInterval, int32_t minInterval, int32_t delayAfterMin,
              r6600::DataType type = r6600::DataTypeWideband, bool paramsFromScript = true) {
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 12;
        r6600::DataCellTypeParam& p = item.body.cell.typeParam;
        p.type = type;
        p.LoadDefaultSettings();
        if (auto* spectrum = p.GetSettings<r6600::SpectrumSettings>()) {
            spectrum->lines = 3200;
            spectrum->range = 1600.0f;
        }
        r6600::DataCell& cell = item.body.cell;
        cell.hasOptionBlock = 1;
        cell.optionBlock.flag1 = paramsFromScript ? 1 : 0;
        cell.optionBlock.flag2 = 0x02;  // check changes
        cell.optionBlock.period1 = static_cast<int32_t>(saveInterval);
        cell.optionBlock.word2 = minInterval;
        cell.optionBlock.list1 = {0.25};  // rel
        cell.optionBlock.list2 = {1.0};   // abs
        cell.optionBlock.list3 = {2.0};   // min
        cell.optionBlock.flag3 = 1;
        cell.optionBlock.word1 = delayAfterMin;
        cell.optionBlock.period2 = 60;  // summary interval
        buffer_ = r6600::DataBuffer::CreateForItem(&item, nullptr);
        data_ = std::make_unique<online::OnlineData>(buffer_.get());
        summary_.Open(dir_.Wide("meas/summary.csv"), 1000, 1, false, "S");
        summary_.OmitMilliseconds();
        regulator_ = std::make_unique<OnlineRegulator>(*data_, nullptr, &summary_);
    }
    void Run(const Reading& r, int32_t dataLength = 1) {
        r6600::DataRecordHeader header;
        header.SetItemId(12);
        const uint64_t time = kT0 + static_cast<uint64_t>(r.t) * kSecond;
        header.SetRecordTime(time);
        header.SetStartTime(time);
        header.SetStatus(r.status);
        header.SetAverages(r.averages);
        header.SetDataLength(dataLength);
        buffer_->Lock();
        if (auto* value = dynamic_cast<r6600::DataBufferStatic*>(buffer_.get()))
            value->value = r.value;
        if (auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer_.get())) {
            spec->SetLength(dataLength);
            std::fill(spec->amplitude.begin(), spec->amplitude.end(), 0.0);
            spec->amplitude[static_cast<size_t>(dataLength) - 100] = r.value;
        }
        if (auto* octave = dynamic_cast<r6600::DataBufferOctave*>(buffer_.get())) {
            // The three overall values, then the bands: 1, 2, 3, ...
            octave->SetLength(dataLength);
            for (size_t k = 0; k < octave->block.size(); ++k)
                octave->block[k] = static_cast<double>(k + 1);
        }
        if (dataLength == 1)
            buffer_->SetBands({std::complex<double>(r.value, 0.0)});
        buffer_->AppendRecord(header, true, r.averages > 0);
        buffer_->Unlock();
        data_->Update();
        if (r.request)
            regulator_->RequestOneReading();
        regulator_->OnReadingFinished();
    }
    void RunTable(const std::vector<Reading>& readings) {
        for (size_t i = 0; i < readings.size(); ++i) {
            SCOPED_TRACE(i);
            Run(readings[i]);
            EXPECT_EQ(data_->GetDecision(), readings[i].decision);
        }
    }

    std::unique_ptr<OnlineQueue> queue_;
    r6600::OwnedDataBuffer buffer_;
    std::unique_ptr<online::OnlineData> data_;
    std::unique_ptr<OnlineRegulator> regulator_;
    Logger summary_;
};

TEST_F(Regulator, StatusStartChangeThresholdAndTimeDecisions) {
    Make(3600, 0, 0);
    RunTable({
        {0, 4.0, 0x4, 1, false, "S"},     // first reading, even with a status bit
        {10, 4.0, 0x4, 1, false, "X"},    // the lasting status saves nothing
        {20, 4.0, 0x4, 1, true, "R"},     // but a request
        {30, 4.0, 0x8, 1, false, "H"},    // and another status
        {40, 4.0, 0, 1, false, "S"},      // the first clean reading
        {50, 4.5, 0, 1, false, "X"},      // below abs
        {60, 5.0, 0, 1, false, "C"},      // exactly abs 1 and rel 0.25
        {70, 5.2, 0, 1, false, "X"},
        {80, 1.0, 0, 1, false, "M"},      // below min: L (the 5.2) then M
        {90, 1.0, 0, 1, false, "X"},
        {100, 3.0, 0, 1, false, "F"},     // above min again: N (the 1.0) then F
        {-100, 3.0, 0, 1, false, "T"},    // older than the last save
        {3500, 3.0, 0, 1, false, "I"},    // the interval since the older reading passed
    });
    const auto& c = regulator_->GetCounters();
    EXPECT_EQ(c.checked, 13u);
    EXPECT_EQ(c.start, 2u);
    EXPECT_EQ(c.oneReading, 1u);
    EXPECT_EQ(c.headStatusChange, 1u);
    EXPECT_EQ(c.significantChange, 5u);  // C, L, M, N, F
    EXPECT_EQ(c.systemTimeChange, 1u);
    EXPECT_EQ(c.timeInterval, 1u);
    EXPECT_EQ(c.saved, 11u);
    EXPECT_EQ(c.savedWithStatus, 3u);
    EXPECT_EQ(c.last, 0u);

    // The summary lines: after the first 60 s and after the interval save, each with the
    // differences since the line before.
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "meas"))
        text += test::read_bytes(entry.path());
    EXPECT_NE(text.find("date/time;checked;saved;start;"), std::string::npos) << text;
    EXPECT_NE(text.find("7;5;2;0;1;1;0;0;0;1;"), std::string::npos) << text;
    EXPECT_NE(text.find("6;6;0;1;0;4;0;1;0;0;"), std::string::npos) << text;
}

TEST_F(Regulator, Bit18FirstReadingIsNotSavedAndDelaysAndMinIntervalHoldBack) {
    Make(300, 600, 60);
    RunTable({
        {0, 4.0, 1 << 18, 1, false, "X"},  // never a start
        {5, 4.0, 0, 1, false, "S"},
        {10, 1.0, 0, 1, false, "M"},       // L refused: the pending reading is the saved one
        {20, 5.0, 0, 1, false, "X"},       // above min for less than 60 s
        {80, 5.0, 0, 1, false, "F"},       // 70 s after: N then F
        {90, 10.0, 0, 1, false, "X"},      // a change within the min interval
        {380, 10.0, 0, 1, false, "I"},     // the interval still applies
    });
    EXPECT_EQ(regulator_->GetCounters().significantChange, 3u);
}

TEST_F(Regulator, SaveItemDecodesInPython) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    Make(3600, 0, 0);
    Run({0, 4.25, 0x20004, 1, false, "S"});
    std::vector<uint8_t> packet;
    bool drained = false, lost = false;
    queue_->Pop(packet, drained, lost);
    ASSERT_FALSE(packet.empty());
    const std::string script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n, = struct.unpack_from('<i', b, 0)
name = b[4:132].split(b'\0')[0].decode()
hs, = struct.unpack_from('<i', b, 132)
h = b[136:267]
length, status = struct.unpack_from('<ii', h, 57)
l2, = struct.unpack_from('<i', b, 267)
vals = struct.unpack_from('<%df' % ((len(b) - 271) // 4), b, 271)
print(n == 267 + length, name[:4], hs, length == l2, len(b) == 271 + length, hex(status), vals[0])
)";
    test::TempDir tmp;
    test::write_bytes(tmp / "item.bin", std::string(packet.begin(), packet.end()));
    const auto out = test::python_output(script, test::quoted(tmp / "item.bin"));
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "True 012_ 131 True True 0x4 4.25\n");
}

TEST_F(Regulator, ResultRecordsAreCountedPerValueAndTheTailIsZero) {
    Make(3600, 0, 0, r6600::DataTypeTevra);
    Run({0, 1.0, 0, 1, false, "S"}, 3);
    std::vector<uint8_t> item;
    bool drained = false, lost = false;
    queue_->Pop(item, drained, lost);
    ASSERT_GE(item.size(), 271u);
    const uint32_t length = item[267] | (item[268] << 8) | (item[269] << 16) | (item[270] << 24);
    ASSERT_EQ(item.size(), 271u + length);
    ASSERT_GE(length, 3u * 79u);
    // The record is written once; the rest of its announced room is zero.
    const size_t tail = 271 + length - 2 * 79;
    for (size_t i = tail; i < item.size(); ++i)
        ASSERT_EQ(item[i], 0) << i;
}

// An octave record carries its three overall values in front of the bands, as it is stored:
// five bands make eight values.
TEST_F(Regulator, AnOctaveItemCarriesItsOverallValuesAndEveryBand) {
    Make(3600, 0, 0, r6600::DataTypeOctaveSpectrum);
    Run({0, 1.0, 0, 1, false, "S"}, 5);
    std::vector<uint8_t> item;
    bool drained = false, lost = false;
    queue_->Pop(item, drained, lost);
    ASSERT_GE(item.size(), 271u);
    const uint32_t length = r6600::get_le32(item.data() + 267);
    EXPECT_EQ(length, 32u);
    EXPECT_EQ(r6600::get_le32(item.data() + 136 + 57), 32u);
    ASSERT_EQ(item.size(), 271u + length);
    std::vector<float> values(length / 4);
    std::memcpy(values.data(), item.data() + 271, length);
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Regulator, ASpectrumPeakThatChangesIsSavedP) {
    Make(3600, 0, 0, r6600::DataTypeSpec);
    const Reading readings[] = {
        {0, 4.0, 0, 1, false, "S"},
        {10, 4.0, 0, 1, false, "X"},
        {20, 6.0, 0, 1, false, "P"},
        {30, 6.0, 0, 1, false, "X"},
        {4000, 6.0, 0, 1, false, "I"},  // a steady spectrum still gets its interval save
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.t);
        Run(r, 3200);
        EXPECT_EQ(data_->GetDecision(), r.decision);
    }
    const auto& c = regulator_->GetCounters();
    EXPECT_EQ(c.spectrumSignificantChange, 1u);
    uint32_t perBand = 0;
    for (uint32_t n : c.bands.perBand)
        perBand += n;
    EXPECT_EQ(perBand + c.bands.peakAppearance, 1u);
}

// "online.cfg" takes any 64-bit number of seconds: the largest intervals hold for ever
// rather than overflowing into a negative interval that passes at every reading.
TEST_F(Regulator, LargestIntervalsOfTheQueueSettingsNeverPass) {
    test::write_bytes(dir_ / "online.cfg",
                      "[Regulator]\r\nstatics interval save=9223372036854775807\r\n"
                      "min interval [sec]=9223372036854775807\r\nrel=0.25\r\nabs=\r\nmin=\r\n");
    online_queue_cfg().Load(dir_.Wide("online.cfg"));
    Make(0, 0, 0, r6600::DataTypeWideband, false);
    RunTable({
        {0, 4.0, 0, 1, false, "S"},
        {10, 8.0, 0, 1, false, "X"},        // a change, held back by the min interval
        {1000000, 8.0, 0, 1, false, "X"},   // no interval save
    });
    EXPECT_EQ(regulator_->GetCounters().saved, 1u);
}

TEST(RegulatorUnitThreshold, ListedUnitThenConvertedFixedUnits) {
    const r6600::Unit mmps = r6600::kUnitMmPerS;
    const r6600::Unit ms = r6600::kUnitMPerS;
    const r6600::Unit bar = r6600::kUnitBar;
    EXPECT_DOUBLE_EQ(OnlineRegulator::UnitThreshold(&mmps, L"\u00b5m,10;mm/s,0.3;g,0.5"), 0.3);
    EXPECT_DOUBLE_EQ(OnlineRegulator::UnitThreshold(&ms, L"mm/s,0.3"), 0.0003);
    EXPECT_DOUBLE_EQ(OnlineRegulator::UnitThreshold(&ms, L"mm/s;m/s 1;mm/s,0.5"), 0.0005);
    EXPECT_DOUBLE_EQ(OnlineRegulator::UnitThreshold(&bar, L"mm/s,0.3"), 0.0);
}

}  // namespace
