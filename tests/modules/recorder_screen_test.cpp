// The recorder module's screen: the record list and its menu, opening a record, a recording
// on a fake engine, the saved selection, the constant-speed change and the remembered
// record source.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/source_factory.h"
#include "analyser_support.h"
#include "dialogs/record_params_dlg.h"
#include "dialogs/wav_export_dlg.h"
#include "engine/meas_engine.h"
#include "acquisition/records/file_source_factory.h"
#include "graphs/layer_wnd_rec_preview_all.h"
#include "modules/screen_modul_recorder.h"
#include "recorder_support.h"
#include "storage/data_buffer_record.h"
#include "support/test_support.h"
#include "widgets/list_box.h"

namespace {

namespace fs = std::filesystem;
using r6600::ProjectRecorder;

// Writes frames into the record the buffer names when started, as the record measurement
// does, and runs until stopped.
class RecordingEngine : public MeasEngine {
  public:
    bool Init(Messages&, const std::wstring&,
              std::shared_ptr<const ProcessorInitConditions>) override {
        return true;
    }
    // A buffer of another type makes the cast yield null and the call fail. A later call replaces
    // the buffer of an earlier one.
    bool AddMeasurement(r6600::DataBuffer* buffer, const BufferList&, int32_t&, Messages&,
                        Messages&) override {
        record_ = dynamic_cast<r6600::DataBufferRecord*>(buffer);
        return record_ != nullptr;
    }
    bool EndInitialisation(Messages&, bool) override { return true; }
    // The whole recording is written before this returns, so no thread or timing is involved.
    // Afterwards the engine only counts as running until Stop. Without a record buffer, without a
    // recorder in it, or when the recorder refuses to start, it adds an error and stays stopped.
    bool Start(Messages& errors) override {
        ProjectRecorder* target = record_ != nullptr ? record_->externalRecorder : nullptr;
        if (target == nullptr || target->StartRecording(target->GetHeader().format,
                                                        test::kRecordStart, 0) != r6600::NoError) {
            errors.push_back(L"no record");
            return false;
        }
        // Lower-case fill bytes tell these frames from those of make_record, which are upper case.
        // Ten frames give the 256160 bytes that the test of a new record checks.
        for (int i = 0; i < 10; ++i) {
            const std::string frame(test::kFrameBytes, char('a' + i));
            const float preview[2] = {float(i), 0.0f};
            target->WriteData(frame.data(), test::kFrameBytes);
            target->WritePreview(preview, sizeof preview);
        }
        target->WriteTail(r6600::RecorderTail());
        // The lock spans the changes and the publishing, so a reader under the same lock gets the
        // three values together.
        record_->Lock();
        record_->recordState.recordedTime = 3723 * 10000000LL;  // 1 h 2 min 3 s
        // In ticks of 100 ns, as the time above; the pair is shown as "01:02:03 (00:00:10)".
        record_->recordState.recordLength = 10 * 10000000LL;
        record_->recordState.waitingForTrigger = false;
        record_->PublishRecordValues();
        record_->Unlock();
        running_ = true;
        return true;
    }
    bool HasDataProcessors() const override { return record_ != nullptr; }
    void Stop(bool, bool) override { running_ = false; }
    bool IsLoopRunning() const override { return running_; }

  private:
    // Not owned; null until a record buffer has been added, which is what HasDataProcessors and
    // Start test for.
    r6600::DataBufferRecord* record_ = nullptr;
    bool running_ = false;
};

// Replaces only the engine, so everything else in these tests is the module's regular code.
class TestRecorder : public ScreenModulRecorder {
  protected:
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<RecordingEngine>(); }
};

class RecorderTest : public test::AnalyserTest {
  protected:
    void SetUp() override {
        AnalyserTest::SetUp();
        fs::create_directories(Dir());
    }
    // Closing with `true` keeps the module from reopening a remembered source. The sources are
    // closed before the factory is taken away, as the factory is global and would otherwise reach
    // into the next test.
    void TearDown() override {
        CloseRecorder(true);
        instrument().CloseRecordSources();
        set_source_factory(nullptr);
        AnalyserTest::TearDown();
    }
    fs::path Dir() const { return Data() / "KT7recorder"; }
    std::wstring WDir() const { return W(Dir()); }

