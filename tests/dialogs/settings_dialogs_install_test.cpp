// The settings dialogs registered for the screens' sensor menu: every runner is there after
// the start's installation, and a menu row runs the real dialog, whose saved end reaches the
// instrument and whose cancel changes nothing.
#include <gtest/gtest.h>

#include "acquisition/instrument.h"
#include "dialogs/sensor_dc_dialog.h"
#include "dialogs/settings_dialogs_install.h"
#include "dialogs_fixture.h"
#include "shell/sensor_dialog_runners.h"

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

}  // namespace
