// The measuring walk of the deflection-shape screen with a fake engine: the reference
// direction of a frequency-response project is refused, an amplitude-and-phase project
// measures a direction, stores it and shows it on the information line.

#include "animation/screens/screen_modul_zep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <json/json.h>

#include "../animation/zep_test_model.h"
#include "../animation/zep_test_records.h"
#include "../modules/panel_module_support.h"
#include "instrument/instrument.h"
#include "animation/zep_dialog.h"
#include "core/json_file.h"
#include "core/unit.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "dialogs/dialogs_fixture.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer.h"
#include "support/test_support.h"
#include "texts/interface_error_texts.h"
#include "texts/value_formats.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

class TestZep : public ScreenModulZEP {
  public:
    explicit TestZep(test::EngineLog& log) : log_(log) {}

  protected:
    std::unique_ptr<MeasEngine> NewEngine() override {
        return std::make_unique<test::FakeEngine>(log_);
    }

  private:
    test::EngineLog& log_;
};

class ZepRun : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        test::SettingsDialogTest::SetUp();
        UseSoftKeys();
        // One module with its four input channels, fed from a demo file rather than a board.
        fs::create_directories(dir_ / "work/data/demo");
        test::write_bytes(dir_ / "work/data/demo/road.txt", "1000 50 1");
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"road.txt");
    }
    void TearDown() override {
        if (screen_) {
            screen_->Deactivate(true);
            screen_->DestroyWindow();
            harness_.RunUntilIdle();
            screen_.reset();
        }
        MeasStatusManager::DestroyGlobal();
        instrument().InitCnt(1, 0);
        test::SettingsDialogTest::TearDown();
    }
    std::wstring Path(const std::string& name) const {
        const std::string p = (dir_ / "work/data/KT7zep" / name).string();
        return std::wstring(p.begin(), p.end());
    }
    // A project with the cube, its files written, of the type (default: frequency response).
    void MakeProject(const std::string& name, r6600::DataType type) {
        fs::create_directories(dir_ / "work/data/KT7zep" / name);
        zep::Project project;
        project.Create(Path(name));
        if (type != r6600::DataTypeFresp)
            project.SetSetup(zep_test::cell_of_type(type), project.Info());
        project.Close();
        Json::Value doc;
        zep::WriteModel(doc, zep_test::cube_model());
        ASSERT_EQ(r6600::write_json_file(Path(name) + L"/mesh", doc), 0);
    }
    TestZep& Open(const std::wstring& name) {
        screen_ = std::make_unique<TestZep>(log_);
        screen_->SetArgument(name);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *screen_;
    }
    // Answers the next message box with ENTER and notes its title.
    void NoteBox() {
        Script([this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                boxes_.push_back(box->Title());
                box->EndModalLoop(int(widgets::kMsgStopMeas));
            }
        });
    }
    // The engine delivers one amplitude-and-phase result into the live buffer and ends; the
    // timer sees the end.
    void DeliverResult(TestZep& s) {
        r6600::DataBuffer* buffer = s.GetBinder()->Buffer();
        {
            r6600::BufferLock guard(*buffer);
            s.GetBinder()->BlockForWrite(0)[0] = 2.0;   // amplitude (RMS)
            s.GetBinder()->BlockForWrite(1)[0] = 90.0;  // phase, degrees
            r6600::DataRecordHeader header = buffer->GetOwnHeader();
            header.SetItemId(buffer->GetItemId());  // as the engine stamps a result
            ASSERT_TRUE(buffer->AppendRecord(header, true, false));
        }
        log_.running = false;
        harness_.Advance(ScreenModulZEP::kMeasPeriodMs + 5);
        harness_.RunUntilIdle();
    }
    // Answers the next message box with the answer and notes its title and texts; another
    // modal loop idling first (a closing dialog) leaves the answer waiting for the box.
    void AnswerBox(uint32_t answer) {
        Script([this, answer] {
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            if (box == nullptr) {
                AnswerBox(answer);
                return;
            }
            boxes_.push_back(box->Title());
            messages_.push_back(box->Message());
            box->EndModalLoop(int(answer));
        });
    }
    test::EngineLog log_;
    std::unique_ptr<TestZep> screen_;
    std::vector<std::wstring> messages_;
    std::vector<std::wstring> boxes_;
};