    // Closes an earlier recorder as if the program ended. With an argument the module opens that
    // record at once, so dialogs this brings up need their handlers registered before the call.
    ScreenModulRecorder& OpenRecorder(const std::wstring& argument = {}) {
        CloseRecorder(true);
        recorder_ = std::make_unique<TestRecorder>();
        recorder_->SetArgument(argument);
        EXPECT_TRUE(recorder_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *recorder_;
    }
    // `final` tells the module whether the program ends (true) or only the module is left (false);
    // in the second case it reopens the record source it remembered.
    void CloseRecorder(bool final) {
        if (!recorder_)
            return;
        recorder_->Deactivate(final);
        recorder_->DestroyWindow();
        harness_.RunUntilIdle();
        recorder_.reset();
    }
    // Empty as well when a record is open and the list is not shown.
    std::vector<std::wstring> ListRows() const {
        std::vector<std::wstring> rows;
        if (recorder_ && recorder_->IsRecordListShown())
            for (unsigned i = 0; i < recorder_->MainList()->Count(); ++i)
                rows.push_back(recorder_->MainList()->GetRow(i)->label);
        return rows;
    }
    // Sets the check mark directly, without a click or an event. The list has to be shown, and a
    // name it does not hold marks nothing.
    void Mark(const std::wstring& name) {
        for (unsigned i = 0; i < recorder_->MainList()->Count(); ++i)
            if (recorder_->MainList()->GetRow(i)->label == name)
                recorder_->MainList()->GetRow(i)->checked = true;
    }
    // The F5 menu as "text" for enabled and "-text" for disabled rows.
    std::vector<std::wstring> Menu() {
        // A list that is never created as a window is enough to collect the rows.
        MyListBox list;
        recorder_->FillF5Menu(list);
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i) {
            const MyListBoxCell* row = list.GetRow(i);
            rows.push_back((row->enabled ? L"" : L"-") + row->label);
        }
        return rows;
    }
    std::wstring Field(int i) const { return recorder_->StatusBar().Field(i)->left; }
    // The line of status messages: the message line of the soft keys, the status bar's last
    // line of the side buttons.
    std::wstring StatusMessage() const {
        if (soft_key_layout())
            return recorder_->MessageBar().Message();
        return Field(recorder_->StatusBar().LastFieldIndex());
    }

    std::unique_ptr<ScreenModulRecorder> recorder_;
    std::vector<std::wstring> prompts_;
};

TEST_F(RecorderTest, ListsEveryRecordSortedWithTheNoticesMark) {
    OpenRecorder();
    EXPECT_TRUE(ListRows().empty());
    // Created before "a", so the expected order comes from sorting and not from the order of
    // creation.
    test::make_record(WDir(), L"b", 1);
    ASSERT_EQ(ProjectRecorder::Create(WDir(), L"a"), r6600::NoError);
    test::write_bytes(Dir() / "a" / "notices.txt", "x");
    // The list was filled when the recorder opened, so records added since then need this call to
    // appear.
    recorder_->FillRecordList();
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(recorder_->MainList()->GetRow(0)->suffix, L"(N)");
    EXPECT_EQ(recorder_->MainList()->GetRow(1)->suffix, L"");
}

TEST_F(RecorderTest, AStartNameOutsideTheDirectoryIsRefused) {
    // A real record one level above the recorder's folder: "../outside" would lead to it, so the
    // refusal cannot come from a record that does not exist.
    test::make_record(W(Data()), L"outside", 1);
    AnswerBox(widgets::kMsgOk);
    OpenRecorder(L"../outside");
    EXPECT_FALSE(recorder_->record.IsOpen());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].substr(0, 11), L"Cannot open");
    EXPECT_TRUE(recorder_->IsRecordListShown());
}

