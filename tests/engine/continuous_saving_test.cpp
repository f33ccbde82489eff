// Continuous saving: periods cut by the interval trigger, switched by the screen's timer step
// with the engine's devices locked, written into new history folders (run-up mode) or into
// the project's own data files.

#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/continuous_saving_stamp.h"
#include "engine/analyser_project_holder.h"
#include "holder_test_util.h"
#include "platform/clock.h"
#include "storage/interval_trigger.h"
#include "system/program_log_fixture.h"
#include "system/runup_global_settings.h"

namespace {

using namespace holder_test;
using r6600::AnalyserProjectHolder;
using r6600::DataBuffer;
using r6600::FILETIME;
using r6600::IntervalTrigger;

constexpr FILETIME kSecond = 10000000;

class ContinuousSavingTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        trigger().Setup(false, 0, 0, false);
        ContinuousSavingStamp::Clear();
        int32_t ret = -1;
        std::vector<std::wstring> errors;
        ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
    }
    void TearDown() override {
        trigger().Setup(false, 0, 0, false);
        ProgramLogTest::TearDown();
    }
    static IntervalTrigger& trigger() { return IntervalTrigger::Global(); }

    // The run starts: the trigger is set up as the screen does, the source starts at t.
    void StartRun(bool runupMode, FILETIME t, bool paced, uint64_t byteLimit = 0,
                  const r6600::SensorSetupBlock& setup = r6600::SensorSetupBlock()) {
        RunupGlobalSettings limits;
        limits.max_memory_size = 1000;
        limits.length = 0;
        holder.BeginContinuousSaving(setup, limits, runupMode);
        if (byteLimit != 0)
            trigger().Setup(true, byteLimit, 0, false);
        trigger().SetRunning(paced);
        trigger().Start(t);
    }
    // Every buffer of the set gets a reading, as the device threads do between switches.
    void Measure(FILETIME t) {
        for (DataBuffer* buffer : holder.GetActualSetItems())
            ASSERT_TRUE(give_reading(*buffer, t));
    }
    std::vector<std::string> Folders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(plant.Folder()))
            if (entry.is_directory() && entry.path().filename() != "data")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Logged(const std::string& message) const {
        const std::vector<std::string> lines = ProgramMessages();
        return std::find(lines.begin(), lines.end(), message) != lines.end();
    }

    PlantProject plant;
    RecordingUi ui;
    FakeEngine engine;
    AnalyserProjectHolder holder;
};

TEST_F(ContinuousSavingTest, ALivePeriodBecomesAHistoryFolderNamedAfterItsStart) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const FILETIME start = local_time(2025, 3, 4, 5, 6, 7, 89);
    StartRun(true, start, false);
    EXPECT_TRUE(trigger().IsEnabled());
    EXPECT_EQ(trigger().GetByteCount(), 0u);

    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, true));
    EXPECT_EQ(engine.locks, 1);
    EXPECT_EQ(engine.unlocks, 1);
    EXPECT_FALSE(trigger().IsFired());
    EXPECT_FALSE(holder.SwitchSavingPeriod(engine, true)) << "nothing due";
    EXPECT_EQ(ContinuousSavingStamp::Get(), L"2025_03_04_05_06_07_089");
    Measure(start + kSecond);
    Measure(start + 2 * kSecond);
    holder.EndContinuousSaving();
    EXPECT_FALSE(trigger().IsEnabled());
    EXPECT_FALSE(trigger().HasSaveError());

    const fs::path folder = plant.Folder() / "2025_03_04_05_06_07";
    EXPECT_EQ(Folders(), (std::vector<std::string>{"2025_03_04_05_06_07"}));
    EXPECT_TRUE(fs::is_regular_file(folder / "script"));
    EXPECT_TRUE(holder.WasChanged());
    if (test::have_python()) {
        EXPECT_EQ(python_records(plant.DataFile(folder, plant.m1)),
                  records_text(plant.m1, {start + kSecond, start + 2 * kSecond}));
        EXPECT_EQ(python_records(plant.DataFile(folder, plant.m2)),
                  records_text(plant.m2, {start + kSecond, start + 2 * kSecond}));
    }

    // The period opens again as a history of the set, with its records.
    holder.ListHistoryFolders();
    ASSERT_EQ(holder.GetLastHistoryFolder(), L"2025_03_04_05_06_07");
    ASSERT_TRUE(holder.OpenHistory(holder.GetLastHistoryFolder()));
    EXPECT_TRUE(holder.IsHistoryOpen(L"2025_03_04_05_06_07"));
    const std::vector<DataBuffer*> history = holder.GetHistorySetItems();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->GetRecordCount(), 2);
    FILETIME first = 0;
    FILETIME last = 0;
    holder.HistoryTimeSpan(first, last);
    EXPECT_EQ(first, start + kSecond);
    EXPECT_EQ(last, start + 2 * kSecond);
    FILETIME next = ~FILETIME{0};
    holder.HistoryNextRecordTime(start + kSecond, next);
    EXPECT_EQ(next, start + 2 * kSecond);
}

