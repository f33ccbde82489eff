// The deflection-shape project manager on scratch directories: project operations through
// the store, the ".dsd" export and the "*.zep" import over a stand-in instrument disc, with
// the transfer's questions answered from a script.

#include "animation/zep_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "animation/zep_project.h"
#include "params/sensor_setup_block.h"
#include "platform/ui_poster.h"
#include "support/test_support.h"
#include "system/instrument_disc.h"
#include "zep_test_records.h"

namespace {

namespace fs = std::filesystem;

// What the stand-in progress window saw, and the answers it gives (cancel when none left).
struct TransferLog {
    std::vector<std::wstring> titles;
    std::vector<std::wstring> questions;
    // Taken from the front, one for each question, so a test lists them in the order in which the
    // questions come.
    std::deque<int32_t> answers;
};
// The log and the disc path are globals because the hooks that use them are plain functions and
// cannot reach the fixture. SetUp sets both anew for each test.
TransferLog g_log;
std::wstring g_disc;

class QuestionPoster : public platform::UiPoster {
  public:
    // Any message counts as a question, whatever its arguments. The count is locked because the
    // job may post from its own thread while the test's loop reads it.
    bool Post(uint32_t, uint32_t, uintptr_t, intptr_t) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++pending;
        return true;
    }
    std::mutex mutex;
    int pending = 0;
};

