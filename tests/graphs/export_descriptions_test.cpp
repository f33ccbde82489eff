// The descriptions of exported columns: the abscissa rows of spectra, orders and octave
// bands, the value conversions (phase range, dB, detection, unit), the shaft-position
// offsets of a probe pair, and the engine's result text files written through them. python3
// recomputes the numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "core/data_record_header.h"
#include "graphs/axe_notes.h"
#include "graphs/axis_rounding.h"
#include "graphs/value_axis_desc.h"
#include "params/cell_settings.h"
#include "processors/data_processor.h"
#include "spectrum_graph_fixture.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "support/test_support.h"
#include "texts/number_texts.h"

namespace {

using SpecBuffer = test::SignalBuffer<r6600::DataBufferSpec>;

// A spectrum of the given lines over range Hz in m/s^2.
void define_spectrum(SpecBuffer& b, int32_t lines, float range) {
    auto* s = b.GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
    s->lines = lines;
    s->range = range;
    s->unit = r6600::kUnitMPerS2;
    s->zoomSpectrum = true;  // the line step is range / lines
    b.SetLength(lines);
    b.Header().SetDataLength(lines);
}

TEST(ExportAbscissa, RowsOfOrdersSpectraAndThirdOctaves) {
    // Orders up to 5: the half order is row 0 only with the flag.
    for (bool half : {true, false}) {
        test::SignalBuffer<r6600::DataBufferOrda> b(9, 1);
        r6600::OrdersParam* orders = b.GetItemTypeParam().GetOrderParamsPtr();
        ASSERT_NE(orders, nullptr);
        orders->halfOrders = half;
        orders->highestOrder = 5;
        const auto notes = CreateAxeNotes(b);
        ASSERT_NE(dynamic_cast<AxeNotesOrda*>(notes.get()), nullptr);
        EXPECT_EQ(notes->GetCount(), 6u);
        EXPECT_EQ(notes->GetName(), L"n");
        EXPECT_EQ(notes->GetUnitText(), L"");
        EXPECT_EQ(notes->IsValidIndex(0), half);
        EXPECT_FALSE(notes->IsValidIndex(6));
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(notes->ValueAt(i), double(i));
            texts.push_back(notes->TextAt(i));
        }
        EXPECT_EQ(texts, (std::vector<std::wstring>{L"1/2", L"1", L"2", L"3", L"4", L"5"}));
    }

    // 400 lines over 1000 Hz: 2.5 Hz a line.
    SpecBuffer spec(4, 400);
    define_spectrum(spec, 400, 1000.0f);
    const auto lines = CreateAxeNotes(spec);
    ASSERT_NE(dynamic_cast<AxeNotesCommon*>(lines.get()), nullptr);
    EXPECT_EQ(lines->GetCount(), 400u);
    EXPECT_EQ(lines->GetName(), L"f");
    EXPECT_EQ(lines->GetUnitText(), L"Hz");
    EXPECT_TRUE(lines->IsValidIndex(399));
    EXPECT_FALSE(lines->IsValidIndex(400));
    EXPECT_EQ(lines->ValueAt(399), 997.5);
    EXPECT_EQ(lines->TextAt(399), L"997.5");
    EXPECT_EQ(lines->TextAt(1), L"2.5");

    // Third octaves over the full range: the nominal values of the octave axis.
    const PreferredNumberRounder before = set_preferred_number_rounder(round_to_preferred_number);
    test::SignalBuffer<r6600::DataBufferOctave> oct(19, 1);
    auto* o = oct.GetItemTypeParam().GetSettings<r6600::OctaveSettings>();
    o->octRange = r6600::OctRangeFull;
    o->octResolution = r6600::OctResolution1_3;
    const auto bands = CreateAxeNotes(oct);
    ASSERT_NE(dynamic_cast<AxeNotesOctave*>(bands.get()), nullptr);
    EXPECT_EQ(bands->GetName(), L"f");
    EXPECT_EQ(bands->GetCount(), uint32_t(oct.GetItemTypeParam().GetDataLength()));
    std::vector<std::wstring> near31;
    for (uint32_t i = 0; i < bands->GetCount(); ++i) {
        const double f = bands->ValueAt(i);
        if (f > 28.0 && f < 56.0)
            near31.push_back(bands->TextAt(i));
    }
    set_preferred_number_rounder(before);
    EXPECT_EQ(near31, (std::vector<std::wstring>{L"31.5", L"40", L"50"}));
}

class ExportValues : public ::testing::Test {
  protected:
    void SetUp() override {
        phaseRange_ = instrument_globals().phaseRange;
        define_spectrum(spec, 4, 100.0f);
    }
    void TearDown() override { instrument_globals().phaseRange = phaseRange_; }

    SpecBuffer spec{4, 4};
    int32_t phaseRange_ = 0;
};

TEST_F(ExportValues, PhaseRangeDecibelsAndDetectionAsTheGraphsShowThem) {
    for (int32_t range : {1, 0, 2}) {
        instrument_globals().phaseRange = range;
        const ValueAxisDesc phase(spec, 1, true, true);
        EXPECT_EQ(phase.GetName(), L"P");
        EXPECT_EQ(phase.Convert(-90.0), range == 1 ? 270.0 : -90.0) << range;
    }

    spec.Settings().axeY = 2;
    const ValueAxisDesc db(spec, 0, true, true);
    EXPECT_EQ(db.GetName(), L"A");
    EXPECT_NEAR(db.Convert(1e-3), 60.0, 1e-12);
    EXPECT_EQ(db.GetUnitText().substr(0, 4), L"dB (");  // with the unit and its reference
    // A cepstrum's values are decibels without a reference.
    SpecBuffer cepstrum{22, 4};
    EXPECT_EQ(ValueAxisDesc(cepstrum, 0, true, true).GetUnitText(), L"dB");

    spec.Settings().axeY = 0;
    spec.Settings().detectType = 2;  // peak-to-peak on RMS values
    const ValueAxisDesc pp(spec, 0, true, true);
    EXPECT_EQ(pp.Convert(1.0), 2.8284271247461903);
    // Without transforms the stored value stays.
    const ValueAxisDesc plain(spec, 0, true, false);
    EXPECT_EQ(plain.Convert(1.0), 1.0);

    // A display unit of the same quantity: the linear conversion (m/s^2 to g).
    spec.Settings().detectType = 3;
    spec.Settings().graphUnit = r6600::kUnitGAcceleration;
    const ValueAxisDesc g(spec, 0, true, true);
    EXPECT_NEAR(g.Convert(9.80665), 1.0, 1e-12);
}

