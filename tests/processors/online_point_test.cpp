// The online-tree point: the unbalance and looseness shares of the harmonic ratio, the
// bearing value against scipy's median filter, the averaging states each point kind makes
// with their backup names, the published value block read by python's struct (without
// readings and after an evaluation: grade bytes and the closing state word), the sources a
// point makes for its speed factor and speed sources, and the buffer a bearing point offers
// its machine's treshold group.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/definitions.h"
#include "core/speed_source_param.h"
#include "dsp/long_term_averaging.h"
#include "params/cell_settings.h"
#include "processor_rig.h"
#include "processors/data_processor_ulmex.h"
#include "processors/speed_groups.h"
#include "processors/ulmex_evaluation.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ulmex.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

TEST(UlmexEvaluation, UnbalanceAndLoosenessShares) {
    struct Case {
        double ratio, unbalance, looseness;
    };
    const Case cases[] = {{0.05, 1.0, 0.0}, {0.15, 1.0, 0.5}, {0.2, 1.0, 1.0},
                          {0.3, 0.6, 1.0},  {0.4, 0.2, 1.0},  {0.5, 0.2, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_NEAR(unbalance_factor(c.ratio), c.unbalance, 1e-12);
        EXPECT_NEAR(looseness_factor(c.ratio), c.looseness, 1e-12);
    }
}

// The half width is the first argument divided by the line step, rounded to whole lines: 500 / 4
// gives 125, 10 / 4 = 2.5 goes up to 3, and 1 / 4 = 0.25 goes down to 0.
TEST(UlmexEvaluation, MedianHalfWidthRoundsHalfAwayFromZero) {
    EXPECT_EQ(median_half_lines(500.0, 4.0), 125);
    EXPECT_EQ(median_half_lines(10.0, 4.0), 3);  // 2.5
    EXPECT_EQ(median_half_lines(1.0, 4.0), 0);
    // A line step of zero has to give 0 lines instead of a division by zero.
    EXPECT_EQ(median_half_lines(500.0, 0.0), 0);
}

// The same samples go through bearing_value and through scipy, and the two results must agree for
// several window widths. The reference value is the root of the summed squares of the
// median-filtered lines, divided by 1.5 before the root is taken.
TEST(UlmexEvaluation, BearingValueAgreesWithScipyMedianFilter) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    std::vector<double> a(1000);
    // A floor between 0.01 and 0.21 with a spike of 3.0 on every 97th line, 11 spikes in 1000
    // lines. A lone spike passes a window of one line but is dropped by a median over three or
    // more, so a filter that does nothing would show.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = 0.01 + std::fabs(std::sin(0.37 * static_cast<double>(i))) * 0.2 +
               (i % 97 == 0 ? 3.0 : 0.0);
    // The doubles travel as raw bytes, which the script reads back as little-endian 8-byte floats;
    // no digits are lost on the way in.
    std::string bytes(a.size() * 8, '\0');
    std::memcpy(bytes.data(), a.data(), bytes.size());
    // Both scratch vectors are kept across the calls, so a result must not depend on what an
    // earlier, differently sized window left in them.
    std::vector<double> work;
    std::vector<uint32_t> ranks;
    // Half width 0 means no filtering, 1 is the narrowest real median, and 125 is what
    // median_half_lines gives for 500 at a step of 4.
    for (const int32_t w : {0, 1, 12, 125}) {
        SCOPED_TRACE(w);
        const double value = bearing_value(a, w, 1.5, work, ranks);
        // Only lines w to len - w - 1 are summed, 750 of 1000 for w = 125. Their windows lie
        // wholly inside the data, so scipy's "nearest" edge mode cannot affect the result. Writing
        // the end as len(a) - w also keeps the whole array for w = 0, where a slice ending at -w
        // would be empty.
        const auto out = test::run_python_on(fmt::sprintf(R"PY(
import sys
import numpy as np
from scipy.ndimage import median_filter
a = np.fromfile(sys.argv[1], dtype="<f8")
w = %d
m = median_filter(a, size=2 * w + 1, mode="nearest")
print(repr(float(np.sqrt(np.sum(m[w:len(a) - w] ** 2) / 1.5))))
)PY",
                                                          w),
                                             bytes);
        ASSERT_TRUE(out.has_value());
        // The script prints with repr, which round-trips a double exactly, so the tolerance below
        // covers only the different order of arithmetic.
        const double expected = std::stod(*out);
        EXPECT_NEAR(value, expected, 1e-12 * expected);
    }
    // Nothing left between the window's edges: no value.
    EXPECT_TRUE(r6600::is_invalid(
        bearing_value(std::span<const double>(a.data(), 4), 2, 1.5, work, ranks)));
}

