/*
 * Checks the conditions record of a measurement and the validation of parameter lists. The record
 * is tested first for its starting values, then for the copy it makes into a RecordSettings, which
 * has to replace whatever the target held. The list check runs in two modes: with a text vector it
 * visits the whole list and collects the messages, without one it stops at the first failure. A
 * counting parameter makes the difference visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "param_test_util.h"
#include "params/param_dst_trigger.h"
#include "params/param_list_validation.h"
#include "params/params_conditions.h"

namespace {

using r6600::DataCellTypeParam;
using r6600::RecordSettings;

// The pointers and the check start out null, so code that uses a fresh record has to test them
// first.
TEST(ParamsConditions, DefaultsOfAFreshRecord) {
    const auto c = std::make_shared<DataCellTypeParam::ParamsConditions>();
    EXPECT_FALSE(c->TypeFixed);
    EXPECT_FALSE(c->ChannelsFixed);
    EXPECT_EQ(c->Context, 0);
    EXPECT_EQ(c->UnitSystem, 0);
    EXPECT_EQ(c->AcInputsPerBoard, 4);
    EXPECT_EQ(c->DcInputsPerBoard, 4);
    EXPECT_EQ(c->SpeedInputsPerBoard, 1);
    EXPECT_EQ(c->ChannelNaming, 1);
    EXPECT_EQ(c->NumberFormat.digits, 3);
    EXPECT_EQ(c->UpperEdgeFlag, 1);
    EXPECT_EQ(c->BoardCount, 1);
    EXPECT_EQ(c->BoardLimitA, 0);
    EXPECT_EQ(c->SpeedUnit, r6600::kUnitHz);
    EXPECT_EQ(c->AccelerationUnit, r6600::kUnitGAcceleration);
    EXPECT_EQ(c->VelocityUnit, r6600::kUnitMmPerS);
    EXPECT_EQ(c->ProcessingMode, nullptr);
    EXPECT_EQ(c->AllChannels, nullptr);
    EXPECT_FALSE(c->RecordingCheck);
}

TEST(ParamsConditions, RecordSettingsTakeTheListedFields) {
    r6600::AcSensorSettings a, b;
    DataCellTypeParam::ParamsConditions c;
    c.AcInputs = {&a, &b};
    c.NumberFormat = {5, false, true, false};
    c.FrequencyScale = param_test::kHzUnit;
    c.AcInputsPerBoard = 8;
    c.DcInputsPerBoard = 0;
    c.SpeedInputsPerBoard = 2;
    int calls = 0;
    // The check counts its calls and returns true, which shows later that copying does not run it.
    c.RecordingCheck = [&calls](const r6600::BoardChannelSelection&, const RecordSettings&,
                                uint64_t&, int64_t&) { return ++calls > 0; };

    // Whatever the record held before is replaced.
    RecordSettings out;
    // Three entries, where the record has two, would reveal a copy that appends or keeps old ones.
    out.AcInputs = {&a, &a, &a};
    // MaxBoard is the highest board index, BoardCount - 1, but not below 0: 3 gives 2, while 0 and
    // -2 both give 0.
    for (const auto& [boards, highest] : {std::pair{3, 2}, {1, 0}, {0, 0}, {-2, 0}}) {
        c.BoardCount = boards;
        RecordSettings& ret = c.GetRecordSettings(out);
        EXPECT_EQ(&ret, &out);
        EXPECT_EQ(out.MaxBoard, highest) << boards;
    }
    EXPECT_EQ(out.AcInputs, (std::vector<const r6600::AcSensorSettings*>{&a, &b}));
    EXPECT_EQ(out.NumberFormat.digits, 5);
    EXPECT_TRUE(out.NumberFormat.engineering);
    // This compares pointers, so the copy has to share the text object and not just equal it.
    EXPECT_EQ(out.FrequencyScale.unitText, param_test::kHzUnit.unitText);
    EXPECT_EQ(out.AcInputsPerBoard, 8);
    EXPECT_EQ(out.DcInputsPerBoard, 0);
    EXPECT_EQ(out.SpeedInputsPerBoard, 2);
    ASSERT_TRUE(out.RecordingCheck);
    uint64_t bytes = 0;
    int64_t time = 0;
    EXPECT_TRUE(out.RecordingCheck(r6600::BoardChannelSelection{}, out, bytes, time));
    EXPECT_EQ(calls, 1);

    // Without a check the copy is empty too.
    c.RecordingCheck = nullptr;
    // The target still holds the earlier check, which the empty one must overwrite.
    c.GetRecordSettings(out);
    EXPECT_FALSE(out.RecordingCheck);
}

// A trigger level that counts how often it is validated (0 is not a valid level).
class CountedLevel : public r6600::ParamDstTrigLevel {
  public:
    CountedLevel(float* v, int* count)
        : r6600::ParamDstTrigLevel(v, param_test::kFormat, r6600::kUnitMillivolt), count(count) {}
    using r6600::ParamDstTrigLevel::Validate;
    void Validate(const float& v) const override {
        // Counting comes first, because the base call raises for a bad level and would skip it.
        ++*count;
        r6600::ParamDstTrigLevel::Validate(v);
    }
    int* count;
};

TEST(ParamListValidation, TextsInListOrderOrStopAtTheFirstFailure) {
    float bad1 = 0.0f, good = 2.0f, bad2 = 0.0f;
    int n1 = 0, n2 = 0, n3 = 0;
    const r6600::ParamList list = {std::make_shared<CountedLevel>(&bad1, &n1), nullptr,
                                   std::make_shared<CountedLevel>(&good, &n2),
                                   std::make_shared<CountedLevel>(&bad2, &n3)};

    // The earlier entry must survive, as messages are appended.
    std::vector<std::wstring> texts{L"earlier"};
    EXPECT_FALSE(r6600::validate_params(list, &texts));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], L"earlier");
    const std::wstring prefix = list[0]->GetLabel() + L": ";
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(texts[1].rfind(prefix, 0), 0u) << testing::PrintToString(texts[1]);
    EXPECT_GT(texts[1].size(), prefix.size());
    EXPECT_EQ(texts[2], texts[1]);
    // The null entry is skipped, and the three others are each validated once.
    EXPECT_EQ(n1 + n2 + n3, 3);

    n1 = n2 = n3 = 0;
    // Only the first level is reached.
    EXPECT_FALSE(r6600::validate_params(list, nullptr));
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2 + n3, 0);

    bad1 = bad2 = 1.0f;
    texts.clear();
    EXPECT_TRUE(r6600::validate_params(list, &texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(r6600::validate_params(list, nullptr));
    EXPECT_TRUE(r6600::validate_params({}, nullptr));
}

}  // namespace
