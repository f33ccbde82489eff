// The start's offer of the online unit's projects: a present configuration offers its
// project in the analyser and the run-up directories and copies only the measurements whose
// inputs it enables.

#include "modules/online_projects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "online/unit_script.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

// Builds one script measurement from the defaults. The channel goes in last, because loading the
// default settings after it could overwrite it.
r6600::ProjectItem measurement(int32_t id, uint8_t channel, const char* name) {
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = id;
    item.SetName(name, 0);
    r6600::DataCellTypeParam& param = item.body.cell.typeParam;
    param.LoadDefaultSettings();
    // The pointer leads into the item's own settings, so writing through it changes the item. A
    // type that gives null keeps its defaults.
    if (uint8_t* first = param.FirstChannel())
        *first = channel;
    return item;
}

class OnlineProjectsTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        fs::create_directories(dir_ / "prog/bin");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        fs::create_directories(dir_ / "work/data/KT7analyser");
        // Both target directories exist before the call, so a test can tell a project that was not
        // copied from a missing parent directory.
        fs::create_directories(dir_ / "work/data/KT7runup");
        instrument().InitCnt(1, 1);
    }
    // Answers the two questions in turn; their titles.
    std::vector<std::wstring> Answer(std::vector<uint32_t> keys) {
        std::vector<std::wstring> titles;
        for (uint32_t key : keys) {
            // The scripts run while create_online_projects() is inside its message boxes, so the
            // reference to the local titles is still valid then.
            Script([this, key, &titles] {
                if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                    titles.push_back(box->Title());
                    harness_.Key(key);
                }
            });
        }
        create_online_projects();
        // A script left over means that fewer questions came up than keys were given.
        EXPECT_EQ(harness_.PendingScripts(), 0u);
        return titles;
    }
};

TEST_F(OnlineProjectsTest, PresentConfigurationOffersBothAndCopiesTheEnabledMeasurements) {
    r6600::UnitScript script;
    script.SetCounts(1, 0);
    // Only input 0 is on: "on" (channel 0) passes, "off" (channel 1) is dropped.
    script.boards[0].acEnabled = {1, 0, 0, 0};
    script.projectName = L"U1";
    for (const r6600::ProjectItem& item : {measurement(5, 0, "on"), measurement(6, 1, "off")}) {
        script.measurements.emplace_back();
        script.measurements.back().item = item;
    }
    ASSERT_EQ(script.SaveVerified(app_paths().data_dir + L"/script.r51"), r6600::NoError);

    // Return accepts the analyser copy and Escape declines the run-up copy, so only the first
    // project may exist afterwards.
    const std::vector<std::wstring> titles = Answer({ui::VK_RETURN, ui::VK_ESCAPE});
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Download and overwrite Online_U1 in analyzer?",
                                                 L"Download and overwrite Online_U1 in runup?"}));
    EXPECT_FALSE(fs::exists(dir_ / "work/data/KT7runup/Online_U1"));
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(app_paths().analyser_dir, L"Online_U1", true), r6600::NoError);
    // The count of 2 does not stand for the two script measurements: "on" is at index 1, behind
    // another item.
    ASSERT_EQ(project.GetCount(), 2u);
    EXPECT_EQ(project.GetItemAt(1)->GetName(), "on");
}

TEST_F(OnlineProjectsTest, WithoutConfigurationNothingIsAsked) {
    EXPECT_TRUE(Answer({}).empty());
    // is_empty throws for a missing path, so this relies on the directory made in SetUp.
    EXPECT_TRUE(fs::is_empty(dir_ / "work/data/KT7analyser"));
}

}  // namespace
