// The disc steps of the start: the version marker and module directories, the housekeeping
// and command files through the flash transfer, the calibration start request, the remote
// script flag and the bearing database's renewal with its two failure rules.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/disc_preparation.h"
#include "shell/online_project_offer.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/bearing_database.h"
#include "system/flash_transfer.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

// Records the calls of the start-up housekeeping and the command files.
class RecordingTransfer final : public FlashTransfer {
  public:
    void ImportFromFlash(const std::wstring&, const std::wstring&) override {}
    r6600::Ret CopyToFlashWithProgress(const std::wstring&, const std::wstring&,
                                       const std::vector<std::wstring>&) override {
        return r6600::NoError;
    }
    void PrepareFlashDirectory(const std::wstring&, const std::wstring&) override {}
    void ClearUpdates() override { calls.push_back(L"ClearUpdates"); }
    void RunFlashCommandFile(const std::wstring& pattern) override { calls.push_back(pattern); }

    std::vector<std::wstring> calls;
};

class DiscPreparationTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        fs::create_directories(Disc());
        fs::create_directories(Data());
        previous_ = set_flash_transfer(&transfer_);
        remote_script_present() = false;
    }
    void TearDown() override {
        set_flash_transfer(previous_);
        test::DialogTest::TearDown();
    }
    fs::path Disc() const { return dir_ / "disc"; }
    fs::path Data() const { return dir_ / "data"; }
    fs::path Database() const { return Data() / "Dtb/bdx01.kt7"; }
    // Answers the expected number of boxes; their titles and messages.
    std::vector<std::pair<std::wstring, std::wstring>> Boxes(const std::function<void()>& body,
                                                             int expected) {
        std::vector<std::pair<std::wstring, std::wstring>> boxes;
        for (int i = 0; i < expected; ++i) {
            Script([&] {
                if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                    boxes.emplace_back(box->Title(), box->Message());
                    harness_.Key(ui::VK_RETURN);
                }
            });
        }
        body();
        EXPECT_EQ(harness_.PendingScripts(), 0u) << "fewer boxes than expected";
        return boxes;
    }

    RecordingTransfer transfer_;
    FlashTransfer* previous_ = nullptr;
};

TEST_F(DiscPreparationTest, PreparesTheDiscAndTellsACalibrationStart) {
    test::write_bytes(Disc() / "remote.bat", "x");
    bool calibration = true;
    Boxes([&] { calibration = prepare_disc(dir_.Wide("disc"), dir_.Wide("data")); }, 0);
    EXPECT_FALSE(calibration);
    EXPECT_EQ(test::read_bytes(Disc() / "kt7ver"), "2");
    for (const char* name : {"KT7analyser", "KT7balancer", "KT7route", "KT7runup"})
        EXPECT_TRUE(fs::is_directory(Disc() / name)) << name;
    EXPECT_TRUE(fs::is_directory(Data() / "Dtb"));
    EXPECT_TRUE(remote_script_present());
    EXPECT_EQ(transfer_.calls, (std::vector<std::wstring>{L"ClearUpdates", L"OnStartup*.bat",
                                                          L"OnStartup*.cmd"}));

    fs::remove(Disc() / "remote.bat");
    test::write_bytes(Disc() / "kt7calibrationon", "");
    EXPECT_TRUE(prepare_disc(dir_.Wide("disc"), dir_.Wide("data")));
    EXPECT_FALSE(remote_script_present());

    // Without a disc nothing happens at all.
    transfer_.calls.clear();
    EXPECT_FALSE(prepare_disc(L"", dir_.Wide("data")));
    run_startup_scripts(L"", dir_.Wide("data"));
    EXPECT_TRUE(transfer_.calls.empty());
}

TEST_F(DiscPreparationTest, FailedImportKeepsTheDiscFileOnlyWhenItCouldNotBeWritten) {
    struct Case {
        int32_t code;
        bool stays;
        const wchar_t* title;
        const wchar_t* message;
    };
    const Case cases[] = {
        {3, true, L"Bearing database error (3)", L"Could not write to bearing database"},
        {6, false, L"Bearing database error (6)", L"Damaged bearing database file"},
        {0, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        test::write_bytes(Disc() / "bdx01.kt7", "disc database");
        std::vector<std::pair<std::wstring, std::wstring>> calls;
        BearingRenewal renewal;
        renewal.import = [&](const std::wstring& source, const std::wstring& target) {
            calls.emplace_back(source, target);
            return c.code;
        };
        const auto boxes = Boxes(
            [&] { import_bearing_database(dir_.Wide("disc"), dir_.Wide("data"), renewal); },
            c.title ? 1 : 0);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, dir_.Wide("disc/bdx01.kt7"));
        EXPECT_EQ(calls[0].second, dir_.Wide("data/Dtb/bdx01.kt7"));
        if (c.title) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], (std::pair<std::wstring, std::wstring>{c.title, c.message}));
        }
        EXPECT_EQ(fs::exists(Disc() / "bdx01.kt7"), c.stays);
    }
}