TEST_F(ZepRun, ReferenceDirectionOfAFrequencyResponseIsRefused) {
    MakeProject("F", r6600::DataTypeFresp);
    TestZep& s = Open(L"F");
    ASSERT_EQ(s.projectName, L"F");
    ASSERT_EQ(s.View()->SelectedDir(), s.GetProject().Info().referenceDirection);
    NoteBox();
    EXPECT_TRUE(s.OnEnterKey());
    harness_.RunUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Reference direction selected.\nMeasurement is not possible.");
    EXPECT_EQ(log_.starts, 0);
    EXPECT_FALSE(s.IsBusy());
}

TEST_F(ZepRun, AmplitudeAndPhaseProjectMeasuresStoresAndShowsADirection) {
    MakeProject("A", r6600::DataTypeAps);
    TestZep& s = Open(L"A");
    ASSERT_EQ(s.projectName, L"A");
    ASSERT_NE(s.GetBinder(), nullptr);
    s.OnOtherKey(ui::VK_RIGHT);  // the soft-key path runs the same walk
    ASSERT_EQ(s.View()->SelectedDir(), 2);
    s.OnF5Key();
    ASSERT_EQ(s.LayoutMode(), 1);

    EXPECT_TRUE(s.OnEnterKey());
    ASSERT_TRUE(s.IsBusy());
    EXPECT_EQ(log_.starts, 1);
    EXPECT_EQ(s.LayoutMode(), 2);
    ASSERT_EQ(log_.added.size(), 1u);
    r6600::DataBuffer* buffer = s.GetBinder()->Buffer();
    EXPECT_EQ(log_.added[0], buffer);
    EXPECT_FALSE(s.IsLiveResultComplete());
    // Save before a result changes nothing.
    s.OnF2Key();
    EXPECT_EQ(s.LayoutMode(), 2);

    // The "engine" delivers one result and ends; the timer sees the end.
    {
        r6600::BufferLock guard(*buffer);
        s.GetBinder()->BlockForWrite(0)[0] = 2.0;   // amplitude (RMS)
        s.GetBinder()->BlockForWrite(1)[0] = 90.0;  // phase, degrees
        r6600::DataRecordHeader header = buffer->GetOwnHeader();
        header.SetItemId(buffer->GetItemId());  // as the engine stamps a result
        ASSERT_TRUE(buffer->AppendRecord(header, true, false));
    }
    log_.running = false;
    harness_.Advance(ScreenModulZEP::kMeasPeriodMs + 5);
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.IsBusy());
    ASSERT_TRUE(s.IsLiveResultComplete());

    EXPECT_TRUE(s.OnF2Key());  // Save with the graph active
    EXPECT_EQ(s.LayoutMode(), 1);
    EXPECT_FALSE(s.IsLiveResultComplete());
    EXPECT_TRUE(s.GetProject().HasRecord(2));
    EXPECT_TRUE(s.View()->IsMeasured(2));
    EXPECT_TRUE(s.IsProjectModified());
    const std::wstring line = s.RecordText();
    EXPECT_EQ(line.rfind(L"2: A = ", 0), 0u) << line;
    EXPECT_NE(line.find(L"P = "), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"°, f = "), std::wstring::npos) << line;

    // The amplitude is stored as RMS and shown in the display mode: 0-P, P-P, RMS.
    const zep::ComponentList stored = s.GetProject().FindComponents(2);
    ASSERT_FALSE(stored.empty());
    const struct {
        int32_t mode;
        double factor;
    } modes[] = {{1, 1.4142135623730951}, {2, 2.8284271247461903}, {3, 1.0}};
    for (const auto& m : modes) {
        s.GetBinder()->Buffer()->GetDataCell().graphSettings.detectType = m.mode;
        const std::wstring expected =
            L"2: A = " + format_value_engineering(stored.front().amplitude * m.factor) + L" ";
        EXPECT_EQ(s.RecordText().rfind(expected, 0), 0u)
            << m.mode << " " << std::string(s.RecordText().begin(), s.RecordText().end());
    }

    // A sensor whose unit changed since the records were stored: "Error", no start.
    r6600::AcSensorSettings* input = instrument().GetInputRecord(0);
    ASSERT_NE(input, nullptr);
    const r6600::Unit previous = input->unit;
    input->unit = r6600::kUnitHz;
    std::vector<std::wstring> second;
    Script([&] {
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
            boxes_.push_back(box->Title());
            second.push_back(box->Message());
            box->EndModalLoop(int(widgets::kMsgStopMeas));
        }
    });
    s.OnF5Key();  // back to the view, as after a save in layout 2
    s.OnF5Key();
    s.OnF5Key();
    ASSERT_TRUE(s.IsViewShown());
    s.OnEnterKey();
    harness_.RunUntilIdle();
    input->unit = previous;
    EXPECT_EQ(log_.starts, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Error");
    EXPECT_NE(second.at(0).find(L": unit changed ("), std::wstring::npos);
    EXPECT_FALSE(s.IsBusy());

    // Stored on disc: a fresh store finds the record.
    s.Deactivate(false);
    zep::Project reread;
    reread.Open(Path("A"));
    EXPECT_TRUE(reread.HasRecord(2));
    EXPECT_FALSE(reread.HasRecord(3));
}

}  // namespace

