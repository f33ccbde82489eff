// JSON form of the online tree's measuring points and spectra.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "params/data_cell_type_param.h"
#include "system/test_files.h"

namespace {

using namespace r6600;

// JSON has no number for infinity, so the texts "Infinity" and "-Infinity" stand for it in these
// objects.
const float kInf = std::numeric_limits<float>::infinity();

// A text that does not parse is recorded as a failure with the parser's message, but the test goes
// on with whatever root holds. Look at this failure first when later value checks fail too.
Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    // newCharReader hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        << errors << " in " << text;
    return root;
}

// Reading starts from a default record, so a key that is absent or refused shows up as the default
// value.
SpectrumSettings spectrum_from(const std::string& text) {
    SpectrumSettings s;
    s.ReadJson(parse(text));
    return s;
}

// Feeds the reader text produced by another JSON writer instead of a literal in this file.
TEST(SpectrumJson, PythonWrittenObject) {
    // GTEST_SKIP returns from the test, so nothing below runs without an interpreter.
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    test::TempDir dir;
    EXPECT_EQ(test::run_python(R"PY(
import json, sys
open(sys.argv[1], 'w').write(json.dumps(
    {"channel": [3, 5], "channel2": 1, "fmax": "Infinity", "lines": "abc"}))
)PY",
                               dir / "spectrum.json"),
              "");
    const SpectrumSettings s = spectrum_from(test::read_bytes(dir / "spectrum.json"));
    // The array [3, 5] offers values for both channels. The separate key then replaces the second
    // one, so the result is 3 and 1, not 3 and 5.
    EXPECT_EQ(s.channel, 3);
    EXPECT_EQ(s.channel2, 1);  // "channel2" comes after "channel"
    EXPECT_EQ(s.range, kInf);
    // "abc" is neither a number nor one of the infinity texts, so the line count keeps its default
    // of 1600.
    EXPECT_EQ(s.lines, 1600);
}

// A refused member does not stop the read: the others in the same object are still taken.
TEST(SpectrumJson, ValuesThatDoNotFitAreSkipped) {
    const SpectrumSettings defaults;
    // Each value misses in its own way: 300 and -1 are outside the channel range, -2 is negative
    // for an unsigned count, 2.5 has a fraction, 1e12 is too large for a line count, and the rest
    // are of the wrong JSON kind.
    SpectrumSettings s = spectrum_from(
        R"({"channel": 300, "channel2": -1, "avgnum": -2, "overlap": 2.5, "fmin": "abc",
            "lines": 1e12, "unit": "g", "truezoom": "yes", "fcenter": null, "window": 3})");
    EXPECT_EQ(s.channel, defaults.channel);
    EXPECT_EQ(s.channel2, defaults.channel2);
    EXPECT_EQ(s.numAvg, defaults.numAvg);
    EXPECT_EQ(s.overlap, defaults.overlap);
    EXPECT_EQ(s.highpass, defaults.highpass);
    EXPECT_EQ(s.lines, defaults.lines);
    EXPECT_TRUE(s.unit == defaults.unit);
    EXPECT_EQ(s.zoomSpectrum, defaults.zoomSpectrum);
    EXPECT_EQ(s.centerFreq, defaults.centerFreq);
    EXPECT_TRUE(s.window.Equals(defaults.window));

    // A new record replaces the earlier one. The object also uses looser forms that are accepted:
    // 1 for a flag and 800.0 for a whole number.
    s = spectrum_from(
        R"({"fmin": "-Infinity", "channel": [7], "channel1": 2, "window": [{"type": 3},
            {"type": 2}], "window2": {"type": 4}, "truezoom": 1, "full": true, "avgnum": 4000,
            "avgtype": 3, "overlap": 50, "fcenter": 2500.5, "lines": 800.0})");
    EXPECT_EQ(s.highpass, -kInf);
    // The array gives 7 and "channel1" gives 2; the single key wins. An array of one element
    // leaves channel2 at its default.
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.channel2, defaults.channel2);
    EXPECT_EQ(s.window.type, WindowExponential);
    EXPECT_EQ(s.window2.type, WindowFlatTop);
    EXPECT_TRUE(s.zoomSpectrum);
    EXPECT_TRUE(s.fullSpectrum);
    EXPECT_EQ(s.numAvg, 4000u);
    EXPECT_EQ(s.specAvgEx, SpecAvgExTimeSynchro);
    EXPECT_EQ(s.overlap, 50);
    EXPECT_EQ(s.centerFreq, 2500.5f);
    EXPECT_EQ(s.lines, 800);

    // The legacy count is set back whatever the object held.
    s.legacyNumAvg = 9;
    s.ReadJson(parse("{}"));
    EXPECT_EQ(s.legacyNumAvg, 1);
}

