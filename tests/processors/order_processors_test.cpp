// The order-analysis and order-spectrum processors on the measuring road: one tacho pulse
// every 2048 samples (32 Hz) and a channel of known shaft orders (the half, first and
// third order with set amplitudes and phases against the pulse). The stored amplitudes and
// phases are compared with those known answers; the band edges, the integration and the
// two-sided form are checked on the same road.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/phasor.h"
#include "processors/data_processor_ord_spec.h"
#include "processors/data_processor_orda.h"
#include "processors/tap_step.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

constexpr double kCodeValue = 1725.0 / 1048576.0 / 100.0;  // g per code, 100 mV/g
constexpr double kPi = 3.14159265358979323846;

// `amplitude` is a peak value in g, while the processors store RMS. `phaseDegrees` is the phase of
// a cosine at the pulse, where theta is 0.
struct Order {
    double order, amplitude, phaseDegrees;
};
// Order 2 is left out on purpose of the check that its slot stays close to zero. The peaks add up
// to at most 1.8 g.
constexpr Order kOrders[] = {{0.5, 0.3, 20.0}, {1.0, 1.0, 30.0}, {3.0, 0.5, -60.0}};

// The channel's orders in g at a sample; theta counts from the pulse at sample 0.
double shaft_signal(int64_t sample) {
    // One turn is 2048 samples, so sample 1024 gives theta = pi. Theta isn't wrapped at a turn,
    // because the half order needs two turns to repeat.
    const double theta = 2.0 * kPi * static_cast<double>(sample) / 2048.0;
    double g = 0.0;
    for (const Order& o : kOrders)
        g += o.amplitude * std::cos(o.order * theta + o.phaseDegrees * kPi / 180.0);
    return g;
}

// Every channel gets the same signal. Rounding to a whole code costs at most half a code, about
// 8e-6 g, which is small beside the 1 % limits used below.
int32_t shaft_code(int64_t sample, int32_t) {
    return static_cast<int32_t>(std::lround(shaft_signal(sample) / kCodeValue));
}

// Sample 0 is itself a pulse, which is what lines up the phases in kOrders with the tacho.
bool every_revolution(int64_t sample) {
    return sample % 2048 == 0;
}

r6600::DataCellTypeParam orders_definition(r6600::Unit unit) {
    auto d = test::definition_of(r6600::DataTypeOrders);
    auto* s = d.GetSettings<r6600::OrdersSettings>();
    s->orders.halfOrders = true;
    s->orders.highestOrder = 3;
    s->resolutionOrders = 8;
    s->numAvg = 1;
    s->unit = unit;
    return d;
}