namespace {

TEST_F(ZepRun, ClosingWhileMeasuringEndsTheRunBeforeTheBufferGoes) {
    MakeProject("A", r6600::DataTypeAps);
    TestZep& s = Open(L"A");
    s.OnOtherKey(ui::VK_RIGHT);
    ASSERT_TRUE(s.OnEnterKey());
    ASSERT_TRUE(s.IsBusy());
    s.Deactivate(false);
    EXPECT_GE(log_.stops, 1);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.GetBinder(), nullptr);
    EXPECT_TRUE(s.projectName.empty());
}

}  // namespace

namespace {

TEST_F(ZepRun, AResultMeasuredFromTheViewIsStoredAnimatedAndGuardedBySensorChecks) {
    MakeProject("A", r6600::DataTypeAps);
    TestZep& s = Open(L"A");
    s.OnOtherKey(ui::VK_RIGHT);
    ASSERT_EQ(s.View()->SelectedDir(), 2);
    ASSERT_EQ(s.LayoutMode(), 0);

    // Started from the view alone the graph takes the whole screen; Save goes back to it.
    ASSERT_TRUE(s.OnEnterKey());
    EXPECT_EQ(s.LayoutMode(), 3);
    DeliverResult(s);
    ASSERT_TRUE(s.IsLiveResultComplete());
    EXPECT_TRUE(s.OnF2Key());
    EXPECT_EQ(s.LayoutMode(), 0);
    ASSERT_TRUE(s.GetProject().HasRecord(2));

    // With a stored shape the view animates; TAB then skips arrow modes 0 and 4.
    ASSERT_TRUE(s.OnF2Key());
    ASSERT_TRUE(s.View()->IsAnimating());
    for (int expected : {1, 2, 3, 1, 2, 3}) {
        EXPECT_TRUE(s.OnTabKey());
        EXPECT_EQ(s.ArrowMode(), expected);
    }
    s.OnF2Key();
    ASSERT_FALSE(s.View()->IsAnimating());

    // A type change on a project with data asks first; No applies nothing.
    Script([this] {
        auto* dialog = dynamic_cast<zep::ZepDialog*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        OpenRow(*dialog, CGraphDialog::kType);
        Choose(*dialog, L"orders");
        AnswerBox(widgets::kMsgNo);
        harness_.Key(ui::VK_LEFT);  // save
    });
    s.Settings();
    harness_.RunUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Parameters was changed. All measurements will be deleted.");
    EXPECT_EQ(s.GetProject().Definition().type, r6600::DataTypeAps);
    EXPECT_TRUE(s.GetProject().HasRecord(2));

    // A new vibration scale is no set-up change: taken without the question.
    boxes_.clear();
    Script([this] {
        auto* dialog = dynamic_cast<zep::ZepDialog*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        TypeNext(L"0.8");
        OpenRow(*dialog, zep::ZepDialog::kVibrationScaleRow);
        harness_.Key(ui::VK_LEFT);  // save
    });
    s.Settings();
    harness_.RunUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(s.GetProject().Info().vibrationScale, 0.8);
    EXPECT_TRUE(s.GetProject().HasRecord(2));

    // A changed sensitivity or ICP supply warns and lets the operator choose.
    r6600::AcSensorSettings* input = instrument().GetInputRecord(0);
    ASSERT_NE(input, nullptr);
    const r6600::AcSensorSettings previous = *input;
    struct Case {
        bool icp;
        uint32_t answer;
        const wchar_t* line;
        int starts;
    } cases[] = {{false, widgets::kMsgStopMeas, L": sensitivity changed (", 1},
                 {true, widgets::kMsgRunMeas, L": icp changed (", 2}};
    for (const Case& c : cases) {
        *input = previous;
        if (c.icp)
            input->icp = !input->icp;
        else
            input->sensitivity = previous.sensitivity * 2 + 1;
        boxes_.clear();
        messages_.clear();
        AnswerBox(c.answer);
        s.OnEnterKey();
        harness_.RunUntilIdle();
        ASSERT_EQ(boxes_.size(), 1u) << c.icp;
        EXPECT_EQ(boxes_[0], L"Warning");
        EXPECT_NE(messages_[0].find(c.line), std::wstring::npos) << c.icp;
        EXPECT_EQ(log_.starts, c.starts) << c.icp;
        EXPECT_EQ(s.IsBusy(), c.answer == widgets::kMsgRunMeas);
        if (s.IsBusy()) {
            s.StopMeasurement();
            log_.running = false;
            harness_.Advance(ScreenModulZEP::kMeasPeriodMs + 5);
            harness_.RunUntilIdle();
        }
    }
    *input = previous;

    // The store's independent reader finds the record of direction 2 in the data file.
    s.Deactivate(false);
    const auto out = test::python_output(std::string(zep_test::kDataReader) + R"PY(
import glob
files = glob.glob(sys.argv[1] + '/data/*.bin')
print(len(files), [r['key'] for r in records(files[0])])
)PY",
                                         test::quoted(dir_ / "work/data/KT7zep/A"));
    if (!out)
        GTEST_SKIP() << "python3 missing";
    EXPECT_EQ(*out, "1 [2]\n");
}

}  // namespace

