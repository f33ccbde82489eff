// The measuring walk of the deflection-shape screen with a fake engine: the reference
// direction of a frequency-response project is refused, an amplitude-and-phase project
// measures a direction, stores it and shows it on the information line.

#include "animation/screens/screen_modul_zep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <json/json.h>

#include "../animation/zep_test_model.h"
#include "../animation/zep_test_records.h"
#include "../modules/panel_module_support.h"
#include "acquisition/instrument.h"
#include "core/json_file.h"
#include "core/unit.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer.h"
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

class ZepRun : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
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
        test::DialogTest::TearDown();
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
        screen_->argument = name;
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
    test::EngineLog log_;
    std::unique_ptr<TestZep> screen_;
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