// The point processor with the run's item texts set by the test.
class PointProbe : public DataProcessorUlmex {
  public:
    // The text becomes the first part of the averaging states' backup names, as in
    // pump_id7_ch1_machine.bck. The tests set it before OnBufferAssigned, after which the states
    // are looked up.
    void SetTexts(const std::wstring& text) {
        auto c = std::make_shared<ProcessorInitConditions>();
        c->defaultText = text;
        initConditions = c;
    }
    // The buffer as Init leaves it, for an evaluation without a device.
    void SetBuffer(r6600::DataBuffer* b) { buffer = b; }
};

// A point on machine 3 and input 0. Direction 0 yields unbalance and looseness states, direction 1
// a misalignment state in their place; diagnostic 1 leaves the bearing state alone.
r6600::DataCellTypeParam point_definition(int32_t direction, int32_t diagnostic) {
    auto d = test::definition_of(r6600::DataTypeUlmexPoint);
    auto* p = d.GetUlmexPointPtr();
    p->machineId = 3;
    p->channel = 0;
    p->pointDirection = static_cast<r6600::PointDirection>(direction);
    p->diagnosticType = diagnostic;
    // The two warning limits differ so that a mix-up shows in the published block: against the
    // reference of 3.0 they read 4.5 / 3 = 150 % and 0.7 / 3 = 23.33 %.
    p->machineSeverity.warning = 4.5;
    p->bearingSeverity.warning = 0.7;
    return d;
}