TEST_F(RecorderTest, MenuFollowsTheListAndItsMarks) {
    OpenRecorder();
    // With no records only the commands that need none are enabled: New and the WAV settings.
    const std::vector<std::wstring> empty{
        L"New",           L"-Copy",          L"-Rename",
        L"-Delete",       L"-Clear Data",    L"-Notices",
        L"-Export",       L"-Export to wav", L"Export to wav Settings",
        L"-Export to csv"};
    EXPECT_EQ(Menu(), empty);
    instrument_globals().enableChangeSpeed = true;
    std::vector<std::wstring> withSpeed = empty;
    withSpeed.push_back(L"Change speed");
    EXPECT_EQ(Menu(), withSpeed);
    // The setting is global, so it is put back for the menus below and for later tests.
    instrument_globals().enableChangeSpeed = false;

    test::make_record(WDir(), L"full", 2);
    ASSERT_EQ(ProjectRecorder::Create(WDir(), L"none"), r6600::NoError);
    recorder_->FillRecordList();
    recorder_->MainList()->SelectByText(L"none");
    // Nothing marked: the selected record without data.
    EXPECT_EQ(Menu(),
              (std::vector<std::wstring>{L"New", L"Copy", L"Rename", L"Delete", L"-Clear Data",
                                         L"Notices", L"Export", L"-Export to wav",
                                         L"Export to wav Settings", L"-Export to csv"}));
    // Once rows are marked, the marks count and not the selected row. Two marks disable the
    // commands for a single record (Copy, Rename, Notices), while the data commands become
    // available because "full" has data.
    Mark(L"full");
    Mark(L"none");
    EXPECT_EQ(Menu(),
              (std::vector<std::wstring>{L"New", L"-Copy", L"-Rename", L"Delete", L"Clear Data",
                                         L"-Notices", L"Export", L"Export to wav",
                                         L"Export to wav Settings", L"Export to csv"}));

    // The answer is queued first because the question is asked, and waits, inside the command.
    AnswerBox(widgets::kMsgYes);
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdDelete, L"");
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Delete (2 items)?|"}));
    EXPECT_TRUE(ListRows().empty());
    EXPECT_FALSE(fs::exists(Dir() / "full"));
}

TEST_F(RecorderTest, NewProposesTheFirstFreeNumberAndCreatesTheRecord) {
    OpenRecorder();
    // Answers are queued before the command that asks for them and are used up in order.
    TypeName(L"Recorder01");
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdNew, L"");
    TypeName(L"Recorder01");  // taken: the error, then the entry again
    AnswerBox(widgets::kMsgOk);
    CancelName();
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdNew, L"");
    // The first New proposes 01 and creates it, the second proposes 02. Typing the taken 01 brings
    // the error box, and the entry returns with the rejected text, which is the third proposal.
    EXPECT_EQ(proposals_, (std::vector<std::wstring>{L"Recorder01", L"Recorder02", L"Recorder01"}));
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(ListRows(), std::vector<std::wstring>{L"Recorder01"});
    EXPECT_TRUE(fs::exists(Dir() / "Recorder01" / "header"));
}

TEST_F(RecorderTest, CopySettingsTakesTheHeaderWithoutData) {
    test::make_record(WDir(), L"r1", 2);
    OpenRecorder();
    TypeName(L"r1_copy01");
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdCopy, L"");
    EXPECT_EQ(proposals_, std::vector<std::wstring>{L"r1_copy01"});
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"r1", L"r1_copy01"}));
    // The header is taken over byte for byte, while HasData below shows that no frames came with
    // it.
    EXPECT_EQ(test::read_bytes(Dir() / "r1_copy01" / "header"),
              test::read_bytes(Dir() / "r1" / "header"));
    EXPECT_FALSE(ProjectRecorder::HasData(WDir(), L"r1_copy01"));
}

