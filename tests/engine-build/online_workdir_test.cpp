// The online work directory shipped with the repository (workdirs/online): its unit script is
// the one UnitScript writes for the demo unit, and its settings file selects the 80 Hz demo
// source. The script is rewritten only with R6600_REGENERATE_GOLDEN=1.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/data_type_codes.h"
#include "demo_unit_script.h"
#include "online/unit_script.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kWorkData = fs::path(R6600_SOURCE_DIR) / "workdirs/online/data";

// Unnamed: the engine and the server know the measurement by its default name ("%03u_" and
// the type descriptor).
r6600::ProjectItem measurement(int32_t id, r6600::DataType type) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    r6600::DataCellTypeParam& param = item.body.cell.typeParam;
    param.type = type;
    param.LoadDefaultSettings();
    if (auto* s = param.GetSettings<r6600::SpectrumSettings>()) {
        s->lines = 400;
        s->range = 1000.0f;
        s->channel = 0;
    }
    if (auto* s = param.GetSettings<r6600::OverallSettings>())
        s->channel = 0;
    // The save regulator (with the queue settings of "online.cfg").
    item.body.cell.hasOptionBlock = 1;
    return item;
}

// The demo unit: one board with input 0 and the tacho input read as the shaft speed (free
// running: the demo source's 80 Hz pulses give the speed, not trigger marks), an overall
// value and a 400-line spectrum to 1000 Hz on that input.
}  // namespace

r6600::UnitScript demo_unit_script() {
    r6600::UnitScript script;
    script.projectName = L"Demo";
    script.SetCounts(1, 2);
    r6600::BoardRecord board;
    board.acEnabled[0] = 1;
    board.tachoEnabled = 1;
    board.sensorSetup.trigger.triggerMode = 0;
    script.SetBoard(0, board);
    script.SetMeasurement(0, measurement(1, r6600::DataTypeWideband));
    script.SetMeasurement(1, measurement(2, r6600::DataTypeSpec));
    return script;
}

namespace {

TEST(OnlineWorkDirectory, UnitScriptIsTheOneUnitScriptWrites) {
    test::TempDir dir;
    const fs::path written = dir.path() / "script.r51";
    r6600::UnitScript script = demo_unit_script();
    ASSERT_EQ(script.SaveVerified(test::wide(written)), r6600::NoError);
    const fs::path golden = kWorkData / "script.r51";
    const char* regenerate = std::getenv("R6600_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "unit script written: " << golden;
    }
    ASSERT_TRUE(fs::exists(golden)) << "set R6600_REGENERATE_GOLDEN=1 to write it";
    EXPECT_EQ(test::read_bytes(written), test::read_bytes(golden));

    // And what the engine reads back from the shipped copy.
    r6600::UnitScript loaded;
    ASSERT_EQ(loaded.ReadFile(test::wide(golden)), r6600::NoError);
    ASSERT_EQ(loaded.GetScriptMeasCount(), 2);
    EXPECT_EQ(loaded.GetScriptMeas(1)->item.body.cell.typeParam.type, r6600::DataTypeSpec);
    ASSERT_EQ(loaded.boards.size(), 1u);
    EXPECT_EQ(loaded.boards[0].acEnabled[0], 1);
    EXPECT_EQ(loaded.boards[0].tachoEnabled, 1);
    EXPECT_EQ(loaded.boards[0].sensorSetup.trigger.triggerMode, 0);
}

TEST(OnlineWorkDirectory, SettingsSelectTheEightyHertzDemoSource) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const char* const check = R"(
import sys
raw = open(sys.argv[1] + '/KT7.cfg', 'rb').read()
text = raw[2:].decode('utf-16-le')
print(raw[:2] == b'\xff\xfe', '\n' not in text.replace('\r\n', ''), text.endswith('\r\n'))
lines = text.split('\r\n')
print(lines[:3])
demo = open(sys.argv[1] + '/demo/sine80.txt', 'rb').read()
print(demo)
)";
    EXPECT_EQ(test::run_python(check, kWorkData),
              "True True True\n['[SIGNAL SOURCE 0]', 'type=2', 'name=sine80.txt']\n"
              "b'0 80 1\\n1000 80 1'");
}

}  // namespace
