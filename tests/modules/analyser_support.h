#pragma once
// The fixture of the analyser screen tests: the dialog fixture's main window and soft keys,
// the program's paths in a scratch work directory with the four module directories, no
// labelled volume (so the instrument disc is the work directory's "KT9_DISC"), the disc
// exchange installed as the flash transfer, and the screen registered in the module table.
// Helpers answer the dialogs that the screen opens inside its modal loops; the module
// tests' FakeEngine (panel_module_support.h) runs until the test ends its loop.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/meas_engine.h"
#include "modules/screen_modul_analyser.h"
#include "panel_module_support.h"
#include "params/project_item.h"
#include "platform/volumes.h"
#include "shell/module_table.h"
#include "storage/project_analyser.h"
#include "system/current_module.h"
#include "system/flash_transfer.h"
#include "system/instrument_disc.h"
#include "system/runup_global_settings.h"
#include "tools/flash_exchange.h"
#include "widgets/blocking_wnd.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace test {

// The analyser screen whose runs use the test's engine: each start makes a RunEngine over
// the test's log.
template <typename RunEngine, typename Log>
class AnalyserWithEngine : public ScreenModulAnalyser {
  public:
    explicit AnalyserWithEngine(Log& log) : log_(log) {}

  protected:
    std::unique_ptr<MeasEngine> NewEngine() override { return std::make_unique<RunEngine>(log_); }

  private:
    Log& log_;
};

class AnalyserTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        UseSoftKeys();
        previousWait_ = set_instrument_disc_wait(widgets::wait_for_disc_in_window);
        previousTransfer_ = set_flash_transfer(&exchange_);
        register_analyser_module();
        for (const char* d : {"KT7analyser", "KT7route", "KT7runup", "KT7octave"})
            std::filesystem::create_directories(Data() / d);
    }
    void TearDown() override {
        Close();
        for (int id : {1, 2, 3, 9})
            register_module_screen(id, nullptr);
        set_flash_transfer(previousTransfer_);
        set_instrument_disc_wait(previousWait_);
        CurrentModuleId = 0;
        runup_trend_mode() = false;
        runup_global_settings() = RunupGlobalSettings();
        DialogTest::TearDown();
    }

    // As the switcher leaves a module: deactivated, its window destroyed, then deleted.
    void Close() {
        if (!screen_)
            return;
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }

    std::filesystem::path Data() const { return dir_ / "work/data"; }
    std::filesystem::path Disc() const { return dir_ / "work/KT9_DISC"; }
    static std::wstring W(const std::filesystem::path& p) {
        const std::string s = p.string();
        return std::wstring(s.begin(), s.end());
    }

    // The module's screen as the switcher makes it, created over the main window.
    ScreenModulAnalyser& Open(int id, const std::wstring& argument = {}) {
        Close();
        CurrentModuleId = id;
        std::unique_ptr<Screen> made = create_module_screen(id, argument);
        auto* analyser = dynamic_cast<ScreenModulAnalyser*>(made.get());
        EXPECT_NE(analyser, nullptr) << "module " << id;
        made.release();
        screen_.reset(analyser);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *screen_;
    }

    // A project of the module directory written by the project model, with a root item of
    // the node type (2: a flat set).
    void MakeProject(const char* module, const std::wstring& name, int32_t nodeType) {
        r6600::ProjectItem root = r6600::default_project_item();
        if (nodeType == r6600::NodePlace)
            root.MakeDefaultPlace();
        root.body.nodeType = nodeType;
        root.id = 1;
        ASSERT_EQ(r6600::ProjectAnalyser::CreateProject(W(Data() / module), name, root),
                  r6600::NoError);
    }

    // The rows of the project list (empty when it is not shown).
    std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> names;
        if (screen_ && screen_->Projects().IsProjectListShown()) {
            for (unsigned i = 0; i < screen_->MainList()->Count(); ++i)
                names.push_back(screen_->MainList()->GetRow(i)->label);
        }
        return names;
    }
    MyListBoxCell* Row(const std::wstring& name) const {
        widgets::MySelectDlg* list = screen_->MainList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            if (list->GetRow(i)->label == name)
                return list->GetRow(i);
        return nullptr;
    }

    // The steps answer the dialogs in the order they were added: each waits until the
    // innermost modal loop is a W (other loops, such as a progress dialog's, pass), then its
    // actions run on it.
    template <typename W>
    void When(std::function<void(W&)> actions) {
        const bool idle = steps_.empty();
        steps_.push_back([actions](ui::Window* w) {
            auto* dialog = dynamic_cast<W*>(w);
            if (dialog == nullptr)
                return false;
            actions(*dialog);
            return true;
        });
        if (idle)
            Pump();
    }
    void Pump() {
        Script([this] {
            if (!steps_.empty() && Innermost() != nullptr && steps_.front()(Innermost()))
                steps_.pop_front();
            if (!steps_.empty())
                Pump();
        });
    }
    // The next message box noted as "title|message" and answered.
    void AnswerBox(uint32_t answer) {
        When<widgets::CMsgDlg>([this, answer](widgets::CMsgDlg& box) {
            boxes_.push_back(box.Title() + L"|" + box.Message());
            box.EndModalLoop(int(answer));
        });
    }
    // The next name entry: its proposal noted, then the text typed (as a PC keyboard may,
    // excluded characters too) and confirmed, or the entry cancelled.
    void TypeName(const std::wstring& text) {
        When<widgets::CTextEditDlg>([this, text](widgets::CTextEditDlg& entry) {
            proposals_.push_back(entry.Field().GetWindowText());
            entry.Field().SetWindowText(text);
            harness_.Key(ui::VK_RETURN);
        });
    }
    void CancelName() {
        When<widgets::CTextEditDlg>([this](widgets::CTextEditDlg& entry) {
            proposals_.push_back(entry.Field().GetWindowText());
            harness_.Key(ui::VK_ESCAPE);
        });
    }

    platform::FixedVolumeTable volumes_;
    platform::ScopedVolumeTable scopedVolumes_{volumes_};
    FlashExchange exchange_;
    FlashTransfer* previousTransfer_ = nullptr;
    InstrumentDiscWait previousWait_ = nullptr;
    std::unique_ptr<ScreenModulAnalyser> screen_;
    std::vector<std::wstring> boxes_;
    std::vector<std::wstring> proposals_;
    std::deque<std::function<bool(ui::Window*)>> steps_;
};

}  // namespace test
