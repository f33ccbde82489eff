// The online set-up loader over data directories built here: the unit script written by
// UnitScript, the machine tree written by hand as JSON.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/data_type_codes.h"
#include "online/online_setup.h"
#include "online/unit_script.h"
#include "params/data_cell_type_param.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/program_log.h"
#include "system/program_log_fixture.h"
#include "texts/interface_error_texts.h"

namespace fs = std::filesystem;
using online::OnlineSetup;

namespace {

// A point on an input, as the tree file has it.
std::string point(int id, int channel) {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"P" + std::to_string(id) +
           "\",\"type\":\"point\",\"channel\":" + std::to_string(channel) + "}";
}

// A tree "Plant" with a root item holding the points, input sensors (sensitivity = 10 +
// input) and tachos.
std::string tree_json(const std::vector<int>& channels, const std::vector<int>& sensors,
                      const std::vector<int>& tachos) {
    std::string points;
    for (size_t i = 0; i < channels.size(); ++i)
        points += (i ? "," : "") + point(100 + static_cast<int>(i), channels[i]);
    std::string sensorText;
    for (size_t i = 0; i < sensors.size(); ++i)
        sensorText += (i ? ",\"" : "\"") + std::to_string(sensors[i]) +
                      "\":{\"sensitivity\":" + std::to_string(10 + sensors[i]) + "}";
    std::string tachoText;
    for (size_t i = 0; i < tachos.size(); ++i)
        tachoText += (i ? ",\"" : "\"") + std::to_string(tachos[i]) + "\":{}";
    return "{\"name\":\"Plant\",\"type\":\"root\",\"sensors\":{" + sensorText +
           "},\"tachos\":{" + tachoText + "},\"subitems\":[{\"id\":1,\"name\":\"Plant\",\"type\":"
           "\"root\",\"subitems\":[" + points + "]}]}";
}

r6600::ProjectItem measurement(int32_t id, int32_t type, uint8_t channel) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    r6600::DataCellTypeParam& param = item.body.cell.typeParam;
    param.type = static_cast<r6600::DataType>(type);
    param.LoadDefaultSettings();
    if (uint8_t* first = param.FirstChannel())
        *first = channel;
    return item;
}

class Setup : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        fs::create_directories(Data(""));
        instrument().InitCnt(2, 2);
        for (r6600::SensorSetupBlock* block : instrument().GetAllModuleSetups())
            saved_.push_back(*block);
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i)
            instrument().SetModuleSetup(static_cast<uint32_t>(i), saved_[i]);
        ProgramLogTest::TearDown();
    }
    fs::path Data(const std::string& name) const {
        const std::wstring d = app_paths().data_dir;
        return fs::path(std::string(d.begin(), d.end())) / name;
    }
    void WriteScript(r6600::UnitScript& script) {
        ASSERT_EQ(script.SaveVerified((app_paths().data_dir + L"/script.r51")), r6600::NoError);
    }
    void WriteTree(const std::string& json) { test::write_bytes(Data("script.ulmex"), json); }
    int Logged(const std::string& text) const {
        int n = 0;
        for (const std::string& line : ProgramMessages())
            n += line.find(text) != std::string::npos;
        return n;
    }

    std::vector<r6600::SensorSetupBlock> saved_;
};

