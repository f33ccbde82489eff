/*
 * Runs the life of a page window: its bars, its stacked lists and pop-up menus, and the path of a
 * key through them. A key is either dispatched by the soft-key manager to callbacks bound to the
 * screen or looked up in the classic key map, and both end in the same virtual handlers. Lists
 * report back by window messages, which are turned into menu or list events. After a key or such
 * an event the key table is filled again, since the open list or page decides what the keys do.
 * Creation and destruction of the window keep the shared screen stack and the current pointers in
 * step.
 */
#include "shell/screen.h"

#include <algorithm>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "graphs/graph_page.h"
#include "graphs/record_preview_keys.h"
#include "shell/screen_keys.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/window_helpers.h"
#include "system/settings_records.h"
#include "texts/menu_texts.h"
#include "widgets/battery_checker.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/find_dlg.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

// Empty until a builder is set, and OnF8Key then falls back to the screen's own function list. As
// a local static it is constructed on first use, whatever the start-up order of other files.
ToolMenuBuilder& tool_menu_builder() {
    static ToolMenuBuilder builder;
    return builder;
}

// The virtual-key codes the update binds besides the 19 keys; the indices of the right
// panel's keys.
constexpr uint32_t kSpaceCode = 32;
constexpr int kBackKey = 16;
constexpr int kTabKey = 17;
constexpr int kHomeKey = 18;

// An empty font slot counts as height 0, so the height sums in OnCreate still work without that
// font.
int font_height(int index) {
    const gfx::FontPtr& font = drawing_style().Fonts.at(size_t(index));
    return font ? font->Metrics().height : 0;
}

// Bit 30 of a Windows key message's data is set when the key was already down, which marks the
// message as an auto-repeat.
constexpr uint32_t kRepeatBit = 1u << 30;

// The Windows arrow codes form one run: 37 left, 38 up, 39 right, 40 down.
bool is_arrow(uint32_t code) {
    return code >= 37 && code <= 40;
}

// The horizontal extent and soft key of each pop-up menu (numbers 1-4).
struct MenuPlace {
    int left;
    int right;
    int softKey;
};

// Menus 1 to 3 take the width of one bottom button, while menu 4 spans from the right edge of
// button 4 to the right edge of button 3. The soft key is the menu number plus 5, so menu 2 names
// key 7, whose caption can become the menu's title.
MenuPlace menu_place(int menu) {
    const auto& b = drawing_style().Metrics.bottomButtons;
    switch (menu) {
        case 1:
            return {b[0].left, b[0].right, 6};
        case 2:
            return {b[1].left, b[1].right, 7};
        case 3:
            return {b[2].left, b[2].right, 8};
        default:
            return {b[4].right, b[3].right, 9};
    }
}

}  // namespace

Screen*& current_screen() {
    static Screen* screen = nullptr;
    return screen;
}

// The pointers are not owned. OnCreate adds a screen and OnNcDestroy takes it out, which lets
// OnKey use the stack to learn whether a screen still exists.
std::vector<Screen*>& screen_stack() {
    static std::vector<Screen*> stack;
    return stack;
}

int32_t& status_bar_bottom() {
    static int32_t bottom = 0;
    return bottom;
}

int32_t& dynamic_graph_height() {
    static int32_t height = 0;
    return height;
}

widgets::BatteryChecker*& screen_battery_checker() {
    static widgets::BatteryChecker* checker = nullptr;
    return checker;
}

void set_tool_menu_builder(ToolMenuBuilder builder) {
    tool_menu_builder() = std::move(builder);
}

Screen::Screen() = default;

// The lists are created with the screen's parent as their parent, so destroying the screen's
// window would not take them along; they are destroyed here one by one. The screen's own window
// must also go here and not in the base destructor, where a virtual call no longer reaches
// Screen::OnNcDestroy.
Screen::~Screen() {
    statusBar_.DestroyWindow();
    messageBar_.DestroyWindow();
    if (secondList_)
        secondList_->DestroyWindow();
    secondList_.reset();
    if (mainList_)
        mainList_->DestroyWindow();
    mainList_.reset();
    if (popupList_)
        popupList_->DestroyWindow();
    popupList_.reset();
    // A screen deleted without its window destroyed first must not stay registered.
    if (IsWindow())
        DestroyWindow();
}