namespace {

TEST_F(ZepRun, ATypeChangeWithoutDataIsTakenWithoutTheQuestion) {
    MakeProject("A", r6600::DataTypeAps);
    TestZep& s = Open(L"A");
    ASSERT_FALSE(s.GetProject().HasData());
    Script([this] {
        auto* dialog = dynamic_cast<zep::ZepDialog*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        OpenRow(*dialog, CGraphDialog::kType);
        Choose(*dialog, L"orders");
        AnswerBox(widgets::kMsgNo);  // would keep the old type, were it asked
        harness_.Key(ui::VK_LEFT);   // save
    });
    s.Settings();
    harness_.RunUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_NE(s.GetProject().Definition().type, r6600::DataTypeAps);
}

}  // namespace

namespace {

// A stored record that cannot be read is told in the graph's empty state ("No Data - " and
// the error text), with no box, until the next direction is prepared; the reference
// direction of a frequency-response project shows no record caption.
TEST_F(ZepRun, AnUnreadableRecordIsToldInTheGraphAndTheReferenceHasNoRecordCaption) {
    MakeProject("A", r6600::DataTypeAps);
    TestZep& s = Open(L"A");
    s.OnOtherKey(ui::VK_RIGHT);
    ASSERT_EQ(s.View()->SelectedDir(), 2);
    ASSERT_TRUE(s.OnEnterKey());
    DeliverResult(s);
    ASSERT_TRUE(s.OnF2Key());
    ASSERT_TRUE(s.GetProject().HasRecord(2));
    CGraph* graph = s.GraphPage()->GetSelectedGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->TimeLabelShown());

    // The data file's bytes are overwritten behind the store's back (its size kept).
    const std::wstring wide = s.GetProject().DataFilePath();
    const fs::path data(std::string(wide.begin(), wide.end()));
    const auto size = fs::file_size(data);
    {
        std::fstream out(data, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(out.good());
        const std::string zeros(size, '\0');
        out.write(zeros.data(), std::streamsize(zeros.size()));
    }
    s.OnOtherKey(ui::VK_LEFT);
    NoteBox();
    s.OnOtherKey(ui::VK_RIGHT);
    harness_.RunUntilIdle();
    ASSERT_EQ(s.View()->SelectedDir(), 2);
    EXPECT_TRUE(boxes_.empty());
    graph = s.GraphPage()->GetSelectedGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->NoDataNote(), fs_error_text(r6600::CompatibilityError));
    EXPECT_TRUE(graph->HeaderMessage().empty());
    s.OnOtherKey(ui::VK_LEFT);  // a direction without a record clears the note
    EXPECT_TRUE(graph->NoDataNote().empty());
    s.Deactivate(false);
    screen_.reset();

    MakeProject("F", r6600::DataTypeFresp);
    TestZep& f = Open(L"F");
    const int32_t reference = f.GetProject().Info().referenceDirection;
    ASSERT_EQ(f.View()->SelectedDir(), reference);
    graph = f.GraphPage()->GetSelectedGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->TimeLabelShown());
    f.OnOtherKey(ui::VK_RIGHT);
    ASSERT_NE(f.View()->SelectedDir(), reference);
    EXPECT_TRUE(graph->TimeLabelShown());
}

}  // namespace
