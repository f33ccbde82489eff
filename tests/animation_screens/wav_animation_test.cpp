// The waveform-animation module over a scratch work directory: the set-up builds one
// waveform per direction and keeps them for a parameter-only change, the animation time and
// the graph cursors follow each other without answering their own placements, ESC stops the
// play, and the module's project files (names, copies, locks, registration).

#include "animation/screens/screen_modul_wav_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "animation/screens/wav_animation_wnd.h"
#include "animation/wav_animation_dialog.h"
#include "dialogs/dialogs_fixture.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "platform/ui/virtual_keys.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "storage/data_buffer_time.h"
#include "support/test_support.h"
#include "system/utils_error.h"
#include "texts/module_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

// Two directions on vertex "a" of a two-vertex model.
constexpr char kTwoModel[] = R"({"vertices": [{"id": "a", "x": 0}, {"id": "b", "x": 1}],
    "edges": [{"a": "a", "b": "b"}],
    "dirs": [{"id": 7, "vert_id": "a"}, {"id": 3, "vert_id": "b", "azim": 90}]})";

// Fills a waveform buffer with n samples 0, 1, 2, ... as one complete reading.
void fill_waveform(r6600::DataBuffer& buffer, int32_t n) {
    auto& time = dynamic_cast<r6600::DataBufferTime&>(buffer);
    r6600::BufferLock lock(time);
    time.SetLength(n);
    for (int32_t i = 0; i < n; ++i)
        time.samples[size_t(i)] = i;
    time.maximum = n - 1;
    r6600::DataRecordHeader header = time.GetOwnHeader();
    header.SetDataLength(n);
    header.SetItemId(time.GetItemId());
    ASSERT_TRUE(time.AppendRecord(header, true, false));
}

double interval_of(r6600::DataBuffer& buffer) {
    r6600::BufferLock lock(buffer);
    return waveform_sample_interval(buffer);
}