bool Screen::CreateScreen(ui::Window* parent) {
    for (widgets::MyStaticDisplay& label : hint_labels())
        label.SetText(L"");
    // The held-key state and the keys of the previous page are reset before Create, because
    // creating the window runs OnCreate and with it the page's OnInit, which must find them in
    // their starting state.
    heldSteps_ = 1;
    keyRepeat_ = 0;
    if (soft_key_layout()) {
        soft_key_manager().Reset();
    } else {
        BtnBar& bar = screen_button_bar();
        // The arrows, ENTER and ESC keep the bar's standard actions but start disabled.
        for (uint32_t key : {0x26u, 0x28u, 0x25u, 0x27u, 0x0Du, 0x1Bu}) {
            const int i = side_button_index(key);
            bar.SetButtonText(i, bar.Button(i).picture, L"", false);
        }
        // F10, F2, F3 and TAB start without picture, caption or action until a key update gives
        // them one.
        for (uint32_t key : {0x79u, 0x71u, 0x72u, 0x09u}) {
            const int i = side_button_index(key);
            bar.SetButtonText(i, nullptr, L"", false);
        }
        // F6 and F8 start enabled, since the base class itself opens a sensor menu and a tools
        // menu for them.
        bar.SetButtonText(side_button_index(0x75), nullptr, L"Sensors", true);
        bar.SetButtonText(side_button_index(0x77), nullptr, L"Global", true);
    }
    const r6600::ScreenArea& area = r6600::screen_area();
    if (!Create(L"", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_TABSTOP,
                {area.left, area.top, area.right, area.bottom}, parent, 1))
        return false;
    RegisterTouchWindow(1);
    return true;
}

// The bars come first, then the shared heights, then OnInit, so a page can rely on all of them
// while it sets itself up. The current bars already belong to this screen during OnInit, but
// current_screen still names the previous one, because the screen registers itself last.
int Screen::OnCreate() {
    const int n = GetBarFieldCount();
    const DrawingStyle& style = drawing_style();
    const int width = GetClientRect().Width();
    messageBar_.Create(this, style.Fonts[4], style.Fonts[3], std::max(n, 2), 0, 0, width);
    messageBar_.SetBottomLine(false);
    messageBar_.SetSoftKeyOnly(true);
    statusBar_.Create(this, style.Fonts[4], style.Fonts[3], std::max(n, 1), 0, 0, width);
    statusBar_.SetBottomLine(true);
    statusBar_.SetSoftKeyOnly(false);
    current_status_bar() = &statusBar_;
    current_message_bar() = &messageBar_;

    const r6600::ScreenArea& area = r6600::screen_area();
    const int statusBottom = statusBar_.GetNormalRect().bottom;
    // Bar positions are relative to the screen's client area; adding area.top turns them into
    // main-window coordinates. A bar ending at 30 in an area that starts at 40 gives 70.
    status_bar_bottom() = statusBottom + area.top;
    r6600::content_top() =
        soft_key_layout() ? messageBar_.GetNormalRect().bottom + area.top : status_bar_bottom();

    // The minimum heights of the graph height classes, capped at 3/2 of the free height.
    const int h = GetClientRect().Height() - statusBottom;
    const int e = (3 * h) / 2;
    const LayoutMetrics& metrics = style.Metrics;
    const int margin = metrics.valueFieldMetrics[0];
    const int valueLine = metrics.valueFieldMetrics[5];
    const int f = font_height(3);
    const int g = font_height(5);
    const InstrumentGlobals& globals = instrument_globals();
    // Heights for four and five value lines, not below the instrument's minimum. With a margin of
    // 4, lines of 20 and a minimum of 100, four lines need 84 and are raised to 100, while five
    // lines need 104 and stay.
    const int d4 = std::max(margin + 4 * valueLine, int(globals.minimumDynamicHeight));
    const int d5 = std::max(margin + 5 * valueLine, int(globals.minimumDynamicHeight));
    dynamic_graph_height() = d5;
    std::array<int32_t, 5>& heights = screen_graph_heights();
    // With f = 14, g = 30 and a static minimum of 60, the inner maximum is max(42 + 2, 60) = 60
    // and the class becomes 14 + 6 + 60 = 80, as long as the cap e is larger.
    heights[0] =
        std::min(f + 6 + std::max(std::max(g, 3 * f) + 2, int(globals.minimumStaticHeight)), e);
    heights[1] = std::min(f + 6 + d5, e) - 1;
    heights[2] = std::min(f + 6 + 2 * d4, e) - 1;
    heights[3] = std::min(f + 6 + 3 * d4, e) - 1;
    // Built from heights[0] after its cap, so it must follow that assignment. With f = 14 and
    // heights[0] = 80 it is 14 + 6 + 240 = 260, then capped in its turn.
    heights[4] = std::min(f + 6 + 3 * heights[0], e);

    OnInit();
    SetFocus();
    current_screen() = this;
    screen_stack().push_back(this);
    return 0;
}

