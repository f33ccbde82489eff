// The advanced balancer's module (its project files) and the text report of its window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "instrument/instrument_globals.h"
#include "params/balancing_setup.h"
#include "adv_balancer_support.h"
#include "balancing/screens/adv_balancer_dlg.h"
#include "balancing/bal_units_dialog.h"
#include "dialogs/modal_param_submenu.h"
#include "support/regex.h"
#include "system/utils_error.h"
#include "texts/interface_error_texts.h"
#include "texts/text_conversions.h"

namespace {

namespace fs = std::filesystem;
using test::AdvBalancerTest;

// Binary mode keeps line ends as they are in the file, which the check for carriage returns
// depends on. A file that cannot be opened gives an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Results of two solutions for run n of a job.
void store_two_solutions(r6600::AdvBalancerProject& job, int32_t n) {
    // The tables are indexed by solution first, then by plane or point. Solution 0 has corrections
    // of 1.25 and solution 1 of 2.25; the angles run 10, 30, 50 over the planes. Each solution
    // also needs its own sensitivity entry.
    const int32_t planes = job.GetPlaneCount();
    r6600::AdvPhasorTable corrections(2), residuals(2);
    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t k = 0; k < planes; ++k)
            corrections[size_t(s)].push_back({0, 1.25 + s, 10.0 + 20 * k});
        for (int32_t p = 0; p < job.GetPointCount(); ++p)
            residuals[size_t(s)].push_back({0, 0.5, 0.0});
    }
    job.StoreResults(n, corrections, residuals, {r6600::AdvSensitivity(), r6600::AdvSensitivity()});
}

TEST_F(AdvBalancerTest, ModuleIdNineteenOpensTheAdvancedBalancer) {
    OpenModule();
    EXPECT_TRUE(LogHas(L"opening advbalancer"));
    EXPECT_EQ(module_->GetDirName(), L"KT7advbalancer");
    EXPECT_EQ(module_->GetNewProjectBaseName(), L"Balancer");
}

TEST_F(AdvBalancerTest, CreateCopyRenameAndHasData) {
    ScreenModulAdvBalancer& m = OpenModule();
    // A new job takes the instrument's stored balancing units.
    r6600::BalancingSetup units;
    // The defaults are read first, so that writing the whole structure back changes the two units
    // and nothing else.
    instrument_globals().GetDefaultBalancingSetup(units);
    units.massUnit = r6600::kUnitKilogram;
    units.speedUnit = r6600::kUnitRpm;
    instrument_globals().SetDefaultBalancingUnits(units);
    m.CreateProjectFiles(L"New");
    const r6600::AdvBalancerProject created = LoadJob(L"New");
    EXPECT_FALSE(created.HasRuns());
    EXPECT_EQ(created.GetSettings().planes, 1);
    EXPECT_TRUE(created.GetSettings().massUnit == r6600::kUnitKilogram);
    EXPECT_TRUE(created.GetSettings().speedUnit == r6600::kUnitRpm);

    r6600::AdvBalancerProject job = MeasuredJob(2, 3);
    // Results are stored for run 2, otherwise the later check that the copy has no correction
    // there would prove nothing.
    store_two_solutions(job, 2);
    SaveJob(L"Job", job);
    m.CopyProjectFiles(L"Job", L"Copy");
    const r6600::AdvBalancerProject copy = LoadJob(L"Copy");
    // A copy here takes the settings but neither runs nor results.
    EXPECT_FALSE(copy.GetSettings().Differs(job.GetSettings()));
    EXPECT_FALSE(copy.HasRuns());
    EXPECT_FALSE(copy.HasCorrection(2));
    EXPECT_TRUE(m.ProjectHasData(L"Job"));
    EXPECT_FALSE(m.ProjectHasData(L"Copy"));  // "Clear Data" stays disabled for it
    // A name without a project answers false instead of throwing.
    EXPECT_FALSE(m.ProjectHasData(L"Missing"));

    // Renaming onto an existing project fails with its file result and moves nothing.
    try {
        // Success would reach ADD_FAILURE in the next line. The exception is caught by hand
        // because its text is checked too, not just its type.
        m.RenameProjectFiles(L"Job", L"Copy");
        ADD_FAILURE() << "rename onto an existing project succeeded";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.First(), fs_error_text(r6600::ItemExists));
    }
    // One project has runs and the other has none, so a swap or an overwrite would show in these
    // two checks.
    EXPECT_TRUE(LoadJob(L"Job").HasRuns());
    EXPECT_FALSE(LoadJob(L"Copy").HasRuns());
    m.RenameProjectFiles(L"Copy", L"Renamed");
    // A project is a folder with its job in the file "script", so renaming moves the whole folder.
    EXPECT_TRUE(fs::exists(Jobs() / "Renamed" / "script"));
    EXPECT_FALSE(fs::exists(Jobs() / "Copy"));
}