class WavAnimationScreen : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
        fs::create_directories(Models());
        test::write_bytes(Models() / "two.model", kTwoModel);
        fs::create_directories(Module());
    }
    void TearDown() override {
        Close();
        SettingsDialogTest::TearDown();
    }
    fs::path Models() const { return dir_ / "work/data/models"; }
    fs::path Module() const { return dir_ / "work/data/KT7wavanimation"; }

    // The screen opened on the project; the set-up that opening runs gets the actions.
    ScreenModulWavAnimation& Open(const std::wstring& project, std::function<void()> setUp) {
        screen_ = std::make_unique<ScreenModulWavAnimation>();
        screen_->SetArgument(project);
        Script(std::move(setUp));
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *screen_;
    }
    void Close() {
        if (!screen_)
            return;
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
    WavAnimationDialog* Dialog() { return dynamic_cast<WavAnimationDialog*>(Innermost()); }
    // Set-up actions: the model "two" chosen and saved.
    std::function<void()> ChooseTwo() {
        return [this] {
            WavAnimationDialog* d = Dialog();
            ASSERT_NE(d, nullptr);
            OpenRow(*d, WavAnimationDialog::kModelRow);
            Choose(*d, L"two");
            harness_.Key(ui::VK_LEFT);  // save
        };
    }
    std::function<void()> Cancel() {
        return [this] {
            ASSERT_NE(Dialog(), nullptr);
            harness_.Key(ui::VK_ESCAPE);
        };
    }
    WavAnimationWnd& Window() {
        auto* w = dynamic_cast<WavAnimationWnd*>(screen_->ProjectWindow());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The item ids of the actual set's measurements, in set order.
    std::vector<int32_t> MeasurementIds() {
        std::vector<int32_t> ids;
        for (r6600::DataBuffer* b : screen_->Project().GetActualSetItems())
            ids.push_back(b->GetItemId());
        return ids;
    }
    void NewProject(const std::wstring& name) {
        ScreenModulWavAnimation m;
        m.CreateProjectFiles(name);
    }

    std::unique_ptr<ScreenModulWavAnimation> screen_;
};

TEST_F(WavAnimationScreen, SetUpBuildsOneWaveformPerDirectionAndKeepsThemForParameters) {
    NewProject(L"P");
    ScreenModulWavAnimation& s = Open(L"P", ChooseTwo());
    WavAnimationWnd& w = Window();
    ASSERT_EQ(w.GetAnimation().GetModel().dirs.size(), 2u);
    EXPECT_EQ(w.Page(), WavAnimationWnd::kGraphPage);

    // One waveform per direction in model order, on channels 0 and 1, each bound.
    const std::vector<r6600::DataBuffer*> set = s.Project().GetActualSetItems();
    ASSERT_EQ(set.size(), 2u);
    const int32_t dirs[] = {7, 3};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(set[i]->GetItemTypeParam().type, r6600::DataTypeTime);
        EXPECT_EQ(*set[i]->GetItemTypeParam().GetFirstChannelPtr(), uint8_t(i));
        EXPECT_EQ(w.GetAnimation().ResolvedBuffer(dirs[i]), set[i]);
    }
    EXPECT_EQ(w.Graphs().size(), 2u);
    const Json::Value& extra = s.Project().GetExtrasMember(WavAnimationWnd::kExtraKey);
    EXPECT_EQ(extra["dirs to buffers"].size(), 2u);
    EXPECT_EQ(extra["model name"].asString(), "two");
    // A reading in the first waveform shows whether its measurement survives a set-up.
    fill_waveform(*set[0], 10);

    // Only the vibration scale: the measurements stay.
    Script([this] {
        WavAnimationDialog* d = Dialog();
        ASSERT_NE(d, nullptr);
        TypeNext(L"80");
        OpenRow(*d, WavAnimationDialog::kScaleRow);
        harness_.Key(ui::VK_LEFT);
    });
    w.Settings();
    harness_.RunUntilIdle();
    EXPECT_EQ(w.GetAnimation().GetParameters().vibrationScale, 80.0);
    ASSERT_EQ(s.Project().GetActualSetItems().size(), 2u);
    EXPECT_TRUE(s.Project().GetActualSetItems()[0]->IsDataValid());
    EXPECT_EQ(s.Project()
                  .GetExtrasMember(WavAnimationWnd::kExtraKey)["parameters"]["vibration scale"]
                  .asDouble(),
              80.0);

    // One channel changed: every measurement is made again.
    Script([this] {
        WavAnimationDialog* d = Dialog();
        ASSERT_NE(d, nullptr);
        OpenRow(*d, WavAnimationDialog::kFirstChannelRow + 1);
        Choose(*d, L"255");
        harness_.Key(ui::VK_LEFT);
    });
    w.Settings();
    harness_.RunUntilIdle();
    const std::vector<int32_t> rebuilt = MeasurementIds();
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_FALSE(s.Project().GetActualSetItems()[0]->IsDataValid());  // made anew
    EXPECT_EQ(*s.Project().GetActualSetItems()[1]->GetItemTypeParam().GetFirstChannelPtr(), 255);
    EXPECT_EQ(w.GetAnimation().ResolvedBuffer(3), s.Project().GetActualSetItems()[1]);

    // A cancelled set-up changes nothing.
    Script(Cancel());
    w.Settings();
    harness_.RunUntilIdle();
    EXPECT_EQ(MeasurementIds(), rebuilt);

    // The extra reaches the project's extras file, which python3's json reads.
    Close();
    const auto out = test::python_output(R"PY(
import json, sys
extra = json.load(open(sys.argv[1], encoding="utf-8"))["wav animation"]
print(extra["model name"], [d["dir id"] for d in extra["dirs to buffers"]])
)PY",
                                         test::quoted(Module() / "P" / "scriptex"));
    if (!out)
        GTEST_SKIP() << "python3 missing";
    EXPECT_EQ(*out, "two [3, 7]\n");
}

