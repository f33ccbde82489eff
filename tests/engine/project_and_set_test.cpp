// Opening and closing an analyser project through the holder, the actual set, storing its
// readings and the overwrite question.

#include <gtest/gtest.h>

#include "instrument/instrument_globals.h"
#include "engine/analyser_project_holder.h"
#include "engine/measurement_set.h"
#include "holder_test_util.h"
#include "platform/clock.h"
#include "system/current_module.h"

namespace {

using namespace holder_test;
using r6600::AnalyserProjectHolder;
using r6600::DataBuffer;
using r6600::ProjectItem;

// Each test gets a freshly opened project in holder, and the tests drive the holder's public calls
// and then check three places: the holder's own answers, the files under the project folder, and
// what ui recorded as errors, questions and progress. SetUp must succeed first, since its ASSERT
// lines stop a test whose project did not open. Most tests then call SelectSet, because saving,
// asking and marking work on the actual set.
class HolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The setting is global and outlives a test, so it is put back here; one test below
        // switches it off.
        instrument_globals().askSaveData = true;
        // Starts at -1 so that the 0 checked below can only have come from OpenProject.
        int32_t ret = -1;
        std::vector<std::wstring> errors;
        ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
        EXPECT_EQ(ret, 0);
        EXPECT_TRUE(errors.empty());
    }

    std::vector<uint32_t> SetIds() const {
        std::vector<uint32_t> ids;
        for (const DataBuffer* buffer : holder.GetActualSetItems())
            ids.push_back(static_cast<uint32_t>(buffer->GetItemId()));
        return ids;
    }

    // Members are destroyed in reverse order, so the holder goes first, while the project folder
    // and the recording ui still exist. Keep holder last.
    PlantProject plant;
    RecordingUi ui;
    AnalyserProjectHolder holder;
};

TEST_F(HolderTest, SelectSetOpensTheCheckedMeasurementsInProjectOrder) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_EQ(SetIds(), (std::vector<uint32_t>{plant.m1, plant.m2}));
    EXPECT_EQ(holder.GetActualSetEnvironment()->id, static_cast<int32_t>(plant.place));

    // Without the filter the unchecked measurement is there too; a machine is no place.
    r6600::MeasurementSet all;
    // The last argument is the filter for checked measurements: with false the set holds m1, m2
    // and also m3.
    ASSERT_TRUE(all.Open(holder.GetActualTree(), holder.GetActualSetEnvironment(), false));
    EXPECT_EQ(all.GetCount(), 3u);
    // A refused selection does not keep the earlier set: the two measurements selected above are
    // gone afterwards.
    EXPECT_FALSE(holder.SelectSet(plant.machine));
    EXPECT_TRUE(holder.GetActualSetItems().empty());
}

TEST_F(HolderTest, SaveReadingsStampsTheSetWithTheFirstReadingTime) {
    // The stored files are read back by a Python script, so without an interpreter the test is
    // skipped instead of failing.
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const std::vector<DataBuffer*> buffers = holder.GetActualSetItems();
    const r6600::FILETIME ten = local_time(2025, 1, 2, 10, 0, 0);
    // Time 0 counts as no time. The save looks for the first reading that has one, here the second
    // buffer's, and stamps both records with it: 0 and ten become ten and ten.
    give_reading(*buffers[0], 0);
    give_reading(*buffers[1], ten);
    EXPECT_TRUE(holder.HasMeasuredData());

    EXPECT_TRUE(holder.SaveActualSet());
    EXPECT_FALSE(holder.HasMeasuredData());
    EXPECT_EQ(python_records(plant.DataFile(plant.m1)), records_text(plant.m1, {ten}));
    EXPECT_EQ(python_records(plant.DataFile(plant.m2)), records_text(plant.m2, {ten}));
    // The stamp also reaches the record in memory, not just the file, so buffer and file agree on
    // the time.
    EXPECT_EQ(buffers[0]->GetHeader().GetRecordTime(), ten);
}

