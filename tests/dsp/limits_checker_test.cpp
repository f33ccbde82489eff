/*
 * Checks which band a measured value falls into for vorla, user and ISO limits, together with the
 * range text, level, code and description of that band. Most tests write a limits entry as JSON,
 * wrap it as limit 0 of a setup and pass it with an overall item to make_limits_checker, then
 * question the result through Evaluate and GetLimitLines. Limits that cannot be used give a
 * LimitsCheckerNone object, which is_none recognises by its dynamic type. The last test sets up
 * one IsoZoneThresholds object several times over and classifies values with it directly.
 */
#include "dsp/limits_checker.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cmath>
#include <string>

#include "dsp/iso_zone_thresholds.h"
#include "dsp/limits_checkers.h"
#include "params/data_cell_type_param.h"
#include "params/iso_machine_class.h"

namespace {

using r6600::DataCellTypeParam;
using r6600::OverallSettings;

// An overall velocity in mm/s over the band, with the detection.
DataCellTypeParam overall(float low, float high, r6600::DetectTypes detection = r6600::DetectRMS,
                          r6600::Unit unit = r6600::kUnitMmPerS) {
    DataCellTypeParam item;
    auto* s = item.GetSettings<OverallSettings>();
    s->highpass = low;
    s->lowpass = high;
    s->detectType = detection;
    s->unit = unit;
    return item;
}

// A setup whose limit 0 is the given entry.
Json::Value setup_with(const std::string& entry) {
    Json::Value parsed;
    std::string errors;
    Json::CharReaderBuilder builder;
    // newCharReader hands its reader over to the caller, so the unique_ptr has to free it.
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(entry.data(), entry.data() + entry.size(), &parsed, &errors));
    Json::Value setup;
    // Entries are keyed by their index as text, so limit 0 is a member named "0" of an object and
    // not the first element of an array.
    setup["limits"]["0"] = parsed;
    return setup;
}

std::unique_ptr<LimitsChecker> checker(const std::string& entry, const DataCellTypeParam& item,
                                       const r6600::IsoMachineClass* machineClass = nullptr) {
    // The setup is gone when this returns and the item is often a temporary, so the checker has to
    // work later without pointing into either.
    const Json::Value setup = setup_with(entry);
    return make_limits_checker(&setup, 0, item, machineClass, nullptr);
}

bool is_none(const std::unique_ptr<LimitsChecker>& c) {
    // The cast of a null pointer is null as well, so this is true for a real LimitsCheckerNone
    // object and false for no object.
    return dynamic_cast<const LimitsCheckerNone*>(c.get()) != nullptr;
}

TEST(LimitsChecker, MakersVelocityLimitsFollowTheSpeed) {
    const auto c = checker(R"({"type": "vorla"})", overall(10, 1000));
    const auto* vorla = dynamic_cast<const LimitsCheckerVorla*>(c.get());
    ASSERT_NE(vorla, nullptr);
    // Limit takes the speed in rpm while Evaluate takes it in Hz: 5 Hz below means 300 rpm and the
    // limit 0.15.
    EXPECT_NEAR(vorla->Limit(300), 0.15, 1e-12);
    EXPECT_NEAR(vorla->Limit(1500), 1.5005, 1e-12);
    EXPECT_NEAR(vorla->Limit(3000), 2.5, 1e-12);
    EXPECT_NEAR(vorla->Limit(40000), 2.5, 1e-12);  // beyond the table: its last row

    // 4.0 mm/s at 3000 rpm (50 Hz) lies between d and 2d: the second of the default alarms
    // Ok, Warning, Alert, Danger (first, middle, last).
    const LimitBand band = c->Evaluate(4.0, 50.0, L"point 7");
    EXPECT_EQ(band.rangeText, L"> 2.5, < 5");
    EXPECT_EQ(band.Level(), 2u);
    EXPECT_EQ(band.description, L"point 7");
    EXPECT_EQ(band.code, u' ');
    EXPECT_EQ(c->Evaluate(0.1, 5.0, L"").rangeText, L"< 0.15");
    // 6.0 lies above 2d = 5. The three bands carry levels 1, 2 and 4, so level 3 does not occur
    // with the default alarms.
    EXPECT_EQ(c->Evaluate(6.0, 50.0, L"").Level(), 4u);
    EXPECT_EQ(c->Evaluate(6.0, 50.0, L"").rangeText, L"> 5");
    // The limits move with the speed, which GetLimitLines is not given, so there are no fixed
    // lines to return.
    EXPECT_TRUE(c->GetLimitLines().empty());

    const auto peak =
        checker(R"({"type": "vorla", "coef": 2})", overall(2, 1000, r6600::DetectScaled0P));
    const auto* peakVorla = dynamic_cast<const LimitsCheckerVorla*>(peak.get());
    ASSERT_NE(peakVorla, nullptr);  // a band from 2 Hz qualifies
    // Both factors apply: the entry's coef of 2, and the square root of 2 for the peak detection,
    // so 2.5 becomes about 7.07.
    EXPECT_NEAR(peakVorla->Limit(3000), 2.5 * 2 * 1.4142135623730951, 1e-12);
}

