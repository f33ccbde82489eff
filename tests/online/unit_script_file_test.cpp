// Unit script files: the verified save (a temporary file read back, then put in place, the old
// file kept on any failure), loading from a folder, the boards' sensor chain and the
// measurement accessors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "online/unit_script.h"
#include "script_fixture.h"
#include "support/test_support.h"

namespace {

using namespace r6600;
using online_test::full_script;
using online_test::script_bytes;
namespace fs = std::filesystem;

TEST(UnitScriptFile, SavedScriptReadsBackEqual) {
    test::TempDir dir;
    UnitScript script = full_script();
    ASSERT_EQ(script.SaveVerified(dir.Wide("script.r51")), NoError);
    EXPECT_FALSE(fs::exists(dir / "script.r51.tmp"));

    UnitScript back;
    ASSERT_EQ(back.ReadFile(dir.Wide("script.r51")), NoError);
    EXPECT_TRUE(back.Equals(script));
    EXPECT_EQ(back.GetScriptMeasCount(), 3);

    // A second save replaces the first.
    script.projectName = L"Second";
    ASSERT_EQ(script.SaveVerified(dir.Wide("script.r51")), NoError);
    ASSERT_EQ(back.Load(test::wide(dir.path())), NoError);
    EXPECT_EQ(back.projectName, L"Second");
}

TEST(UnitScriptFile, FailedSavesKeepTheOldFileAndLeaveNothingBehind) {
    test::TempDir dir;
    UnitScript script = full_script();
    ASSERT_EQ(script.SaveVerified(dir.Wide("script.r51")), NoError);
    const std::string old = test::read_bytes(dir / "script.r51");

    // Into a missing folder.
    EXPECT_EQ(script.SaveVerified(dir.Wide("missing/script.r51")), FileDescriptor);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A directory in the way of the temporary file.
    fs::create_directory(dir / "script.r51.tmp");
    EXPECT_NE(script.SaveVerified(dir.Wide("script.r51")), NoError);
    EXPECT_EQ(test::read_bytes(dir / "script.r51"), old);
    EXPECT_TRUE(fs::is_directory(dir / "script.r51.tmp"));
    fs::remove(dir / "script.r51.tmp");

    // A write that fails: an item of a node type no writer knows.
    UnitScript unwritable = full_script();
    unwritable.measurements[1].item.body.nodeType = 9;
    EXPECT_EQ(unwritable.SaveVerified(dir.Wide("script.r51")), UnknownLevel);
    EXPECT_EQ(test::read_bytes(dir / "script.r51"), old);
    EXPECT_FALSE(fs::exists(dir / "script.r51.tmp"));

    // A file that does not read back as the script: more relays than the unit takes.
    UnitScript tooMany = full_script();
    tooMany.relays.resize(UnitScript::kMaxRelays + 1);
    EXPECT_EQ(tooMany.SaveVerified(dir.Wide("script.r51")), ValidityError);
    EXPECT_EQ(test::read_bytes(dir / "script.r51"), old);
    EXPECT_FALSE(fs::exists(dir / "script.r51.tmp"));
}

TEST(UnitScriptFile, LoadReadsScriptOfTheFolderOrTheWorkingFolder) {
    test::TempDir dir;
    UnitScript script = full_script();
    test::write_bytes(dir / "script.r51", script_bytes(script));

    UnitScript back;
    ASSERT_EQ(back.Load(test::wide(dir.path())), NoError);
    EXPECT_TRUE(back.Equals(script));

    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    UnitScript here;
    const Ret code = here.Load(L"");
    fs::current_path(previous);
    ASSERT_EQ(code, NoError);
    EXPECT_TRUE(here.Equals(script));

    EXPECT_EQ(back.Load(dir.Wide("none")), FileDescriptor);
    EXPECT_TRUE(back.boards.empty());
}

TEST(UnitScriptFile, SensorSetupChainsTheBoardsBlocksInOrder) {
    UnitScript script;
    EXPECT_TRUE(script.GetSensorSetup().Equals(default_sensor_block()));

    script.SetCounts(3, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        SensorSetupBlock block;
        block.acSensors[0].sensitivity = 10.0f * static_cast<float>(i + 1);
        // Whatever a board's block has chained behind it stays out of the unit's chain.
        block.next = std::make_unique<SensorSetupBlock>();
        script.SetBoardSensorSetup(i, block);
    }
    script.SetBoardSensorSetup(3, SensorSetupBlock());  // beyond the list: nothing

    const SensorSetupBlock chain = script.GetSensorSetup();
    const auto blocks = chain.GetChain();
    ASSERT_EQ(blocks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(blocks[i]->acSensors[0].sensitivity, 10.0f * static_cast<float>(i + 1));
    EXPECT_EQ(script.boards.size(), 3u);
}

TEST(UnitScriptFile, MeasurementAccessors) {
    const UnitScript script = full_script();
    const int count = script.GetScriptMeasCount();
    ASSERT_EQ(count, 3);
    ASSERT_NE(script.GetScriptMeas(0), nullptr);
    EXPECT_EQ(script.GetScriptMeas(0)->item.id, 100);
    ASSERT_NE(script.GetScriptMeas(count - 1), nullptr);
    EXPECT_EQ(script.GetScriptMeas(count - 1)->item.id, 102);
    EXPECT_EQ(script.GetScriptMeas(count), nullptr);
    EXPECT_EQ(script.GetScriptMeas(-1), nullptr);
    EXPECT_EQ(UnitScript().GetScriptMeasCount(), 0);
    EXPECT_EQ(UnitScript().GetScriptMeas(0), nullptr);
}

}  // namespace