TEST_F(HolderTest, SaveReadingsWithoutTimesTakesTheLocalTimeNow) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // A fixed clock makes the expected stamp exact. FILETIME counts 100 ns steps, so the added
    // 20000000000000000 is 2000000000 seconds after the Unix epoch. The clock is declared before
    // the scope that refers to it and so outlives it.
    platform::ManualClock clock(platform::kFiletimeUnixEpoch + 20000000000000000ULL, -60);
    platform::ScopedClock scoped(clock);
    ASSERT_TRUE(holder.SelectSet(plant.place));
    // The only reading has no time, so the set offers none to take over and the clock's local time
    // is used.
    give_reading(*holder.GetActualSetItems()[0], 0);

    EXPECT_TRUE(holder.SaveActualSet());
    EXPECT_EQ(python_records(plant.DataFile(plant.m1)),
              records_text(plant.m1, {clock.local_filetime()}));
}

TEST_F(HolderTest, AFileNamedDataStopsTheSaveBeforeAnythingIsWritten) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    // The folder has to go first, as a file cannot be written under the name of an existing
    // folder.
    fs::remove_all(plant.Folder() / "data");
    test::write_bytes(plant.Folder() / "data", "not a folder");
    const std::string script = test::file_identity(plant.Folder() / "script");
    give_reading(*holder.GetActualSetItems()[0], local_time(2025, 1, 2, 10, 0, 0));
    // A changed tree would be saved first; the refused folder comes before that.
    ASSERT_NE(holder.AddMeasurement(r6600::default_data_cell(), 0, L"new", nullptr), nullptr);

    EXPECT_FALSE(holder.SaveActualSet());
    // The refused save leaves the reading marked as unsaved, so it can still be stored later.
    EXPECT_TRUE(holder.HasMeasuredData());
    EXPECT_EQ(test::read_bytes(plant.Folder() / "data"), "not a folder");
    EXPECT_EQ(test::file_identity(plant.Folder() / "script"), script);
}

TEST_F(HolderTest, ALockedProjectLeavesTheHolderEmpty) {
    // An empty file is enough: its presence locks the project, not its content.
    test::write_bytes(plant.Folder() / "lock", "");
    int32_t ret = -1;
    std::vector<std::wstring> errors;
    // SetUp has already opened this project, so the empty name and node below show that a failed
    // open also drops what was open before.
    EXPECT_FALSE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
    EXPECT_EQ(ret, 33);
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"The project is locked"}));
    EXPECT_EQ(holder.GetProjectName(), L"");
    EXPECT_EQ(holder.GetActualNode(), nullptr);

    // Nothing to open at all: the unknown error.
    errors.clear();
    EXPECT_FALSE(holder.OpenProject(L"", L"Plant", ret, errors));
    EXPECT_EQ(ret, 13);
}

TEST_F(HolderTest, AFailedSaveWhileClosingIsShownAndTheHolderStillEmpties) {
    std::vector<std::wstring> errors;
    ASSERT_EQ(holder.EnterNode(plant.machine)->id, static_cast<int32_t>(plant.machine));
    // The rename changes the tree; without a change there would be nothing for the close to save,
    // and so nothing to fail.
    ASSERT_TRUE(holder.RenameItem(plant.place, L"Renamed", errors));
    ASSERT_TRUE(holder.SelectSet(plant.place));
    // A folder under this name blocks the temporary file of the script save, which makes the save
    // fail while the script itself stays untouched.
    fs::create_directory(plant.Folder() / "script.tmp");
    const std::string script = test::read_bytes(plant.Folder() / "script");

    holder.CloseProject();
    ASSERT_EQ(ui.errors.size(), 1u);
    // The fixed first line is 27 characters long with its line break; the text after it depends on
    // the cause, so only its presence is checked.
    EXPECT_EQ(ui.errors[0].substr(0, 27), L"Error while saving project\n");
    EXPECT_GT(ui.errors[0].size(), 27u) << "the cause is shown below";
    EXPECT_EQ(ui.progress.front(), L"begin Closing... 0-100");
    // The progress display is ended on the failing path too, otherwise it would stay open.
    EXPECT_EQ(ui.progress.back(), L"end");
    EXPECT_EQ(holder.GetProjectName(), L"");
    EXPECT_EQ(holder.GetActualSet(), nullptr);
    // The last good script is still there.
    EXPECT_EQ(test::read_bytes(plant.Folder() / "script"), script);
}

