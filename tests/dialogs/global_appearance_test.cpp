// The global settings and appearance dialogs with their tools functions: the rows by layout
// and language files, the power-line frequency in the frequency unit, the route rule, what
// a cancel leaves, the colour schemes of the colours directory, the layout change and the
// scheme copy written to the instrument disc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/appearance_dlg.h"
#include "dialogs/global_settings_dialog.h"
#include "dialogs/tool_functions.h"
#include "dialogs_fixture.h"
#include "start/display_settings_fill.h"
#include "start/program_start.h"
#include "system/app_paths.h"
#include "system/instrument_disc.h"
#include "system/settings_records.h"
#include "texts/unit_factors.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style.h"

namespace fs = std::filesystem;

namespace {

using GlobalRow = CGlobalSettingsDialog::Row;
using AppearanceRow = CAppearanceDlg::Row;

// test_disc() reads this when it is called, so a test can name its disc folder long after SetUp
// has installed the function.
std::wstring g_disc;  // the instrument disc the tests give

// A free function given to set_instrument_disc_wait() has no fixture object to read from, which is
// why the path sits in a variable of the namespace.
std::wstring test_disc() {
    return g_disc;
}

// Swaps the disc wait around each test and gives helpers that work on real files. Saved settings
// are read back by Python and not by the program's own reader, so an error that the program's
// writer and reader share would still show.
class GlobalAppearanceTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        previousDisc_ = set_instrument_disc_wait(test_disc);
        fs::create_directories(fs::path(Narrow(app_paths().lang_dir)));
    }
    // Undoes what would outlive a test: the disc wait, the disc path and the restart flag that the
    // style test raises. The frequency unit is refreshed last, because the power frequency test
    // leaves its factor at 60.
    void TearDown() override {
        set_instrument_disc_wait(previousDisc_);
        g_disc.clear();
        restart_requested() = false;
        SettingsDialogTest::TearDown();
        RefreshFreqUnit();
    }
    // Cuts each wide character to one char, so the result is right for ASCII paths only.
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    // Empty content is enough where only the file name counts, as for the language files and the
    // scheme filter.
    static void Touch(const std::wstring& dir, const std::string& name,
                      const std::string& content = "") {
        test::write_bytes(fs::path(Narrow(dir)) / name, content);
    }
    static std::string ConfigFile() { return Narrow(app_paths().config_file); }
    // A key of section "globals" of the settings file, as python3's configparser reads the
    // UTF-16 file.
    static std::string GlobalByPython(const std::string& key) {
        // The key stands in single quotes on the command line so that one with a blank, such as
        // "utility freq", arrives as a single argument. Interpolation is off so that a percent
        // sign in a value is read as it stands.
        std::string out = test::run_python_script(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding='utf-16')
print(c['globals'][sys.argv[2]])
)",
                                                  test::quoted(fs::path(ConfigFile())) + " '" + key + "'")
                              .output;
        // Python's print ends with a newline, which would spoil the exact text comparisons.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    InstrumentDiscWait previousDisc_ = nullptr;
    test::ToolScreen screen_;
};

