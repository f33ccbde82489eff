#include "modules/self_test/screen_modul_tests.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/device_hooks.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "engine/meas_engine.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "system/current_module.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "modules/self_test/self_test_screen_calib_ac.h"
#include "modules/self_test/self_test_screen_calib_bat.h"
#include "modules/self_test/self_test_screen_calib_dc.h"
#include "modules/self_test/self_test_screen_icp.h"
#include "modules/self_test/self_test_screen_strobo.h"
#include "modules/self_test/self_test_screen_tmpr_and_bat.h"
#include "widgets/btn_bar.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kSoftStartStop = 5;
constexpr int kSoftEsc = 10;
constexpr int kSoftUp = 11;
constexpr int kSoftLeft = 12;
constexpr int kSoftRight = 13;
constexpr int kSoftDown = 14;
constexpr int kSoftEnter = 15;
constexpr int kLevelDefault = -1;

}  // namespace

ScreenModulTests::ScreenModulTests() = default;

ScreenModulTests::~ScreenModulTests() {
    for (auto& page : pages_) {
        if (page->IsRunning())
            page->Stop();
        page.reset();
    }
    pages_.clear();
    minimumSettleSeconds.store(0);
}

// --- Pages ---------------------------------------------------------------------------------

void ScreenModulTests::BuildPages() {
    pages_.clear();
    const bool extended = instrument_globals().extendedTests != 0;
    if (extended) {
        pages_.push_back(std::make_unique<TestScreenTmprAndBat>(*this));
        pages_.push_back(std::make_unique<TestScreenStrobo>(*this));
    }
    pages_.push_back(std::make_unique<TestScreenIcp>(*this));
    pages_.push_back(std::make_unique<TestScreenCalibAc>(*this));
    pages_.push_back(std::make_unique<TestScreenCalibDc>(*this));
    if (extended)
        pages_.push_back(std::make_unique<TestScreenCalibBat>(*this));
    const gfx::Rect area = GetContentRect();
    for (auto& page : pages_)
        page->CreatePage(this, area);
}

TestScreen* ScreenModulTests::CurrentPage() const {
    return Page(current_);
}