TEST_F(WaveformRoad, PointKindsMakeTheirAveragingStates) {
    struct Case {
        int32_t direction, diagnostic;
        std::vector<const char*> kinds;  // by fault class, null: none
    };
    // The position in each row is the fault class index passed to Averager, so the order of the
    // names matters as much as their presence.
    const Case cases[] = {
        {0, 0, {"machine", "bearing", "unbal", "loos", nullptr, "other"}},
        {1, 0, {"machine", "bearing", nullptr, nullptr, "misal", "other"}},
        {0, 1, {nullptr, "bearing", nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        // Direction in the tens and diagnostic in the units: the three cases trace as 0, 10 and 1.
        SCOPED_TRACE(c.direction * 10 + c.diagnostic);
        auto buffer = test::item_buffer(7, point_definition(c.direction, c.diagnostic));
        PointProbe point;
        point.SetTexts(L"pump");
        point.OnBufferAssigned(buffer.get());
        for (int i = 0; i < 6; ++i) {
            const LongTermAveraging* state = point.Averager(i);
            // A class the point does not evaluate must have no state at all, not an idle one, so
            // callers of Averager have to expect null.
            if (c.kinds[static_cast<std::size_t>(i)] == nullptr) {
                EXPECT_EQ(state, nullptr) << i;
                continue;
            }
            ASSERT_NE(state, nullptr) << i;
            const std::wstring path = state->Path();
            // Narrowing character by character works for plain ASCII paths only. Just the file
            // name is compared, so the working directory does not matter.
            const std::string name =
                test::fs::path(std::string(path.begin(), path.end())).filename().string();
            // The id is the item's 7, and the channel is written counting from one: input 0
            // becomes ch1.
            EXPECT_EQ(name,
                      fmt::format("pump_id7_ch1_{}.bck", c.kinds[static_cast<std::size_t>(i)]));
        }
    }
}

TEST_F(WaveformRoad, PublishedBlockReadByPython) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    auto buffer = test::item_buffer(7, point_definition(0, 0));
    auto& ulmex = static_cast<r6600::DataBufferUlmex&>(*buffer);
    PointProbe point;
    point.SetTexts(L"pump");
    point.OnBufferAssigned(buffer.get());
    point.SetBuffer(buffer.get());
    // An evaluation with no readings at all: missing values, status 0x2000, speed 0.
    point.OnSourcesUpdated(0);
    // The block and the result are copied under one lock, so both come from the same evaluation.
    ulmex.Lock();
    const std::string block(reinterpret_cast<const char*>(ulmex.block.data()),
                            r6600::UlmexValueBlock::kSize);
    const std::string result(reinterpret_cast<const char*>(ulmex.result.bytes.data()),
                             r6600::ExpertResult::kSize);
    ulmex.Unlock();
    // The block adds up without padding: a 4-byte size, four value records of 28 bytes up to 116,
    // six fault records of 354 bytes up to 2240, and the closing int32 makes 2244. In a fault
    // record the limits start at 314 and take 40 bytes, which ends it at 354. A missing value is
    // the largest double and prints as True; the speed is a real 0.0 with status 128, not 8192.
    const auto out = test::run_python_on(R"PY(
import struct, sys
b = open(sys.argv[1], "rb").read()
block, result = b[:2244], b[2244:]
out = [len(block), struct.unpack_from("<i", block, 0)[0]]
for i in range(4):
    size, value, status, node = struct.unpack_from("<idii", block, 4 + 28 * i)
    out.append((size, node, status, value == 1.7976931348623157e308 or value))
for i in range(6):
    r = 116 + 354 * i
    size, kind, warning, danger, ref100, mult = struct.unpack_from("<iidddd", block, r + 314)
    out.append((size, warning))
# The closing int32: the worst live state of the six records (live record at +233, its
# state at +40 of it).
states = [struct.unpack_from("<i", block, 116 + 354 * i + 273)[0] for i in range(6)]
closing = struct.unpack_from("<i", block, 2240)[0]
out.append((closing, closing == max(states)))
out.append(struct.unpack_from("<dd", result, 0))
print(out)
)PY",
                                         block + result);
    ASSERT_TRUE(out.has_value());
    // The published limits are percentages of their 100 % reference (3.0 here).
    EXPECT_EQ(*out,
              "[2244, 2244, (28, 7, 128, 0.0), (28, 7, 8192, True), (28, 7, 8192, True), "
              "(28, 7, 8192, True), (40, 150.0), (40, 23.333333333333332), (40, 150.0), "
              "(40, 150.0), (40, 150.0), (40, 150.0), (0, True), (0.0, 0.0)]\n");
}

// A device that makes a hidden buffer for every source definition asked for.
class SourceDevice : public test::ProcessorRig {
  public:
    // Each request gets a new buffer with its own id from 100 up, apart from the point's 7. The
    // device owns the buffers and hands out plain pointers, and `made` keeps the order of the
    // requests for the tests to check.
    r6600::DataBuffer* GetSourceBuffer(const r6600::DataCell& definition, int32_t&,
                                       std::vector<std::wstring>&,
                                       std::vector<std::wstring>&) override {
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 100 + static_cast<int32_t>(made.size());
        item.body.cell = definition;
        made.push_back(r6600::DataBuffer::CreateForItem(&item, nullptr));
        return made.back().get();
    }
    // Null stands for a module without a speed source.
    const r6600::SpeedSourceParam* GetModuleSpeedSourceParam() const override {
        return moduleSource;
    }
    std::vector<r6600::OwnedDataBuffer> made;
    const r6600::SpeedSourceParam* moduleSource = nullptr;  // not owned
};