TEST_F(ContinuousSavingTest, APacedPeriodIsNamedAfterNowAndItsStart) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    const FILETIME now = local_time(2025, 6, 1, 12, 0, 0, 250);
    clock.SetUtc(now);  // bias 0: local time equals UTC
    ASSERT_TRUE(holder.SelectSet(plant.place));
    StartRun(true, local_time(2025, 3, 4, 5, 6, 7, 89), true);

    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, true));
    holder.EndContinuousSaving();
    const std::string name = "2025_06_01_12_00_00_2025_03_04_05_06_07";
    EXPECT_EQ(name.size(), 39u);
    EXPECT_EQ(Folders(), (std::vector<std::string>{name}));
    EXPECT_EQ(ContinuousSavingStamp::Get(), L"2025_06_01_12_00_00_250_2025_03_04_05_06_07_089");
    // Both forms read as history folders.
    holder.ListHistoryFolders();
    EXPECT_EQ(holder.GetHistoryFolders().size(), 1u);
}

TEST_F(ContinuousSavingTest, APeriodWithoutCheckedMeasurementsLeavesNoFolder) {
    // A set of the one unchecked measurement: no data file is opened.
    ASSERT_TRUE(holder.SelectSingleMeasurement(plant.place, plant.m3));
    ASSERT_EQ(holder.GetActualSetItems().size(), 1u);
    StartRun(true, local_time(2025, 3, 4, 5, 6, 7), false);
    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, true));
    EXPECT_EQ(Folders().size(), 1u) << "the folder exists while the period runs";
    holder.EndContinuousSaving();
    EXPECT_TRUE(Folders().empty());
    EXPECT_FALSE(trigger().HasSaveError());
}

TEST_F(ContinuousSavingTest, TwoPeriodsInOneSecondShareTheFolderAndKeepEveryRecord) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const FILETIME start = local_time(2025, 3, 4, 5, 6, 7, 100);
    // Every record fills a period: the trigger fires again within the same second.
    StartRun(true, start, false, 1);
    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, true));
    Measure(start);
    EXPECT_TRUE(trigger().IsFired());
    EXPECT_EQ(trigger().GetFireTime(), start);
    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, true));
    Measure(start + 1000);
    holder.EndContinuousSaving();

    const fs::path folder = plant.Folder() / "2025_03_04_05_06_07";
    EXPECT_EQ(Folders(), (std::vector<std::string>{"2025_03_04_05_06_07"}));
    if (test::have_python()) {
        EXPECT_EQ(python_records(plant.DataFile(folder, plant.m1)),
                  records_text(plant.m1, {start, start + 1000}));
        EXPECT_EQ(python_records(plant.DataFile(folder, plant.m2)),
                  records_text(plant.m2, {start, start + 1000}));
    }
    // The rewritten trend script still names both measurements.
    ASSERT_TRUE(holder.OpenHistory(L"2025_03_04_05_06_07"));
    ASSERT_EQ(holder.GetHistorySetItems().size(), 2u);
    EXPECT_EQ(holder.GetHistorySetItems()[1]->GetRecordCount(), 2);
}