TEST_F(HolderTest, ClosingSavesTheChangedScript) {
    std::vector<std::wstring> errors;
    ASSERT_NE(holder.AddItem(L"M2", 0, nullptr, errors), nullptr);
    holder.CloseProject();
    EXPECT_TRUE(ui.errors.empty());
    // Closing does not clear the changed mark, even after a good save; the next open does, as
    // checked at the end.
    EXPECT_TRUE(holder.WasChanged());

    int32_t ret = -1;
    ASSERT_TRUE(holder.OpenProject(plant.Directory(), L"Plant", ret, errors));
    EXPECT_TRUE(holder.ChildNameExists(L"M2"));
    EXPECT_FALSE(holder.WasChanged());
}

// The overwrite question: what is asked, and what each answer does.
TEST_F(HolderTest, ConfirmOverwriteAsksOnlyForUnsavedReadings) {
    instrument_globals().askSaveData = false;
    ASSERT_TRUE(holder.SelectSet(plant.place));
    give_reading(*holder.GetActualSetItems()[0], local_time(2025, 1, 2, 10, 0, 0));
    // With the setting off the answer is true without a question, although a reading is unsaved.
    EXPECT_TRUE(holder.ConfirmOverwrite(false));
    EXPECT_TRUE(ui.questions.empty());

    instrument_globals().askSaveData = true;
    ui.answer = 1;
    EXPECT_FALSE(holder.ConfirmOverwrite(true));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, L"Save data?");
    EXPECT_EQ(ui.questions[0].caption, L"");
    EXPECT_EQ(ui.questions[0].defaultAnswer, 0);
    // The argument true adds just the 0x200000 bit: the style is 0x20000c here and 12 for the call
    // with false below.
    EXPECT_EQ(ui.questions[0].style, 4u | 8u | 0x200000u);
    EXPECT_EQ(ui.questions[0].additionalText, L"No");
    // The refusal left the reading unsaved, so the second call asks again and records
    // questions[1].
    EXPECT_FALSE(holder.ConfirmOverwrite(false));
    EXPECT_EQ(ui.questions[1].style, 4u | 8u);
}

TEST_F(HolderTest, ConfirmOverwriteAnswers) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const r6600::FILETIME ten = local_time(2025, 1, 2, 10, 0, 0);
    // One answer to the question, what ConfirmOverwrite then returns, and whether m1's data file
    // exists afterwards.
    struct Case {
        int32_t answer;
        bool result;
        bool stored;
    };
    // Answer 4 goes on without storing, 8 stores and goes on, 1 refuses and stores nothing.
    for (const Case c : {Case{4, true, false}, Case{8, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.answer);
        // Each case starts without a data file. Otherwise the file stored for answer 8 would still
        // be there for answer 1, which expects none.
        fs::remove(plant.DataFile(plant.m1));
        ASSERT_TRUE(holder.SelectSet(plant.place));
        give_reading(*holder.GetActualSetItems()[0], ten);
        ui.answer = c.answer;
        EXPECT_EQ(holder.ConfirmOverwrite(false), c.result);
        EXPECT_EQ(fs::exists(plant.DataFile(plant.m1)), c.stored);
        if (c.stored) {
            EXPECT_EQ(python_records(plant.DataFile(plant.m1)), records_text(plant.m1, {ten}));
        }
        // Nothing unsaved any more after a store: no question.
        const size_t asked = ui.questions.size();
        // The second call shows what the first left behind. After 8 nothing is unsaved, so it
        // returns true unasked. After 4 or 1 the reading is still unsaved, so the question comes
        // again and the same answer gives the same result, true or false.
        EXPECT_EQ(holder.ConfirmOverwrite(false), c.stored || c.answer == 4);
        EXPECT_EQ(ui.questions.size(), asked + (c.stored ? 0u : 1u));
    }
}