TEST_F(DiscPreparationTest, TableIsConvertedIntoTheProgramsDatabaseAndLeavesTheDisc) {
    test::write_bytes(Disc() / "BearTable.csv", "0;\"62 04 2RS\";7;7,938;33,5;0;0,4;4,6;2,8;4,2;0\r\n");
    Boxes([&] { import_bearing_database(dir_.Wide("disc"), dir_.Wide("data")); }, 0);
    EXPECT_FALSE(fs::exists(Disc() / "BearTable.csv"));
    BearingDatabase db;
    ASSERT_TRUE(db.Load(test::wide(Database())));
    ASSERT_EQ(db.Count(), 1u);
    EXPECT_EQ(db.At(0).GetName(), L"62042RS");

    // A broken table is shown with its report, leaves the database as it was and goes too.
    const std::string before = test::read_bytes(Database());
    test::write_bytes(Disc() / "BearTable.csv", "Kind;Name\r\n");
    const auto boxes =
        Boxes([&] { import_bearing_database(dir_.Wide("disc"), dir_.Wide("data")); }, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, L"Could not convert bearing database");
    EXPECT_NE(boxes[0].second.find(L"Broken line 1: Kind;Name"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(Disc() / "BearTable.csv"));
    EXPECT_EQ(test::read_bytes(Database()), before);

    // A truncated disc database is refused (2), keeps the program's one and is removed.
    BearingDatabase saved;
    ASSERT_TRUE(saved.Load(test::wide(Database())));
    test::write_bytes(Disc() / "bdx01.kt7", before.substr(0, before.size() - 4));
    const auto refused =
        Boxes([&] { import_bearing_database(dir_.Wide("disc"), dir_.Wide("data")); }, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].first, L"Bearing database error (2)");
    EXPECT_EQ(test::read_bytes(Database()), before);
    EXPECT_FALSE(fs::exists(Disc() / "bdx01.kt7"));
}

// The real command-file runner: the start-up file runs only after Yes.
std::vector<std::wstring> g_questions;
bool g_yes = false;

uint32_t answer(const std::wstring& text, const std::wstring&, uint32_t, const std::wstring&) {
    g_questions.push_back(text);
    constexpr uint32_t kYes = 0x08;
    constexpr uint32_t kNo = 0x04;
    return text.rfind(L"Execute", 0) == 0 && g_yes ? kYes : kNo;
}

TEST_F(DiscPreparationTest, StartupCommandFileRunsOnlyAfterYes) {
    fs::create_directories(dir_ / "prog/bin");
    init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
    const fs::path disc(app_paths().disc_fallback_dir);
    fs::create_directories(disc);
    test::write_bytes(disc / "OnStartup1.bat", "#!/bin/sh\ntouch ran\n");
    fs::permissions(disc / "OnStartup1.bat", fs::perms::owner_all);
    FlashExchange exchange;
    set_flash_transfer(&exchange);
    const DiscPrompt previousPrompt = set_disc_prompt(&answer);

    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        g_yes = yes;
        g_questions.clear();
        run_startup_scripts(test::wide(disc), app_paths().data_dir);
        ASSERT_FALSE(g_questions.empty());
        EXPECT_EQ(g_questions[0], L"Execute \"OnStartup1.bat\"?");
        EXPECT_EQ(fs::exists(disc / "ran"), yes);
    }
    set_disc_prompt(previousPrompt);
}

}  // namespace