TEST_F(ContinuousSavingTest, TheSameProjectModeAppendsToTheProjectsDataFiles) {
    // m1 holds a stored reading already.
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const FILETIME before = local_time(2025, 1, 1, 0, 0, 0);
    give_reading(*holder.GetActualSetItems()[0], before);
    ASSERT_TRUE(holder.SaveActualSet());

    const FILETIME start = local_time(2025, 3, 4, 5, 6, 7);
    StartRun(false, start, false);
    EXPECT_FALSE(trigger().IsEnabled()) << "P1 does not save continuously outside run-up";
    trigger().Setup(true, 1 << 20, 0, true);
    trigger().Start(start);
    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, false));
    Measure(start + kSecond);
    holder.EndContinuousSaving();

    EXPECT_TRUE(Folders().empty());
    if (test::have_python()) {
        EXPECT_EQ(python_records(plant.DataFile(plant.m1)),
                  records_text(plant.m1, {before, start + kSecond}));
        EXPECT_EQ(python_records(plant.DataFile(plant.m2)),
                  records_text(plant.m2, {start + kSecond}));
    }
}

TEST_F(ContinuousSavingTest, AnEmptyDataFolderOfTheProjectGoesAtTheStop) {
    // A place whose only measurement is a recording, which is not saved into data files; its
    // option saves continuously outside run-up mode.
    fs::remove_all(plant.Folder() / "data");
    ASSERT_TRUE(holder.SelectSet(plant.place2));
    r6600::SensorSetupBlock setup;
    setup.routeTrigMode = 1;
    StartRun(false, local_time(2025, 3, 4, 5, 6, 7), false, 0, setup);
    EXPECT_EQ(holder.GetActualSetEnvironment()->body.sensorBlock.routeTrigMode, 1);
    EXPECT_TRUE(trigger().IsEnabled());
    ASSERT_TRUE(holder.SwitchSavingPeriod(engine, false));
    EXPECT_TRUE(fs::is_directory(plant.Folder() / "data"));
    holder.EndContinuousSaving();
    EXPECT_FALSE(fs::exists(plant.Folder() / "data"));
    EXPECT_FALSE(trigger().HasSaveError());
}

TEST_F(ContinuousSavingTest, FailuresToStartEndTheRun) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const FILETIME start = local_time(2025, 3, 4, 5, 6, 7);
    const std::string folder = plant.Folder().string();
    struct Case {
        const char* name;
        bool runupMode;
        std::string blocked;  // a file put where a folder must go
        std::string message;
    };
    const Case cases[] = {
        {"disabled trigger", true, "", "ERR START CONT SAVING: runup checker not used"},
        {"history folder", true, "2025_03_04_05_06_07",
         "ERR START CONT SAVING: datadir not created (" + folder + "/2025_03_04_05_06_07)"},
        {"project data folder", false, "data",
         "ERR START CONT SAVING: datadir not created (" + folder + "/data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(plant.Folder() / "data");
        if (!c.blocked.empty()) {
            test::write_bytes(plant.Folder() / c.blocked, "");
            trigger().Setup(true, 1 << 20, 0, true);
            trigger().Start(start);
        } else {
            trigger().Setup(false, 0, 0, false);
        }
        holder.StartContinuousSaving(c.runupMode);
        EXPECT_TRUE(trigger().HasSaveError());
        EXPECT_TRUE(Logged(c.message));
        holder.StopContinuousSaving();
        if (!c.blocked.empty())
            fs::remove(plant.Folder() / c.blocked);
    }
}

TEST_F(ContinuousSavingTest, StartingWithoutASetEndsTheRun) {
    trigger().Setup(true, 1 << 20, 0, true);
    holder.StartContinuousSaving(true);
    EXPECT_TRUE(trigger().HasSaveError());
    EXPECT_TRUE(Logged("ERR START CONT SAVING: m_setActual == NULL"));
}

}  // namespace