TEST_F(Setup, TreeOnlyMakesTheBoardsEnablesAndMeasurements) {
    WriteTree(tree_json({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {1}));
    OnlineSetup setup;
    ASSERT_TRUE(setup.Load(nullptr, false));
    EXPECT_TRUE(setup.IsValid());
    const r6600::UnitScript& s = setup.GetScript();
    ASSERT_EQ(s.boards.size(), 2u);
    EXPECT_EQ(s.boardCount, 2);
    EXPECT_EQ(s.boards[0].acEnabled, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.boards[1].acEnabled, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(s.boards[0].tachoEnabled, 0);
    EXPECT_EQ(s.boards[1].tachoEnabled, 1);
    EXPECT_FLOAT_EQ(s.boards[1].sensorSetup.acSensors[1].sensitivity, 15.0f);
    EXPECT_EQ(s.measurements.size(), 6u);
    EXPECT_EQ(s.measurementCount, 6);
    EXPECT_EQ(s.projectName, L"Plant");
    EXPECT_EQ(setup.GetTreeName(), L"Plant");
    ASSERT_NE(setup.GetItemNames(), nullptr);
    EXPECT_EQ(setup.GetItemNames()->size(), 6u);
    EXPECT_EQ(setup.GetItemNames()->at(105), L"Plant");
    EXPECT_NE(setup.GetUlmexTree(), nullptr);
    EXPECT_EQ(Logged("Ulmex: succesfully read (6 meases)"), 1);
    EXPECT_EQ(Logged("Script loaded succesfully (6 meases)."), 1);
    for (const r6600::MeasurementRecord& m : s.measurements)
        EXPECT_EQ(m.item.body.cell.valid, 1);
}

TEST_F(Setup, ScriptBoardsKeepTheirRecordsAndAThirdIsAppended) {
    r6600::UnitScript script;
    script.projectName = L"Own";
    script.SetCounts(2, 1);
    script.boards[0].acEnabled = {1, 0, 0, 0};
    script.boards[0].sensorSetup.acSensors[0].sensitivity = 7.0f;
    script.boards[0].sensorSetup.trigger.runupMode = 1;
    script.boards[0].sensorSetup.trigger.runupTime = 0.25f;
    script.boards[1].sensorSetup.trigger.runupTime = 5.0f;
    script.boards[1].dcEnabled = {0, 1, 0, 0};
    script.SetMeasurement(0, measurement(5, r6600::DataTypeWideband, 1));
    WriteScript(script);
    WriteTree(tree_json({9}, {0, 9}, {}));

    OnlineSetup setup;
    ASSERT_TRUE(setup.Load(nullptr, false));
    const r6600::UnitScript& s = setup.GetScript();
    ASSERT_EQ(s.boards.size(), 3u);
    EXPECT_EQ(s.projectName, L"Own");
    EXPECT_FLOAT_EQ(s.boards[0].sensorSetup.acSensors[0].sensitivity, 7.0f);
    EXPECT_EQ(s.boards[1].dcEnabled, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(s.boards[2].acEnabled, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(s.boards[2].sensorSetup.acSensors[1].sensitivity, 19.0f);
    EXPECT_EQ(s.measurements.size(), 2u);
    // The measurement on input 1 of board 0 is disabled there; the tree's point on input 9
    // (board 2, enabled by the tree) stays.
    EXPECT_EQ(s.measurements[0].item.body.cell.valid, 0);
    EXPECT_EQ(s.measurements[1].item.body.cell.valid, 1);
    // Blocks only for the boards the instrument has, each with run-up mode 3 and at least 1 s.
    ASSERT_EQ(setup.GetBoardSensorBlocks().size(), 2u);
    for (const r6600::SensorSetupBlock& b : setup.GetBoardSensorBlocks())
        EXPECT_EQ(b.trigger.runupMode, 3);
    EXPECT_FLOAT_EQ(setup.GetBoardSensorBlocks()[0].trigger.runupTime, 1.0f);
    EXPECT_FLOAT_EQ(setup.GetBoardSensorBlocks()[1].trigger.runupTime, 5.0f);
    EXPECT_FLOAT_EQ(setup.GetBoardSensorBlocks()[0].acSensors[0].sensitivity, 7.0f);
}

TEST_F(Setup, MeasurementsOnDisabledInputsAreInvalidatedOneByOne) {
    r6600::UnitScript script;
    script.SetCounts(2, 3);
    script.boards[0].acEnabled = {1, 1, 1, 1};
    script.boards[1].acEnabled = {1, 1, 1, 1};
    script.boards[0].tachoEnabled = 0;
    script.SetMeasurement(0, measurement(1, r6600::DataTypeWideband, 9));  // board 2: none
    script.SetMeasurement(1, measurement(2, r6600::DataTypeSpeed, 0));     // tacho 0 off
    script.SetMeasurement(2, measurement(3, r6600::DataTypeWideband, 6));  // enabled
    WriteScript(script);

    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        ProgramMessages();
        const int before = Logged("invalidated, channels are not enabled");
        const int inputsBefore = Logged(", enbaled: ");
        OnlineSetup setup;
        ASSERT_TRUE(setup.Load(nullptr, apply));
        const r6600::UnitScript& s = setup.GetScript();
        EXPECT_EQ(s.measurements[0].item.body.cell.valid, 1);
        EXPECT_EQ(s.measurements[1].item.body.cell.valid, 0);
        EXPECT_EQ(s.measurements[2].item.body.cell.valid, 1);
        EXPECT_EQ(Logged("invalidated, channels are not enabled") - before, 1);
        // Apply logs every input of the instrument's two modules: 8 AC, the DC and tachos.
        const int inputLines = Logged(", enbaled: ") - inputsBefore;
        if (apply) {
            EXPECT_GE(inputLines, 8 + 1);
        } else {
            EXPECT_EQ(inputLines, 0);
        }
    }
}

// The log names a measurement by its default name as the server publishes it: with a
// UTF-8 user unit that name is UTF-8, and the line shows its letters.
TEST_F(Setup, TheLogNamesAUtf8DefaultNameAsPublished) {
    r6600::UnitScript script;
    script.SetCounts(1, 1);
    script.boards[0].dcEnabled = {0, 0, 0, 0};
    r6600::ProjectItem item = measurement(3, r6600::DataTypeDc, 0);
    *item.body.cell.typeParam.GetUnitPtr() =
        r6600::Unit::FromFields(36, r6600::kUnitTypeUser, r6600::kNoPrefix,
                                {'\xC3', '\x96', 'l', 'f', 'l', 'u', '\xC3', '\x9F'}, 65001);
    script.SetMeasurement(0, item);
    WriteScript(script);
    OnlineSetup setup;
    ASSERT_TRUE(setup.Load(nullptr, false));
    ASSERT_EQ(setup.GetScript().measurements.size(), 1u);
    const std::string published = setup.GetScript().measurements[0].item.GetItemName();
    ASSERT_NE(published.find("_\xC3\x96lflu\xC3\x9F"), std::string::npos) << published;
    EXPECT_EQ(Logged("opcname: " + published + " invalidated"), 1) << published;
}

TEST_F(Setup, FailuresResetTheSetUp) {
    struct Case {
        const char* name;
        const char* script;  // null: no file
        bool tree;
        r6600::Ret text;
    };
    const Case cases[] = {
        {"neither file", nullptr, false, r6600::FileDescriptor},
        {"damaged script with a good tree", "\x01\x00\x00\x00\x10", true, r6600::Ret(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Data("script.r51"));
        fs::remove(Data("script.ulmex"));
        if (c.script)
            test::write_bytes(Data("script.r51"), std::string(c.script, 5));
        if (c.tree)
            WriteTree(tree_json({0}, {0}, {}));
        const int cannot = Logged("Cannot load script ");
        OnlineSetup setup;
        std::vector<std::wstring> errors;
        EXPECT_FALSE(setup.Load(&errors, false));
        EXPECT_FALSE(setup.IsValid());
        EXPECT_TRUE(setup.GetScript().measurements.empty());
        EXPECT_EQ(setup.GetItemNames(), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        if (c.text == r6600::FileDescriptor) {
            EXPECT_EQ(errors[0], fs_error_text(26));
        }
        EXPECT_EQ(Logged("Cannot load script ") - cannot, 1);
        EXPECT_EQ(Logged("Ulmex: succesfully read"), 0);
    }
}

TEST_F(Setup, ADamagedTreeIsLoggedAndTheScriptAloneLoads) {
    r6600::UnitScript script;
    script.SetCounts(1, 1);
    WriteScript(script);
    WriteTree("{ not json");
    OnlineSetup setup;
    ASSERT_TRUE(setup.Load(nullptr, false));
    EXPECT_EQ(setup.GetUlmexTree(), nullptr);
    EXPECT_EQ(setup.GetScript().measurements.size(), 1u);
    EXPECT_EQ(Logged("Ulmex: err while reading script - "), 1);
}

// The script's reserved word: four stored bytes, read and written as a little-endian int32.
TEST(UnitScriptWords, ReservedWordIsItsFourBytesLittleEndian) {
    r6600::UnitScript script;
    EXPECT_EQ(script.GetReservedWord(), 1);
    script.SetReservedWord(0x01020304);
    EXPECT_EQ(script.reservedWord, (std::array<uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(script.GetReservedWord(), 0x01020304);
    script.SetReservedWord(-2);
    EXPECT_EQ(script.reservedWord, (std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(script.GetReservedWord(), -2);
}

}  // namespace