// The screen is searched for and not just popped, since a screen lower in the stack may be
// destroyed first. The remaining top screen gets the current pointers back; with an empty stack
// they become null, so that nothing writes to the bars of a destroyed screen.
void Screen::OnNcDestroy() {
    std::vector<Screen*>& stack = screen_stack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (stack.empty()) {
        current_screen() = nullptr;
        current_status_bar() = nullptr;
        current_message_bar() = nullptr;
        return;
    }
    Screen* top = stack.back();
    current_screen() = top;
    current_status_bar() = &top->statusBar_;
    current_message_bar() = &top->messageBar_;
    // The soft keys may still carry the callbacks of the screen that went, so the screen now on
    // top has to fill them again.
    if (soft_key_layout())
        send_soft_key_refresh();
}

// For both list messages wparam carries the event code; lparam is the menu number for a pop-up
// menu and the control id for a pick list.
intptr_t Screen::OnMessage(ui::Message& m) {
    if (m.id == kMenuListMessage) {
        OnMenuListEvent(int(m.wparam), int(m.lparam));
        return 0;
    }
    if (m.id == kPickListMessage) {
        OnListEvent(int(m.wparam), int(m.lparam));
        return 0;
    }
    return 0;
}

// The page belongs to the soft-key layout; with side buttons the call changes nothing.
void Screen::SetSoftKeyPage(int page) {
    if (!soft_key_layout())
        return;
    softKeyPage_ = page;
    send_soft_key_refresh();
}

// --- Content lists ---------------------------------------------------------------------

void Screen::ActivateTopContent() {
    // The order is the stacking order from the top down, with the screen itself last. The first
    // one that has a window gets the focus, and there is nothing to do when not even the screen
    // has one.
    std::array<ui::Window*, 4> candidates{popupList_.get(), secondList_.get(), mainList_.get(),
                                          this};
    size_t top = 0;
    while (top < candidates.size() && (candidates[top] == nullptr || !candidates[top]->IsWindow()))
        ++top;
    if (top == candidates.size())
        return;
    ui::Window* active = candidates[top];
    active->ShowWindow(true);
    active->EnableWindow(true);
    // A dialog over the screen disables it; focusing a list inside it needs it enabled
    // for the moment.
    utils::force_focus(*active);
    // What lies below must not take input. With side buttons it stays visible but disabled; with
    // soft keys the covered lists are hidden, and the screen is disabled but stays visible as
    // their background.
    for (size_t i = top + 1; i < candidates.size(); ++i) {
        ui::Window* below = candidates[i];
        if (below == nullptr || !below->IsWindow())
            continue;
        if (!soft_key_layout() || below == this)
            below->EnableWindow(false);
        else
            below->ShowWindow(false);
    }
    // The main list is hidden under a second list in both layouts, also where the loop above has
    // merely disabled it.
    if (mainList_ && secondList_ && mainList_->IsWindow())
        mainList_->ShowWindow(false);
    Invalidate();
    UpdateWindow();
}

// The content beneath stays disabled or hidden until ActivateTopContent runs.
void Screen::ClosePopupList() {
    menuTitle_.clear();
    if (popupList_)
        popupList_->DestroyWindow();
    popupList_.reset();
}

void Screen::CloseMainList(bool activate) {
    if (mainList_) {
        // The left part of the last status-bar field is blanked together with a list that has
        // dateFlag set, so that its text does not outlive the list.
        if (mainList_->dateFlag && statusBar_.IsWindow())
            statusBar_.SetFieldText(L"", statusBar_.LastFieldIndex(), CMyStatusBar::kLeftPart);
        mainList_->DestroyWindow();
        mainList_.reset();
    }
    if (activate)
        ActivateTopContent();
}