TEST_F(WaveformRoad, SourcesFollowTheSpeedFactorAndTheSpeedSources) {
    // The order spectrum only with speed factor 1 and no speed source of any kind.
    enum Source { kNone, kCommon, kCell, kModule };
    struct Case {
        double speedFactor;
        Source source;
        std::vector<int32_t> types;
    };
    // The lists are in the order in which the point asks for its sources. The plain list is the
    // same one without the leading order spectrum.
    const std::vector<int32_t> order = {r6600::DataTypeOrderSpectrum, r6600::DataTypeSpec,
                                        r6600::DataTypeSpec, r6600::DataTypeWideband};
    const std::vector<int32_t> plain = {r6600::DataTypeSpec, r6600::DataTypeSpec,
                                        r6600::DataTypeWideband};
    // A common speed source counts as none here and keeps the order spectrum. A factor of 2, a
    // source on the cell or one on the module each suffice to drop it.
    const Case cases[] = {
        {1.0, kNone, order}, {1.0, kCommon, order}, {2.0, kNone, plain},
        {1.0, kCell, plain}, {1.0, kModule, plain},
    };
    // Both sources are declared outside the loop because the device only points at `fixed`; the
    // cell gets clones of its own.
    r6600::SpeedSourceCommonParam common;
    r6600::SpeedSourceValueParam fixed;
    fixed.value = 25.0;
    for (const Case& c : cases) {
        // The trace numbers stay distinct: 10 to 13 for factor 1 with the four sources, 20 for
        // factor 2 without one.
        SCOPED_TRACE(c.speedFactor * 10 + static_cast<int>(c.source));
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 7;
        item.body.cell.typeParam = point_definition(0, 0);
        item.body.cell.typeParam.GetUlmexPointPtr()->velThreshold = 0.5f;
        item.body.cell.speedCoefficient = c.speedFactor;
        item.body.cell.maximumSpeed = 70.0;
        // The point is given a kept and a current value on purpose, so that a source cell which
        // wrongly inherited them would be noticed.
        r6600::TrendValue measured;
        measured.flags = 3;
        measured.value1 = 4.5;
        item.body.cell.StoreKeptValue(measured);
        item.body.cell.currentValue = measured;
        if (c.source == kCommon)
            item.body.cell.speedSource = common.Clone();
        if (c.source == kCell)
            item.body.cell.speedSource = fixed.Clone();
        auto buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
        PointProbe point;
        point.OnBufferAssigned(buffer.get());
        int32_t code = 0;
        DataProcessor::Messages errors;
        // The point is brought up in a fixed sequence: buffer assigned, buffer attached, then
        // InitOnDevice, which asks the device for the sources. One list takes both kinds of
        // messages, since only the return value is checked.
        ASSERT_TRUE(point.AttachBuffer(buffer.get(), code, errors, errors));
        SourceDevice device;
        device.moduleSource = c.source == kModule ? &fixed : nullptr;
        ASSERT_TRUE(point.InitOnDevice(&device, code, errors, nullptr));
        std::vector<int32_t> types;
        for (const auto& b : device.made)
            types.push_back(b->GetItemTypeParam().type);
        EXPECT_EQ(types, c.types);
        // Four sources occur only when the order spectrum is among them.
        EXPECT_EQ(point.OrderSource() != nullptr, c.types.size() == 4);
        // Each source is asked for as a copy of the point's cell: its speed source, speed
        // factor and window reach the hidden measurements, the values the point keeps for
        // its trends do not; the treshold level is the source's own (the velocity RMS
        // carries the point's, the spectra none).
        for (const auto& b : device.made) {
            const r6600::DataCell& made = b->GetDataCell();
            SCOPED_TRACE(made.typeParam.type);
            EXPECT_EQ(made.speedCoefficient, c.speedFactor);
            EXPECT_EQ(made.maximumSpeed, 70.0);
            EXPECT_FALSE(made.keptValue.has_value());
            EXPECT_TRUE(made.currentValue.Equals(r6600::TrendValue()));
            // The module's source influences which sources are made but is not written into their
            // cells, so the kModule case expects null here just as kNone does.
            ASSERT_EQ(made.speedSource != nullptr, c.source == kCommon || c.source == kCell);
            if (made.speedSource) {
                EXPECT_TRUE(made.speedSource->Equals(*item.body.cell.speedSource));
            }
            // The value for "no treshold" differs by type: 0 for the plain spectra, minus infinity
            // for the order spectrum. The 0.5 is exact in float, so comparing it with the double
            // is sound.
            const double treshold = made.typeParam.type == r6600::DataTypeWideband ? 0.5
                                    : made.typeParam.type == r6600::DataTypeSpec  ? 0.0
                                                                                  : -INFINITY;
            EXPECT_EQ(made.threshold, treshold);
        }
        ASSERT_NE(point.RmsSource(), nullptr);
        const auto* rms =
            point.RmsSource()->GetItemTypeParam().GetSettings<r6600::OverallSettings>();
        // 1600 lines times the usual 2.56 samples per line give 4096.
        EXPECT_EQ(rms->numSamples, 4096);  // the velocity spectrum's 1600 lines
    }
}

