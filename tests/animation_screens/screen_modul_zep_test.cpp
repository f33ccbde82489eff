// The deflection-shape module screen over a scratch work directory: a new project opens
// the settings dialog, the layouts and arrow modes follow the keys, the vertex cursor and
// the direction walk, the held-key pan step and the error texts.

#include "animation/screens/screen_modul_zep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <json/json.h>

#include "../animation/zep_test_model.h"
#include "animation/zep_dialog.h"
#include "animation/zep_exception.h"
#include "core/json_file.h"
#include "platform/ui/virtual_keys.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "system/utils_error.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"

namespace {

namespace fs = std::filesystem;

class ZepScreen : public test::DialogTest {
  protected:
    void TearDown() override {
        Close();
        test::DialogTest::TearDown();
    }
    fs::path Root() const { return dir_ / "work/data/KT7zep"; }
    // A project folder holding only the cube's wire model: a new project.
    void MakeProject(const std::string& name) {
        fs::create_directories(Root() / name);
        Json::Value doc;
        zep::WriteModel(doc, zep_test::cube_model());
        const std::string mesh = (Root() / name / "mesh").string();
        ASSERT_EQ(r6600::write_json_file(std::wstring(mesh.begin(), mesh.end()), doc), 0);
    }
    // The screen opened on the project; the settings dialog of a new project is left with
    // ESC (nothing applied).
    ScreenModulZEP& Open(const std::wstring& project) {
        screen_ = std::make_unique<ScreenModulZEP>();
        screen_->SetArgument(project);
        Script([this] {
            if (dynamic_cast<zep::ZepDialog*>(Innermost()) != nullptr) {
                ++dialogs_;
                harness_.Key(ui::VK_ESCAPE);
            }
        });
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
    void Press(uint32_t key) {
        harness_.Key(key);
        harness_.RunUntilIdle();
    }
    std::unique_ptr<ScreenModulZEP> screen_;
    int dialogs_ = 0;
};

TEST_F(ZepScreen, NewProjectCreatesItsFilesAndAsksForTheSettings) {
    UseSoftKeys();
    MakeProject("P");
    ScreenModulZEP& s = Open(L"P");
    ASSERT_EQ(s.projectName, L"P");
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(fs::exists(Root() / "P" / "script"));
    ASSERT_NE(s.View(), nullptr);
    EXPECT_EQ(s.View()->GetModel().vertices.size(), 8u);
    EXPECT_EQ(s.View()->SelectedDir(), 1);
    EXPECT_EQ(s.LayoutMode(), 0);
    EXPECT_TRUE(s.IsViewShown());
    EXPECT_NE(s.GraphPage(), nullptr);

    // Opened again: the files exist, so no dialog.
    Close();
    dialogs_ = 0;
    Open(L"P");
    EXPECT_EQ(dialogs_, 0);
}

TEST_F(ZepScreen, LayoutsArrowModesAndSoftKeyPage) {
    UseSoftKeys();
    MakeProject("P");
    ScreenModulZEP& s = Open(L"P");
    ASSERT_TRUE(s.IsViewShown());

    // TAB: 0, 1, 2, 3, 4, 0 without animation.
    for (int expected : {1, 2, 3, 4, 0}) {
        EXPECT_TRUE(s.OnTabKey());
        EXPECT_EQ(s.ArrowMode(), expected);
    }

    // F5: 0, 1, 2, 3, 0; the page returns to 0 from 1 to 2 and from 3 to 0 only.
    struct Step {
        int layout;
        bool graphActive;
        bool viewShown;
        int pageAfter;
    };
    const Step steps[] = {
        {1, false, true, 1}, {2, true, false, 0}, {3, true, false, 1}, {0, false, true, 0}};
    for (const Step& step : steps) {
        s.SetSoftKeyPage(1);
        EXPECT_TRUE(s.OnF5Key());
        EXPECT_EQ(s.LayoutMode(), step.layout);
        EXPECT_EQ(s.IsGraphActive(), step.graphActive) << step.layout;
        EXPECT_EQ(s.IsViewShown(), step.viewShown) << step.layout;
        EXPECT_EQ(s.SoftKeyPage(), step.pageAfter) << step.layout;
    }
}

TEST_F(ZepScreen, EnterOffTheSelectionSelectsTheCursorsDirection) {
    UseClassic();
    MakeProject("P");
    ScreenModulZEP& s = Open(L"P");
    ASSERT_NE(s.View(), nullptr);
    zep::ZepWindow& view = *s.View();
    ASSERT_EQ(view.CursorVertex(), "v1");
    BtnBar& bar = screen_button_bar();
    s.DrawKeys(KeyLayout::SideButtons);
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"START");

    // Classic arrow mode 0: DOWN is the next vertex (v2, which carries direction 3).
    EXPECT_TRUE(s.OnOtherKey(ui::VK_DOWN));
    EXPECT_EQ(view.CursorVertex(), "v2");
    EXPECT_TRUE(view.CursorOffSelection());
    s.DrawKeys(KeyLayout::SideButtons);
    EXPECT_EQ(bar.Button(12).ShownCaption(), L"OK");

