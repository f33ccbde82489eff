#pragma once
// The fixture of the dialog tests: a main window that records what reaches it (key-downs
// in its pre-translation, its own timer, application messages with their parameters), the
// soft-key layout with its panels or the classic layout with its side buttons, and helpers
// that press keys inside a modal loop from a harness script.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "side_button_support.h"
#include "widgets/btn_bar.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"
#include "widgets_fixture.h"

namespace test {

class RecordingMain : public ui::TopLevelWindow {
  public:
    static constexpr uint32_t kTimer = 9;
    std::vector<uint32_t> preTranslatedKeys;
    std::vector<uint32_t> appMessages;
    // The parameters (wParam, lParam) of each of appMessages.
    std::vector<std::pair<uintptr_t, intptr_t>> appParams;
    int ticks = 0;

    bool PreTranslateMessage(ui::Message& m) override {
        if (m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN)
            preTranslatedKeys.push_back(m.key_code);
        return false;
    }

  protected:
    void OnTimer(uint32_t id) override {
        if (id == kTimer)
            ++ticks;
    }
    intptr_t OnMessage(ui::Message& m) override {
        if (m.id >= ui::WM_APP) {
            appMessages.push_back(m.id);
            appParams.emplace_back(m.wparam, m.lparam);
        }
        return 0;
    }
};

class DialogTest : public WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The recording window takes the fixture's place as the main window.
        set_main_window(nullptr);
        main_.DestroyWindow();
        ASSERT_TRUE(recMain_.CreateTopLevel(L"Vantri", {0, 0, 802, 570}, false));
        set_main_window(&recMain_);
    }
    void TearDown() override {
        widgets::release_soft_key_panels();
        remove_side_buttons();
        set_main_window(nullptr);
        recMain_.DestroyWindow();
        WidgetsTest::TearDown();
    }

    // The soft-key layout of a PC (client 1225 x 864) with its panels.
    void UseSoftKeys() {
        StartLayout();
        widgets::build_soft_key_manager();
        harness_.RunUntilIdle();
    }
    // The classic layout 1 with its side buttons.
    void UseClassic() {
        SetGlobal(L"facelift", L"1");
        StartLayout();
        start_side_buttons(&recMain_);
        harness_.RunUntilIdle();
    }

    size_t Depth() { return harness_.ModalWindows().size(); }
    ui::Window* Innermost() {
        const std::vector<ui::Window*> w = harness_.ModalWindows();
        return w.empty() ? nullptr : w.back();
    }
    // Presses each key of ignored (each must leave the innermost loop running), then the
    // closing key.
    void PressIn(std::vector<uint32_t> ignored, uint32_t closing) {
        for (uint32_t k : ignored) {
            const size_t depth = Depth();
            harness_.Key(k);
            EXPECT_EQ(Depth(), depth) << "key " << k << " closed the loop";
        }
        harness_.Key(closing);
    }
    // At the next modal idle: the keys pressed as PressIn does.
    void Script(std::vector<uint32_t> ignored, uint32_t closing) {
        harness_.OnModalIdle({}, [this, ignored, closing] { PressIn(ignored, closing); });
    }
    void Script(std::function<void()> actions) { harness_.OnModalIdle({}, std::move(actions)); }
    // A message box of the page held up while the actions run in its modal loop, then
    // answered OK.
    void UnderABox(std::function<void()> actions) {
        Script([this, actions] {
            actions();
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            box->EndModalLoop(int(widgets::kMsgOk));
        });
        widgets::CMsgDlg box(L"a box of the page", widgets::kMsgOk, 0, L"");
        box.DoModal();
    }

    RecordingMain recMain_;
};

}  // namespace test