TEST_F(RecorderTest, EnterOnTheListOpensThePreviewAndF9ReturnsToTheList) {
    test::make_record(WDir(), L"a", 1);
    test::make_record(WDir(), L"b", 4);
    OpenRecorder();
    recorder_->MainList()->SelectByText(L"b");
    // Stands in for choosing the row with Enter. Opening the record removes the list, so
    // MainList() is null until the list returns.
    recorder_->OnMainListEvent(1, ScreenModulRecorder::kRecordListId, 0, 1, L"b");
    EXPECT_EQ(recorder_->MainList(), nullptr);
    ASSERT_NE(recorder_->preview, nullptr);
    EXPECT_EQ(recorder_->GetTitle(), L"b");
    recorder_->UpdateInfoLine();
    EXPECT_EQ(Field(0).substr(0, 4), L"b - ");
    EXPECT_TRUE(recorder_->OnExitKey());
    EXPECT_FALSE(recorder_->record.IsOpen());
    EXPECT_EQ(recorder_->preview, nullptr);
    ASSERT_TRUE(recorder_->IsRecordListShown());
    // "a" is the first row, so finding "b" selected shows that the list returned to the record
    // just left.
    EXPECT_EQ(recorder_->MainList()->GetSelectedText(), L"b");
}

TEST_F(RecorderTest, ClearDataLeavesOnlyTheHeader) {
    test::make_record(WDir(), L"r1", 3);
    // The notices have to go as well, not only the data, preview and tail files.
    test::write_bytes(Dir() / "r1" / "notices.txt", "x");
    OpenRecorder();
    Mark(L"r1");
    AnswerBox(widgets::kMsgYes);
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdClear, L"");
    // A single record is named in the question; several are counted, as in "Delete (2 items)?".
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Clear r1?|"}));
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(Dir() / "r1"))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"header"});
}

// A record with a tacho channel whose frames start with a board header, as the speed
// rewrite expects.
void make_tacho_record(const std::wstring& dir, const std::wstring& name) {
    // In a helper, ASSERT leaves only the helper; the calling test carries on with whatever was
    // written so far.
    ASSERT_EQ(ProjectRecorder::Create(dir, name), r6600::NoError);
    ProjectRecorder record;
    ASSERT_EQ(record.Open(dir, name), r6600::NoError);
    r6600::RecordingFormat format = r6600::default_recording_format();
    format.selection.acEnabled = {1, 0, 0, 0};
    format.selection.dcEnabled = {0, 0, 0, 0};
    format.selection.tachoEnabled = 1;
    format.blockLength = 4;
    ASSERT_EQ(record.StartRecording(format, test::kRecordStart, 0), r6600::NoError);
    for (int f = 0; f < 3; ++f) {
        // The header is 16 bytes: three letters, twelve equal bytes and a check byte that makes
        // the XOR of all sixteen zero. An even number of equal bytes cancels out, so the check
        // byte is 'K' ^ 'T' ^ '7' = 0x28 in each frame.
        std::string frame = "KT7" + std::string(12, char(f + 1));
        char x = 0;
        for (char c : frame)
            x = char(x ^ c);
        frame += x;
        // Four units of 24 bytes plus an end byte 0xAA, matching the block length of 4. A frame is
        // therefore 16 + 4 x 25 = 116 bytes.
        for (int u = 0; u < 4; ++u)
            frame += std::string(24, char(u * 7 + f)) + char(0xAA);
        ASSERT_TRUE(record.WriteData(frame.data(), int32_t(frame.size())));
        // Three floats per frame here, against two in the default format.
        const float preview[3] = {9.0f, -1.0f, 1.0f};
        ASSERT_TRUE(record.WritePreview(preview, sizeof preview));
    }
    ASSERT_TRUE(record.WriteTail(r6600::RecorderTail()));
}