TEST(LimitsChecker, UserLimitsBandsAndLines) {
    // Two limits make three bands and need three alarm ids, in the order of the bands. The ids
    // need not rise: the top band has alarm 2 here.
    const std::string entry = R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 3, 2]})";
    const auto c = checker(entry, overall(10, 1000));
    ASSERT_FALSE(is_none(c));
    // A value equal to a limit belongs to the band above it, so 2.8 gets level 3 although the
    // range text reads "> 2.8".
    struct Case {
        double value;
        uint32_t level;
        const wchar_t* range;
    } cases[] = {{1.0, 1, L"< 2.8"},
                 {2.8, 3, L"> 2.8, < 7.1"},
                 {5.0, 3, L"> 2.8, < 7.1"},
                 {10.0, 2, L"> 7.1"}};
    for (const Case& t : cases) {
        const LimitBand band = c->Evaluate(t.value, 0.0, L"ignored");
        EXPECT_EQ(band.Level(), t.level) << t.value;
        EXPECT_EQ(band.rangeText, t.range) << t.value;
        // User limits drop the text passed to Evaluate, whereas the vorla limits above return it
        // as the description.
        EXPECT_TRUE(band.description.empty());
    }
    const std::vector<LimitLine> lines = c->GetLimitLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value, 2.8);
    EXPECT_EQ(lines[1].value, 7.1);
    // Both limits touch the band of alarm 3, the more severe of each pair.
    EXPECT_EQ((*lines[0].alarm)["id"].asUInt(), 3u);
    EXPECT_EQ((*lines[1].alarm)["id"].asUInt(), 3u);

    // Limits stored in another unit are converted into the item's.
    const auto metres = checker(
        R"({"type": "user", "lim_vals": [0.0028], "lim_unit": {"id": 5, "prefix": 4},
            "alarm_ids": [1, 2]})",
        overall(10, 1000));
    ASSERT_FALSE(is_none(metres));
    // 2.79 and 2.81 stand on either side of the converted limit 2.8. The limit itself is avoided,
    // since the rounding of the conversion would decide its band.
    EXPECT_EQ(metres->Evaluate(2.79, 0, L"").Level(), 1u);
    EXPECT_EQ(metres->Evaluate(2.81, 0, L"").Level(), 2u);
}