TestScreen* ScreenModulTests::Page(std::size_t index) const {
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

void ScreenModulTests::RestoreChannelSettings() {
    Instrument& inst = instrument();
    inst.SaveIcpSnapshots();
    const uint32_t channels = inst.GetAcChannelCount();
    for (uint32_t channel = 0; channel < channels; ++channel)
        settings_store().LoadSensorOfChannel(channel, true);
    ApplyChannelSettings();
    inst.DiscardIcpSnapshots();
}

void ScreenModulTests::ShowPage(std::size_t index) {
    if (index >= pages_.size())
        return;
    RestoreChannelSettings();
    if (TestScreen* old = CurrentPage(); old != nullptr && old->IsWindow())
        old->ShowWindow(false);
    current_ = index;
    TestScreen* page = CurrentPage();
    if (page->IsWindow()) {
        page->ShowWindow(true);
        page->DrawLines();
    }
    page->Apply();
    RefreshKeys();
    UpdateInfoLine();
}

// --- Page life -----------------------------------------------------------------------------

void ScreenModulTests::OnInit() {
    ScreenModul::OnInit();
    BuildPages();
    current_ = 0;
    if (TestScreen* page = CurrentPage(); page != nullptr && page->IsWindow()) {
        page->ShowWindow(true);
        page->DrawLines();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulTests::Deactivate(bool final) {
    (void)final;
    if (TestScreen* page = CurrentPage(); page != nullptr && page->IsRunning())
        page->Stop();
    KillTimer(kMeasTimer);
    // The run's status belongs to this page's status bar, which goes with the page.
    MeasStatusManager::DestroyGlobal();
    runOpen_ = false;
    RestoreChannelSettings();
}

std::wstring ScreenModulTests::GetTitle() {
    return texts::Moduls().Tests;
}

bool ScreenModulTests::IsBusy() {
    const TestScreen* page = CurrentPage();
    return page != nullptr && page->IsRunning();
}

// --- Keys ----------------------------------------------------------------------------------

bool ScreenModulTests::OnF5Key() {
    if (!IsBusy() && current_ > 0)
        ShowPage(current_ - 1);
    return true;
}

bool ScreenModulTests::OnF6Key() {
    if (!IsBusy())
        ShowPage(current_ + 1);
    return true;
}

bool ScreenModulTests::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (IsBusy())
        StopMeasurement();
    else
        StartMeasurement(false);
    return true;
}

namespace {

template <typename Key>
bool to_page(ScreenModulTests& module, Key key) {
    if (TestScreen* page = module.CurrentPage()) {
        (page->*key)();
        module.RefreshKeys();
        module.UpdateInfoLine();
    }
    return true;
}

}  // namespace

bool ScreenModulTests::OnF10Key() {
    return to_page(*this, &TestScreen::SoftKey1);
}

bool ScreenModulTests::OnTabKey() {
    return to_page(*this, &TestScreen::SoftKey2);
}

bool ScreenModulTests::OnEscKey() {
    // ESC over a measurement notice closes it and stops, as in every module.
    if (CloseNoticesAndStop())
        return true;
    return to_page(*this, &TestScreen::SoftKey3);
}

bool ScreenModulTests::OnF2Key() {
    return to_page(*this, &TestScreen::SoftKey4);
}

bool ScreenModulTests::OnF3Key() {
    return to_page(*this, &TestScreen::SoftKey5);
}

bool ScreenModulTests::OnLeftKey() {
    return to_page(*this, &TestScreen::ArrowLeft);
}

bool ScreenModulTests::OnRightKey() {
    return to_page(*this, &TestScreen::ArrowRight);
}

bool ScreenModulTests::OnUpKey() {
    return to_page(*this, &TestScreen::ArrowUp);
}

bool ScreenModulTests::OnDownKey() {
    return to_page(*this, &TestScreen::ArrowDown);
}

// --- The run -------------------------------------------------------------------------------

void ScreenModulTests::UpdateInstrument() {
    instrument().UpdateModules();
    if (TestScreen* page = CurrentPage())
        page->PrepareModules();
}

void ScreenModulTests::StartMeasurement(bool speedReady) {
    (void)speedReady;
    TestScreen* page = CurrentPage();
    if (page == nullptr || IsBusy())
        return;
    minimumSettleSeconds.store(0);
    if (!page->Prepare()) {
        RefreshKeys();
        return;
    }
    ProgramLog().Log(kLevelDefault, L"ScreenModulTests starting meas");
    runOpen_ = true;
    page->Start();
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, false);
    else
        SetTimer(kMeasTimer, kTimerMs);
    RefreshKeys();
    UpdateInfoLine();
}

void ScreenModulTests::StopMeasurement() {
    if (TestScreen* page = CurrentPage())
        page->Stop();
}

void ScreenModulTests::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    TestScreen* page = CurrentPage();
    if (page == nullptr)
        return;
    page->Update();
    if (!page->IsRunning()) {
        MeasurementStopped();
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested)
            StopMeasurement();
    }
}

void ScreenModulTests::MeasurementStopped() {
    if (!runOpen_)
        return;
    TestScreen* page = CurrentPage();
    if (page != nullptr && page->IsRunning())
        return;  // still stopping: the next tick ends it
    runOpen_ = false;
    KillTimer(kMeasTimer);
    Invalidate(false);
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (page != nullptr)
        page->Evaluate();
    minimumSettleSeconds.store(0);
    RefreshKeys();
    UpdateInfoLine();
}

// --- Services of the pages -----------------------------------------------------------------

uint32_t ScreenModulTests::ShowBox(const std::wstring& caption, const std::wstring& text,
                                   uint32_t flags) {
    // The text is the box's heading; the caption, when there is one, the lines under it.
    widgets::CMsgDlg box(text, flags, 0, caption);
    return static_cast<uint32_t>(box.DoModal());
}

std::unique_ptr<MeasEngine> ScreenModulTests::NewPageEngine() {
    return NewEngine();
}

void ScreenModulTests::ShowLines(const std::wstring& title, const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!text.empty())
            text += L"\n";
        text += line;
    }
    ShowBox(text, title, widgets::kMsgOk);
}

bool ScreenModulTests::EnterNumber(const std::wstring& title, std::wstring& text) {
    widgets::CTextEditDlg entry(title, text, -1, L"", int(widgets::CTextEditDlg::Number));
    if (entry.DoModal() != widgets::kDialogAccepted)
        return false;
    text = entry.GetText();
    return true;
}

// --- Info line, keys -----------------------------------------------------------------------

void ScreenModulTests::RefreshKeys() {
    UpdateSoftKeys();
}