TEST_F(GlobalAppearanceTest, GlobalRowsFollowTheLayoutAndTheLanguageFiles) {
    struct Case {
        bool softKeys;
        std::vector<std::string> files;
        size_t rows;           // without "Save"
        int32_t englishIndex;  // the names come in name order
    };
    // The first two cases have the same two languages, so their difference of two rows comes from
    // the layout. The third has one language only, because ENG_brand.txt does not count as one,
    // and shows one row less than the second.
    const std::vector<Case> cases{
        {true, {"ENG.txt", "CZE.txt"}, 19, 1},
        {false, {"ENG.txt", "CZE.txt", "ENG_brand.txt"}, 21, 1},
        {false, {"ENG.txt", "ENG_brand.txt"}, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Restart();
        UseLayout(c.softKeys);
        // Files left from the previous case would be counted as languages of this one.
        fs::remove_all(fs::path(Narrow(app_paths().lang_dir)));
        fs::create_directories(fs::path(Narrow(app_paths().lang_dir)));
        for (const std::string& f : c.files)
            Touch(app_paths().lang_dir, f);
        CGlobalSettingsDialog dialog;
        dialog.Load(instrument_globals());
        size_t rows = 0;
        std::vector<std::wstring> languages;
        Run(dialog, [&] {
            rows = dialog.Count() - 1;
            // An id that is not shown gives an index that is not below Count(); the language row
            // is opened only after this check, as a case may lack it.
            if (dialog.IndexOfId(GlobalRow::kLanguage) < dialog.Count()) {
                OpenRow(dialog, GlobalRow::kLanguage);
                languages = OptionTexts(dialog);
                // The first Escape closes the option list and the second one leaves the dialog.
                harness_.Key(ui::VK_ESCAPE);
            }
            harness_.Key(ui::VK_ESCAPE);
        });
        EXPECT_EQ(rows, c.rows);
        if (c.rows == 21) {
            EXPECT_EQ(languages, (std::vector<std::wstring>{L"CZE", L"ENG"}));
        }
        EXPECT_EQ(dialog.LanguageIndex(), c.englishIndex);
    }
}

TEST_F(GlobalAppearanceTest, PowerFrequencyIsTypedInTheFrequencyUnitAndStoredInHz) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    std::wstring inRpm;
    std::wstring inCps;
    std::wstring label;
    // The tool builds and runs its own dialog, so the actions are prepared before the call and
    // fetch the open dialog through Innermost().
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        OpenRow(*dialog, GlobalRow::kFrequencyUnit);
        Choose(*dialog, L"RPM");
        // The text must be waiting before "user" is chosen, since that choice asks for it. 3000
        // RPM divided by 60 is 50 Hz, which is also the number shown once the unit is CPS.
        TypeNext(L"3000");
        OpenRow(*dialog, GlobalRow::kPowerFrequency);
        Choose(*dialog, L"user");
        inRpm = ValueOf(*dialog, GlobalRow::kPowerFrequency);
        label = LabelOf(*dialog, GlobalRow::kPowerFrequency);
        OpenRow(*dialog, GlobalRow::kFrequencyUnit);
        Choose(*dialog, L"CPS");
        inCps = ValueOf(*dialog, GlobalRow::kPowerFrequency);
        OpenRow(*dialog, GlobalRow::kFrequencyUnit);
        Choose(*dialog, L"CPM");
        // Left leaves the dialog and saves, so the tool returns true; the runs that end with
        // Escape return false.
        harness_.Key(ui::VK_LEFT);
    });
    // Drops messages posted earlier, so that the refresh found at the end comes from this run.
    harness_.ClearPostedAppMessages();
    EXPECT_TRUE(run_global_settings_tool(screen_));
    EXPECT_EQ(screen_.languageChanges, 1) << "the screen re-reads its texts";
    EXPECT_EQ(inRpm, L"3000");
    EXPECT_EQ(label, L"Power/Line Frequency[RPM]");
    EXPECT_EQ(inCps, L"50");
    EXPECT_DOUBLE_EQ(instrument_globals().utilityFreq, 50.0);
    EXPECT_DOUBLE_EQ(std::stod(GlobalByPython("utility freq")), 50.0);
    // The last unit chosen was CPM, 60 to one Hz, while the stored frequency stays at 50.
    EXPECT_DOUBLE_EQ(FreqUnitFactor(), 60.0);
    // The refresh is posted, so the queue has to run before the main window's recorder holds it.
    harness_.RunUntilIdle();
    ASSERT_FALSE(recMain_.appMessages.empty());
    EXPECT_EQ(recMain_.appMessages.back(), kLayoutRefreshMessage);
}

TEST_F(GlobalAppearanceTest, WithoutRouteValuesRouteAutoSaveStaysOn) {
    UseSoftKeys();
    InstrumentGlobals g;
    // A state that the rule forbids: no route values and no saving either. The dialog has to turn
    // the saving on by itself, since the script never chooses it.
    g.routeGraphVisibility = false;
    g.routeSave = false;
    CGlobalSettingsDialog dialog;
    dialog.Load(g);
    std::vector<std::wstring> saveOptions;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, GlobalRow::kRouteAutoSave);
        saveOptions = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        OpenRow(dialog, GlobalRow::kGrid);
        Choose(dialog, L"off");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(saveOptions, (std::vector<std::wstring>{L"on"}));
    EXPECT_TRUE(dialog.GetGlobals().routeSave);
    EXPECT_FALSE(dialog.GetGlobals().graphGrid);
}