namespace {

// The online unit's project: offered only for a plain unit name, kept on No, made of the
// enabled measurements on Yes.
class OnlineProjectOfferTest : public DiscPreparationTest {
  protected:
    OnlineProjectSource Config(const std::wstring& unit) {
        OnlineProjectSource config;
        config.unitName = unit;
        for (int32_t id : {5, 6, 7}) {
            r6600::ProjectItem item;
            item.MakeDefaultMeasurement();
            item.id = id;
            item.SetName("m" + std::to_string(id), 0);
            config.measurements.push_back(item);
        }
        r6600::ProjectItem place;
        place.MakeDefaultPlace();
        place.id = 8;
        config.measurements.push_back(place);
        config.enabled = [](const r6600::ProjectItem& item) { return item.id != 6; };
        return config;
    }
    // Runs the offer answering its question (0: no question expected).
    bool Offer(const OnlineProjectSource& config, uint32_t key, std::wstring* title, bool& changed) {
        if (key != 0) {
            Script([this, key, title] {
                if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                    *title = box->Title();
                    harness_.Key(key);
                }
            });
        }
        const bool made =
            offer_online_project(config, dir_.Wide("projects"), L"KT7analyser", true, changed);
        EXPECT_EQ(harness_.PendingScripts(), 0u);
        return made;
    }
};

TEST_F(OnlineProjectOfferTest, NoKeepsTheProjectAndYesMakesItOfTheEnabledMeasurements) {
    fs::create_directories(dir_ / "projects/Online_U1");
    test::write_bytes(dir_ / "projects/Online_U1/old", "old");
    std::wstring title;
    bool changed = false;
    EXPECT_FALSE(Offer(Config(L"U1"), ui::VK_ESCAPE, &title, changed));
    EXPECT_EQ(title, L"Download and overwrite Online_U1 in analyzer?");
    EXPECT_FALSE(changed);
    EXPECT_EQ(test::read_bytes(dir_ / "projects/Online_U1/old"), "old");

    // Yes: the old project goes whole, the new one holds the enabled measurements 5 and 7.
    EXPECT_TRUE(Offer(Config(L"U1"), ui::VK_RETURN, &title, changed));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(fs::exists(dir_ / "projects/Online_U1/old"));
    r6600::ProjectAnalyser project;
    ASSERT_EQ(project.Open(dir_.Wide("projects"), L"Online_U1", true), r6600::NoError);
    ASSERT_NE(project.GetRoot(), nullptr);
    EXPECT_EQ(project.GetRoot()->body.nodeType, r6600::NodePlace);
    std::vector<std::string> names;
    for (uint32_t i = 1; i < project.GetCount(); ++i)
        names.emplace_back(project.GetItemAt(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"m5", "m7"}));
}

// Yes, and the new project cannot be made (here a folder name ending with a full stop, which
// the project store refuses): the old project comes back whole and nothing is left beside it.
TEST_F(OnlineProjectOfferTest, ANewProjectThatCannotBeMadeGivesTheOldOneBack) {
    fs::create_directories(dir_ / "projects/Online_U1.");
    test::write_bytes(dir_ / "projects/Online_U1./readings", "kept");
    std::wstring title;
    bool changed = false;
    EXPECT_FALSE(Offer(Config(L"U1."), ui::VK_RETURN, &title, changed));
    EXPECT_EQ(title, L"Download and overwrite Online_U1. in analyzer?");
    EXPECT_EQ(test::read_bytes(dir_ / "projects/Online_U1./readings"), "kept");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_ / "projects"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"Online_U1."}));
}

TEST_F(OnlineProjectOfferTest, UnitNameWithAPathOffersAndDeletesNothing) {
    fs::create_directories(dir_ / "x");
    test::write_bytes(dir_ / "x/keep", "keep");
    fs::create_directories(dir_ / "projects");
    for (const wchar_t* unit : {L"../x", L"a/b", L"..", L""}) {
        bool changed = false;
        EXPECT_FALSE(Offer(Config(unit), 0, nullptr, changed)) << unit;
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(test::read_bytes(dir_ / "x/keep"), "keep");

    // An old project that is a link goes as the link; what it points to stays.
    fs::create_directory_symlink(dir_ / "x", dir_ / "projects/Online_R");
    bool changed = false;
    std::wstring title;
    EXPECT_TRUE(Offer(Config(L"R"), ui::VK_RETURN, &title, changed));
    EXPECT_FALSE(fs::is_symlink(dir_ / "projects/Online_R"));
    EXPECT_EQ(test::read_bytes(dir_ / "x/keep"), "keep");
    EXPECT_EQ(fs::directory_iterator(dir_ / "x")->path().filename(), "keep");
}

}  // namespace