void Screen::CloseSecondList(bool activate) {
    if (secondList_) {
        secondList_->DestroyWindow();
        secondList_.reset();
    }
    if (activate)
        ActivateTopContent();
}

// The lists are closed from the top down without activation, so that the main list is not shown
// and focused for a moment before it is closed as well.
void Screen::CloseAllContent() {
    ClosePopupList();
    CloseSecondList(false);
    CloseMainList(false);
    ActivateTopContent();
}

// The list becomes a sibling of the screen, not its child, so disabling the screen does not
// disable the list. Its events still come to this screen, which is passed as the window to notify.
// A failed Create gives null, which the Replace methods store as "no list".
std::unique_ptr<widgets::MySelectDlg> Screen::OpenPickList(int controlId) {
    auto list = std::make_unique<widgets::MySelectDlg>();
    const gfx::Rect r = GetNormalRect();
    const int top = r6600::content_top();
    if (!list->Create(r.left, r.right, top, r.bottom, r.left, r.left, top, top, GetParent(), this,
                      controlId))
        return nullptr;
    return list;
}

// The new list is still empty and not activated here; filling it and bringing it to the front are
// separate steps.
bool Screen::ReplaceContentWithList(int controlId) {
    ClosePopupList();
    CloseSecondList(false);
    CloseMainList(false);
    mainList_ = OpenPickList(controlId);
    return true;
}

// Unlike ReplaceContentWithList this keeps the main list, which reappears when the second list is
// closed with activation.
bool Screen::ReplaceSecondList(int controlId) {
    ClosePopupList();
    CloseSecondList(false);
    secondList_ = OpenPickList(controlId);
    return true;
}

// The previous list and its window are gone before the new one is stored. A null pointer thus
// amounts to closing the main list without activation.
void Screen::SetMainList(std::unique_ptr<widgets::MySelectDlg> list) {
    CloseMainList(false);
    mainList_ = std::move(list);
}

void Screen::SetSecondList(std::unique_ptr<MyListBox> list) {
    CloseSecondList(false);
    secondList_ = std::move(list);
}

gfx::Rect Screen::GetContentRect() const {
    gfx::Rect r = GetClientRect();
    r.top = statusBar_.IsWindow() ? statusBar_.GetNormalRect().bottom : r.top;
    return r;
}

// Without a battery checker the answer is false, which lets the action go on.
bool Screen::CheckBattery(bool ask) {
    widgets::BatteryChecker* checker = screen_battery_checker();
    return checker != nullptr && checker->WarnIfLow(ask);
}

// --- Exit ------------------------------------------------------------------------------

bool Screen::OnExitKey() {
    // A refused exit still returns true, because the key was used; Exit returns false in the same
    // case, so its caller can tell that the page stays.
    if (IsBusy() || !CanClose())
        return true;
    Deactivate(false);
    Leave();
    return true;
}

bool Screen::Exit() {
    if (IsBusy() || !CanClose())
        return false;
    Deactivate(false);
    // A page left this way starts again on soft-key page 0, whereas F9 leaves the page number as
    // it is.
    softKeyPage_ = 0;
    Leave();
    return true;
}

// The page switch is posted, not sent, so the key handler that led here can return before the main
// dialog acts on it.
void Screen::Leave() {
    // A screen run over the page (the stethoscope of the tools menu) ends its own run; a
    // page switch would delete the page beneath it while this screen's loop still runs.
    if (IsInModalLoop())
        EndModalLoop(1);
    else if (GetParent() != nullptr)
        GetParent()->PostMessage(kSwitchPageMessage, 0, 0);
}

// --- Callbacks -------------------------------------------------------------------------

void Screen::SelectNextPage() {
    // Steps round the seven pages to the next one flagged as available. With pages 0, 2 and 6
    // flagged, repeated calls give 2, 6, 0, 2; with no other page flagged the search ends where it
    // began. The change becomes visible with the key update that follows the key.
    const int start = softKeyPage_;
    int page = start;
    do {
        page = (page + 1) % kPageCount;
    } while (page != start && pageAvailable[size_t(page)] == 0);
    softKeyPage_ = page;
}