TEST(LimitsChecker, UnusableLimitsGiveNoChecker) {
    const DataCellTypeParam velocity = overall(10, 1000);
    // One reason for refusal per entry: two alarms where two limits need three, an unknown alarm
    // id, no limits, text instead of a number, an unknown type and an unknown machine group.
    const char* entries[] = {
        R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2]})",
        R"({"type": "user", "lim_vals": [2.8], "alarm_ids": [1, 99]})",
        R"({"type": "user", "lim_vals": [], "alarm_ids": [1]})",
        R"({"type": "user", "lim_vals": ["x"], "alarm_ids": [1, 2]})",
        R"({"type": "something"})",
        R"({"type": "iso10816", "mach_grp": 9})",
    };
    for (const char* entry : entries)
        EXPECT_TRUE(is_none(checker(entry, velocity))) << entry;
    // 10 Hz to 2000 Hz does not suit the maker's velocity limits.
    EXPECT_TRUE(is_none(checker(R"({"type": "vorla"})", overall(10, 2000))));
    // No setup, or no entry for the index.
    EXPECT_TRUE(is_none(make_limits_checker(nullptr, 0, velocity, nullptr, nullptr)));
    const Json::Value setup = setup_with(R"({"type": "vorla"})");
    EXPECT_TRUE(is_none(make_limits_checker(&setup, 1, velocity, nullptr, nullptr)));
    // The band without limits has code 0, which tells it apart from a plain band, whose code is a
    // space.
    const LimitBand band = LimitsCheckerNone().Evaluate(1.0, 1.0, L"x");
    EXPECT_EQ(band.alarm, nullptr);
    EXPECT_EQ(band.code, 0);
    EXPECT_TRUE(band.description.empty());
}

TEST(LimitsChecker, IsoZonesOfTheMachineClass) {
    // Group 2 on a rigid foundation, as the description checked below spells out.
    const r6600::IsoMachineClass medium{2, 0};
    const auto c = checker(R"({"type": "iso10816"})", overall(10, 1000), &medium);
    ASSERT_FALSE(is_none(c));
    const std::vector<LimitLine> lines = c->GetLimitLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].value, 1.4, 1e-12);
    EXPECT_NEAR(lines[1].value, 2.8, 1e-12);
    EXPECT_NEAR(lines[2].value, 4.5, 1e-12);
    // One value for each zone between the limits 1.4, 2.8 and 4.5, giving the codes A to D and the
    // levels 1 to 4.
    const double values[] = {1.0, 2.0, 3.0, 5.0};
    for (int i = 0; i < 4; ++i) {
        const LimitBand band = c->Evaluate(values[i], 0, L"");
        EXPECT_EQ(band.code, u'A' + i);
        EXPECT_EQ(band.description, L"ISO 20816: Group2, rigid");
        EXPECT_EQ(band.Level(), static_cast<uint32_t>(i + 1));
    }
    // Without a class from the channel the entry's class is used and the bands stay plain.
    const auto plain = checker(R"({"type": "iso10816", "mach_grp": 1, "mach_fnd": "flexible"})",
                               overall(10, 1000));
    ASSERT_FALSE(is_none(plain));
    EXPECT_NEAR(plain->GetLimitLines()[0].value, 3.5, 1e-12);
    EXPECT_EQ(plain->Evaluate(0, 0, L"").code, u' ');
    // User limits on an ISO entry are labelled with the entry's class.
    const auto user = checker(R"({"type": "iso10816", "mach_grp": 3, "mach_fnd": "flexible",
                                  "lim_vals": [2], "alarm_ids": [1, 4]})",
                              overall(10, 1000), &medium);
    // The channel's class is Group2, but the label follows the entry because the limits are the
    // entry's own. The value 3 is above the single limit 2 and so in the second band, B.
    EXPECT_EQ(user->Evaluate(3, 0, L"").description, L"ISO 20816: Group3, flexible");
    EXPECT_EQ(user->Evaluate(3, 0, L"").code, u'B');
    // An acceleration item has no ISO zones.
    EXPECT_TRUE(
        is_none(checker(R"({"type": "iso10816"})",
                        overall(10, 1000, r6600::DetectRMS, r6600::Unit::Sized(8, 4)), &medium)));
}