TEST_F(HolderTest, AStoreThatFailsKeepsTheReadings) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    give_reading(*holder.GetActualSetItems()[0], local_time(2025, 1, 2, 10, 0, 0));
    fs::remove_all(plant.Folder() / "data");
    // A file in place of the data folder makes the store fail once answer 8 has chosen it.
    test::write_bytes(plant.Folder() / "data", "");
    ui.answer = 8;

    // A failed store counts as a refusal: the caller must not overwrite readings that reached no
    // file.
    EXPECT_FALSE(holder.ConfirmOverwrite(false));
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(holder.HasMeasuredData());
}

TEST_F(HolderTest, ClearingTheSetsReadingsLetsThemBeStoredAnew) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const r6600::FILETIME ten = local_time(2025, 1, 2, 10, 0, 0);
    give_reading(*holder.GetActualSetItems()[0], ten);
    ASSERT_TRUE(holder.SaveActualSet());
    EXPECT_TRUE(holder.SetHasReadings(false));

    // The stored file is deleted but the record in memory stays, now marked unsaved, so the next
    // save writes it again under its old time.
    holder.ClearSetReadings(true);
    EXPECT_FALSE(fs::exists(plant.DataFile(plant.m1)));
    EXPECT_TRUE(holder.HasMeasuredData()) << "the reading in memory is unsaved again";
    ASSERT_TRUE(holder.SaveActualSet());
    EXPECT_EQ(python_records(plant.DataFile(plant.m1)), records_text(plant.m1, {ten}));
    EXPECT_EQ(holder.GetLastReadingTime(false), ten);
}

TEST_F(HolderTest, ReadingsOfOneTimeBecomeUnsavedAgain) {
    holder.MarkReadingsUnsaved(1);  // without a set: nothing happens
    ASSERT_TRUE(holder.SelectSet(plant.place));
    const std::vector<DataBuffer*> buffers = holder.GetActualSetItems();
    const r6600::FILETIME ten = local_time(2025, 1, 2, 10, 0, 0);
    const r6600::FILETIME eleven = local_time(2025, 1, 2, 11, 0, 0);
    // Each stored under its own time (a save of the set would stamp both with the first).
    const std::wstring project = holder.GetActualTree()->GetPath();
    for (const auto& [buffer, time] : {std::pair{buffers[0], ten}, std::pair{buffers[1], eleven}}) {
        give_reading(*buffer, time);
        // The buffer is locked while its record is saved; the lock ends with each round, before
        // the holder is asked about the buffers.
        r6600::BufferLock lock(*buffer);
        ASSERT_TRUE(buffer->SaveCurrentRecord(r6600::data_dir(project), time, project));
    }
    // Both readings must count as saved here, or the checks below could not show which call marked
    // one.
    ASSERT_FALSE(holder.HasMeasuredData());

    // Times are matched exactly: twelve lies after both readings and marks neither, while eleven
    // marks just the second buffer.
    holder.MarkReadingsUnsaved(local_time(2025, 1, 2, 12, 0, 0));  // no reading of that time
    EXPECT_FALSE(holder.HasMeasuredData());
    holder.MarkReadingsUnsaved(eleven);
    EXPECT_FALSE(buffers[0]->IsUnsaved());
    EXPECT_TRUE(buffers[1]->IsUnsaved());
    EXPECT_TRUE(holder.HasMeasuredData());
}

TEST_F(HolderTest, HistoryDataFilesOpenOnlyWithAHistorySet) {
    EXPECT_FALSE(holder.OpenHistoryDataFiles());
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_FALSE(holder.OpenHistoryDataFiles()) << "an actual set is no history";
    ASSERT_TRUE(holder.OpenHistoryOfActualSet());
    EXPECT_TRUE(holder.OpenHistoryDataFiles());
}