// A record of one average in a source buffer, with the header's speed.
void give_record(r6600::DataBuffer& source, double speed, int32_t lines) {
    source.Lock();
    r6600::DataRecordHeader h = source.GetHeader();
    h.SetAverages(1);
    h.SetStatus(0);
    h.SetSpeed(speed);
    if (lines > 0)
        h.SetDataLength(lines);
    source.AppendRecord(h, true, true);
    source.Unlock();
}

// The sources are filled by hand, evaluated once, and the grades recomputed in Python from the
// values and limits in the same result record.
TEST_F(WaveformRoad, EvaluatedPointPublishesGradesAndItsWorstStateAsPythonReadsThem) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = 7;
    item.body.cell.typeParam = point_definition(0, 0);
    auto buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
    auto& ulmex = static_cast<r6600::DataBufferUlmex&>(*buffer);
    PointProbe point;
    point.SetTexts(L"pump");
    point.OnBufferAssigned(buffer.get());
    point.SetBuffer(buffer.get());
    int32_t code = 0;
    DataProcessor::Messages errors;
    ASSERT_TRUE(point.AttachBuffer(buffer.get(), code, errors, errors));
    SourceDevice device;
    ASSERT_TRUE(point.InitOnDevice(&device, code, errors, nullptr));
    ASSERT_NE(point.OrderSource(), nullptr);
    ASSERT_NE(point.AccelerationSource(), nullptr);

    // The order spectrum at 25 Hz: 1x, 2x and 3x lines (1/32 order per line) over a floor.
    r6600::DataBufferSpec& order = *point.OrderSource();
    const r6600::DataCellTypeParam& orders = order.GetItemTypeParam();
    const int32_t orderLines = orders.GetDataLength();
    // The length and the scale come before the amplitudes. At 32 lines per order, index 32 is 1x,
    // 64 is 2x and 96 is 3x.
    order.Lock();
    order.SetLength(orderLines);
    // The scale its processor gives it at the run's set-up.
    order.GetView().SetScale(orderLines, orders.GetAbscissaStep(), orders.GetAbscissaStart());
    std::fill(order.amplitude.begin(), order.amplitude.begin() + orderLines, 0.01);
    order.amplitude[32] = 6.0;
    order.amplitude[64] = 2.0;
    order.amplitude[96] = 1.0;
    order.Unlock();
    give_record(order, 25.0, orderLines);
    // The acceleration spectrum: its overall value and a floor with a few lines above it.
    r6600::DataBufferSpec& acc = *point.AccelerationSource();
    const int32_t accLines = acc.GetItemTypeParam().GetDataLength();
    acc.Lock();
    acc.SetLength(accLines);
    for (int32_t i = 0; i < accLines; ++i)
        acc.amplitude[static_cast<std::size_t>(i)] = 0.02 + (i % 50 == 0 ? 1.0 : 0.0);
    const double overall = 1.25;
    // The overall value is handed over as the first eight bytes of the work area, not as a field
    // of its own.
    std::memcpy(acc.workArea.data(), &overall, sizeof overall);
    acc.Unlock();
    give_record(acc, 25.0, accLines);
    r6600::DataBufferStatic& rms = *point.RmsSource();
    rms.Lock();
    rms.value = 6.5;
    rms.Unlock();
    give_record(rms, 25.0, 0);

    // The order spectrum, the acceleration spectrum and the RMS now hold a record; the velocity
    // spectrum was given none.
    point.OnSourcesUpdated(4);
    ulmex.Lock();
    const std::string block(reinterpret_cast<const char*>(ulmex.block.data()),
                            r6600::UlmexValueBlock::kSize);
    const std::string result(reinterpret_cast<const char*>(ulmex.result.bytes.data()),
                             r6600::ExpertResult::kSize);
    ulmex.Unlock();
    // A grade is the value over three times its limit, scaled to 255 and truncated: 1.5 times the
    // limit gives 127.5, stored as 127, and three times or more gives 255. Only the bearing grade
    // uses the second limit. The grade bytes run unbalance, looseness, misalignment, while the
    // doubles store misalignment before looseness, so the two orders must not be confused.
    const auto out = test::run_python_on(R"PY(
import math, struct, sys
b = open(sys.argv[1], "rb").read()
block, rec = b[:2244], b[2244:]
second, first = struct.unpack_from("<dd", rec, 0)
grades = list(rec[16:22])
lim0, lim1, unb, mis, loo, rest = struct.unpack_from("<6d", rec, 22)
def grade(x, lim): return min(255, math.trunc(x / (3 * lim) * 255)) if x > 0 and lim > 0 else 0
want = [grade(first, lim0), grade(second, lim1), grade(unb, lim0), grade(loo, lim0),
        grade(mis, lim0), grade(rest, lim0)]
states = [struct.unpack_from("<i", block, 116 + 354 * i + 273)[0] for i in range(6)]
closing = struct.unpack_from("<i", block, 2240)[0]
print("grades" if grades == want else "grades %s %s" % (grades, want),
      sum(1 for g in grades if g > 0), closing, closing == max(states))
)PY",
                                         block + result);
    ASSERT_TRUE(out.has_value());
    // Every value is present (misalignment only on an axial point), the machine above its
    // danger limit.
    EXPECT_EQ(*out, "grades 5 3 True\n");
}