// The analyser's limits editor stores an item's node itself, without the "limits" object:
// that node is limit 0 of the item (and there is no other).
TEST(LimitsChecker, AnItemsStoredNodeIsItsLimitZero) {
    const r6600::IsoMachineClass pumps{3, 0};
    Json::Value node;
    node["type"] = "iso10816";
    const auto c = make_limits_checker(&node, 0, overall(10, 1000), &pumps, nullptr);
    ASSERT_FALSE(is_none(c));
    const LimitBand band = c->Evaluate(195.0, 0, L"");
    EXPECT_EQ(band.code, u'D');
    EXPECT_EQ(band.rangeText, L"> 7.1");
    EXPECT_EQ(band.description, L"ISO 20816: Group3, rigid");
    EXPECT_TRUE(is_none(make_limits_checker(&node, 1, overall(10, 1000), &pumps, nullptr)));
    // A setup with a "limits" object is read by index only, whatever else it holds.
    Json::Value setup = setup_with(R"({"type": "iso10816"})");
    // A bare "user" node without limit values would be unusable, so getting a checker for index 0
    // shows that the entry under "limits" was read.
    setup["type"] = "user";
    EXPECT_FALSE(is_none(make_limits_checker(&setup, 0, overall(10, 1000), &pumps, nullptr)));
    EXPECT_TRUE(is_none(make_limits_checker(&setup, 1, overall(10, 1000), &pumps, nullptr)));
}

TEST(IsoZoneThresholds, ClassifiesStrictlyAboveEachBoundary) {
    const r6600::IsoMachineClass medium{2, 0};
    const DataCellTypeParam rms = overall(10, 1000);
    IsoZoneThresholds z;
    z.Setup(&rms, &medium);
    ASSERT_TRUE(z.IsEnabled());
    // A boundary belongs to the zone below it, unlike a user limit: 1.4 is still level 1. The sign
    // is ignored, so -3.0 is level 3, and the threshold returned is the lower boundary of the
    // zone, 0 for the first.
    struct Case {
        double value;
        int32_t level;
        double threshold;
    } cases[] = {{1.4, 1, 0.0}, {1.41, 2, 1.4}, {-3.0, 3, 2.8}, {4.5, 3, 2.8}, {4.6, 4, 4.5}};
    for (const Case& t : cases) {
        int32_t level = 0;
        double threshold = -1;
        z.Classify(t.value, level, threshold);
        EXPECT_EQ(level, t.level) << t.value;
        EXPECT_NEAR(threshold, t.threshold, 1e-12) << t.value;
    }

    const DataCellTypeParam peak = overall(10, 1000, r6600::DetectScaled0P);
    z.Setup(&peak, &medium);
    // Three thresholds after a second Setup show that the old ones are replaced and not added to.
    ASSERT_EQ(z.GetThresholds().size(), 3u);
    EXPECT_NEAR(z.GetThresholds()[0], 1.4 * 1.4142135623730951, 1e-12);

    // Items without zones: acceleration, a band from 2 Hz, no class.
    const DataCellTypeParam acceleration =
        overall(10, 1000, r6600::DetectRMS, r6600::Unit::Sized(8, 4));
    const DataCellTypeParam wide = overall(2, 1000);
    // Group 0 stands for no machine class.
    const r6600::IsoMachineClass none{0, 0};
    for (auto [item, iso] :
         {std::pair{&acceleration, &medium}, std::pair{&wide, &medium}, std::pair{&rms, &none}}) {
        z.Setup(item, iso);
        EXPECT_FALSE(z.IsEnabled());
        EXPECT_TRUE(z.GetThresholds().empty());
        // Without zones Classify leaves the level as the caller set it, but still writes 0 to the
        // threshold.
        int32_t level = 7;
        double threshold = 1;
        z.Classify(9.0, level, threshold);
        EXPECT_EQ(level, 7);
        EXPECT_EQ(threshold, 0.0);
    }
}

}  // namespace
