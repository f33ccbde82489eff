// The module settings dialogs (run-up, speed check, stethoscope, ultrasound, lubrication),
// the WAV export settings and the record properties: typed values against their limits, the
// rows each mode shows, and what a record's properties read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "instrument/speed_check_settings.h"
#include "core/unit.h"
#include "instrument/instrument.h"
#include "dialogs/pomur_dialog.h"
#include "dialogs/rec_properties_dlg.h"
#include "dialogs/runup_globals_dlg.h"
#include "dialogs/speed_check_param_dlg.h"
#include "dialogs/stethoscope_dialog.h"
#include "dialogs/ultrasound_dlg.h"
#include "dialogs/wav_export_dlg.h"
#include "dialogs_fixture.h"
#include "platform/calendar.h"
#include "system/runup_global_settings.h"
#include "system/settings_records.h"

namespace {

using RunupRow = RunupGlobalsDlg::Row;
using WavRow = WavExportDlg::Row;

// Record lengths are counted in units of 100 ns, the same as in a Windows FILETIME.
constexpr int64_t kTicksPerSecond = 10000000;

class ModuleRecordDialogsTest : public test::SettingsDialogTest {
  protected:
    // The speed unit is global, so the RPM set by one test must not reach the next.
    void TearDown() override {
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    // Types the text into the row: through "user" when the row has an option list. With a
    // box, the message that the text brings is noted and answered.
    void TypeInto(ModalParamDlg& dialog, int row, const std::wstring& text, bool userOption,
                  test::ShownBox* box = nullptr) {
        // Answers are queued in the order in which the windows appear: first the text entry, then
        // the message box it may cause. Both must be in place before the row is opened, since a
        // typed row runs its entry inside OpenRow(). With an option list the entry comes later,
        // out of Choose().
        TypeNext(text);
        if (box)
            AnswerNext(*box);
        OpenRow(dialog, row);
        if (userOption)
            Choose(dialog, L"user");
    }
};

// An empty message in a case means that no box may be expected, so none is answered and the title
// stays empty too.
TEST_F(ModuleRecordDialogsTest, RunupValuesAreHeldToTheirLimits) {
    UseSoftKeys();
    struct Case {
        int row;
        std::wstring typed;
        bool userOption;
        int32_t stored;
        std::wstring message;
    };
    // The ways to treat a bad value differ by row. A memory size of 20000 is cut to 10000 with a
    // message, while 0 becomes 1 silently. "abc" counts as 0, so it ends as 1 for the memory and
    // as 0 for the length. The trend minutes drop their sign, -7 giving 7.
    const std::vector<Case> cases{
        {RunupRow::kMaxMemory, L"20000", false, 10000,
         L"Max Memory Size [MB]: must be less or equal to 10000"},
        {RunupRow::kMaxMemory, L"0", false, 1, L""},
        {RunupRow::kMaxMemory, L"abc", false, 1, L""},
        {RunupRow::kMaxMemory, L"-5", false, -5, L""},
        {RunupRow::kMaxMemory, L"250", false, 250, L""},
        // The length as typed; the run-up takes 0 or less as no limit.
        {RunupRow::kLength, L"-3", true, -3, L""},
        {RunupRow::kLength, L"12", true, 12, L""},
        {RunupRow::kLength, L"abc", true, 0, L""},
        {RunupRow::kTrendMinutes, L"-7", true, 7, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << std::string(c.typed.begin(), c.typed.end()));
        RunupGlobalSettings start;
        // A start length that no case expects, so a stored 0, -3 or 12 cannot be mistaken for an
        // untouched value.
        start.length = 5;
        RunupGlobalsDlg dialog;
        dialog.Load(start);
        test::ShownBox box;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeInto(dialog, c.row, c.typed, c.userOption, c.message.empty() ? nullptr : &box);
            harness_.Key(ui::VK_LEFT);
        }));
        const RunupGlobalSettings& s = dialog.GetSettings();
        // Picks the one field that belongs to the row under test.
        const int32_t stored = c.row == RunupRow::kMaxMemory ? s.max_memory_size
                               : c.row == RunupRow::kLength  ? s.length
                                                             : s.online_trend_minutes;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.title, c.message.empty() ? L"" : L"Error");
    }
}

