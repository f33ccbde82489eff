// Inputs with which fuzzing (fuzz/) broke a reader of this library. Each lies under
// tests/core/fuzz_regressions/<fuzz target>/, where the fuzz targets read it too.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "core/json_file.h"
#include "core/speed_source_param.h"
#include "platform/path_codec.h"

namespace {

std::wstring regression_path(const std::string& target, const std::string& name) {
    return platform::path_from_native(std::string(R6600_SOURCE_DIR) +
                                      "/tests/core/fuzz_regressions/" + target + "/" + name);
}

// JsonCpp threw past its nesting limit, so a deeply nested file ended the program.
TEST(FuzzRegressions, DeeplyNestedJsonFileIsRefusedWithReport) {
    std::string report;
    Json::Value document("unchanged");
    EXPECT_EQ(r6600::read_json_file(report, regression_path("unit_json", "deep-nesting.json"),
                                    document, true),
              r6600::CompatibilityError);
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(document.asString(), "unchanged");
}

// A channel read as 4294967295 (-1 in the field) was written as -1, which reading refuses,
// so the record lost its channel on the way through JSON.
TEST(FuzzRegressions, SpeedSourceChannelOfAllBitsSurvivesJson) {
    Json::Value document;
    std::string report;
    ASSERT_EQ(
        r6600::read_json_file(report, regression_path("speed_source_json", "channel-all-bits.json"),
                              document, true),
        r6600::NoError);
    std::unique_ptr<r6600::SpeedSourceParam> read;
    ASSERT_TRUE(r6600::SpeedSourceParam::FromJsonTyped(document, read));
    ASSERT_EQ(read->GetType(), r6600::SpeedSourceDc);
    EXPECT_EQ(static_cast<r6600::SpeedSourceDcParam&>(*read).channel, -1);

    Json::Value written;
    r6600::SpeedSourceParam::ToJsonTyped(read.get(), written);
    EXPECT_TRUE(written["channel"].isUInt());
    EXPECT_EQ(written["channel"].asUInt(), 4294967295u);
    std::unique_ptr<r6600::SpeedSourceParam> back;
    ASSERT_TRUE(r6600::SpeedSourceParam::FromJsonTyped(written, back));
    EXPECT_TRUE(back->Equals(*read));
}

}  // namespace