// Wraps the difference into -180 to 180 degrees, so that angles on both sides of the seam compare
// as close: 179 against -179 gives 358, which becomes -2.
double phase_difference(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// Two items measure the same signal, one in g and one in mm/s, so the integrated result can be
// checked against the plain one from the same run.
TEST_F(WaveformRoad, OrderAmplitudesAndPhasesAreTheShaftsOrders) {
    SetSensors();
    auto accBuffer = test::item_buffer(31, orders_definition(r6600::kUnitGAcceleration));
    auto velBuffer = test::item_buffer(32, orders_definition(r6600::kUnitMmPerS));
    auto& acc = static_cast<r6600::DataBufferOrda&>(*accBuffer);
    auto& vel = static_cast<r6600::DataBufferOrda&>(*velBuffer);
    DataProcessorOrda accelerations, velocities;
    accBuffer->GetDataCell().threshold = 1e-9;  // so that every reading computes its value list
    Attach(accelerations, accBuffer.get());
    Attach(velocities, velBuffer.get());
    int readings = 0;
    // Slot 0 holds the half order and slot n holds order n. The arrays are copies, taken at each
    // reading, so they end up with the latest one.
    std::array<double, 11> amp{}, phase{}, ampVel{}, phaseVel{};
    double speed = 0.0, overall = 0.0;
    accelerations.AddReadingCallback([&](DataProcessor& p) {
        amp = acc.amplitude;
        phase = acc.phase;
        speed = p.GetHeader().GetSpeed();
        overall = std::abs(p.GetBuffer()->GetBands()[0]);
        ++readings;
        return true;
    });
    velocities.AddReadingCallback([&](DataProcessor&) {
        ampVel = vel.amplitude;
        phaseVel = vel.phase;
        return true;
    });
    StartSource(shaft_code, every_revolution);
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(accelerations.Revolutions(), 8);
    EXPECT_EQ(accelerations.HighestOrder(), 3);
    EXPECT_EQ(accelerations.Request().f2, 3200.0f);
    rig.Run(60);
    ASSERT_GE(readings, 2);
    EXPECT_NEAR(speed, 32.0, 1e-3);
    // Known phases are given in the direction of time. When the header counts phase against
    // rotation, the stored phase has the opposite sign, so 30 degrees is expected as -30.
    const double sign = accelerations.GetHeader().IsAgainstRotation() ? -1.0 : 1.0;
    struct Slot {
        int slot;
        double amplitude, phase;
        // False for the half order: it completes only half a cycle per revolution, so its phase is
        // 20 or 200 degrees depending on whether the block began at an even or an odd pulse.
        bool checkPhase;
    };
    for (const Slot& s :
         {Slot{0, 0.3, 20.0, false}, Slot{1, 1.0, 30.0, true}, Slot{3, 0.5, -60.0, true}}) {
        // From peak to RMS: 1.0 g becomes 0.7071 and 0.3 g becomes 0.2121.
        const double expected = s.amplitude / std::sqrt(2.0);
        EXPECT_NEAR(amp[s.slot], expected, 0.01 * expected) << s.slot;
        if (s.checkPhase) {
            EXPECT_NEAR(phase_difference(phase[s.slot], sign * s.phase), 0.0, 2.0) << s.slot;
        }
    }
    // The signal has no second order, so this slot shows how much the neighbouring orders leak.
    EXPECT_LT(amp[2], 1e-3 * amp[1]);
    // An independent reading of the same samples: python's DFT over the 8 whole revolutions
    // from a pulse, at bins 8 x order, must give the stored amplitudes and phases.
    std::string samples;
    // Sample 0 is a pulse, so these 16384 samples are 8 whole turns with the phase reference at
    // the start. The rounded codes are used, not the ideal signal, so python sees what the
    // processor saw.
    for (int64_t n = 0; n < 8 * 2048; ++n) {
        const double g = shaft_code(n, 0) * kCodeValue;
        samples.append(reinterpret_cast<const char*>(&g), sizeof g);
    }
    const std::optional<std::string> dft = test::run_python_on(R"PY(
import sys, cmath, math, struct
x = struct.unpack("<%dd" % (8 * 2048), open(sys.argv[1], "rb").read())
N = len(x)
for order in (0.5, 1.0, 3.0):
    k = int(8 * order)
    X = sum(v * cmath.exp(-2j * math.pi * k * n / N) for n, v in enumerate(x))
    print("%.12g %.12g" % (abs(X) * 2 / N / math.sqrt(2), math.degrees(cmath.phase(X))))
)PY",
                                                               samples);
    // If python gives no output this cross-check is left out; the comparison with kOrders above
    // doesn't depend on it.
    if (dft.has_value()) {
        std::istringstream lines(*dft);
        // The slots follow the script's order of 0.5, 1 and 3. The phase is read for slot 0 as
        // well, though not compared, because otherwise the next amplitude would be read from the
        // wrong place.
        for (int slot : {0, 1, 3}) {
            double a = 0.0, p = 0.0;
            ASSERT_TRUE(lines >> a >> p) << *dft;
            EXPECT_NEAR(amp[slot], a, 0.01 * a) << slot;
            if (slot != 0) {
                EXPECT_NEAR(phase_difference(phase[slot], sign * p), 0.0, 2.0) << slot;
            }
        }
    }
    // The value list combines the half order and orders 1 to 3.
    const double nbw = accBuffer->GetItemTypeParam().GetWindowNoiseBandwidth();
    double sum = 0.0;
    for (int slot = 0; slot <= 3; ++slot)
        sum += amp[slot] * amp[slot];
    EXPECT_NEAR(overall, std::sqrt(sum / (nbw > 0.0 ? nbw : 1.0)), 1e-9 * overall);
    // In mm/s: order 3 divided by its angular frequency, its phase moved by the rule of one
    // integration.
    const double w3 = 2.0 * kPi * 3.0 * speed;
    EXPECT_NEAR(ampVel[3], amp[3] * 9806.65 / w3, 1e-6 * ampVel[3]);
    // Copies, since convert_phasor changes its first two arguments in place and phase[3] is still
    // needed below.
    double a = amp[3], p = phase[3];
    ASSERT_TRUE(r6600::convert_phasor(a, p, w3, 1, accelerations.GetHeader().IsAgainstRotation()));
    EXPECT_NEAR(phase_difference(phaseVel[3], p), 0.0, 1e-9);
    // The check before this relies on convert_phasor itself. This one needs no such helper: one
    // integration must turn the phase by a quarter cycle, in whichever direction.
    EXPECT_NEAR(std::fabs(phase_difference(phaseVel[3], phase[3])), 90.0, 1e-9);
}

}  // namespace

