/*
 * Runs the self-test pages as one module: it builds them, shows one at a time, passes keys to it
 * and drives its measurement from a timer. ENTER leads to StartMeasurement, which lets the page
 * prepare and start. OnTimer then updates the page until it no longer runs, and MeasurementStopped
 * closes the run and has the page evaluate it. Stopping is a request, so the end is normally
 * noticed on a tick and not where the stop was asked for. The state shared by these steps is
 * current_, an index into pages_, and runOpen_, which lets a run be closed once.
 */
#include "modules/self_test/screen_modul_tests.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <array>
#include <tuple>

#include "acquisition/device/device_hooks.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "engine/meas_engine.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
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
#include "widgets/soft_key_panels.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kStartStopKey = 5;  // the soft key of START and STOP
constexpr int kLevelDefault = -1;

}  // namespace

ScreenModulTests::ScreenModulTests() = default;

// The pages hold a reference to the module, so they are stopped and deleted here, while the
// module's own members still exist. A running page is asked to stop before it is deleted.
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
    // This flag shifts the indexes: the ICP page is index 2 when it is set and index 0 when it is
    // not. Code that needs a certain page must not rely on a fixed index.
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
    // The pages share one area and are created hidden. A page whose window could not be created
    // stays in the list, which is why IsWindow is asked before a page is shown or drawn.
    for (auto& page : pages_)
        page->CreatePage(this, area);
}

TestScreen* ScreenModulTests::CurrentPage() const {
    return Page(current_);
}

// An index past the end gives null, and so does index 0 of an empty list, so CurrentPage can be
// called before OnInit has built the pages.
TestScreen* ScreenModulTests::Page(std::size_t index) const {
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

// Undoes what a page changed in the input records during its tests. The snapshots are taken before
// the loads overwrite the records and are kept until the settings have been applied, so the order
// of the steps matters.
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
    // Has to come before the new page's Apply; the other way round, the configured settings would
    // replace the ones the page has just sent.
    RestoreChannelSettings();
    // CurrentPage still gives the old page here, so it has to be hidden before current_ moves on.
    if (TestScreen* old = CurrentPage(); old != nullptr && old->IsWindow())
        old->ShowWindow(false);
    current_ = index;
    // Cannot be null, since the index was checked at the top.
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
    // The pages must exist before the keys and the info line are filled, because both read the
    // current page and the page count.
    BuildPages();
    current_ = 0;
    if (TestScreen* page = CurrentPage(); page != nullptr && page->IsWindow()) {
        page->ShowWindow(true);
        page->DrawLines();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Leaving during a run drops its result: once the timer is gone and runOpen_ is cleared, a later
// MeasurementStopped returns at its first check and does not call Evaluate. The channel settings
// are restored last, after the page has been asked to stop.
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

// A page that was asked to stop still counts as busy for as long as it reports that it is running,
// so paging and a new start have to wait for the real end.
bool ScreenModulTests::IsBusy() {
    const TestScreen* page = CurrentPage();
    return page != nullptr && page->IsRunning();
}

// --- Keys ----------------------------------------------------------------------------------

bool ScreenModulTests::OnF5Key() {
    // The test against 0 also keeps the unsigned index from wrapping round on the first page.
    if (!IsBusy() && current_ > 0)
        ShowPage(current_ - 1);
    return true;
}

bool ScreenModulTests::OnF6Key() {
    // On the last page current_ + 1 equals the page count, which ShowPage ignores, so the upper
    // end needs no check here.
    if (!IsBusy())
        ShowPage(current_ + 1);
    return true;
}

bool ScreenModulTests::OnEnterKey() {
    // A press that closes a notice is used up by it and neither starts nor stops a run.
    if (CloseNotices())
        return true;
    if (IsBusy())
        StopMeasurement();
    else
        StartMeasurement(false);
    return true;
}

namespace {

// Calls a key method of the current page through a member pointer; the methods are virtual, so the
// page's own override runs. The keys and the info line are refreshed afterwards because the press
// may have changed the page's mode and with it the highlighted key. A running measurement is not
// checked here: a page whose keys must not act during a run has to refuse them itself, as Select
// of the calibration pages does.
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
    // The page comes second, so that its module modes are set after the general update.
    if (TestScreen* page = CurrentPage())
        page->PrepareModules();
}

void ScreenModulTests::StartMeasurement(bool speedReady) {
    (void)speedReady;
    TestScreen* page = CurrentPage();
    if (page == nullptr || IsBusy())
        return;
    // Must stay ahead of Prepare, which may store a delay for this run; clearing it later would
    // lose that delay.
    minimumSettleSeconds.store(0);
    // The last point at which a start can be cancelled. No run has been opened and no timer
    // started yet, so a refusal leaves nothing to close.
    if (!page->Prepare()) {
        RefreshKeys();
        return;
    }
    ProgramLog().Log(kLevelDefault, L"ScreenModulTests starting meas");
    // Opens the run. Without this flag MeasurementStopped returns at once and the page's Evaluate
    // is not reached.
    runOpen_ = true;
    page->Start();
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, false);
    else
        SetTimer(kMeasTimer, kTimerMs);
    RefreshKeys();
    UpdateInfoLine();
}

// Only passes the request to the page. The run stays open until a tick finds the page no longer
// running.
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
    // Comes before the running check, so the tick that finds the run over has given the page one
    // more update before its Evaluate.
    page->Update();
    if (!page->IsRunning()) {
        MeasurementStopped();
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        // A stop requested through the status manager goes the same way as ENTER, and its end is
        // seen on a later tick.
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
    // Cleared before Evaluate, which can open modal boxes: a second call arriving while a box is
    // open returns at the first check, so the run is not evaluated twice.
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
    // Follows Evaluate because that may have changed the mode, as a written calibration does.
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

// Joins the lines with a line break between them but none at the end: "a" and "b" become "a\nb".
// Empty lines at the start add nothing, because no break is put in while the text is still empty.
void ScreenModulTests::ShowLines(const std::wstring& title, const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!text.empty())
            text += L"\n";
        text += line;
    }
    // The joined lines go in as the caption and the title as the text, since ShowBox uses its text
    // as the heading.
    ShowBox(text, title, widgets::kMsgOk);
}