    EXPECT_TRUE(s.OnEnterKey());
    EXPECT_EQ(view.SelectedDir(), 3);
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(s.LayoutMode(), 0);  // no measurement was started
    EXPECT_EQ(s.GetProject().Info().selectedDirection, 3);

    // UP goes back to v1 in the classic layout.
    EXPECT_TRUE(s.OnOtherKey(ui::VK_UP));
    EXPECT_EQ(view.CursorVertex(), "v1");

    // RIGHT walks to the next direction and wraps.
    s.OnEnterKey();  // selects direction 1 of v1
    ASSERT_EQ(view.SelectedDir(), 1);
    s.OnOtherKey(ui::VK_RIGHT);
    EXPECT_EQ(view.SelectedDir(), 2);

    // With the graph active the classic ESC is the 180° key: the project stays open.
    s.OnF5Key();
    s.OnF5Key();
    ASSERT_TRUE(s.IsGraphActive());
    EXPECT_TRUE(s.OnEscKey());
    EXPECT_EQ(s.projectName, L"P");
    EXPECT_FALSE(s.PhaseShift());  // no complete result to turn
}

TEST_F(ZepScreen, SoftKeyUpAndDownWalkTheVerticesOppositeToTheClassicKeys) {
    UseSoftKeys();
    MakeProject("P");
    ScreenModulZEP& s = Open(L"P");
    ASSERT_NE(s.View(), nullptr);
    ASSERT_EQ(s.View()->CursorVertex(), "v1");
    s.UpdateSoftKeys();
    SoftKeyManager& keys = soft_key_manager();
    // Soft key UP (11) is the next vertex, DOWN (14) the previous one: the classic layout
    // has DOWN for the next vertex.
    ASSERT_NE(keys.GetCallbackAt(11), nullptr);
    keys.GetCallbackAt(11)->Invoke();
    EXPECT_EQ(s.View()->CursorVertex(), "v2");
    ASSERT_NE(keys.GetCallbackAt(14), nullptr);
    keys.GetCallbackAt(14)->Invoke();
    EXPECT_EQ(s.View()->CursorVertex(), "v1");
}

TEST_F(ZepScreen, SoftKeyEscClosesTheProjectAndKeepsTheViewState) {
    UseSoftKeys();
    MakeProject("P");
    ScreenModulZEP& s = Open(L"P");
    s.View()->SetHideMeasured(true);
    // In the soft-key layout ESC closes the project even with the graph active.
    s.OnF5Key();
    s.OnF5Key();
    ASSERT_TRUE(s.IsGraphActive());
    EXPECT_TRUE(s.OnEscKey());
    harness_.RunUntilIdle();
    EXPECT_TRUE(s.projectName.empty());
    EXPECT_EQ(s.View(), nullptr);
    EXPECT_TRUE(s.IsProjectListShown());
    // The view state went into the project's info file.
    zep::Project reread;
    const std::string path = (Root() / "P").string();
    reread.Open(std::wstring(path.begin(), path.end()));
    EXPECT_EQ(reread.Info().hideMeasured, 1);
}

TEST(ZepScreenKeys, PanStepGrowsWithTheHeldRepeatCount) {
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(ScreenModulZEP::PanStep(n), n < 5 ? 10 : n < 10 ? 30 : 50) << n;
}

TEST(ZepScreenErrors, EachKindOfErrorGivesItsTexts) {
    struct Case {
        std::exception_ptr error;
        std::wstring text;
        std::wstring second;
        std::wstring log;
    };
    zep::Exception zepError(26, 195);
    const Case cases[] = {
        {std::make_exception_ptr(zepError), L"File could not be opened", L"",
         L"code: 26 detail:  file: zep_project line: 195"},
        {std::make_exception_ptr(utils::UtilsError(L"disk gone", L"")), L"System Error",
         L"disk gone", L"System Error disk gone"},
        {std::make_exception_ptr(std::runtime_error("bad")), L"Unknown Error", L"bad", L"bad"},
        {std::make_exception_ptr(7), L"Unknown Error", L"", L"unknown exception"},
    };
    for (const Case& c : cases) {
        const ScreenModulZEP::ErrorTexts t = ScreenModulZEP::DescribeError(c.error);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.logDetail, c.log);
    }
    // The framework's message is cut at 255 characters.
    const std::wstring longText(300, L'x');
    const ScreenModulZEP::ErrorTexts t =
        ScreenModulZEP::DescribeError(std::make_exception_ptr(utils::UtilsError(longText, L"")));
    EXPECT_EQ(t.second.size(), 255u);
}

TEST(ZepScreenModule, RegistersAsModuleTwelve) {
    register_zep_module();
    EXPECT_TRUE(has_module_screen(12));
    register_module_screen(12, nullptr);
}

}  // namespace