TEST_F(RecorderTest, ConstantSpeedAppliesTheTypedSpeedOrRefusesIt) {
    instrument_globals().speedUnit = 14;  // RPM
    make_tacho_record(WDir(), L"run");
    const std::string data = test::read_bytes(Dir() / "run" / "data");
    const std::string preview = test::read_bytes(Dir() / "run" / "preview");
    OpenRecorder();
    // Zero, text, infinity, not-a-number and negative zero each have to end in one error box.
    // Number parsers commonly accept "inf" and "nan", so a successful parse is not enough.
    for (const wchar_t* typed : {L"0", L"abc", L"inf", L"nan", L"-0.0"}) {
        SCOPED_TRACE(std::wstring(typed));
        boxes_.clear();
        TypeName(typed);
        AnswerBox(widgets::kMsgOk);
        recorder_->ChangeRecordSpeed();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].substr(0, 26), L"Error while changing speed");
        // A refused speed must leave both files untouched, so the check has to come before the
        // rewrite begins.
        EXPECT_EQ(test::read_bytes(Dir() / "run" / "data"), data);
        EXPECT_EQ(test::read_bytes(Dir() / "run" / "preview"), preview);
    }
    boxes_.clear();
    proposals_.clear();
    // Takes the place of TypeName because the title of the entry has to be read while it is open.
    When<widgets::CTextEditDlg>([this](widgets::CTextEditDlg& entry) {
        prompts_.push_back(entry.Title());
        // The sign does not reach the result: -1500 is reported as 1500.
        entry.Field().SetWindowText(L"-1500");
        harness_.Key(ui::VK_RETURN);
    });
    AnswerBox(widgets::kMsgOk);
    recorder_->ChangeRecordSpeed();
    EXPECT_EQ(prompts_, std::vector<std::wstring>{L"Enter the speed [RPM] for run"});
    ASSERT_EQ(boxes_.size(), 1u);
    // 65536 / 25 Hz = 2621.44 samples: 2621 per revolution, 25.004 Hz = 1500.3 RPM.
    EXPECT_EQ(boxes_[0].substr(0, 17), L"Done|Speed = 1500") << boxes_[0];
    EXPECT_NE(test::read_bytes(Dir() / "run" / "data"), data);
}

TEST(RecorderTimeText, RecordedTimeWithLengthAndTrigger) {
    const int64_t s = 10000000;
    EXPECT_EQ(ScreenModulRecorder::RecordedTimeText(65 * s, 0, false), L"00:01:05");
    // A length of zero or below means none is set, and the part in brackets is left out.
    EXPECT_EQ(ScreenModulRecorder::RecordedTimeText(65 * s, -s, false), L"00:01:05");
    EXPECT_EQ(ScreenModulRecorder::RecordedTimeText(5 * s, 10 * s, false), L"00:00:05 (00:00:10)");
    EXPECT_EQ(ScreenModulRecorder::RecordedTimeText(0, 10 * s, true),
              L"00:00:00 (00:00:10) Waiting for trigger");
}

TEST_F(RecorderTest, ANewRecordOpensIntoItsSettingsThenRecordsIntoItself) {
    ASSERT_EQ(ProjectRecorder::Create(WDir(), L"r1"), r6600::NoError);
    std::wstring statusDuringDialog;
    // Registered before OpenRecorder, since the settings open and wait inside that call. The text
    // is read in the handler because it stands in the status line while the dialog is open; Escape
    // then lets the opening go on.
    When<RecordParamsDlg>([this, &statusDuringDialog](RecordParamsDlg&) {
        statusDuringDialog = StatusMessage();
        harness_.Key(ui::VK_ESCAPE);
    });
    OpenRecorder(L"r1");
    EXPECT_EQ(statusDuringDialog, L"Record Settings");
    EXPECT_TRUE(recorder_->record.IsOpen());
    // The record has no frames yet, so there is nothing to preview.
    EXPECT_EQ(recorder_->preview, nullptr);

    EXPECT_TRUE(recorder_->OnEnterKey());
    ASSERT_TRUE(recorder_->IsBusy());
    EXPECT_NE(recorder_->liveView, nullptr);
    // Moves the harness clock on so that the module's periodic update runs and fetches the
    // published times into the status bar.
    harness_.Advance(200);
    harness_.RunUntilIdle();
    EXPECT_EQ(Field(1), L"01:02:03 (00:00:10)");

    // Escape asks for the stop; the live view gives way to the preview once the following updates
    // have run.
    EXPECT_TRUE(recorder_->OnEscKey());
    harness_.Advance(200);
    harness_.RunUntilIdle();
    EXPECT_FALSE(recorder_->IsBusy());
    EXPECT_EQ(recorder_->liveView, nullptr);
    ASSERT_NE(recorder_->preview, nullptr);
    for (const char* file : {"header", "data", "preview", "tail"})
        EXPECT_TRUE(fs::exists(Dir() / "r1" / file)) << file;
    // Written into the open record, no folder of its own.
    EXPECT_EQ(fs::file_size(Dir() / "r1" / "data"), uint64_t(10 * test::kFrameBytes));
    // The distance from a directory iterator to its end is the number of entries: "r1" alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
    EXPECT_TRUE(LogHas(L"Starting meas"));
}