TEST_F(WaveformRoad, BearingPointOffersTheAccelerationSpectrumToItsTresholdGroup) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = 7;
    item.body.cell.typeParam = point_definition(0, 1);
    item.body.cell.typeParam.GetUlmexPointPtr()->velThreshold = 1.0f;
    item.body.cell.typeParam.GetUlmexPointPtr()->accThreshold = 0.5f;
    auto buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
    PointProbe point;
    point.OnBufferAssigned(buffer.get());
    int32_t code = 0;
    DataProcessor::Messages errors;
    ASSERT_TRUE(point.AttachBuffer(buffer.get(), code, errors, errors));
    SourceDevice device;
    ASSERT_TRUE(point.InitOnDevice(&device, code, errors, nullptr));
    // A bearing point hands its acceleration treshold to the acceleration spectrum and keeps the
    // velocity treshold of 1.0 away from the RMS source.
    EXPECT_EQ(point.AccelerationSource()->GetDataCell().threshold, 0.5);
    EXPECT_EQ(point.RmsSource()->GetDataCell().threshold, 0.0);
    // The machine's group: the acceleration spectrum (treshold 0.5, no reading yet) joins;
    // the velocity RMS (treshold 0) would have disabled the group.
    SignalAnalysis::TresholdGroup group(3, true);
    point.AddToTresholdGroup(&group);
    EXPECT_FALSE(group.IsDisabled());
    EXPECT_EQ(group.GetStatus(), SignalAnalysis::TresholdGroup::kStatusNoReading);
    EXPECT_EQ(Count("DataProcessorUlmex::AddToTresholdGroup: ulmex point acc spec on channel 1 "
                    "added into treshold group machine id 3"),
              2);  // its own group and the machine's
    // Another machine's group is left alone.
    SignalAnalysis::TresholdGroup other(4, true);
    point.AddToTresholdGroup(&other);
    EXPECT_EQ(other.GetStatus(), 0);  // never given a buffer, it never computed
}