TEST_F(GlobalAppearanceTest, ACancelledGlobalDialogLeavesTheSettingsFileAsItWas) {
    UseSoftKeys();
    // Gives the file a known content first, so that the comparison of bytes at the end has
    // something to compare with.
    settings_store().SaveGlobals();
    const std::string before = test::read_bytes(fs::path(ConfigFile()));
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        OpenRow(*dialog, GlobalRow::kUnits);
        Choose(*dialog, L"imperial");
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_FALSE(run_global_settings_tool(screen_));
    EXPECT_EQ(screen_.languageChanges, 0);
    EXPECT_EQ(instrument_globals().unitsType, 0);
    EXPECT_EQ(test::read_bytes(fs::path(ConfigFile())), before);
}

TEST_F(GlobalAppearanceTest, OnlyColFilesAreSchemesAndDeletingOneRemovesExactlyIt) {
    UseSoftKeys();
    const std::wstring colors = app_paths().colors_dir;
    // The names try the filter: a second dot in the name, another extension, an upper-case
    // extension, a folder and a symbolic link. Only the two regular files ending in lower-case
    // ".col" may be listed.
    Touch(colors, "my.col");
    Touch(colors, "my.dark.col");
    Touch(colors, "notes.txt");
    Touch(colors, "shout.COL");
    fs::create_directories(fs::path(Narrow(colors)) / "folder.col");
    fs::create_symlink(fs::path(Narrow(colors)) / "my.col", fs::path(Narrow(colors)) / "link.col");
    CAppearanceDlg dialog;
    dialog.Load(instrument_globals(), 2, false);
    std::vector<int> rows;
    std::vector<std::wstring> options;
    std::vector<std::wstring> remaining;
    EXPECT_FALSE(Run(dialog, [&] {
        rows = RowIds(dialog);
        OpenRow(dialog, AppearanceRow::kColorScheme);
        options = OptionTexts(dialog);
        ModalParamSubmenu* list = dialog.OptionList();
        // Index 3 is "my.dark", after the two built-in schemes and "my".
        ASSERT_TRUE(list->Select(3, true));
        test::ShownBox asked;
        // The answer is prepared before F3, because the question holds up the script until it is
        // answered.
        AnswerNext(asked, widgets::kMsgYes);
        harness_.Key(ui::vk_f(3));
        // Only the last extension is cut from the file name, so "my.dark.col" is asked about as
        // "my.dark" and "my" is not touched.
        EXPECT_EQ(asked.title, L"Delete my.dark?");
        remaining = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        harness_.Key(ui::VK_ESCAPE);
    }));
    EXPECT_EQ(rows, (std::vector<int>{22, 21, 0})) << "no button text colour in layout 2";
    EXPECT_EQ(options, (std::vector<std::wstring>{L"black", L"white", L"my", L"my.dark"}));
    EXPECT_EQ(remaining, (std::vector<std::wstring>{L"black", L"white", L"my"}));
    // The file is gone although the dialog was left with Escape: a deletion takes effect at once
    // and a cancel does not bring it back.
    EXPECT_FALSE(fs::exists(fs::path(Narrow(colors)) / "my.dark.col"));
    EXPECT_TRUE(fs::exists(fs::path(Narrow(colors)) / "my.col"));
    EXPECT_TRUE(fs::is_symlink(fs::path(Narrow(colors)) / "link.col"));
}

TEST_F(GlobalAppearanceTest, DeletingTheSchemeInUseTurnsItBlackAlsoWhenCancelled) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    // A background that is easy to recognise, so the check before the dialog proves that the
    // file's colours are really in use.
    Touch(app_paths().colors_dir, "mine.col", "[Graph]\r\nbackground=1;2;3\r\n");
    instrument_globals().colorScheme = CAppearanceDlg::kSchemeNamed;
    instrument_globals().colorSchemeName = L"mine";
    fill_display_settings();
    apply_graph_color_scheme();
    ASSERT_EQ(current_graph_colours().graph[0], gfx::Colour(1, 2, 3));
    int32_t schemeAtOnce = -1;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        OpenRow(*dialog, AppearanceRow::kColorScheme);
        // The list opens on the scheme in use, so F3 deletes that one without any further
        // selection.
        EXPECT_EQ(dialog->OptionList()->GetSelectedValueText(), L"mine");
        test::ShownBox asked;
        AnswerNext(asked, widgets::kMsgYes);
        harness_.Key(ui::vk_f(3));
        // Read while the dialog is still open, to show that the change does not wait for the
        // dialog's end.
        schemeAtOnce = instrument_globals().colorScheme;
        harness_.Key(ui::VK_ESCAPE);
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_FALSE(run_appearance_tool(screen_));
    EXPECT_EQ(schemeAtOnce, 0);
    EXPECT_TRUE(instrument_globals().colorSchemeName.empty());
    EXPECT_EQ(current_graph_colours().graph[0], dark_scheme().graph[0]);
    EXPECT_EQ(GlobalByPython("color scheme"), "0");
}