// The WAV export settings of the list's menu name themselves in the line of status messages
// while they are open, as the record settings do.
TEST_F(RecorderTest, TheWavExportSettingsShowTheirCaptionWhileOpen) {
    OpenRecorder();
    std::wstring statusDuringDialog;
    // The command returns only after the dialog has closed, so the caption has to be caught here.
    When<WavExportDlg>([this, &statusDuringDialog](WavExportDlg&) {
        statusDuringDialog = StatusMessage();
        harness_.Key(ui::VK_ESCAPE);
    });
    recorder_->OnF5MenuItem(0, ScreenModulRecorder::kCmdWavSettings, L"");
    EXPECT_EQ(statusDuringDialog, L"Export to wav Settings");
}

TEST_F(RecorderTest, SaveSelectionRefusesAnExistingNameAndCopiesTheSelection) {
    test::make_record(WDir(), L"src", 10);
    OpenRecorder(L"src");
    ASSERT_NE(recorder_->preview, nullptr);
    int64_t first = 0;
    int64_t last = 0;
    // Both ends are included and count in frames, hence the `last - first + 1` in the comparison
    // at the end.
    ASSERT_TRUE(recorder_->preview->GetSelectionBlocks(first, last));
    // One F2 uses all four answers: "src" exists and is refused, its box is closed, "part" is
    // accepted and the success box is closed.
    TypeName(L"src");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"part");
    AnswerBox(widgets::kMsgOk);
    EXPECT_TRUE(recorder_->OnF2Key());
    // The second entry starts with the refused name, not with the first proposal.
    EXPECT_EQ(proposals_, (std::vector<std::wstring>{L"src_", L"src"}));
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Invalid name.|", L"Selection saved|"}));
    const std::string data = test::read_bytes(Dir() / "src" / "data");
    EXPECT_EQ(test::read_bytes(Dir() / "part" / "data"),
              data.substr(size_t(first) * test::kFrameBytes,
                          size_t(last - first + 1) * test::kFrameBytes));
}

TEST_F(RecorderTest, LeavingReopensTheRememberedSourceUnlessTheProgramEnds) {
    test::make_record(WDir(), L"played", 2);
    records::install_file_source_factory();
    instrument().InitCnt(1, 0);
    instrument().InitCnt(1, 1);
    // The same steps for leaving the module and for ending the program.
    for (bool final : {false, true}) {
        SCOPED_TRACE(final);
        ASSERT_TRUE(instrument().OpenRecordSource(WDir(), L"played", 1));
        OpenRecorder();
        // Opening the recorder closes the playing source and keeps its name for later.
        EXPECT_FALSE(instrument().HasRecordModule());
        EXPECT_EQ(recorder_->savedSourceName, L"played");
        CloseRecorder(final);
        EXPECT_EQ(instrument().HasRecordModule(), !final);
        // In the first round the source is open again here; the second has to start without it.
        instrument().CloseRecordSources();
    }
}

}  // namespace