namespace {

// `low` and `high` are band edges in Hz, while `orders` is the span in shaft orders. Lines divided
// by orders gives the revolutions per block: 400 / 25 and 800 / 50 are both 16.
r6600::DataCellTypeParam order_spectrum_definition(int32_t lines, float orders, float low,
                                                   float high) {
    auto d = test::definition_of(r6600::DataTypeOrderSpectrum);
    auto* s = d.GetSettings<r6600::OrderSpectrumSettings>();
    s->lines = lines;
    s->numOrders = orders;
    s->lowpassOrdSpec = high;
    s->highpass = low;
    s->numAvg = 1;
    s->unit = r6600::kUnitGAcceleration;
    return d;
}

// At 32 Hz and 16 revolutions the lines are 2 Hz apart, which turns each band edge into a line
// number.
TEST_F(WaveformRoad, OrderSpectrumLinesBandEdgesAndSpeed) {
    struct Case {
        int32_t lines;
        float orders, low, high;
        int32_t zeroBelow;  // lines 0 .. zeroBelow - 1 are 0
        int32_t zeroFrom;   // lines from here on are 0; 0: no edge (only past the top line)
    };
    for (const Case& c :
         {Case{400, 25.0f, 0.0f, 1600.0f, 1, 0}, Case{400, 25.0f, 10.0f, 1600.0f, 6, 0},
          Case{800, 50.0f, 0.0f, 1000.0f, 1, 500}, Case{800, 50.0f, 0.0f, 1600.0f, 1, 0}}) {
        SetSensors();
        auto buffer =
            test::item_buffer(41, order_spectrum_definition(c.lines, c.orders, c.low, c.high));
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        DataProcessorOrdSpec processor;
        rig.processors.clear();
        Attach(processor, buffer.get());
        std::vector<double> amplitude;
        double speed = 0.0;
        processor.AddReadingCallback([&](DataProcessor& p) {
            amplitude.assign(spec.amplitude.begin(), spec.amplitude.begin() + c.lines + 1);
            speed = p.GetHeader().GetSpeed();
            return true;
        });
        StartSource(shaft_code, every_revolution);
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.Revolutions(), 16);
        // An edge of 1600 Hz is reported as 0, meaning no upper edge, for both spans used here.
        EXPECT_EQ(processor.UpperEdge(), c.high == 1600.0f ? 0.0 : c.high);
        rig.Run(80);
        ASSERT_EQ(amplitude.size(), static_cast<std::size_t>(c.lines + 1)) << c.high;
        EXPECT_NEAR(speed / processor.Revolutions(), 2.0, 1e-4);  // df
        for (const Order& o : kOrders) {
            const double expected = o.amplitude / std::sqrt(2.0);
            EXPECT_NEAR(amplitude[static_cast<std::size_t>(16 * o.order)], expected,
                        0.01 * expected)
                << c.low << " " << c.high << " order " << o.order;
        }
        for (int32_t i = 0; i < c.zeroBelow; ++i)
            EXPECT_EQ(amplitude[static_cast<std::size_t>(i)], 0.0) << c.low << " line " << i;
        // Walks down from the top to the last line that isn't 0 and returns the index after it:
        // 801 lines with 500 to 800 at zero give 500. A spectrum that is zero throughout gives 0,
        // so it can't pass either check below. Without an edge the result may be `lines`, which
        // lets the topmost line alone be 0.
        const auto firstZeroTail = [&] {
            int32_t k = static_cast<int32_t>(amplitude.size());
            while (k > 0 && amplitude[static_cast<std::size_t>(k - 1)] == 0.0)
                --k;
            return k;
        };
        if (c.zeroFrom > 0)
            EXPECT_EQ(firstZeroTail(), c.zeroFrom) << c.high;
        else
            EXPECT_GE(firstZeroTail(), c.lines) << c.high;
        source->Disconnect();
        rig.hub.Clear();
    }
}

