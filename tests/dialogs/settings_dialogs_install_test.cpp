// The settings dialogs registered for the screens' sensor menu and the tools menu: every
// runner is there after the start's installation, and a menu row runs the real dialog, whose saved end reaches the
// instrument and whose cancel changes nothing. RIGHT on a screen's record list shows the
// selected record's properties; a screen edits its shortcuts in the real dialog.
#include <gtest/gtest.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "dialogs/sensor_dc_dialog.h"
#include "dialogs/settings_dialogs_install.h"
#include "dialogs_fixture.h"
#include "dialogs/rec_properties_dlg.h"
#include "shell/record_properties_runner.h"
#include "shell/sensor_dialog_runners.h"
#include "shell/shortcut_editor.h"
#include "shell/tools_menu.h"
#include "storage/project_recorder.h"
#include "system/app_paths.h"
#include "widgets/list_box.h"

namespace {

class SettingsDialogsInstallTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        previous_ = sensor_dialog_runners();
    }
    void TearDown() override {
        set_sensor_dialog_runners(previous_);
        SettingsDialogTest::TearDown();
    }
    SensorDialogRunners previous_;
    test::ToolScreen screen_;
};

TEST_F(SettingsDialogsInstallTest, EveryRunnerIsRegisteredAndTheMenuRunsTheRealDialog) {
    set_sensor_dialog_runners(SensorDialogRunners());
    install_settings_dialogs();
    const SensorDialogRunners& r = sensor_dialog_runners();
    EXPECT_TRUE(r.acInput && r.allAc && r.allBearings && r.allIso && r.dcInput && r.tachoInput);
    // The tools menu's settings functions come with them.
    for (const int id : {1, 2, 3, 4, 6, 9, 12, 13, 14, 15})
        EXPECT_TRUE(tool_function_built(id)) << id;

    UseSoftKeys();
    r6600::DcSensorSettings start;
    start.sensitivity = 7.0f;
    instrument().SetDcRecord(0, &start);
    const int dcInputRow = 0 * 256 + 5;
    struct Case {
        uint32_t endKey;
        float sensitivity;
    };
    // A volt input in V: 1000 mV per V once saved; ESC leaves the record.
    for (const Case& c : {Case{ui::VK_ESCAPE, 7.0f}, Case{ui::VK_LEFT, 1000.0f}}) {
        bool ranDialog = false;
        Script([&] {
            auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
            ASSERT_NE(dialog, nullptr) << "no settings dialog";
            ranDialog = true;
            OpenRow(*dialog, CSensorDCDialog::kUnit);
            Choose(*dialog, L"V");
            harness_.Key(c.endKey);
        });
        screen_.OnSensorMenuItem(0, dcInputRow, L"DC 1");
        EXPECT_TRUE(ranDialog);
        EXPECT_FLOAT_EQ(instrument().GetDcRecord(0)->sensitivity, c.sensitivity) << c.endKey;
    }
}

TEST_F(SettingsDialogsInstallTest, RightOnTheRecordListShowsTheSelectedRecordsProperties) {
    set_record_properties_runner(nullptr);
    install_settings_dialogs();
    ASSERT_TRUE(record_properties_runner());

    UseSoftKeys();
    const std::wstring dir = app_paths().recorder_dir;
    ASSERT_EQ(r6600::ProjectRecorder::Create(dir, L"Pump"), r6600::NoError);
    ASSERT_TRUE(screen_.CreateScreen(&recMain_));
    harness_.RunUntilIdle();

    // Another second list is not this key's.
    ASSERT_TRUE(screen_.ReplaceSecondList(6));
    screen_.SecondList()->AddItem(L"Pump", Screen::kRecordRowId);
    EXPECT_FALSE(screen_.OnSecondListRight());

    ASSERT_TRUE(screen_.ReplaceSecondList(Screen::kRecordListControlId));
    MyListBox& list = *screen_.SecondList();
    list.AddItem(L"Pump", Screen::kRecordRowId);
    list.AddItem(L"Gone", Screen::kRecordRowId);
    list.AddItem(L"Folder", 2);
    // The installed runner: the real dialog for the selected record.
    list.Select(0, true);
    std::wstring firstRow;
    Script([&] {
        auto* dialog = dynamic_cast<RecPropertiesDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        if (const MyListBoxCell* row = dialog->GetRow(0))
            firstRow = row->label;
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_TRUE(screen_.OnSecondListRight());
    EXPECT_EQ(firstRow, L"No Data") << "a record without data";

    // A record that does not open and a row that is no record show nothing.
    std::vector<std::wstring> shown;
    set_record_properties_runner([&shown](const r6600::ProjectRecorder* record,
                                          const std::wstring& name) {
        EXPECT_TRUE(record != nullptr && record->IsOpen());
        shown.push_back(name);
    });
    for (unsigned row : {1u, 2u, 0u}) {
        list.Select(row, true);
        EXPECT_TRUE(screen_.OnSecondListRight()) << row;
    }
    EXPECT_EQ(shown, std::vector<std::wstring>{L"Pump"});
    set_record_properties_runner(nullptr);
    screen_.DestroyWindow();
}

TEST_F(SettingsDialogsInstallTest, ScreensEditTheirShortcutsInTheRealDialog) {
    set_shortcut_editor(nullptr);
    install_settings_dialogs();
    ASSERT_TRUE(shortcut_editor());

    UseSoftKeys();
    ASSERT_TRUE(screen_.CreateScreen(&recMain_));
    harness_.RunUntilIdle();
    instrument_globals().shortcuts[4] = 0;
    bool ran = false;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr) << "no shortcut dialog";
        ran = true;
        Choose(*dialog, L"Shortcuts");
        harness_.Key(ui::VK_LEFT);
    });
    screen_.EditShortcuts(4);
    EXPECT_TRUE(ran);
    EXPECT_EQ(instrument_globals().shortcuts[4], 10);
    EXPECT_EQ(settings_store().GetInt(L"SHORTCUTS", L"5", -1), 10);
    set_shortcut_editor(nullptr);
}

}  // namespace
