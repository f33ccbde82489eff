// The trigger settings dialog and the tool entry that writes its record into every module.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "core/meas_param_limits.h"
#include "dialogs/meas_settings_dialog.h"
#include "dialogs/tool_functions.h"
#include "dialogs_fixture.h"
#include "system/app_paths.h"

namespace {

using Row = CMeasSettingsDialog::Row;

// Puts the global instrument settings back after a test: one test switches the speed unit to RPM,
// and a later one would otherwise show and read its speeds in that unit.
class MeasSettingsDialogTest : public test::SettingsDialogTest {
  protected:
    void TearDown() override {
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    // Module 0 is looked up during this call, so a test that changes the number of modules must
    // call InitCnt() first.
    void Load(CMeasSettingsDialog& dialog, const r6600::MeasTriggerSettings& settings) {
        dialog.Load(settings, r6600::meas_param_limits(), *instrument().GetModuleSetup(0));
    }
};

// With two modules the amplitude source leaves the list and rows 86, 80, 79, 87 and 88 go with it.
// A loaded source of 3 then becomes 0, in the shown value and in the saved settings.
TEST_F(MeasSettingsDialogTest, SeveralModulesHaveNoAmplitudeTrigger) {
    UseSoftKeys();
    struct Case {
        uint32_t modules;
        std::vector<int> rows;
        std::vector<std::wstring> sources;
        int32_t savedSource;
    };
    const std::vector<Case> cases{
        {1,
         {77, 81, 82, 83, 84, 85, 76, 86, 80, 79, 87, 88, 78, 0},
         {L"freerun", L"external", L"manual", L"manual sequential", L"amplitude", L"tacho"},
         3},
        {2,
         {77, 81, 82, 83, 84, 85, 76, 78, 0},
         {L"freerun", L"external", L"manual", L"manual sequential", L"tacho"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modules);
        instrument().InitCnt(1, c.modules);
        r6600::MeasTriggerSettings settings;
        settings.trigger = 3;  // amplitude
        CMeasSettingsDialog dialog;
        Load(dialog, settings);
        EXPECT_TRUE(Run(dialog, [&] {
            EXPECT_EQ(RowIds(dialog), c.rows);
            EXPECT_EQ(ValueOf(dialog, Row::kSource), c.modules > 1 ? L"freerun" : L"amplitude");
            OpenRow(dialog, Row::kSource);
            EXPECT_EQ(OptionTexts(dialog), c.sources);
            // ESC closes just the option list. LEFT alone would be spent on closing that list
            // instead of saving the dialog.
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(dialog.GetSettings().trigger, c.savedSource);
    }
}

// Run-up mode 2 enables row 82, mode 3 row 83 and mode 4 both. Source 3 enables 80, 79, 88 and 78;
// source 1 with the amplitude tacho enables 87 in place of 88.
TEST_F(MeasSettingsDialogTest, RowsAreEnabledByRunupModeAndTriggerSource) {
    UseSoftKeys();
    struct Case {
        int32_t runupMode;
        int32_t source;
        uint8_t amplTacho;
        std::vector<int> enabled;  // of 82, 83, 80, 79, 87, 88, 78
    };
    // The flags in the cases below follow the order of these ids, so an id can be moved only
    // together with its column.
    const std::vector<int> ids{82, 83, 80, 79, 87, 88, 78};
    const std::vector<Case> cases{
        {0, 0, 0, {0, 0, 0, 0, 0, 0, 0}}, {1, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {2, 0, 0, {1, 0, 0, 0, 0, 0, 0}}, {3, 0, 0, {0, 1, 0, 0, 0, 0, 0}},
        {4, 0, 0, {1, 1, 0, 0, 0, 0, 0}}, {5, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {0, 3, 0, {0, 0, 1, 1, 0, 1, 1}}, {0, 1, 1, {0, 0, 1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.runupMode << " source " << c.source);
        r6600::MeasTriggerSettings settings;
        settings.runupMode = c.runupMode;
        settings.trigger = c.source;
        settings.useAmplTacho = c.amplTacho;
        CMeasSettingsDialog dialog;
        Load(dialog, settings);
        std::vector<int> enabled;
        Run(dialog, [&] {
            for (int id : ids)
                enabled.push_back(EnabledOf(dialog, id) ? 1 : 0);
            harness_.Key(ui::VK_ESCAPE);
        });
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(MeasSettingsDialogTest, TypedAndChosenValuesAreCheckedAndStored) {
    UseSoftKeys();
    // Speeds are shown and typed in RPM but stored in Hz, a factor of 60: the loaded 5 Hz appears
    // as 300, and a typed 600 is stored as 10.
    instrument_globals().speedUnit = r6600::kUnitRpm.GetType();
    r6600::MeasTriggerSettings settings;
    settings.runupMode = 4;
    settings.trigger = 1;
    settings.useAmplTacho = 1;
    settings.thresholdChannel = 200;  // beyond the module's sensors
    settings.runupMinSpeed = 5.0f;
    CMeasSettingsDialog dialog;
    Load(dialog, settings);
    test::ShownBox pretrigger;
    test::ShownBox hysteresis;
    std::vector<std::wstring> pretriggerOptions;
    EXPECT_TRUE(Run(dialog, [&] {
        EXPECT_EQ(LabelOf(dialog, Row::kLevel), L"Ampl Trig Level [-]");
        EXPECT_EQ(LabelOf(dialog, Row::kHysteresis), L"Ampl Tacho Hysteresis [-]");
        EXPECT_EQ(LabelOf(dialog, Row::kSpeedChange), L"Speed Change[RPM]");
        EXPECT_EQ(LabelOf(dialog, Row::kMinimumSpeed), L"Runup Minimum Speed [RPM]");
        EXPECT_EQ(ValueOf(dialog, Row::kMinimumSpeed), L"300");
        EXPECT_EQ(ValueOf(dialog, Row::kMaximumSpeed), L"undef");

        // The answer must be queued before the row is opened, because opening a typed row runs the
        // text entry at once. A time of 0 is raised to 0.1, and -5 loses its sign.
        TypeNext(L"0");
        OpenRow(dialog, Row::kTimeChange);
        EXPECT_FLOAT_EQ(dialog.GetSettings().runupTime, 0.1f);
        TypeNext(L"-5");
        OpenRow(dialog, Row::kTimeChange);
        EXPECT_FLOAT_EQ(dialog.GetSettings().runupTime, 5.0f);
        TypeNext(L"120");
        OpenRow(dialog, Row::kSpeedChange);
        EXPECT_FLOAT_EQ(dialog.GetSettings().runupSpeed, 2.0f);

        // This row opens an option list first, so the queued 600 waits until "user" is chosen.
        TypeNext(L"600");
        OpenRow(dialog, Row::kMinimumSpeed);
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"user") << "5 Hz is no option";
        Choose(dialog, L"user");
        EXPECT_FLOAT_EQ(dialog.GetSettings().runupMinSpeed, 10.0f);
        TypeNext(L"1200");
        OpenRow(dialog, Row::kMaximumSpeed);
        EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"undef");
        Choose(dialog, L"user");
        EXPECT_FLOAT_EQ(dialog.GetSettings().runupMaxSpeed, 20.0f);
        EXPECT_EQ(ValueOf(dialog, Row::kMaximumSpeed), L"1200");
        OpenRow(dialog, Row::kMaximumSpeed);
        Choose(dialog, L"undef");
        EXPECT_EQ(dialog.GetSettings().runupMaxSpeed, FLT_MAX);
        EXPECT_EQ(ValueOf(dialog, Row::kMaximumSpeed), L"undef");

        OpenRow(dialog, Row::kPretrigger);
        pretriggerOptions = OptionTexts(dialog);
        // Two windows follow one another, so their answers are queued in that order: the entry
        // with 150, then the message box. The refused text leaves 0 in the settings, not the limit
        // of 100.
        TypeNext(L"150");
        AnswerNext(pretrigger);
        Choose(dialog, L"user");
        EXPECT_EQ(dialog.GetSettings().pretrigger, 0u);
        OpenRow(dialog, Row::kPretrigger);
        Choose(dialog, L"-25");
        EXPECT_EQ(ValueOf(dialog, Row::kPretrigger), L"-25");

        TypeNext(L"0");
        AnswerNext(hysteresis);
        OpenRow(dialog, Row::kHysteresis);
        EXPECT_FLOAT_EQ(dialog.GetSettings().amplTachoHysteresis, 1.0f);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(pretriggerOptions,
              (std::vector<std::wstring>{L"100", L"50", L"25", L"10", L"0", L"-10", L"-25", L"-50",
                                         L"-100", L"user"}));
    EXPECT_EQ(pretrigger.message, L"Pretrig[%]: must be less or equal to 100");
    EXPECT_EQ(hysteresis.message, L"Ampl Tacho Hysteresis: must be greater than 0");
    // The cast reads the stored value as signed, since a pretrigger below zero is valid.
    EXPECT_EQ(int32_t(dialog.GetSettings().pretrigger), -25);
}

// The modules start out different, module 0 in its source and module 1 in its pretrigger, so equal
// sections in the file show that the save wrote the whole trigger record to both.
TEST_F(MeasSettingsDialogTest, SavingWritesTheSameTriggerIntoEveryModule) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    instrument().InitCnt(1, 2);
    instrument().GetModuleSetup(0)->trigger.trigger = 1;
    instrument().GetModuleSetup(1)->trigger.pretrigger = 50;
    // The tool creates its dialog itself and returns after that dialog has ended, so the steps are
    // scripted beforehand and pick up the dialog as the innermost one.
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        TypeNext(L"-10");
        OpenRow(*dialog, Row::kPretrigger);
        Choose(*dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(run_trigger_settings_tool());
    EXPECT_EQ(int32_t(instrument().GetModuleSetup(1)->trigger.pretrigger), -10);
    // Python's own parser reads the file as UTF-16, with interpolation off so that a percent sign
    // in a value is taken literally. The key names must match the file's spelling, or the lookup
    // fails.
    const std::string keys = test::run_python(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding='utf-16')
names = ['trig', 'trigmode', 'pretrig', 'treshold_level', 'treshold_chanel', 'use ampl tacho',
         'ampl tacho hysteresis', 'runupmode', 'runupspeed', 'runuptime',
         'runup min speed [hz]', 'runup max speed [hz]', 'neg averaging']
first = [c['meas settings'][n] for n in names]
second = [c['meas settings2'][n] for n in names]
print(c['meas settings']['pretrig'], first == second)
)",
                                              std::filesystem::path(app_paths().config_file));
    EXPECT_EQ(keys, "-10 True");
}

// No answer is scripted here: the tool has to return false without leaving a dialog open.
TEST_F(MeasSettingsDialogTest, WithoutModulesTheToolDoesNothing) {
    instrument().InitCnt(1, 0);
    EXPECT_FALSE(run_trigger_settings_tool());
    EXPECT_EQ(Depth(), 0u);
}

}  // namespace