// The text is both the preset and the result. On cancel it keeps its old value, and what was
// entered is not parsed here, so the caller has to convert it.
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
    // The result tells which status field the hint has taken: 0 leaves just the page title to
    // write, 1 just the page number, and another value leaves both. With six pages and current_ at
    // 1 the number reads "Test 2 / 6".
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

void ScreenModulTests::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    // While a notice has keys to offer, the page's own keys are left out altogether.
    if (AddNoticeKeys(k))
        return;
    const bool running = IsBusy();
    PageKeys page;
    // Starts from an empty PageKeys, so a page sets just the keys it uses. The AC calibration page
    // fills two of the five, and the other three stay blank and disabled.
    if (TestScreen* p = CurrentPage())
        p->SetSoftKeys(page);
    const SharedButtonPictures& pictures = shared_button_pictures();
    // The page's five keys: soft keys 0-4 and the side buttons F10, TAB, ESC, F2 and F3, where
    // the mode in force (an ICP supply that is on) shows the selected face in both layouts.
    const std::array<uint32_t, 5> pageButtons{ui::VK_F10, ui::VK_TAB, ui::VK_ESCAPE, ui::VK_F2,
                                              ui::vk_f(3)};
    for (size_t i = 0; i < pageButtons.size(); ++i) {
        const PageKey& key = page.soft[i];
        k.Key(int(i), pageButtons[i], key.caption, key.enabled)
            .Picture(key.highlighted ? widgets::soft_key_selected_face() : nullptr);
        if (key.highlighted)
            k.Side(pageButtons[i], key.caption, key.enabled).Picture(pictures.faceSelectedMirrored);
    }
    // The start and stop of the page by name beside its own keys, on ENTER of the side
    // buttons. The soft ENTER shows only its own picture, as on the other modules' pages (a
    // caption would be drawn over it); ESC stops too.
    k.Key(kStartStopKey, ui::VK_RETURN, running ? texts::Buttons().Stop : texts::Buttons().Start,
          true);
    k.Soft(kEnter, L"", true, &enterAction);
    k.Soft(kEsc, L"", running, StopMeasurementAction());
    // The pages, and the way out, while the page is idle.
    k.Key(6, ui::vk_f(5), L"PREV", !running && current_ > 0);
    // Written as current_ + 1 so that an empty list gives false; the unsigned size() - 1 would
    // wrap to a huge number.
    k.Key(7, ui::vk_f(6), L"NEXT", !running && current_ + 1 < pages_.size());
    // F7 and F8 do nothing in this module; their handlers just report the key as handled.
    k.SoftOff({8});
    k.Side(ui::vk_f(7), L"", false).Side(ui::vk_f(8), L"", false);
    k.Key(9, ui::vk_f(9), texts::Menu().MainScreen, !running);
    // The page's arrows; on the side buttons with their pictures, LEFT and RIGHT with those
    // of UP and DOWN.
    const std::array<std::tuple<int, uint32_t, const KeyPicture*>, 4> arrows{
        {{kUp, ui::VK_UP, pictures.up},
         {kLeft, ui::VK_LEFT, pictures.up},
         {kDown, ui::VK_DOWN, pictures.down},
         {kRight, ui::VK_RIGHT, pictures.down}}};
    for (const auto& [soft, side, picture] : arrows) {
        k.Key(soft, side, L"", page.arrows);
        if (page.arrows)
            k.Side(side, L"", true).Picture(picture);
    }
    // The step captures its own copy of page, so it does not depend on the local variable still
    // existing when it runs.
    k.SideStep([page] {
        if (page.hints) {
            show_hint_line1(page.hint1);
            show_hint_line2(page.hint2);
        }
        set_hint_labels_visible(page.hints);
    });
    // No key of the module opens a list; one shown over it takes the keys it uses.
    if (PopupList() != nullptr)
        k.SoftStep([this] { SetPopupListSoftKeys(); });
    else if (MainList() != nullptr || SecondList() != nullptr)
        k.SoftStep([this] { SetListSoftKeys(false); });
    if (MainList() != nullptr)
        k.SideStep([this] { SetListButtons(); });
}

// --- Registration --------------------------------------------------------------------------

void register_tests_module() {
    // The factory ignores its string and makes a new module on each call, so a new one starts on
    // its first page with fresh page modes.
    register_module_screen(
        kModuleTests, [](const std::wstring&) { return std::make_unique<ScreenModulTests>(); });
}