TEST_F(AdvBalancerTest, ClearingGoesOnAfterAnUnreadableProject) {
    fs::create_directories(Jobs() / "A");
    std::ofstream(Jobs() / "A" / "script") << "not a job";
    SaveJob(L"B", MeasuredJob(1, 1));
    ScreenModulAdvBalancer& m = OpenModule();
    EXPECT_FALSE(m.ProjectHasData(L"A"));
    // Row 0 is A, the unreadable one. It is handled first, so B can only be cleared if the loop
    // goes on after the failure.
    m.MainList()->GetRow(0)->checked = true;
    m.MainList()->GetRow(1)->checked = true;
    AnswerBox(widgets::kMsgYes);
    // The first answer confirms the clearing, the second dismisses the error reported for A.
    AnswerBox(widgets::kMsgOk);
    m.ClearProjects();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_NE(boxes_[1].find(L"Error while clearing project"), std::wstring::npos)
        << std::string(boxes_[1].begin(), boxes_[1].end());
    EXPECT_FALSE(LoadJob(L"B").HasRuns());
}

TEST_F(AdvBalancerTest, OpeningAndClosingAJobLoadsAndForgetsIt) {
    SaveJob(L"Job", MeasuredJob(1, 1));
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    // Opening starts a computation. Closing before it is done could leave no result in the file,
    // which the last check reads back.
    WaitForComputation(*w);
    // While a job is open the project's name is its full path; after closing it is empty.
    EXPECT_EQ(module_->Project().GetName(), W(Jobs() / "Job"));
    module_->CloseProject();
    EXPECT_TRUE(module_->Project().GetName().empty());
    EXPECT_TRUE(LoadJob(L"Job").HasCorrection(1));  // the computed result was saved
}

TEST_F(AdvBalancerTest, ReportOnTheInstrumentDisc) {
    instrument_globals().dateFormat = 1;  // year first
    for (bool twoSolutions : {false, true}) {
        SCOPED_TRACE(twoSolutions);
        const std::wstring name = twoSolutions ? L"Two" : L"One";
        // Two points for two planes leave one solution. A third point gives more readings than
        // unknown weights, and the report then lists an L2 and a Linf solution.
        r6600::AdvBalancerProject job = MeasuredJob(2, twoSolutions ? 3 : 2);
        // Overwrites the first reading with known numbers, which come back in the report as "1.5
        // mm/s", "+30.0" and a balancing speed of 50 Hz.
        job.SetReading(0, 0, {0, 1.5, 30.0, 50.0});
        if (twoSolutions)
            store_two_solutions(job, 2);
        else
            job.StoreResults(2, r6600::AdvPhasorTable{{{0, 1.0, 5.0}, {0, 2.0, 6.0}}},
                             r6600::AdvPhasorTable(1), {r6600::AdvSensitivity()});
        SaveJob(name, job);
        AdvBalancerWnd* w = OpenJob(name);
        ASSERT_NE(w, nullptr);
        boxes_.clear();
        AnswerBox(widgets::kMsgOk);
        w->OnMenuItem(AdvBalancerWnd::kReportItem);
        EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Balancing Report saved"});

        const fs::path file = Disc() / "KT7balancer_protocol" / (std::string(name.begin(), name.end()) + ".txt");
        ASSERT_TRUE(fs::exists(file));
        const std::string text = read_bytes(file);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // Python decodes the file strictly as UTF-8; a byte sequence that is not valid ends it
        // with a nonzero exit code.
        const std::string command = std::string(R6600_TEST_PYTHON) +
                                    " -c \"import sys; open(sys.argv[1], 'rb').read().decode('utf-8')\" '" +
                                    file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);

        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[0], "Name: " + std::string(name.begin(), name.end()));
        // The year stands first because of the date format set at the top of the test.
        EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Date,time: \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})")))
            << lines[1];
        EXPECT_EQ(lines[2], "Planes: 2");
        EXPECT_EQ(lines[4], "Balancing Speed: 50 Hz");
        EXPECT_EQ(lines[6], "Remove Trial Weight");
        EXPECT_EQ(lines[7], "Plane 1: yes");
        EXPECT_EQ(lines[10], "Initial Run");
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for a prefix.
        EXPECT_EQ(lines[11].rfind("Point A: 1.5 mm/s", 0), 0u) << lines[11];
        EXPECT_NE(lines[11].find(", +30.0" + text_to_utf8(L"°") + "wr"), std::string::npos)
            << lines[11];
        // The line breaks on both sides make the search match a whole heading and not the same
        // letters within a line.
        const bool hasL2 = text.find("\nL2\n") != std::string::npos;
        const bool hasLinf = text.find("\nLinf\n") != std::string::npos;
        EXPECT_EQ(hasL2, twoSolutions);
        EXPECT_EQ(hasLinf, twoSolutions);
        EXPECT_NE(text.find("\nCorrection Weight 1\n"), std::string::npos);
        module_->CloseProject();
    }

    // A report that cannot be written says so.
    fs::remove(Disc() / "KT7balancer_protocol" / "One.txt");
    // A folder now has the report's name, so the file cannot be opened for writing. Since the
    // folder is not empty, a plain remove cannot clear it away either.
    fs::create_directories(Disc() / "KT7balancer_protocol" / "One.txt" / "inside");
    AdvBalancerWnd* w = OpenJob(L"One");
    ASSERT_NE(w, nullptr);
    boxes_.clear();
    AnswerBox(widgets::kMsgOk);
    w->WriteResults();
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Balancing Report not saved"});
    // The date format is global, so it is put back for the tests that follow.
    instrument_globals().dateFormat = 0;
}

}  // namespace