TEST_F(GlobalAppearanceTest, AStyleChangeIsSavedAndYesAsksForARestart) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    instrument_globals().virtualUseWindow = false;  // "Use Right Buttons" may show
    const LayoutSettings before = layout_settings();
    layout_settings().facelift = 2;
    layout_settings().useRightButtons = true;
    test::ShownBox asked;
    // Both flags start as the opposite of what is expected, so a script that did not run would
    // fail the test.
    bool rightButtonsBefore = false;
    bool rightButtonsAfter = true;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        rightButtonsBefore = dialog->IndexOfId(AppearanceRow::kRightButtons) < dialog->Count();
        OpenRow(*dialog, AppearanceRow::kInterfaceStyle);
        Choose(*dialog, L"Old (KT7 II)");
        rightButtonsAfter = dialog->IndexOfId(AppearanceRow::kRightButtons) < dialog->Count();
        // Leaving with a changed style brings up the restart question, so its answer must be ready
        // before Left is sent.
        AnswerNext(asked, widgets::kMsgYes);
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(run_appearance_tool(screen_));
    // The live layout is put back at once; the checks below read the saved values from the
    // settings file.
    layout_settings() = before;
    EXPECT_TRUE(rightButtonsBefore);
    EXPECT_FALSE(rightButtonsAfter) << "style 1 has no right buttons";
    EXPECT_EQ(asked.title, L"Changes will take effect after the application restarts. Restart now?");
    EXPECT_EQ(GlobalByPython("facelift"), "1");
    EXPECT_EQ(GlobalByPython("use right buttons"), "1") << "the old value is kept";
    EXPECT_TRUE(restart_requested());
    // The close is only posted, so the window lives until the queue runs.
    EXPECT_TRUE(recMain_.IsWindow());
    harness_.RunUntilIdle();
    EXPECT_FALSE(recMain_.IsWindow()) << "the posted WM_CLOSE closed the main window";
}

TEST_F(GlobalAppearanceTest, CreateWritesTheSchemeCopyOnlyUnderAValidName) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseClassic();
    const fs::path disc = dir_ / "disc";
    fs::create_directories(disc / "inner");
    // The disc is the inner folder, so that a name with "../" would land in the outer one, still
    // inside the test's own folder, where the check can find it.
    g_disc = dir_.Wide("disc/inner");
    struct Case {
        int32_t scheme;
        std::wstring name;
        std::vector<std::string> files;  // in the disc folder afterwards
    };
    // The folder is not emptied between the cases. The second one expects just the file of the
    // first, which means that "../x" wrote nothing.
    const std::vector<Case> cases{
        {1, L"", {"white.col.cpy"}},
        {2, L"../x", {"white.col.cpy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        instrument_globals().colorScheme = c.scheme;
        instrument_globals().colorSchemeName = c.name;
        CAppearanceDlg dialog;
        dialog.Load(instrument_globals(), 1, false);
        std::vector<std::wstring> options;
        EXPECT_FALSE(Run(dialog, [&] {
            OpenRow(dialog, AppearanceRow::kColorScheme);
            options = OptionTexts(dialog);
            Choose(dialog, L"create");
            // Choosing "create" has already closed the list, so one Escape is enough to leave the
            // dialog.
            harness_.Key(ui::VK_ESCAPE);
        }));
        EXPECT_EQ(options.back(), L"create");
        EXPECT_EQ(dialog.GetGlobals().colorScheme, c.scheme) << "create changes no scheme";
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(disc / "inner"))
            files.push_back(e.path().filename().string());
        EXPECT_EQ(files, c.files);
        EXPECT_FALSE(fs::exists(disc / "x.col.cpy"));
    }
    const std::string sections = test::run_python(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding='utf-8')
print(c.sections(), c['Graph']['background'], len(c['ZEP']) > 0)
)",
                                                  disc / "inner/white.col.cpy");
    // The expected text is put together from the current graph colours, not from fixed numbers, in
    // the form "r;g;b" that the file uses.
    const gfx::Colour bg = current_graph_colours().graph[0];
    EXPECT_EQ(sections, "['Graph', 'ZEP'] " + std::to_string(bg.r) + ";" + std::to_string(bg.g) +
                            ";" + std::to_string(bg.b) + " True");
}

}  // namespace