TEST_F(HolderTest, SecondFlagOfAnyMeasurementOfTheSet) {
    const auto set_flags = [&](uint32_t id, uint8_t flags) {
        // The item is changed as a copy and handed back through UpdateItem, so the change goes
        // through the tree.
        r6600::ProjectItem item = *holder.GetActualTree()->GetItem(id);
        item.body.cell.stateFlags = flags;
        holder.GetActualTree()->UpdateItem(item, true);
    };
    EXPECT_FALSE(holder.HasSecondFlag());  // no set
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_FALSE(holder.HasSecondFlag());
    set_flags(plant.m3, 2);  // not checked: not in the set
    // The set is selected again after each change, so the check runs on a set built from the
    // changed tree.
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_FALSE(holder.HasSecondFlag());
    set_flags(plant.m2, 1);
    ASSERT_TRUE(holder.SelectSet(plant.place));
    EXPECT_TRUE(holder.HasSecondFlag());
}

TEST_F(HolderTest, ClosingTheHistoryGivesItsDisplayStateBack) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    ASSERT_TRUE(holder.OpenHistoryOfActualSet());
    r6600::DataCellGraphSettings graph;
    graph.axeX = 2;
    DataBuffer* history = holder.GetHistorySetItems()[1];  // m2
    // The index relies on project order, so this makes sure that the buffer really is m2 before
    // its display state is changed.
    ASSERT_EQ(history->GetItemId(), static_cast<int32_t>(plant.m2));
    history->SetGraphSettings(graph);
    history->GetView().cursor = 17;

    // Closing hands over both parts of the display state, the graph settings and the view's
    // cursor, to the actual set's buffer of the same measurement.
    holder.CloseHistoryProject();
    const DataBuffer* actual = holder.GetActualSetItems()[1];
    EXPECT_EQ(actual->GetDataCell().graphSettings.axeX, 2);
    EXPECT_EQ(actual->GetView().cursor, 17);
    EXPECT_TRUE(holder.GetHistorySetItems().empty());
}

TEST_F(HolderTest, TheSensorSetUpIsStoredOnlyInAnUnlinkedPlace) {
    ASSERT_TRUE(holder.SelectSet(plant.place));
    r6600::SensorSetupBlock setup;
    setup.blockValue = 3.5;
    holder.StoreSensorSetup(setup);
    EXPECT_EQ(holder.GetActualSetEnvironment()->body.sensorBlock.blockValue, 3.5);

    // The copy is taken after the first store, so it carries 3.5; an earlier copy would write the
    // old block back with UpdateItem.
    ProjectItem linked = *holder.GetActualSetEnvironment();
    // A cellId other than 0 makes the place a linked one, so storing 7 below is ignored and 3.5
    // remains.
    linked.cellId = 4;
    holder.GetActualTree()->UpdateItem(linked, false);
    setup.blockValue = 7;
    holder.StoreSensorSetup(setup);
    EXPECT_EQ(holder.GetActualSetEnvironment()->body.sensorBlock.blockValue, 3.5);
}

TEST_F(HolderTest, WhichPlacesSaveContinuously) {
    EXPECT_FALSE(holder.IsContinuousSavingPlace()) << "no set";
    ASSERT_TRUE(holder.SelectSet(plant.place));
    ProjectItem place = *holder.GetActualSetEnvironment();
    struct Case {
        int32_t module;
        uint8_t option;
        bool saves;
    };
    // Module 3 saves continuously even with option 0, module 2 only when the option is set, and
    // module 1 not even then.
    for (const Case c :
         {Case{3, 0, true}, Case{2, 0, false}, Case{2, 1, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.module);
        CurrentModuleId = c.module;
        place.body.sensorBlock.routeTrigMode = c.option;
        // The option is read from the place in the tree, so the changed copy has to be written
        // back before the holder is asked.
        holder.GetActualTree()->UpdateItem(place, false);
        EXPECT_EQ(holder.IsContinuousSavingPlace(), c.saves);
    }
    // The module id is global, so it is put back to 0 for the tests that run afterwards in the
    // same process.
    CurrentModuleId = 0;
}

}  // namespace