TEST_F(WavAnimationScreen, TimeAndCursorsFollowEachOtherOnce) {
    NewProject(L"P");
    Open(L"P", ChooseTwo());
    WavAnimationWnd& w = Window();
    const std::vector<r6600::DataBuffer*> set = screen_->Project().GetActualSetItems();
    ASSERT_EQ(set.size(), 2u);
    // Two grids that do not meet: the second waveform sampled at another rate.
    if (float* range = set[1]->GetItemTypeParam().GetFrequencyRangePtr())
        *range = *range / 2;
    fill_waveform(*set[0], 1000);
    fill_waveform(*set[1], 1000);
    const double dt0 = interval_of(*set[0]);
    const double dt1 = interval_of(*set[1]);
    ASSERT_GT(dt0, 0.0);
    ASSERT_NE(dt0, dt1);
    w.OnMeasurementTimer();  // the graphs take the readings
    harness_.RunUntilIdle();
    std::vector<CGraph*> graphs = w.Graphs();
    ASSERT_EQ(graphs.size(), 2u);
    CGraph* g0 = graphs[0]->GetBuffer() == set[0] ? graphs[0] : graphs[1];

    // A cursor moved by the user sets the time once; the other cursor follows and its
    // placement is not taken for a move of its own.
    const int32_t k = 123;
    g0->SetCursorIndex(k);
    ASSERT_NE(w.View(), nullptr);
    EXPECT_DOUBLE_EQ(w.View()->Time(), k * dt0);
    double t = k * dt0;
    const int64_t expected = waveform_sample_index(t, dt1, 1000);
    EXPECT_NE(double(expected) * dt1, k * dt0);  // its own report would move the time
    EXPECT_EQ(set[1]->GetView().cursor, expected);
    EXPECT_EQ(set[0]->GetView().cursor, k);

    // F7 shows the view; playing moves the time, ESC stops it at 0 with every cursor at 0.
    EXPECT_TRUE(screen_->OnF7Key());
    EXPECT_EQ(w.Page(), WavAnimationWnd::kAnimationPage);
    EXPECT_TRUE(w.View()->IsWindowVisible());
    EXPECT_TRUE(screen_->OnF2Key());
    ASSERT_TRUE(w.View()->IsPlaying());
    harness_.Advance(500);
    harness_.RunUntilIdle();
    EXPECT_GT(w.View()->Time(), 0.0);
    EXPECT_TRUE(screen_->OnEscKey());
    EXPECT_FALSE(w.View()->IsPlaying());
    EXPECT_EQ(w.View()->Time(), 0.0);
    EXPECT_EQ(set[0]->GetView().cursor, 0);
    EXPECT_EQ(set[1]->GetView().cursor, 0);
    EXPECT_EQ(screen_->ProjectWindow(), &w);  // ESC while playing keeps the project open

    // F7 again: back to the graph page.
    EXPECT_TRUE(screen_->OnF7Key());
    EXPECT_EQ(w.Page(), WavAnimationWnd::kGraphPage);
    EXPECT_FALSE(w.View()->IsWindowVisible());
}

TEST_F(WavAnimationScreen, SavedWaveformsShowAsHistoryUntilEsc) {
    NewProject(L"P");
    ScreenModulWavAnimation& s = Open(L"P", ChooseTwo());
    WavAnimationWnd& w = Window();
    for (r6600::DataBuffer* b : s.Project().GetActualSetItems())
        fill_waveform(*b, 100);
    ASSERT_TRUE(s.Project().HasMeasuredData());
    EXPECT_FALSE(s.Project().SetHasReadings(false));
    w.OnMenuItem(WavAnimationWnd::kCmdSave);
    harness_.RunUntilIdle();
    EXPECT_FALSE(s.Project().HasMeasuredData());
    ASSERT_TRUE(s.Project().SetHasReadings(false));

    // The stored readings as history: the animation plays the history's buffers.
    w.OnMenuItem(WavAnimationWnd::kCmdTrend);
    harness_.RunUntilIdle();
    ASSERT_TRUE(w.IsHistoryView());
    const std::vector<r6600::DataBuffer*> history = s.Project().GetHistorySetItems();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(w.GetAnimation().ResolvedBuffer(7), history[0]);
    // ESC while not playing goes back to the actual data and keeps the project open.
    EXPECT_TRUE(s.OnEscKey());
    EXPECT_FALSE(w.IsHistoryView());
    EXPECT_EQ(w.GetAnimation().ResolvedBuffer(7), s.Project().GetActualSetItems()[0]);
    EXPECT_EQ(s.ProjectWindow(), &w);
}

TEST_F(WavAnimationScreen, SoftKeysOfTheViewFollowTheScreensPage) {
    NewProject(L"P");
    Open(L"P", ChooseTwo());
    WavAnimationWnd& w = Window();
    screen_->OnF7Key();
    ASSERT_EQ(w.Page(), WavAnimationWnd::kAnimationPage);
    SoftKeyManager& keys = soft_key_manager();
    screen_->UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(6), L"Project");
    EXPECT_EQ(keys.GetKeyCaption(8), L"View");
    EXPECT_EQ(keys.GetKeyCaption(1), L"Zoom");
    EXPECT_EQ(keys.GetKeyCaption(2), L"Control");
    EXPECT_EQ(keys.GetKeyCaption(3), L"Start\nAnimation");
    EXPECT_EQ(keys.GetCallbackAt(3), &w.View()->Action(14));
    EXPECT_EQ(keys.GetCallbackAt(0), &screen_->enterAction);  // the module's START
    // Page 1: the five pairs of view adjustments, F2 and F9 to F11 included.
    screen_->SetSoftKeyPage(1);
    screen_->UpdateSoftKeys();
    EXPECT_EQ(keys.GetCallbackAt(0), &w.View()->Action(0));
    EXPECT_EQ(keys.GetCallbackAt(7), &w.View()->Action(4));
    EXPECT_EQ(keys.GetCallbackAt(9), &w.View()->Action(9));
    // Page 2: the speed and scale pairs run the view's parameter actions.
    screen_->SetSoftKeyPage(2);
    screen_->UpdateSoftKeys();
    EXPECT_EQ(keys.GetCallbackAt(0), &w.View()->Action(12));
    EXPECT_EQ(keys.GetCallbackAt(1), &w.View()->Action(13));
    EXPECT_EQ(keys.GetCallbackAt(2), &w.View()->Action(10));
    EXPECT_EQ(keys.GetCallbackAt(3), &w.View()->Action(11));
    // Playing, page 0 offers the stop.
    screen_->SetSoftKeyPage(0);
    w.View()->Play();
    screen_->UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(3), L"Stop\nAnimation");
    EXPECT_EQ(keys.GetCallbackAt(3), &w.View()->Action(15));
    w.View()->Stop();
}