TEST_F(WaveformRoad, TwoSidedOrderSpectrumSeparatesTheDirections) {
    SetSensors(0.0f, 90.0f);
    auto d = order_spectrum_definition(400, 25.0f, 0.0f, 1600.0f);
    d.GetSettings<r6600::OrderSpectrumSettings>()->fullSpectrum = true;
    // Ensures the setting really selects the two-sided form before the full-spectrum processor is
    // used with it.
    ASSERT_TRUE(d.IsTwoSided());
    auto buffer = test::item_buffer(42, d);
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorOrdFullSpec processor;
    Attach(processor, buffer.get());
    std::vector<double> amplitude;
    processor.AddReadingCallback([&](DataProcessor& p) {
        amplitude.assign(spec.amplitude.begin(),
                         spec.amplitude.begin() + p.GetHeader().GetDataLength());
        return true;
    });
    // A circular orbit of radius 0.8 g at order 1 seen by probes at 0 and 90 degrees.
    StartSource(
        [](int64_t sample, int32_t channel) {
            const double theta = 2.0 * kPi * static_cast<double>(sample) / 2048.0;
            // With probes at 0 and 90 degrees the machine axes come out as u = -Y and v = -X, so
            // the probes are fed -v and -u to produce the wanted circle.
            const double u = 0.8 * std::cos(theta), v = 0.8 * std::sin(theta);
            const double probe = channel == 0 ? -v : -u;
            return static_cast<int32_t>(std::lround(probe / kCodeValue));
        },
        every_revolution, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(80);
    ASSERT_EQ(amplitude.size(), 801u);
    // The two-sided form holds 2 x 400 + 1 = 801 lines with order 0 in the middle. Order 1 lies 16
    // lines away, at 416 for one direction and 384 for the other.
    const std::size_t c = 400;
    EXPECT_EQ(amplitude[c], 0.0);
    // A circle turns in one direction only, so one side carries all of 0.8 / sqrt(2) = 0.566 g and
    // the other nearly nothing. Taking the larger and the smaller leaves open which side stands
    // for which direction.
    const double one = std::max(amplitude[c + 16], amplitude[c - 16]);
    const double other = std::min(amplitude[c + 16], amplitude[c - 16]);
    EXPECT_NEAR(one, 0.8 / std::sqrt(2.0), 0.02 * 0.8 / std::sqrt(2.0));
    EXPECT_LT(other, 0.01 * one);
}

TEST_F(WaveformRoad, TwoSidedOrderSpectrumOfNearlyParallelSensorsHasNoValues) {
    SetSensors(0.0f, 90.0f);
    auto d = order_spectrum_definition(400, 25.0f, 0.0f, 1600.0f);
    d.GetSettings<r6600::OrderSpectrumSettings>()->fullSpectrum = true;
    auto buffer = test::item_buffer(43, d);
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorOrdFullSpec processor;
    Attach(processor, buffer.get());
    // The second probe turned to 20 degrees after the item was checked: sin(-20) = -0.34.
    r6600::AcSensorSettings turned = *::instrument().GetInputRecord(1);
    // Only the second sensor's angle changes, and before Prepare runs, so the processor has to
    // cope with the new angle at that point or later.
    turned.positionAngle = 20.0f;
    ::instrument().SetInputRecord(1, &turned);
    std::vector<double> amplitude;
    int32_t averages = 0;
    processor.AddReadingCallback([&](DataProcessor& p) {
        amplitude.assign(spec.amplitude.begin(), spec.amplitude.begin() + 801);
        averages = p.GetHeader().GetAverages();
        return true;
    });
    StartSource(shaft_code, every_revolution, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(60);
    ASSERT_EQ(amplitude.size(), 801u);
    // The reading still counts as an average although it has no usable values, so a consumer can't
    // tell from the count alone.
    EXPECT_EQ(averages, 1);
    // DBL_MAX stands for "no value" on every line, the middle one included, which keeps it apart
    // from a true amplitude of 0.
    for (double a : amplitude)
        ASSERT_EQ(a, DBL_MAX);
}

// The ten pulses, at samples 0 to 18432, enclose nine full revolutions. That is enough for the 8
// of the order analysis but not for the 16 of the spectrum, so the two processors lose the tacho
// in different states.
TEST_F(WaveformRoad, OrderProcessorsEndWithNoPulseWhenTheTachoStops) {
    SetSensors();
    auto ordaBuffer = test::item_buffer(51, orders_definition(r6600::kUnitGAcceleration));
    auto specBuffer = test::item_buffer(52, order_spectrum_definition(400, 25.0f, 0.0f, 1600.0f));
    DataProcessorOrda orda;
    DataProcessorOrdSpec spectrum;
    Attach(orda, ordaBuffer.get());
    Attach(spectrum, specBuffer.get());
    std::vector<uint32_t> ordaStatus, specStatus;
    orda.AddReadingCallback([&](DataProcessor& p) {
        ordaStatus.push_back(p.GetStatus());
        return true;
    });
    spectrum.AddReadingCallback([&](DataProcessor& p) {
        specStatus.push_back(p.GetStatus());
        return true;
    });
    // Pulses for the first 10 revolutions, then none.
    StartSource(
        shaft_code, [](int64_t sample) { return sample < 20480 && sample % 2048 == 0; },
        {1, 0, 0, 0}, 4.0);
    ASSERT_TRUE(Prepare());
    rig.Run(120);
    ASSERT_FALSE(ordaStatus.empty());
    ASSERT_FALSE(specStatus.empty());
    // Only the last status is compared, because readings made while pulses still arrived may carry
    // another one.
    EXPECT_EQ(ordaStatus.back(), DataProcessor::kStatusNoPulse);
    EXPECT_EQ(specStatus.back(), DataProcessor::kStatusNoPulse);
}

TEST_F(WaveformRoad, OrderSpectrumAboveTheModulesRateIsRefused) {
    SetSensors();
    // 6400 Hz needs 8 x 16384 Hz, twice what the module runs at.
    auto buffer = test::item_buffer(53, order_spectrum_definition(400, 25.0f, 0.0f, 6400.0f));
    DataProcessorOrdSpec processor;
    Attach(processor, buffer.get());
    StartSource(shaft_code, every_revolution);
    // The refusal is expected from Prepare, before the rig runs any samples.
    EXPECT_FALSE(Prepare());
}

TEST(TapMarks, ZeroRunEndsAtTheFirstFlagWhereverItFalls) {
    // The scan reads eight marks at a time: a flag in any byte of a word, in the tail
    // after the last whole word, or none at all.
    for (int32_t n : {0, 5, 8, 21, 64}) {
        // A flag of -1 stands for no mark at all, and the scan must then return n.
        for (int32_t flag = -1; flag < n; ++flag) {
            // Eight spare bytes follow the n marks, and the first of them is set, so a scan that
            // looks past n at a full word stays inside the vector but gives a wrong answer when it
            // counts that mark.
            std::vector<uint8_t> marks(static_cast<std::size_t>(n) + 8, 0);
            marks[static_cast<std::size_t>(n)] = 1;  // past the end: never seen
            // Even positions set the top bit of the byte and odd ones the lowest, so the scan must
            // react to any nonzero byte and not to one bit. For n = 21 and flag 18 the mark is
            // 0x80 in the tail, and 18 is expected.
            if (flag >= 0)
                marks[static_cast<std::size_t>(flag)] = flag % 2 == 0 ? 0x80 : 1;
            EXPECT_EQ(zero_marks(marks.data(), n), flag >= 0 ? flag : n) << n << " " << flag;
        }
    }
}

}  // namespace