TEST(ExportShaftPosition, ProbePairsGiveTheStaticCentreOrTheMarkers) {
    struct Case {
        float a, b;
        const char* expected;  // "py" for python's value, else "invalid" or "0"
    };
    const Case cases[] = {{45.0f, -45.0f, "py"}, {10.0f, 20.0f, "invalid"}, {0.0f, 0.0f, "invalid"},
                          {400.0f, 0.0f, "0"},   {30.0f, 0.0f, "py"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        test::SignalBuffer<r6600::DataBufferOrbit> orbit(3, 8);
        r6600::DcSensorSettings s0, s1;
        s0.positionAngle = c.a;
        s1.positionAngle = c.b;
        orbit.SetDcSensor(0, s0);
        orbit.SetDcSensor(1, s1);
        orbit.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 10.0f);
        orbit.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc2, 20.0f);
        EXPECT_EQ(ValueAxisDesc(orbit, 0, true, false).GetOffset(), 10.0);
        EXPECT_EQ(ValueAxisDesc(orbit, 1, true, false).GetOffset(), 20.0);
        const double x = ValueAxisDesc(orbit, 2, true, false).GetOffset();
        const double y = ValueAxisDesc(orbit, 3, true, false).GetOffset();
        if (std::string(c.expected) == "invalid") {
            EXPECT_EQ(x, INVALID_VALUE);
            EXPECT_EQ(y, INVALID_VALUE);
        } else if (std::string(c.expected) == "0") {
            EXPECT_EQ(x, 0.0);
            EXPECT_EQ(y, 0.0);
        } else {
            if (!test::have_python())
                GTEST_SKIP() << "no python3";
            std::ostringstream script;
            script.precision(17);
            script << "import math\na=math.radians(" << c.a << ");b=math.radians(" << c.b
                   << ")\ns=math.sin(a-b);g0=10.0;g1=20.0\n"
                   << "print(repr((math.cos(a)*g1-math.cos(b)*g0)/s), "
                      "repr((math.sin(b)*g0-math.sin(a)*g1)/s))\n";
            std::ostringstream got;
            got.precision(17);
            const std::string expected = test::run_python(script.str());
            const double px = std::stod(expected.substr(0, expected.find(' ')));
            const double py = std::stod(expected.substr(expected.find(' ') + 1));
            EXPECT_NEAR(x, px, 1e-12 * std::fabs(px) + 1e-12);
            EXPECT_NEAR(y, py, 1e-12 * std::fabs(py) + 1e-12);
        }
    }
}

// Writes the result text of a buffer as the engine's processors do.
class ResultWriter : public DataProcessor {
  public:
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override {}
    void ProcessBlock() override {}
    void Bind(r6600::DataBuffer* b) { buffer = b; }
};

class ResultTextFile : public ::testing::Test {
  protected:
    void SetUp() override { install_result_value_converter(); }
    void TearDown() override { set_result_value_converter(nullptr); }

    // The file written for the stored values.
    std::string Write(SpecBuffer& b, const std::vector<double>& stored) {
        define_spectrum(b, int32_t(stored.size()), 100.0f);
        std::copy(stored.begin(), stored.end(), b.amplitude.begin());
        ResultWriter writer;
        writer.Bind(&b);
        if (!writer.OpenResultFile(test::wide(dir.path())))
            return "not opened";
        writer.WriteResultText();
        writer.CloseResultFile();
        for (const auto& entry : test::fs::directory_iterator(dir.path()))
            return test::read_bytes(entry.path());
        return "no file";
    }

    test::TempDir dir;
};

TEST_F(ResultTextFile, LinesAreTheDisplayedValuesInPrintfsFixedWidth) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Linear display: the values as stored, in glibc's %g (two-digit exponents).
    SpecBuffer linear(4, 4);
    const std::string plain = Write(linear, {1e8, 1e-5, -0.0, 123456789.0});
    EXPECT_EQ(plain + ".", test::run_python("import sys\nsys.stdout.write(''.join('%-32.6g\\n' % x "
                                            "for x in (1e8, 1e-5, -0.0, 123456789.0)) + '.')"));
    EXPECT_EQ(plain.substr(0, 6), "1e+08 ");

    // dB display over the 1e-6 reference of m/s^2: 20 log10 of the stored values.
    SpecBuffer db(4, 4);
    db.Settings().axeY = 2;
    const std::vector<double> stored{1e-3, 2.5e-2, 7.0, 1e-6};
    const std::string text = Write(db, stored);
    std::ostringstream list;
    list.precision(17);
    for (double v : stored)
        list << v << ",";
    const std::string expected = test::run_python(
        "import math,sys\nsys.stdout.write(''.join('%-32.6g\\n' % (20*math.log10(x/1e-6)) for x in "
        "(" + list.str() + ")) + '.')");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text + ".", expected);
}

}  // namespace
