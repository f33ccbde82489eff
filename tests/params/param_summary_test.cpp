// The short description of a measurement's settings, for the user and for file names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "param_test_util.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_lines.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_orders.h"
#include "params/param_dst_unit.h"
#include "params/param_dst_upper_edges.h"
#include "params/param_summary.h"

namespace {

using namespace r6600;
using param_test::kFormat;
using param_test::kHzUnit;

// A unit choice of a group, with sensor units and the first compatibility mode.
UnitChoice unit_choice(int32_t group, std::vector<const Unit*> sensors = {},
                       uint8_t compatMode1 = 0) {
    // Fields that are not assigned here keep the defaults of the struct.
    UnitChoice choice;
    choice.unitGroup = group;
    choice.filterUnits = std::move(sensors);
    choice.compatMode1 = compatMode1;
    return choice;
}

// A data-type choice of a context.
DataTypeChoice data_type_choice(int32_t context, std::wstring hint = {}, bool shortNames = false) {
    DataTypeChoice choice;
    choice.context = context;
    choice.hint = std::move(hint);
    choice.shortNames = shortNames;
    return choice;
}

std::wstring summary(const ParamList& params, bool forFileName, bool withCounts = true,
                     bool withUnit = true) {
    // The text starts filled so that a Build that appended, or left the string alone for an empty
    // list, would fail the comparisons.
    std::wstring out = L"stale";
    ParamSummary(&params, forFileName).Build(out, L" ", withCounts, withUnit);
    return out;
}

// An overall value: type, detection, channel, band, unit.
struct Overall {
    // fmin has to exist before fmax, which takes it as its partner. The parameters point at the
    // members below, so the struct must not be copied while they are in use.
    Overall() {
        const bool noFreeValue = false;
        fmin = std::make_shared<ParamDstHighpass>(&lower, kFormat, kHzUnit, false, nullptr);
        fmax =
            std::make_shared<ParamDstLowpass>(&upper, kFormat, kHzUnit, false, fmin, &noFreeValue);
        params = {std::make_shared<ParamDstDataType>(&type, data_type_choice(1), nullptr),
                  std::make_shared<ParamDstDetectType>(&detect),
                  std::make_shared<ParamDstChannel>(&channel, ChannelChoice{0, 7, 4, false},
                                                    nullptr, nullptr, nullptr),
                  fmin,
                  fmax,
                  std::make_shared<ParamDstUnit>(&unit, unit_choice(1))};
    }
    DataType type = DataTypeWideband;
    DetectTypes detect = DetectRMS;
    // Channels are counted from 0 in storage and from 1 in the text, so this one reads "ch:2".
    uint8_t channel = 1;
    float lower = 10.0f;
    float upper = 1000.0f;
    Unit unit = kUnitMmPerS;
    std::shared_ptr<ParamDstHighpass> fmin;
    std::shared_ptr<ParamDstLowpass> fmax;
    ParamList params;
};

// The unit group comes last and can be left out on its own; the other groups stay the same.
TEST(ParamSummary, DisplayFormJoinsTheGroups) {
    Overall m;
    EXPECT_EQ(summary(m.params, false), L"overallRMS ch:2 B:10-1000Hz eu:mm/s");
    EXPECT_EQ(summary(m.params, false, true, false), L"overallRMS ch:2 B:10-1000Hz");
}

// The edges are written directly, without the parameters' rules, because a summary reads the
// current values at each call. An edge of 0 counts as not set: one edge left gives "Bmin" or
// "Bmax", and none leaves the bare "B:".
TEST(ParamSummary, BandGroupByWhichEdgesAreSet) {
    Overall m;
    ParamList band{m.fmin, m.fmax};
    EXPECT_EQ(summary(band, false), L"B:10-1000Hz");
    m.lower = 0.0f;
    EXPECT_EQ(summary(band, false), L"Bmax:1000Hz");
    m.upper = 0.0f;
    EXPECT_EQ(summary(band, false), L"B:");
    m.lower = 10.0f;
    EXPECT_EQ(summary(band, false), L"Bmin:10Hz");
    // A list without an upper edge reads the same as one whose upper edge is 0.
    EXPECT_EQ(summary({m.fmin}, false), L"Bmin:10Hz");
    EXPECT_EQ(summary({}, false), L"");
}

// In this form the colon after a group name becomes "=", and the slash of a unit becomes "_per_",
// so mm/s turns into mm_per_s.
TEST(ParamSummary, FileNameFormHasNoColonsOrSlashes) {
    Overall m;
    const std::wstring name = summary(m.params, true);
    EXPECT_EQ(name, L"overallRMS ch=2 B=10-1000Hz eu=mm_per_s");
    EXPECT_EQ(name.find(L':'), std::wstring::npos);

    // A colon in a value text becomes "_" as well.
    const FrequencyDisplayUnit odd{1.0, std::make_shared<const std::wstring>(L"c:s")};
    float upper = 1000.0f;
    const bool noFreeValue = false;
    ParamList band{
        std::make_shared<ParamDstLowpass>(&upper, kFormat, odd, false, nullptr, &noFreeValue)};
    // The two colons are treated differently: the one after "Bmax" becomes "=", the one inside the
    // unit text "_".
    EXPECT_EQ(summary(band, true), L"Bmax=1000c_s");
}

TEST(ParamSummary, OnlyShownParametersTakePart) {
    uint8_t channel = 0;
    // One channel only: the row is hidden while it holds channel 0.
    ParamList params{std::make_shared<ParamDstChannel>(&channel, ChannelChoice{0, 0, 1, false},
                                                       nullptr, nullptr, nullptr)};
    EXPECT_EQ(summary(params, false), L"");
    // Channel 2 does not exist on a device with one channel. The parameter is then shown again, so
    // the summary reports the stored value as "ch:3" and does not hide it.
    channel = 2;
    EXPECT_EQ(summary(params, false), L"ch:3");
    EXPECT_EQ(summary(params, true), L"ch=3");
}

// The order is put in front of the data type as "2x orders". The two count groups follow each
// other without a separator, and withCounts drops both together.
TEST(ParamSummary, OrderHeadAndCountGroups) {
    float order = 2.0f;
    DataType type = DataTypeOrders;
    int32_t lines = 800;
    int32_t samples = 4096;
    ParamList params{std::make_shared<ParamDstOrder>(&order, kFormat, nullptr),
                     std::make_shared<ParamDstDataType>(&type, data_type_choice(1), nullptr),
                     std::make_shared<ParamDstNumSamples>(&samples, SamplingContext{}, nullptr),
                     std::make_shared<ParamDstLines>(&lines, SamplingContext{}, nullptr)};
    EXPECT_EQ(summary(params, false), L"2x orders NS:4096L:800");
    EXPECT_EQ(summary(params, false, false), L"2x orders");

    // The finder works on the caller's list, so the list has to outlive it.
    ParamSummary finder(&params, false);
    // The search goes by symbol and returns the very object in the list, here the lines at index
    // 3.
    EXPECT_EQ(finder.FindParam(L"L"), params[3]);
    EXPECT_EQ(finder.FindParams(L"type").size(), 1u);
    // The last argument separates several values of a group; with a single match it does not
    // appear.
    EXPECT_EQ(finder.GroupText(L"L", true, false, L","), L"L:800");
    // A symbol that no parameter has gives an empty text, not an exception.
    EXPECT_EQ(finder.GroupText(L"X", true, true, L","), L"");
}

}  // namespace