// The second list covers the main list, so it is the one searched when both exist.
void Screen::FindInSecondOrMainList() {
    if (secondList_)
        FindInList(*secondList_);
    else if (mainList_)
        FindInList(*mainList_);
}

void Screen::VolumeUp() {
    AudioOutput::SetLevel(AudioOutput::GetLevel() + 1);
}

void Screen::VolumeDown() {
    AudioOutput::SetLevel(AudioOutput::GetLevel() - 1);
}

void Screen::ToggleMute() {
    // A mixer that cannot tell its state is left alone.
    bool muted = false;
    if (GetSpeakerMute(muted))
        SetSpeakerMute(!muted);
}

// --- Menu and list events --------------------------------------------------------------

void Screen::OnF5MenuItem(int, int, const std::wstring&) {}
void Screen::OnF7MenuItem(int, int, const std::wstring&) {}
void Screen::OnMenuListEvent(int code, int menu) {
    if (popupList_ && (code == 1 || code == 2)) {
        // The selection is copied first, because ClosePopupList destroys the list that holds it.
        // The action runs with the menu already closed and the content beneath active, so it can
        // open a list or a dialog of its own.
        const int index = int(popupList_->CurrentIndex());
        const int id = popupList_->GetSelectedId();
        const std::wstring text = popupList_->GetSelectedText();
        ClosePopupList();
        ActivateTopContent();
        // Code 1 carries out the chosen row; code 2 just closes the menu.
        if (code == 1) {
            switch (menu) {
                case 1:
                    OnF5MenuItem(index, id, text);
                    break;
                case 2:
                    OnSensorMenuItem(index, id, text);
                    break;
                case 3:
                    OnF7MenuItem(index, id, text);
                    break;
                case 4:
                    RunToolFunction(index, id, text);
                    break;
                default:
                    break;
            }
        }
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// The event is credited to the topmost pick list: while a second list exists, the main list gets
// none.
void Screen::OnListEvent(int code, int controlId) {
    if (secondList_) {
        OnSecondListEvent(code, controlId, secondList_->GetSelectedId(),
                          int(secondList_->CurrentIndex()), secondList_->GetSelectedText());
    } else if (mainList_) {
        OnMainListEvent(code, controlId, mainList_->GetSelectedId(), int(mainList_->CurrentIndex()),
                        mainList_->GetSelectedText());
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// --- Keys ------------------------------------------------------------------------------

Ftion* Screen::KeyAction(uint32_t code) {
    switch (code) {
        case ui::VK_F10:
            return &f10Action;
        case ui::VK_TAB:
            return &tabAction;
        case ui::VK_ESCAPE:
            return &escAction;
        case ui::VK_F2:
            return &f2Action;
        case ui::vk_f(3):
            return &f3Action;
        case ui::vk_f(5):
            return &f5Action;
        case ui::vk_f(6):
            return &f6Action;
        case ui::vk_f(7):
            return &f7Action;
        case ui::vk_f(8):
            return &f8Action;
        case ui::vk_f(9):
            return &f9Action;
        case ui::VK_RIGHT:
            return &rightAction;
        case ui::VK_LEFT:
            return &leftAction;
        case ui::VK_RETURN:
            return &enterAction;
        case ui::VK_DOWN:
            return &downAction;
        case ui::VK_UP:
            return &upAction;
        default:
            return nullptr;
    }
}

// The table is built anew for each drawing, so FillKeys has to describe the complete present state
// and not just what changed.
void Screen::DrawKeys(KeyLayout layout) {
    ScreenKeys keys;
    FillKeys(keys);
    draw_screen_keys(keys, layout, [this](uint32_t code) { return KeyAction(code); });
}

void Screen::UpdateSoftKeys() {
    auto enabled = [](const ui::Window* w) { return w != nullptr && w->IsWindowEnabled(); };
    if (!enabled(this) && !enabled(popupList_.get()) && !enabled(mainList_.get()) &&
        !enabled(secondList_.get()))
        return;
    if (!soft_key_layout()) {
        DrawKeys(KeyLayout::SideButtons);
        return;
    }
    SoftKeyManager& keys = soft_key_manager();
    // Also drops what an earlier fill bound to other codes (letters, page keys).
    keys.ClearCallbacks();
    // Cleared before the fill, so that a nonzero value afterwards means the preview strip received
    // its keys during this very fill.
    keysFilled = 0;
    DrawKeys(KeyLayout::SoftKeys);
    // A record-preview strip that was given the keys and is not shown on this fill lets
    // them go again.
    if (keysFilled == 0 && pendingLayerWindow != nullptr) {
        // The old pointer just tells that a strip was pending. The strip itself is asked for
        // again, because the stored one is not owned and may have been deleted since.
        pendingLayerWindow = GetLayerWindow();
        if (pendingLayerWindow != nullptr) {
            pendingLayerWindow->SetSelected(false, true);
            pendingLayerWindow = nullptr;
        }
    }
    // The pages offered on page 0 are those its F2-F7 keys lead to; leaving page 0 keeps
    // them.
    if (softKeyPage_ == 0) {
        // The position in this array gives the page: entry p stands for page p + 1.
        const std::array<const Ftion*, kPageCount - 1> pages{&page1Action, &page2Action,
                                                             &page3Action, &page4Action,
                                                             &page5Action, &page6Action};
        pageAvailable.fill(0);
        pageAvailable[0] = 1;
        hasPages = 0;
        // A page counts as available when an enabled key carries this screen's own page callback,
        // compared by address. If key 2 is bound to page3Action, pageAvailable[3] becomes 1; a
        // disabled key does not open its page.
        for (int key = 0; key < 6; ++key) {
            if (!keys.IsKeyEnabledAt(key))
                continue;
            const Ftion* callback = keys.GetCallbackAt(key);
            for (size_t p = 0; p < pages.size(); ++p) {
                if (callback == pages[p]) {
                    pageAvailable[p + 1] = 1;
                    hasPages = 1;
                }
            }
        }
    }
    // HOME, TAB and BACK get their standard action just where the fill left them unbound, so a
    // page's or a list's own binding takes precedence. TAB needs at least one further page, and
    // BACK also needs a page other than 0 to return from.
    if (keys.GetCallbackAt(kHomeKey) == nullptr)
        keys.SetKeyText(kHomeKey, L"", CanExitOnRequest(), nullptr, &exitByHomeAction);
    if (keys.GetCallbackAt(kTabKey) == nullptr)
        keys.SetKeyText(kTabKey, L"", hasPages != 0, nullptr, &nextPageAction);
    if (keys.GetCallbackAt(kBackKey) == nullptr)
        keys.SetKeyText(kBackKey, L"", hasPages != 0 && softKeyPage_ != 0, nullptr, &page0Action);
    keys.SetKeyCallback(kSpaceCode, true, &spaceAction);
    keys.Refresh();
}

// The key may delete this object. The search of the stack therefore compares the address alone,
// and no member is touched before it has succeeded.
void Screen::OnKey(uint32_t code, uint32_t keyData) {
    if (soft_key_layout())
        soft_key_manager().Dispatch(code, keyData);
    else
        HandleKey(code, keyData);
    // The key may have closed this screen's page; only a screen that still exists updates.
    if (std::find(screen_stack().begin(), screen_stack().end(), this) == screen_stack().end())
        return;
    UpdateSoftKeys();
    UpdateInfoLine();
}

// A plain list box has no paging, own keys or find key, so pick is null for it and those keys do
// nothing. They still return true, as the open list uses them up. TAB pages down and F10 pages up.
bool Screen::HandleListKey(MyListBox& list, bool isSecond, uint32_t code) {
    auto* pick = dynamic_cast<widgets::MySelectDlg*>(&list);
    switch (code) {
        case 9:
            if (pick != nullptr && pick->page != 0)
                list.PageDown();
            return true;
        case 13:
            list.Enter();
            return true;
        case 27:
            list.Escape();
            return true;
        // The list's own keys are named by the soft key they sit on: the own F3 key is the
        // classic F2 button, the own F4 key the F3 button.
        case 0x71:
            if (pick != nullptr && pick->ownKeys[widgets::MySelectDlg::kOwnF3] != 0)
                return isSecond ? OnSecondListF2() : OnMainListF2();
            // F2 opens the find dialog only when the list has no own key in that place.
            if (pick != nullptr && pick->findKey != 0)
                FindInList(list);
            return true;
        case 0x72:
            if (pick != nullptr && pick->ownKeys[widgets::MySelectDlg::kOwnF4] != 0)
                return isSecond ? OnSecondListF3() : OnMainListF3();
            // F3 likewise falls back to ticking rows, provided that the list allows it.
            if (list.GetCheckOnSelect())
                list.ToggleMultiCheck();
            return true;
        case 0x79:
            if (pick != nullptr && pick->page != 0)
                list.PageUp();
            return true;
        default:
            return false;
    }
}

bool Screen::HandleKey(uint32_t code, uint32_t keyData) {
    // A key acts like its side button: while the button is disabled, the key does nothing either.
    if (!screen_button_bar().IsKeyEnabled(code))
        return false;
    const bool repeat = (keyData & kRepeatBit) != 0;
    if (is_arrow(code)) {
        // Slows down a held arrow key. The press acts at once with heldSteps_ = 1; repeats 1 to 3
        // are swallowed, repeat 4 acts with heldSteps_ = 2, repeat 8 with 3, and so on. Handlers
        // can read the count through HeldSteps to take larger steps.
        if (repeat) {
            if (keyRepeat_ < 3) {
                ++keyRepeat_;
                return true;
            }
            ++heldSteps_;
        } else {
            heldSteps_ = 1;
        }
        keyRepeat_ = 0;
        // The arrows go to the topmost list; without a list they reach the page's own handlers.
        MyListBox* list = popupList_    ? popupList_.get()
                          : secondList_ ? secondList_.get()
                                        : mainList_.get();
        if (list == nullptr) {
            switch (code) {
                case 37:
                    return OnLeftKey();
                case 38:
                    return OnUpKey();
                case 39:
                    return OnRightKey();
                default:
                    return OnDownKey();
            }
        }
        if (code == 39 && list != popupList_.get()) {
            // The properties key of a pick list is its RIGHT action.
            auto* pick = dynamic_cast<widgets::MySelectDlg*>(list);
            if (pick != nullptr && pick->propertiesKey != 0)
                return list == secondList_.get() ? OnSecondListRight() : OnMainListRight();
        }
        switch (code) {
            case 37:
                list->Left();
                break;
            case 38:
                list->Up();
                break;
            case 39:
                list->Right();
                break;
            default:
                list->Down();
                break;
        }
        return true;
    }
    // Other keys act once per press: their repeats count as used but do nothing, so holding ENTER
    // does not confirm again and again.
    if (repeat)
        return true;
    // These keys come before the list branches and so work with a list or menu open. That is what
    // lets F5 to F8 close their own menu again or change to another one.
    switch (code) {
        case 32:
            return OnSpaceKey();
        case 66:
            return OnKeyB();
        case 0x73:
            ToggleLanguage();
            return true;
        case 0x74:
            return OnF5Key();
        case 0x75:
            return OnF6Key();
        case 0x76:
            return OnF7Key();
        case 0x77:
            return OnF8Key();
        case 0x78:
            return OnExitKey();
        default:
            break;
    }
    // An open menu takes ENTER and ESC and swallows TAB, F2, F3 and F10, which would otherwise act
    // on the list beneath it.
    if (popupList_) {
        switch (code) {
            case 13:
                popupList_->Enter();
                return true;
            case 27:
                popupList_->Escape();
                return true;
            case 9:
            case 0x71:
            case 0x72:
            case 0x79:
                return true;
            default:
                return false;
        }
    }
    if (secondList_)
        return HandleListKey(*secondList_, true, code);
    if (mainList_)
        return HandleListKey(*mainList_, false, code);
    // Reached with no list open, so these keys belong to the page itself.
    switch (code) {
        case 9:
            return OnTabKey();
        case 13:
            return OnEnterKey();
        case 27:
            return OnEscKey();
        case 0x71:
            return OnF2Key();
        case 0x72:
            return OnF3Key();
        case 0x79:
            return OnF10Key();
        default:
            return false;
    }
}

void Screen::FindInList(MyListBox& list) {
    widgets::DlgFindFromSelect dialog(list);
    if (dialog.DoModal() == 1)
        list.SelectByText(dialog.Result());
}

bool Screen::OpenPopupMenu(int left, int right, int menu, int softKey) {
    // The menu number was given to the list as its control id, so an equal id means that the same
    // key was pressed again, which closes the menu. A different open menu is replaced.
    if (popupList_ && popupList_->GetDlgCtrlID() == menu) {
        ClosePopupList();
        return false;
    }
    ClosePopupList();
    auto list = std::make_unique<MyListBox>();
    const gfx::Rect r = GetNormalRect();
    const int top = r6600::content_top();
    if (!list->Create(r.left, r.right, top, r.bottom, left, right, r.bottom, r.bottom, GetParent(),
                      this, menu, 1))
        return false;
    // A row reads on one line where the screen's width allows, not wrapped to the key's.
    list->WrapToPlacementWidth();
    popupList_ = std::move(list);
    if (soft_key_layout()) {
        // A list's menu is opened by the list's own menu key, which is not the key the
        // menu's place names.
        const std::wstring listMenu = menu == 1 ? ListMenuCaption() : std::wstring();
        // The title must fit on one line, so the line breaks of a key caption become spaces:
        // "Sensor" over "Menu" reads "Sensor Menu".
        menuTitle_ = listMenu.empty() ? soft_key_manager().GetKeyCaption(softKey) : listMenu;
        std::replace(menuTitle_.begin(), menuTitle_.end(), L'\n', L' ');
        std::replace(menuTitle_.begin(), menuTitle_.end(), L'\r', L' ');
    } else {
        SetListButtons();
    }
    return true;
}

// The rows go in before RecalcLayout, which needs them, and before the first enabled one can be
// selected. The activation runs in either case: it focuses a new menu, or gives the focus back to
// the content when the menu was closed.
bool Screen::OpenMenuForKey(int menu) {
    const MenuPlace place = menu_place(menu);
    if (OpenPopupMenu(place.left, place.right, menu, place.softKey)) {
        switch (menu) {
            case 1:
                FillF5Menu(*popupList_);
                break;
            case 2:
                FillSensorMenu(*popupList_);
                break;
            case 3:
                FillF7Menu(*popupList_);
                break;
            default:
                FillToolsMenu(*popupList_);
                break;
        }
        popupList_->RecalcLayout(false);
        popupList_->SelectFirstEnabled();
    }
    ActivateTopContent();
    return true;
}

// Fills a list that has no window, just to look at its rows. Overrides of FillF5Menu and
// FillF7Menu must therefore work without a window and do no more than add rows, as they also run
// when no menu is being opened. Menus other than 1 and 3 answer false.
bool Screen::MenuHasEnabledRow(int menu) {
    MyListBox rows;
    switch (menu) {
        case 1:
            FillF5Menu(rows);
            break;
        case 3:
            FillF7Menu(rows);
            break;
        default:
            return false;
    }
    for (unsigned i = 0; i < rows.Count(); ++i)
        if (rows.GetRow(i)->enabled)
            return true;
    return false;
}

bool Screen::OnF5Key() {
    return OpenMenuForKey(1);
}

bool Screen::OnF6Key() {
    return OpenMenuForKey(2);
}

bool Screen::OnF7Key() {
    return OpenMenuForKey(3);
}

bool Screen::OnF8Key() {
    if (!soft_key_layout())
        return OpenMenuForKey(4);
    // An installed builder takes the place of the screen's own list entirely; the two are not
    // merged.
    std::vector<widgets::MainMenuEntry> entries;
    if (tool_menu_builder()) {
        entries = tool_menu_builder()(*this);
    } else {
        std::vector<ToolFunctionEntry> list;
        BuildToolFunctionList(list, true);
        for (const ToolFunctionEntry& entry : list)
            entries.push_back({entry.id, entry.available, entry.enabled});
    }
    show_status_message(texts::MenuGlobals().MENU);
    {
        // The chosen cell is read after DoModal has returned, so the dialog object has to live on
        // until then. The function is run by its id with index 0 and an empty text, so an override
        // of RunToolFunction cannot count on those two here.
        widgets::MainMenuDialog dialog(entries);
        if (dialog.DoModal() == 1) {
            // A chosen index outside the rows has no function.
            const int function =
                dialog.box.CurrentCell() != nullptr ? dialog.box.GetSelectedId() : -1;
            RunToolFunction(0, function, L"");
        }
    }
    hide_status_message();
    return true;
}