TEST_F(WavAnimationScreen, ClassicButtonsFollowThePageShown) {
    NewProject(L"P");
    ScreenModulWavAnimation& s = Open(L"P", ChooseTwo());
    UseClassic();  // after the set-up, which the soft keys drive here
    WavAnimationWnd& w = Window();
    ASSERT_EQ(w.GetAnimation().GetModel().dirs.size(), 2u);
    BtnBar& bar = screen_button_bar();
    s.DrawKeys(KeyLayout::SideButtons);
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"START");
    EXPECT_EQ(bar.Button(7).ShownCaption(), L"View");
    // The view's own buttons once it is shown; its arrows act by its mode.
    EXPECT_TRUE(s.OnF7Key());
    s.DrawKeys(KeyLayout::SideButtons);
    EXPECT_EQ(bar.Button(0).ShownCaption(), L"Fit");
    EXPECT_EQ(bar.Button(3).ShownCaption(), L"Start\nAnimation");
    const double scale = w.View()->Camera().scale;
    EXPECT_TRUE(s.OnOtherKey(ui::VK_UP));  // zoom mode: UP zooms in
    EXPECT_GT(w.View()->Camera().scale, scale);
    EXPECT_TRUE(s.OnTabKey());
    EXPECT_EQ(w.View()->GetMode(), zep::AnimationWnd::ModeMove);
}

TEST_F(WavAnimationScreen, CopiesHoldNoDataAndALockedProjectDoesNotOpen) {
    NewProject(L"P");
    ScreenModulWavAnimation m;
    fs::create_directories(Module() / "P" / "data");
    EXPECT_TRUE(m.ProjectHasData(L"P"));
    m.CopyProjectFiles(L"P", L"Q");
    EXPECT_TRUE(fs::exists(Module() / "Q" / "script"));
    EXPECT_FALSE(m.ProjectHasData(L"Q"));  // so "Clear Data" stays disabled for the copy
    EXPECT_THROW(m.CopyProjectFiles(L"P", L"Q"), utils::UtilsError);

    test::write_bytes(Module() / "P" / "lock", "");
    std::vector<std::wstring> boxes;
    Script([&] {
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
            boxes.push_back(box->Title() + L"|" + box->Message());
            box->EndModalLoop(int(widgets::kMsgOk));
        }
    });
    screen_ = std::make_unique<ScreenModulWavAnimation>();
    screen_->SetArgument(L"P");
    ASSERT_TRUE(screen_->CreateScreen(&recMain_));
    harness_.RunUntilIdle();
    EXPECT_EQ(screen_->ProjectWindow(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"|Error while opening project"), std::wstring::npos)
        << std::string(boxes[0].begin(), boxes[0].end());
    EXPECT_TRUE(screen_->IsProjectListShown());
}

TEST(WavAnimationModule, RegistersAsModuleTwentyAndNamesNewProjectsWithoutSpaces) {
    register_wav_animation_module();
    EXPECT_TRUE(has_module_screen(20));
    register_module_screen(20, nullptr);

    ScreenModulWavAnimation m;
    EXPECT_EQ(m.GetDirName(), L"KT7wavanimation");
    std::wstring& text = texts::Moduls().WaveformAnimation;
    const std::wstring saved = text;
    EXPECT_EQ(m.GetNewProjectBaseName(), L"");  // no text: projects are proposed as 01, 02
    text = L" Wave form ";
    EXPECT_EQ(m.GetNewProjectBaseName(), L"Waveform");
    text = saved;
}

}  // namespace