namespace {

TEST_F(AdvBalancerTest, ANewJobOpensItsSettingsAndKeepsWhatWasChosen) {
    ScreenModulAdvBalancer& m = OpenModule();
    m.CreateProjectFiles(L"New");
    // Two planes chosen in the basic settings, then saved with LEFT.
    When<AdvBalancerDlg>([this](AdvBalancerDlg& dialog) {
        ASSERT_TRUE(dialog.Select(dialog.IndexOfId(AdvBalancerDlg::kPlanes), true));
        // RIGHT opens the option list of the selected row. The list exists only from then on, so
        // it is fetched after the key.
        harness_.Key(ui::VK_RIGHT);
        ModalParamSubmenu* list = dialog.OptionList();
        ASSERT_NE(list, nullptr);
        for (unsigned i = 0; i < list->Count(); ++i) {
            // The option is found by its text, so the test does not depend on its position.
            if (list->GetValueText(i) == L"2") {
                ASSERT_TRUE(list->Select(i, true));
            }
        }
        harness_.Key(ui::VK_RETURN);
        harness_.KeyUp(ui::VK_LEFT);
        harness_.Key(ui::VK_LEFT);
    });
    // Then the job's units (no rotor units here): cancelled, nothing changes.
    bool unitsShown = false;
    // Starts as true, so a false at the end can only have been set by the handler.
    bool rotorMassShown = true;
    When<BalUnitsDialog>([this, &unitsShown, &rotorMassShown](BalUnitsDialog& dialog) {
        unitsShown = true;
        rotorMassShown = dialog.IndexOfId(BalUnitsDialog::kRotorMass) != BalUnitsDialog::kNone;
        harness_.Key(ui::VK_ESCAPE);
    });
    // Both dialogs appear inside this call, which is why their handlers were registered before it.
    AdvBalancerWnd* w = OpenJob(L"New");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(unitsShown);
    EXPECT_FALSE(rotorMassShown);
    EXPECT_EQ(w->Project().GetPlaneCount(), 2);
    // Nobody chose the points: raising the planes from 1 to 2 brought them along.
    EXPECT_EQ(w->Project().GetPointCount(), 2);
    // The choice must be in the file as well, although the units dialog that followed was
    // cancelled.
    EXPECT_EQ(LoadJob(L"New").GetPlaneCount(), 2);
    EXPECT_EQ(w->PointHeaders().size(), 2u);
}

}  // namespace