void ScreenModulTests::UpdateInfoLine() {
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().UpdateFieldText(
            fmt::sprintf(L"Test %d / %d", int(current_ + 1), int(pages_.size())), 0,
            CMyStatusBar::kLeftPart);
    if (used != 1) {
        const TestScreen* page = CurrentPage();
        StatusBar().UpdateFieldText(page != nullptr ? page->Title() : std::wstring(), 1,
                                    CMyStatusBar::kLeftPart);
    }
}

void ScreenModulTests::FillSideButtons() {
    if (SetNoticeKeys())
        return;
    BtnBar& bar = screen_button_bar();
    const bool running = IsBusy();
    if (running) {
        for (int i = 5; i <= 9; ++i)
            bar.SetButtonText(i, nullptr, L"", false);
    } else {
        bar.SetButtonText(5, nullptr, L"PREV", current_ > 0);
        bar.SetButtonText(6, nullptr, L"NEXT", current_ + 1 < pages_.size());
        bar.SetButtonText(7, nullptr, L"", false);
        bar.SetButtonText(8, nullptr, L"", false);
        bar.SetButtonText(9, nullptr, texts::Menu().MainScreen, true);
    }
    if (MainList() != nullptr) {
        SetListButtons();
        return;
    }
    bar.SetButtonText(12, nullptr, running ? texts::Buttons().Stop : texts::Buttons().Start, true);
    PageKeys keys;
    if (TestScreen* page = CurrentPage())
        page->SetSoftKeys(keys);
    const SharedButtonPictures& pictures = shared_button_pictures();
    const KeyPicture* selected = pictures.faceSelectedMirrored;
    for (int i = 0; i < 5; ++i) {
        const PageKey& k = keys.soft[size_t(i)];
        bar.SetButtonText(i, k.highlighted ? selected : nullptr, k.caption, k.enabled);
    }
    if (keys.arrows) {
        bar.SetButtonText(14, pictures.up, L"", true);
        bar.SetButtonText(11, pictures.up, L"", true);
        bar.SetButtonText(13, pictures.down, L"", true);
        bar.SetButtonText(10, pictures.down, L"", true);
    } else {
        for (int i : {10, 11, 13, 14})
            bar.SetButtonText(i, nullptr, L"", false);
    }
    if (keys.hints) {
        show_hint_line1(keys.hint1);
        show_hint_line2(keys.hint2);
    }
    set_hint_labels_visible(keys.hints);
}

void ScreenModulTests::FillSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    if (SetCoveredSoftKeys([] {}))
        return;
    const bool running = IsBusy();
    // ENTER starts and stops the page; its key shows only its own picture, as on the other
    // modules' pages (a caption would be drawn over it).
    keys.SetKeyText(kSoftEnter, L"", true, nullptr, &enterAction);
    PageKeys page;
    if (TestScreen* p = CurrentPage())
        p->SetSoftKeys(page);
    FtionBool<Screen>* actions[5] = {&f10Action, &tabAction, &escAction, &f2Action, &f3Action};
    for (int i = 0; i < 5; ++i) {
        const PageKey& k = page.soft[size_t(i)];
        keys.SetKeyText(i, k.caption, k.enabled, nullptr, actions[i]);
    }
    // The start and stop of the page by name beside its own keys; ESC stops too.
    keys.SetKeyText(kSoftStartStop, running ? texts::Buttons().Stop : texts::Buttons().Start, true,
                    nullptr, &enterAction);
    keys.SetKeyText(6, L"PREV", !running && current_ > 0, nullptr, &prevAction_);
    keys.SetKeyText(7, L"NEXT", !running && current_ + 1 < pages_.size(), nullptr, &nextAction_);
    keys.DisableKey(8);
    keys.SetKeyText(9, texts::Menu().MainScreen, !running, nullptr, &mainScreenAction_);
    keys.SetKeyText(kSoftEsc, L"", running, nullptr, StopMeasurementAction());
    keys.SetKeyText(kSoftUp, L"", page.arrows, nullptr, &upAction);
    keys.SetKeyText(kSoftDown, L"", page.arrows, nullptr, &downAction);
    keys.SetKeyText(kSoftLeft, L"", page.arrows, nullptr, &leftAction);
    keys.SetKeyText(kSoftRight, L"", page.arrows, nullptr, &rightAction);
}

// --- Registration --------------------------------------------------------------------------

void register_tests_module() {
    register_module_screen(kModuleTests, [](const std::wstring&) {
        return std::make_unique<ScreenModulTests>();
    });
}