TEST(UlmexPointJson, ReadsOverThePointDefaults) {
    UlmexPointSettings point;
    // A value other than 0, so that the check below can tell a reset from a field left alone.
    point.channel = 5;
    point.ReadJson(parse(R"({"machine_id": 7, "direction": 1, "acc_spec": {"fmin": 20},
                             "machine_severity": {"type": "x", "warning": "Infinity",
                             "ref100": 4}, "vel_th": 0.5, "machine_part_id": -3})"));
    EXPECT_EQ(point.channel, 0);  // a fresh point, not the one held
    EXPECT_EQ(point.machineId, 7u);
    // The -3 is refused for an unsigned id, which stays 0.
    EXPECT_EQ(point.machinePartId, 0u);
    EXPECT_EQ(point.pointDirection, PointDirectionAxial);
    // The nested object names only fmin, so the other members of the spectrum keep their defaults,
    // as the next checks show.
    EXPECT_EQ(point.accSpec.highpass, 20.0f);
    EXPECT_EQ(point.accSpec.range, 25600.0f);  // the point's acceleration defaults stay
    EXPECT_TRUE(point.accSpec.unit == kUnitGAcceleration);
    EXPECT_EQ(point.machineSeverity.severityType, SeverityAbsolute);
    EXPECT_EQ(point.machineSeverity.warning, std::numeric_limits<double>::infinity());
    // "danger" is absent from the object, while "type" is present but is a text; both members keep
    // their defaults.
    EXPECT_EQ(point.machineSeverity.danger, 2.0);
    EXPECT_EQ(point.machineSeverity.ref100, 4.0);
    EXPECT_EQ(point.velThreshold, 0.5f);
}

// Sends a point through WriteJson, Python and ReadJson, and compares whole definitions. Nearly
// every field is set away from its default, because a field that was not written would otherwise
// read back equal by luck.
TEST(UlmexPointJson, WrittenPointReadsBackEqual) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    DataCellTypeParam original;
    original.type = DataTypeUlmexPoint;
    original.LoadDefaultSettings();
    // This is a reference into the definition, so the assignments below change original itself.
    UlmexPointSettings& p = *original.GetUlmexPointPtr();
    // Larger than 2147483647, the highest signed 32-bit value, so the id survives only if it is
    // handled as unsigned throughout.
    p.machineId = 4000000000u;
    p.machinePartId = 12;
    p.channel = 3;
    p.pointDirection = PointDirectionAxial;
    p.bearingType = -2;
    p.machineType = 9;
    p.machineSeverity.severityType = SeverityBySpeed;
    // 0.1 has no exact binary form. Written with too few digits, it would read back as a
    // neighbouring value; 0.1f and 0.3f below test the same for floats.
    p.machineSeverity.multiplier = 0.1;
    p.bearingSeverity.danger = std::numeric_limits<double>::infinity();
    p.velSpec.channel = 1;
    p.velSpec.channel2 = 2;
    p.velSpec.window.type = WindowTransient;
    p.velSpec.window.shift = 0.1f;
    p.velSpec.window2.type = WindowExponential;
    p.velSpec.unit = kUnitIps;
    p.velSpec.numAvg = 300;
    p.velSpec.zoomSpectrum = true;
    p.velSpec.centerFreq = 1234.567f;
    p.accSpec.range = kInf;
    p.accSpec.highpass = -kInf;
    p.accSpec.fullSpectrum = true;
    p.accSpec.specAvgEx = SpecAvgExPeakHold;
    p.diagnosticType = 1;
    p.velThreshold = 0.3f;
    p.accThreshold = kInf;

    Json::Value node;
    p.WriteJson(node);
    test::TempDir dir;
    test::write_bytes(dir / "point.json", Json::writeString(Json::StreamWriterBuilder(), node));
    // Python parses what was written and writes it out again in its own form.
    EXPECT_EQ(test::run_python(R"PY(
import json, sys
point = json.load(open(sys.argv[1]))
assert point["vel_spec"]["channel"] == [1, 2] and point["acc_th"] == "Infinity"
open(sys.argv[1], 'w').write(json.dumps(point))
)PY",
                               dir / "point.json"),
              "");
    // The defaults are loaded first so that GetUlmexPointPtr has a record of the right kind to
    // read into.
    DataCellTypeParam back;
    back.type = DataTypeUlmexPoint;
    back.LoadDefaultSettings();
    back.GetUlmexPointPtr()->ReadJson(parse(test::read_bytes(dir / "point.json")));
    EXPECT_TRUE(back.Equals(original));
}

// 1.5 is a number but not a whole one, and "big" is a text but not an infinity, so type and
// warning keep their defaults while the two good members are taken.
TEST(SeverityLimitsJson, WrongKindsKeepTheMember) {
    SeverityLimits s;
    s.FromJson(parse(R"({"type": 1.5, "warning": "big", "danger": "-Infinity", "ref100": 7})"));
    EXPECT_EQ(s.severityType, SeverityAbsolute);
    EXPECT_EQ(s.warning, 1.0);
    EXPECT_EQ(s.danger, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.ref100, 7.0);
    Json::Value node;
    s.ToJson(node);
    // Infinity has to be written as text too, and in the same spelling that the reader accepts.
    EXPECT_EQ(node["danger"].asString(), "-Infinity");
    EXPECT_EQ(node["multiplier"].asDouble(), 1.0);
    EXPECT_EQ(node["type"].asInt(), 0);
}

}  // namespace