// Runs a transfer to its end in place of the progress window. It waits for the job to post a
// question, logs the text and hands back the next scripted answer. Poster and owner are set before
// Start, so even a question asked at once is counted.
void run_in_place_of_the_window(Processor& job, const std::wstring& title) {
    g_log.titles.push_back(title);
    QuestionPoster poster;
    platform::set_ui_poster(&poster);
    job.SetOwner(1, kProcessorQuestionMessage);
    job.Start();
    while (job.IsRunning()) {
        bool asked = false;
        {
            // The lock is held only to take one question off the count. Answering happens after it
            // is released, so the job can post its next question without waiting for this loop.
            std::lock_guard<std::mutex> lock(poster.mutex);
            if (poster.pending > 0) {
                --poster.pending;
                asked = true;
            }
        }
        if (asked) {
            g_log.questions.push_back(job.QuestionText());
            // An unexpected question is cancelled, so the job is not left waiting for an answer
            // that never comes.
            int32_t answer = fstask::kAnswerCancel;
            if (!g_log.answers.empty()) {
                answer = g_log.answers.front();
                g_log.answers.pop_front();
            }
            job.Answer(answer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The poster is a local object, so the global pointer to it has to be cleared before this
    // function returns.
    platform::set_ui_poster(nullptr);
}

// Gives the scratch disc's path at once, where the real hook may wait for a disc.
std::wstring disc_now() {
    return g_disc;
}

class ZepManagerTest : public ::testing::Test {
  protected:
    // Both hooks are global. The ones they replace are kept so that TearDown can put them back for
    // later tests.
    void SetUp() override {
        fs::create_directories(root);
        fs::create_directories(disc);
        g_disc = test::wide(disc);
        g_log = TransferLog();
        previous_wait = set_instrument_disc_wait(disc_now);
        previous_runner = zep::set_zep_transfer_runner(run_in_place_of_the_window);
    }
    void TearDown() override {
        set_instrument_disc_wait(previous_wait);
        zep::set_zep_transfer_runner(previous_runner);
    }

    // A project with one stored direction and a model.
    void MakeMeasuredProject(const std::string& name) {
        ASSERT_EQ(manager.Create(test::wide(name).c_str()), r6600::NoError);
        zep::Project project;
        project.Open(test::wide(root / name));
        zep::InfoHeader header = project.Info();
        // A value other than the default, so a test can tell settings that were kept from settings
        // written anew.
        header.vibrationScale = 0.8;
        project.SetInfo(header);
        zep_test::TestBinder binder(project.Definition(), 2, 3);
        binder.Fill(0, 1.0, 0.5);
        std::vector<double> reference(binder.PointCount(), 2.0);
        project.SaveRecord(2, binder, reference.data(), r6600::SensorSetupBlock());
        // The model is written straight to its file, past the store.
        test::write_bytes(root / name / "mesh", R"({"dirs": [{"id": 2}]})");
    }

    // Declared first because root, disc and manager are built from its path; members are
    // initialised in the order of their declaration. It is also destroyed last.
    test::TempDir dir;
    fs::path root = dir.path() / "data" / "KT7zep";
    fs::path disc = dir.path() / "KT9_DISC";
    zep::Manager manager{test::wide(root), L"KT7zep"};
    InstrumentDiscWait previous_wait = nullptr;
    zep::TransferRunner previous_runner = nullptr;
};

TEST_F(ZepManagerTest, ProjectOperationsGoThroughTheStore) {
    EXPECT_EQ(manager.Create(L"A"), r6600::NoError);
    EXPECT_EQ(manager.Create(L"A"), r6600::ItemExists);
    // Names are compared without regard to case, so "a" is taken once "A" exists.
    EXPECT_EQ(manager.Create(L"a"), r6600::ItemExists);
    EXPECT_EQ(manager.Create(L"../x"), r6600::InvalidName);
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "x"));
    EXPECT_TRUE(fs::exists(root / "A" / "zep"));
    EXPECT_TRUE(fs::exists(root / "A" / "script"));
    EXPECT_FALSE(manager.HasData(L"A"));

    MakeMeasuredProject("M");
    EXPECT_TRUE(manager.HasData(L"M"));
    EXPECT_TRUE(manager.HasExportableData(L"M"));
    // A copy takes the settings, the items and the model, but not the measured data.
    EXPECT_EQ(manager.Copy(L"M", L"B"), r6600::NoError);
    EXPECT_EQ(test::read_bytes(root / "B" / "zep"), test::read_bytes(root / "M" / "zep"));
    EXPECT_EQ(test::read_bytes(root / "B" / "script"), test::read_bytes(root / "M" / "script"));
    EXPECT_EQ(test::read_bytes(root / "B" / "mesh"), test::read_bytes(root / "M" / "mesh"));
    EXPECT_FALSE(fs::exists(root / "B" / "data"));
    EXPECT_EQ(manager.Copy(L"M", L"B"), r6600::ItemExists);
    // Source and target names are both checked, and a backslash is refused as well as a slash.
    EXPECT_EQ(manager.Copy(L"../M", L"C"), r6600::InvalidName);
    EXPECT_EQ(manager.Copy(L"M", L"..\\C"), r6600::InvalidName);

    // Clearing removes the records only; the settings stay as they were.
    EXPECT_EQ(manager.ClearData(L"M"), r6600::NoError);
    EXPECT_FALSE(fs::exists(root / "M" / "data"));
    EXPECT_TRUE(fs::exists(root / "M" / "mesh"));
    zep::Project cleared;
    cleared.Open(test::wide(root / "M"));
    EXPECT_EQ(cleared.Info().vibrationScale, 0.8);
    EXPECT_EQ(cleared.MeasurementItem().body.cell.stateFlags, 0);

    // A failure of the store becomes the result.
    std::string bad = test::read_bytes(root / "B" / "script");
    // Another first byte makes the store refuse the file as a version it does not know. The copy
    // must return that as its result and not throw.
    bad[0] = 7;
    test::write_bytes(root / "B" / "script", bad);
    EXPECT_EQ(manager.Copy(L"B", L"D"), r6600::BadVersion);
    // Settings it cannot read are never written over with defaults.
    EXPECT_EQ(manager.ClearData(L"B"), r6600::BadVersion);
    // The bytes are compared to show that the failed clearing left the damaged file as it was.
    EXPECT_EQ(test::read_bytes(root / "B" / "script"), bad);
}

TEST_F(ZepManagerTest, ExportWritesNumberedDataFiles) {
    MakeMeasuredProject("P");
    manager.ExportData({L"P"});
    ASSERT_EQ(g_log.titles, std::vector<std::wstring>{L"Exporting to KT9_DISC..."});
    const fs::path data = root / "P" / "data" / "Data_00002.bin";
    const fs::path dsd = disc / "KT7zep" / "P.dsd";
    // The comparison by Python runs only if it gives an output; without one this check is passed
    // over.
    if (const auto out = test::python_output(
            "import filecmp, sys\nprint(filecmp.cmp(sys.argv[1], sys.argv[2], shallow=False))",
            test::quoted(data) + " " + test::quoted(dsd))) {
        EXPECT_EQ(*out, "True\n");
    }

    // Again after another save: overwritten without a question.
    {
        zep::Project project;
        project.Open(test::wide(root / "P"));
        zep_test::TestBinder binder(project.Definition(), 2, 3);
        std::vector<double> reference(binder.PointCount(), 3.0);
        project.SaveRecord(3, binder, reference.data(), r6600::SensorSetupBlock());
    }
    manager.ExportData({L"P"});
    // No answers are scripted here, so a question would have been cancelled as well as logged.
    EXPECT_TRUE(g_log.questions.empty());
    EXPECT_EQ(test::read_bytes(dsd), test::read_bytes(data));

    // Three files, numbered in name order without regard to case.
    test::write_bytes(root / "P" / "data" / "a.bin", "first");
    test::write_bytes(root / "P" / "data" / "Data_00003.bin", "third");
    // Sorted without regard to case, a.bin comes before the two Data files; by plain character
    // codes "D" would come before "a". The first file gets the bare name P.dsd, the next ones _1
    // and _2. The unsafe name and the missing project add no file.
    manager.ExportData({L"P", L"../P", L"Missing"});
    EXPECT_EQ(test::read_bytes(disc / "KT7zep" / "P.dsd"), "first");
    EXPECT_EQ(test::read_bytes(disc / "KT7zep" / "P_1.dsd"), test::read_bytes(data));
    EXPECT_EQ(test::read_bytes(disc / "KT7zep" / "P_2.dsd"), "third");
    EXPECT_FALSE(fs::exists(disc / "KT7zep" / "P_3.dsd"));

    // Nothing to export: no window at all.
    ASSERT_EQ(manager.Create(L"Q"), r6600::NoError);
    // The count is taken before the call, as the log still has the titles of the earlier exports.
    const size_t shown = g_log.titles.size();
    manager.ExportData({L"Q"});
    EXPECT_EQ(g_log.titles.size(), shown);
}

TEST_F(ZepManagerTest, ImportMakesTheModelOfTheProject) {
    // The text is no valid model, and the import still takes it: the bytes are moved as they are,
    // without being read as JSON.
    test::write_bytes(disc / "Pump.zep", "model one");
    manager.ImportFromDisc();
    ASSERT_EQ(g_log.titles, std::vector<std::wstring>{L"Importing from KT9_DISC..."});
    EXPECT_EQ(test::read_bytes(root / "Pump" / "mesh"), "model one");
    EXPECT_FALSE(fs::exists(disc / "Pump.zep"));
    zep::Project opened;
    opened.Open(test::wide(root / "Pump"));  // default settings and items
    EXPECT_TRUE(opened.Info().Equals(zep::InfoHeader()));

    // An existing model: the question names the project; skip keeps both files.
    fs::create_directories(disc / "KT7zep");
    // The import also looks in the module's own folder on the disc, and takes the extension in
    // capitals.
    test::write_bytes(disc / "KT7zep" / "Pump.ZEP", "model two");
    // The answer has to be queued before the import, which returns only when the transfer has
    // ended.
    g_log.answers = {fstask::kAnswerSkip};
    manager.ImportFromDisc();
    ASSERT_EQ(g_log.questions,
              std::vector<std::wstring>{L"Project \"Pump\" exists.\nRewrite the geometry?"});
    EXPECT_EQ(test::read_bytes(root / "Pump" / "mesh"), "model one");
    EXPECT_EQ(test::read_bytes(disc / "KT7zep" / "Pump.ZEP"), "model two");

    // Overwrite replaces it and takes the file off the disc.
    g_log.answers = {fstask::kAnswerRewrite};
    manager.ImportFromDisc();
    EXPECT_EQ(test::read_bytes(root / "Pump" / "mesh"), "model two");
    EXPECT_FALSE(fs::exists(disc / "KT7zep" / "Pump.ZEP"));
}

TEST_F(ZepManagerTest, ImportPassesOverNamesThatAreNoProjects) {
    // Without the extension these names are empty, ".", "..", "a.b" and "a b". Only the last can
    // name a project. Each file contains its own name, so an imported model shows which file it
    // came from.
    for (const char* name : {".zep", "..zep", "...zep", "a.b.zep", "a b.zep"})
        test::write_bytes(disc / name, name);
    test::write_bytes(dir.path() / "outside.txt", "target of a link");
    // A link must be neither followed nor removed: its target lies outside the disc.
    fs::create_symlink(dir.path() / "outside.txt", disc / "x.zep");
    fs::create_directories(disc / "dir.zep" / "keep");
    fs::create_directories(disc / "other" / "keep");

    // Lists every path outside the projects folder and marks links, so a file removed, added or
    // replaced by a link changes the text. The test on rfind leaves out paths that begin with the
    // projects folder.
    auto tree = [&] {
        std::string out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().string().rfind(root.string(), 0) != 0)
                out += e.path().string() + (e.is_symlink() ? " link" : "") + "\n";
        return out;
    };
    const std::string before = tree();
    manager.ImportFromDisc();
    // "a b" is a plain name: that one file goes; nothing else outside the projects.
    std::string expected = before;
    // The line break belongs to the entry; taking both out leaves the listing as it should look
    // after the import.
    const std::string gone = (disc / "a b.zep").string() + "\n";
    expected.erase(expected.find(gone), gone.size());
    EXPECT_EQ(tree(), expected);
    EXPECT_EQ(test::read_bytes(root / "a b" / "mesh"), "a b.zep");
    EXPECT_EQ(test::read_bytes(dir.path() / "outside.txt"), "target of a link");
    std::vector<std::string> projects;
    // The refused names must not leave even an empty project folder behind.
    for (const auto& e : fs::directory_iterator(root))
        projects.push_back(e.path().filename().string());
    EXPECT_EQ(projects, std::vector<std::string>{"a b"});
}

}  // namespace