TEST_F(WaveformRoad, MachineBelowItsTresholdZeroesTheSpeedAndTheFaultValues) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = 7;
    item.body.cell.typeParam = point_definition(0, 0);
    item.body.cell.typeParam.GetUlmexPointPtr()->velThreshold = 1.0f;
    auto buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
    PointProbe point;
    point.OnBufferAssigned(buffer.get());
    point.SetBuffer(buffer.get());
    int32_t code = 0;
    DataProcessor::Messages errors;
    ASSERT_TRUE(point.AttachBuffer(buffer.get(), code, errors, errors));
    SourceDevice device;
    ASSERT_TRUE(point.InitOnDevice(&device, code, errors, nullptr));
    // The velocity RMS holds a reading of 2.5 below its treshold.
    r6600::DataBufferStatic& rms = *point.RmsSource();
    // On a point with diagnostic 0 the velocity treshold does reach the RMS source, unlike on the
    // bearing point.
    EXPECT_EQ(rms.GetDataCell().threshold, 1.0);
    rms.Lock();
    rms.value = 2.5;
    r6600::DataRecordHeader h = rms.GetHeader();
    h.SetAverages(1);
    // The bit 0x20000 marks the reading as below its treshold. The value 2.5 is larger than the
    // treshold of 1.0, so the outcome follows the status and not a fresh comparison. give_record
    // would clear the status, hence the record is made here.
    h.SetStatus(0x20000);
    rms.AppendRecord(h, true, true);
    rms.Unlock();

    point.OnSourcesUpdated(4);
    const r6600::UlmexValueRecord speed = point.Block().GetValueRecord(r6600::UlmexSpeed);
    // The speed is published as a real zero with status 128, not as the missing value.
    EXPECT_EQ(speed.value, 0.0);
    EXPECT_EQ(speed.status, 128);
    const r6600::UlmexValueRecord machine = point.Block().GetValueRecord(r6600::UlmexVelocity);
    // The measured velocity itself is still published unchanged, with a clear status; only what is
    // derived from it is held back.
    EXPECT_EQ(machine.value, 2.5);
    EXPECT_EQ(machine.status, 0);
    // Below the treshold every averaging state is offered the missing value.
    for (int fault :
         {r6600::FaultMachine, r6600::FaultUnbal, r6600::FaultLoos, r6600::FaultOther}) {
        // The offer is counted in `samples` but adds nothing to `count`, so the average stays
        // untouched. The misalignment class is not in the list, since a direction 0 point has no
        // such state and Averager would return null.
        EXPECT_EQ(point.Averager(fault)->Live().samples, 1u) << fault;
        EXPECT_EQ(point.Averager(fault)->Live().count, 0u) << fault;
    }
    // The point passes the bit on in its own status.
    EXPECT_NE(point.GetStatus() & 0x20000u, 0u);
}

}  // namespace