// The label is built from the current time unit, so choosing another unit must change it while the
// dialog is still open. The untouched length reads "undef" and the untouched trend "auto".
TEST_F(ModuleRecordDialogsTest, RunupLengthIsLabelledWithItsTimeUnit) {
    UseSoftKeys();
    RunupGlobalSettings start;
    start.time_unit = RunupGlobalSettings::kHours;
    RunupGlobalsDlg dialog;
    dialog.Load(start);
    EXPECT_TRUE(Run(dialog, [&] {
        EXPECT_EQ(LabelOf(dialog, RunupRow::kLength), L"Length[hours]");
        EXPECT_EQ(ValueOf(dialog, RunupRow::kLength), L"undef");
        EXPECT_EQ(ValueOf(dialog, RunupRow::kTrendMinutes), L"auto");
        OpenRow(dialog, RunupRow::kTimeUnit);
        Choose(dialog, L"minutes");
        EXPECT_EQ(LabelOf(dialog, RunupRow::kLength), L"Length[minutes]");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(dialog.GetSettings().time_unit, RunupGlobalSettings::kMinutes);
}

TEST_F(ModuleRecordDialogsTest, ExpectedSpeedIsTypedInTheSpeedUnitAndStoredInHz) {
    UseSoftKeys();
    // Set before the dialog runs, as the label and the conversion both depend on it. The typed
    // -3000 RPM loses its sign and is divided by 60, which stores 50 Hz.
    instrument_globals().speedUnit = r6600::kUnitRpm.GetType();
    SpeedCheckParamDlg dialog;
    dialog.Load(SpeedCheckSettings());
    std::wstring label;
    EXPECT_TRUE(Run(dialog, [&] {
        label = LabelOf(dialog, SpeedCheckParamDlg::kExpectedSpeed);
        TypeInto(dialog, SpeedCheckParamDlg::kExpectedSpeed, L"-3000", false);
        TypeInto(dialog, SpeedCheckParamDlg::kTolerance, L"-12", false);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(label, L"Expected Speed [RPM]");
    EXPECT_DOUBLE_EQ(dialog.GetSettings().expected_speed, 50.0);
    EXPECT_EQ(dialog.GetSettings().tolerance_percent, 12);
}

// Without the record module the playback speed row is left out. "Stereo" is then the single row,
// and its list opens without a key.
TEST_F(ModuleRecordDialogsTest, StethoscopeWithoutRecordModuleOpensStereoAtOnce) {
    UseSoftKeys();
    StethoscopeDialog dialog;
    dialog.Load(StethoscopeSettings(), false);
    std::vector<std::wstring> options;
    bool openAtOnce = false;
    EXPECT_TRUE(Run(dialog, [&] {
        // Must be read before the choice, which closes the list.
        openAtOnce = dialog.OptionList() != nullptr;
        // For a row that is not shown, IndexOfId() gives an index at or beyond the number of rows.
        EXPECT_GE(dialog.IndexOfId(StethoscopeDialog::kPlaybackSpeed), dialog.Count());
        EXPECT_EQ(LabelOf(dialog, StethoscopeDialog::kStereo), L"Stereo");
        options = OptionTexts(dialog);
        Choose(dialog, L"yes");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_TRUE(openAtOnce);
    EXPECT_EQ(options, (std::vector<std::wstring>{L"yes", L"no"}));
    EXPECT_TRUE(dialog.GetSettings().stereo);
}

TEST_F(ModuleRecordDialogsTest, PlaybackSpeedIsAtMostTenAndNotPositiveKeepsIt) {
    UseSoftKeys();
    struct Case {
        std::wstring typed;
        double stored;
        std::wstring shown;
    };
    // Too fast is cut to the limit: 25 becomes 10. Zero and negative speeds are ignored, so the
    // start value of 2 stays. Fractions below 1 are valid, as 0.25 shows.
    const std::vector<Case> cases{
        {L"25", 10.0, L"10x"}, {L"0", 2.0, L"2x"}, {L"-1", 2.0, L"2x"}, {L"0.25", 0.25, L"0.25x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        StethoscopeSettings start;
        start.playbackSpeed = 2.0;
        StethoscopeDialog dialog;
        // The second argument brings in the playback speed row, which this test types into.
        dialog.Load(start, true);
        std::wstring shown;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeInto(dialog, StethoscopeDialog::kPlaybackSpeed, c.typed, true);
            shown = ValueOf(dialog, StethoscopeDialog::kPlaybackSpeed);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_DOUBLE_EQ(dialog.GetSettings().playbackSpeed, c.stored);
        EXPECT_EQ(shown, c.shown);
    }
}

// No limit, sign or order is applied to the two ends of the scale: 130 and -20 are stored just as
// they were entered.
TEST_F(ModuleRecordDialogsTest, UltrasoundScaleIsTakenAsTyped) {
    UseSoftKeys();
    UltrasoundDlg dialog;
    dialog.Load(UltrasoundSettings());
    EXPECT_TRUE(Run(dialog, [&] {
        TypeInto(dialog, UltrasoundDlg::kScaleMin, L"130", false);
        TypeInto(dialog, UltrasoundDlg::kScaleMax, L"-20", false);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(dialog.GetSettings().dbMin, 130);
    EXPECT_EQ(dialog.GetSettings().dbMax, -20);
}

TEST_F(ModuleRecordDialogsTest, WavRangeIsCheckedAndEachOptionCarriesAWholeRange) {
    UseSoftKeys();
    struct Case {
        std::wstring typed;  // empty: the option is chosen
        std::wstring option;
        int32_t type;
        double value;
        std::wstring shown;
        std::wstring message;
    };
    // Both limits belong to the range: 12 is taken and 12.5 is refused. A refused text leaves the
    // start value of 3 in place. An option sets type and value together, so "max" and "auto" also
    // replace the 3 by 1.5.
    const std::vector<Case> cases{
        {L"0.05", L"", 0, 3.0, L"3", L"Range [V]: must be greater or equal to 0.1"},
        {L"12", L"", 0, 12.0, L"12", L""},
        {L"12.5", L"", 0, 3.0, L"3", L"Range [V]: must be less or equal to 12"},
        {L"", L"max", 1, 1.5, L"max", L""},
        {L"", L"auto", 2, 1.5, L"auto", L""},
        {L"", L"1.5", 0, 1.5, L"1.5", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()) +
                     std::string(c.option.begin(), c.option.end()));
        WavExportSettings start;
        // Type 0 is a fixed range in volts. The value 3.0 differs from the 1.5 that the options
        // carry, so each case shows whether the value was replaced or kept.
        start.rangeType = 0;
        start.rangeValue = 3.0;
        WavExportDlg dialog;
        dialog.Load(start);
        test::ShownBox box;
        std::wstring shown;
        EXPECT_TRUE(Run(dialog, [&] {
            // An option with a value of its own needs no text entry, so nothing is queued for it.
            if (c.typed.empty()) {
                OpenRow(dialog, WavRow::kRange);
                Choose(dialog, c.option);
            } else {
                TypeInto(dialog, WavRow::kRange, c.typed, true, c.message.empty() ? nullptr : &box);
            }
            shown = ValueOf(dialog, WavRow::kRange);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(dialog.GetSettings().rangeType, c.type);
        EXPECT_DOUBLE_EQ(dialog.GetSettings().rangeValue, c.value);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(box.message, c.message);
    }
}

TEST_F(ModuleRecordDialogsTest, WavFactorsAreMagnitudesAndSwitchesAreCopied) {
    UseSoftKeys();
    WavExportDlg dialog;
    dialog.Load(WavExportSettings());
    std::wstring label;
    EXPECT_TRUE(Run(dialog, [&] {
        // The factor rows have consecutive ids, so the first one plus 1 is "AC2", stored at index
        // 1. The typed -2.5 is kept as 2.5, and index 0 must still hold its 1.0.
        label = LabelOf(dialog, WavRow::kFirstFactor + 1);
        TypeInto(dialog, WavRow::kFirstFactor + 1, L"-2.5", true);
        OpenRow(dialog, WavRow::kMixer);
        Choose(dialog, L"on");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(label, L"AC2");
    EXPECT_DOUBLE_EQ(dialog.GetSettings().ac[1], 2.5);
    EXPECT_DOUBLE_EQ(dialog.GetSettings().ac[0], 1.0);
    EXPECT_TRUE(dialog.GetSettings().mixer);
}

TEST_F(ModuleRecordDialogsTest, PomurOffersEveryChannelOfTheInstrumentAtOnce) {
    UseSoftKeys();
    // The list runs over all modules: the number of modules times the AC channels of one. At least
    // two are required, so that the last channel differs from the first.
    const uint32_t channels = instrument().moduleCount * instrument().acPerModule;
    ASSERT_GE(channels, 2u);
    PomurDialog dialog;
    dialog.Load(PomurSettings());
    std::vector<std::wstring> options;
    EXPECT_TRUE(Run(dialog, [&] {
        // No row is opened beforehand, because a dialog with a single row shows its list at once.
        options = OptionTexts(dialog);
        Choose(dialog, std::to_wstring(channels));
        harness_.Key(ui::VK_LEFT);
    }));
    // Stops the test on a wrong count, so front() is not called on an empty list. Channels are
    // shown from 1 but stored from 0, hence the last one is stored as channels - 1.
    ASSERT_EQ(options.size(), channels);
    EXPECT_EQ(options.front(), L"1");
    EXPECT_EQ(dialog.GetSettings().channel, channels - 1);
}

class RecPropertiesTest : public ModuleRecordDialogsTest {
  protected:
    // The labels and values of the dialog's rows, read while it is open.
    std::vector<std::pair<std::wstring, std::wstring>> Shown(RecPropertiesDlg& dialog) {
        // Labels and values are copied out during the run, so that the checks can be made after
        // the dialog has closed.
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        const bool saved = Run(dialog, [&] {
            for (unsigned i = 0; i < dialog.Count(); ++i) {
                // GetRow() may give no row for an index; such an index is left out.
                if (const MyListBoxCell* row = dialog.GetRow(i))
                    rows.emplace_back(row->label, row->value);
            }
            harness_.Key(ui::VK_ESCAPE);
        });
        EXPECT_FALSE(saved) << "a view-only dialog never ends saved";
        return rows;
    }
    static std::wstring ValueLabelled(const std::vector<std::pair<std::wstring, std::wstring>>& rows,
                                      const std::wstring& label) {
        for (const auto& [l, v] : rows) {
            if (l == label)
                return v;
        }
        return L"<none>";
    }
};

TEST_F(RecPropertiesTest, ARecordWithoutDataShowsOnlyNoData) {
    UseSoftKeys();
    RecPropertiesDlg dialog;
    // A length of 0 is what makes the record count as one without data.
    dialog.Load(&r6600::default_recording_format(), 0, 1);
    const auto rows = Shown(dialog);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().first, L"No Data");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].first, L"") << "only the dialog's own rows may follow";
}

TEST_F(RecPropertiesTest, TheHeaderIsShownWithItsLocalStartLengthAndSensors) {
    UseSoftKeys();
    // A copy, so the changes below do not touch the shared default format.
    r6600::RecordingFormat format = r6600::default_recording_format();
    platform::SystemTime start;
    start.year = 2024;
    start.month = 3;
    start.day = 31;
    start.hour = 1;
    start.minute = 30;
    uint64_t filetime = 0;
    // The start is shown as it was stored: 01:30 goes in and 01:30:00 is expected, with no shift
    // between time zones.
    ASSERT_TRUE(platform::system_time_to_filetime(start, filetime));
    format.startTime = filetime;
    // The expected text "on/" needs an enabled channel, so the test stops here if the default
    // format ever has it off.
    ASSERT_TRUE(format.IsAcEnabled(0));
    format.acSensors[0].sensitivity = 100.0f;
    format.acSensors[0].unit = r6600::kUnitGAcceleration;
    RecPropertiesDlg dialog;
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. The last argument concerns lost triggers:
    // 1 adds the row "Trigs lost" and 0 leaves it out.
    dialog.Load(&format, 3723 * kTicksPerSecond, 1);
    const auto rows = Shown(dialog);
    EXPECT_EQ(ValueLabelled(rows, L"Date"), L"31.03.2024");
    EXPECT_EQ(ValueLabelled(rows, L"Time"), L"01:30:00");
    EXPECT_EQ(ValueLabelled(rows, L"Length"), L"01:02:03");
    const std::wstring ac1 = ValueLabelled(rows, L"AC A1");
    EXPECT_EQ(ac1.rfind(L"on/", 0), 0u) << std::string(ac1.begin(), ac1.end());
    // The text between "on/" and the unit is left open. The size is compared first because size()
    // - 8 would wrap round to a huge position for a shorter text.
    EXPECT_TRUE(ac1.size() >= 8 && ac1.compare(ac1.size() - 8, 8, L"[mV / g]") == 0)
        << std::string(ac1.begin(), ac1.end());
    EXPECT_EQ(ValueLabelled(rows, L"Trigs lost"), L"");

    // Without a start time there is no date or time; without lost triggers no such row.
    format.startTime = 0;
    RecPropertiesDlg undated;
    undated.Load(&format, 3723 * kTicksPerSecond, 0);
    const auto undatedRows = Shown(undated);
    EXPECT_EQ(ValueLabelled(undatedRows, L"Date"), L"<none>");
    EXPECT_EQ(ValueLabelled(undatedRows, L"Time"), L"<none>");
    EXPECT_EQ(ValueLabelled(undatedRows, L"Trigs lost"), L"<none>");
    EXPECT_EQ(ValueLabelled(undatedRows, L"Length"), L"01:02:03");
}

TEST_F(RecPropertiesTest, TheChannelsAreNamedAfterTheBoardTheRecordWasTakenOn) {
    UseSoftKeys();
    r6600::RecordingFormat format = r6600::default_recording_format();
    // Boards count from 0, so 1 is board B and its letter goes into the channel names.
    format.selection.board = 1;
    RecPropertiesDlg dialog;
    dialog.Load(&format, 10 * kTicksPerSecond, 0);
    const auto rows = Shown(dialog);
    EXPECT_NE(ValueLabelled(rows, L"AC B1"), L"<none>");
    EXPECT_NE(ValueLabelled(rows, L"DC B4"), L"<none>");
    EXPECT_EQ(ValueLabelled(rows, L"AC A1"), L"<none>") << "board B's inputs are not board A's";
}

}  // namespace
