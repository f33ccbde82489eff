// The calibration settings dialog: typed values (absolute, without limits), the sampling
// frequency in the frequency unit, the rows' options, and the report path with its file
// chooser and the offer to empty a file that holds data.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/dialogs_fixture.h"
#include "modules/calib_dialog.h"
#include "modules/csv_file_chooser.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace {

using Row = CalibDialog::Row;

// The dialog with a scripted report path chooser (empty: cancelled).
class TestCalibDialog : public CalibDialog {
  public:
    std::wstring chosen;
    int chooserRuns = 0;

  protected:
    bool ChooseCsvPath(std::wstring& path) override {
        ++chooserRuns;
        if (chosen.empty())
            return false;
        path = chosen;
        return true;
    }
};

class CalibDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
        init_app_paths(dir_.Wide("work"), dir_.Wide("program"));
        std::filesystem::create_directories(dir_ / "work/data");
    }
    void TearDown() override {
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    std::wstring File(const std::string& name, const std::string& content) {
        test::write_bytes(dir_ / name, content);
        return test::wide(dir_ / name);
    }
    // Runs the path row with the chooser's answer; the box shown, if any, answered.
    KpConfig ChoosePath(const std::wstring& path, test::ShownBox* box = nullptr,
                        uint32_t answer = widgets::kMsgYes) {
        TestCalibDialog dialog;
        dialog.chosen = path;
        EXPECT_TRUE(Run(dialog, [&] {
            if (box)
                AnswerNext(*box, answer);
            OpenRow(dialog, Row::kCsvPath);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(dialog.chooserRuns, 1);
        return dialog.GetSettings();
    }
    test::TempDir dir_;
};

TEST_F(CalibDialogTest, TypedValuesAreTakenAsTheirMagnitude) {
    struct Case {
        int row;
        std::wstring typed;
        std::wstring shown;
    };
    const std::vector<Case> cases{
        {Row::kHighPass, L"-1000", L"1000"}, {Row::kLowPass, L"12.9", L"12"},
        {Row::kMeasLen, L"-4096", L"4096"},  {Row::kSettlingLen, L"8192x", L"8192"},
        {Row::kCount, L"abc", L"0"},         {Row::kSensitivity, L"10.12345", L"10.12"},
        {Row::kSensorUnit, L"g", L"g"},      {Row::kMeasUnit, L"mm/s", L"mm/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row);
        TestCalibDialog dialog;
        dialog.Load(KpConfig{});
        std::wstring shown;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeNext(c.typed);
            OpenRow(dialog, c.row);
            shown = ValueOf(dialog, c.row);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(shown, c.shown);
    }
    TestCalibDialog dialog;
    EXPECT_TRUE(Run(dialog, [&] {
        TypeNext(L"-1000");
        OpenRow(dialog, Row::kHighPass);
        TypeNext(L"-7");
        OpenRow(dialog, Row::kCount);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(dialog.GetSettings().meas.filters.hp, 1000.0);
    EXPECT_EQ(dialog.GetSettings().meas.proc.measCnt, 7u);
}

TEST_F(CalibDialogTest, RowsOptionsAndTheSamplingFrequencyInTheFrequencyUnit) {
    EXPECT_EQ(trim_decimal_zeros(L"192000.0"), L"192000");
    EXPECT_EQ(trim_decimal_zeros(L"1966080"), L"1966080");
    EXPECT_EQ(trim_decimal_zeros(L"12,50"), L"12,5");
    EXPECT_EQ(format_sampling_frequency(32768), L"32768");
    instrument_globals().frequencyUnit = 14;  // RPM
    EXPECT_EQ(format_sampling_frequency(32768), L"1966080");

    TestCalibDialog dialog;
    KpConfig config;
    config.kt7.view = 1;
    dialog.Load(config);
    std::vector<int> ids;
    std::vector<std::wstring> rates;
    std::wstring rateLabel;
    EXPECT_TRUE(Run(dialog, [&] {
        ids = RowIds(dialog);
        rateLabel = LabelOf(dialog, Row::kSamplingFreq);
        OpenRow(dialog, Row::kSamplingFreq);
        rates = OptionTexts(dialog);
        Choose(dialog, L"3932160");
        OpenRow(dialog, Row::kView);
        Choose(dialog, L"amplitude");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(ids, (std::vector<int>{1,  2, 3,  4,  5,  6,  7,  8,  11, 12,
                                     10, 9, 13, 14, 15, 16, 17, 18, 19, 0}));
    EXPECT_EQ(rateLabel, L"Sampling Frequency[RPM]");
    EXPECT_EQ(rates, (std::vector<std::wstring>{L"11796480", L"3932160", L"1966080"}));
    EXPECT_EQ(dialog.GetSettings().meas.board.fsc, 65536);
    EXPECT_EQ(dialog.GetSettings().kt7.view, 0);
}

TEST_F(CalibDialogTest, AChosenFileThatHoldsDataIsOfferedForEmptying) {
    // A new or an empty file asks nothing.
    EXPECT_EQ(ChoosePath(test::wide(dir_ / "new.csv")).kt7.csvPath, test::wide(dir_ / "new.csv"));
    const std::wstring empty = File("empty.csv", "");
    EXPECT_EQ(ChoosePath(empty).kt7.csvPath, empty);

    // No keeps the data, Yes empties the file.
    const std::wstring full = File("full.csv", "1;2;\r\n");
    test::ShownBox box;
    EXPECT_EQ(ChoosePath(full, &box, widgets::kMsgNo).kt7.csvPath, full);
    EXPECT_EQ(box.message, L"Delete old data?");
    EXPECT_EQ(std::filesystem::file_size(dir_ / "full.csv"), 6u);
    ChoosePath(full, &box, widgets::kMsgYes);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "full.csv"), 0u);

    // A file that cannot be emptied keeps the path and says so.
    std::wstring locked = File("locked.csv", "data\r\n");
    chmod((dir_ / "locked.csv").c_str(), 0444);
    if (std::ofstream(dir_ / "locked.csv", std::ios::app).is_open()) {
        // The permission does not hold for root: a kernel attribute without a writer.
        locked = L"/sys/kernel/uevent_seqnum";
        if (!std::filesystem::exists("/sys/kernel/uevent_seqnum"))
            GTEST_SKIP() << "no file that cannot be written";
    }
    TestCalibDialog dialog;
    dialog.chosen = locked;
    test::ShownBox yes;
    test::ShownBox error;
    EXPECT_TRUE(Run(dialog, [&] {
        AnswerNext(yes, widgets::kMsgYes);
        AnswerNext(error);
        OpenRow(dialog, Row::kCsvPath);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(dialog.GetSettings().kt7.csvPath, locked);
    EXPECT_EQ(error.title, L"Error");
    EXPECT_EQ(error.message, L"Data could not be deleted");
}

TEST_F(CalibDialogTest, FileChooserListsFoldersAndCsvFilesAndTakesATypedName) {
    std::filesystem::create_directories(dir_ / "reports/old");
    test::write_bytes(dir_ / "reports/b.csv", "x");
    test::write_bytes(dir_ / "reports/a.CSV", "x");
    test::write_bytes(dir_ / "reports/notes.txt", "x");
    test::write_bytes(dir_ / "reports/old/c.csv", "x");

    using Kind = CsvFileChooser::Entry::Kind;
    auto kinds = [](const CsvFileChooser& c) {
        std::vector<std::wstring> names;
        for (const CsvFileChooser::Entry& e : c.Entries())
            names.push_back(e.kind == Kind::kFolder ? e.name + L"/" : e.name);
        return names;
    };
    EXPECT_EQ(kinds(CsvFileChooser(L"", test::wide(dir_ / "reports"), false)),
              (std::vector<std::wstring>{L"", L"old/", L"a.CSV", L"b.csv", L"", L""}));
    EXPECT_EQ(
        kinds(CsvFileChooser(L"", test::wide(dir_ / "reports"), true)),
        (std::vector<std::wstring>{L"", L"old/", L"a.CSV", L"b.csv", L"notes.txt", L"", L""}));

    // Into "old", a file there; then from there up and a typed name in a missing folder
    // (refused), then a typed name without extension.
    auto pick = [this](int row) {
        Script([this, row] {
            auto* chooser = dynamic_cast<CsvFileChooser*>(Innermost());
            ASSERT_NE(chooser, nullptr);
            chooser->selection = row;
            chooser->EndModalLoop(1);
        });
    };
    std::wstring path = test::wide(dir_ / "reports/b.csv");
    pick(1);  // old/
    pick(1);  // c.csv
    EXPECT_TRUE(choose_csv_file(L"Csv path", path));
    EXPECT_EQ(path, test::wide(dir_ / "reports/old/c.csv"));

    test::ShownBox refused;
    pick(0);  // ..
    pick(5);  // the typed name, in "reports"
    TypeNext(L"missing/x.csv");
    AnswerNext(refused);
    pick(5);
    TypeNext(L"run2");
    EXPECT_TRUE(choose_csv_file(L"Csv path", path));
    EXPECT_EQ(refused.message, L"Invalid name.");
    EXPECT_EQ(path, test::wide(dir_ / "reports/run2.csv"));

    Script([this] { harness_.Key(ui::VK_ESCAPE); });
    EXPECT_FALSE(choose_csv_file(L"Csv path", path));
    EXPECT_EQ(path, test::wide(dir_ / "reports/run2.csv"));
}

}  // namespace
