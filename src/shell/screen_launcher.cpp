#include "shell/screen_launcher.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/json_file.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "instrument/instrument.h"
#include "platform/gfx/graphics.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "shell/disc_preparation.h"
#include "shell/main_dialog.h"
#include "shell/screen_keys.h"
#include "shell/tools_menu.h"
#include "system/app_paths.h"
#include "system/flash_transfer.h"
#include "system/instrument_disc.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/keyboard_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_names.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/launcher_icon.h"
#include "widgets/layout_record.h"
#include "widgets/msg_dlg.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"

namespace {

// "icons.json" names the modules to hide; anything larger is no such list.
constexpr uint64_t kIconsFileMaxBytes = 64 * 1024;
// The background is drawn at its own size when it covers the soft-key client but for
// this margin.
constexpr int kBackgroundMargin = 15;
// Showing the hidden mouse cursor raises its display count by this much, so it shows
// whatever hid it before.
constexpr int kCursorShowSteps = 5;

// The skin's icon pair of a module.
const SkinIconPair& icon_pair_of(int module) {
    std::wstring_view name = L"analyzer";
    switch (module) {
        case 2: name = L"route"; break;
        case 3: name = L"runup"; break;
        case 4: name = L"balancer"; break;
        case 5: name = L"recorder"; break;
        case 6: name = L"stethoscope"; break;
        case 7: name = L"pomur"; break;
        case 8: name = L"tevra"; break;
        case 9: name = L"octave"; break;
        case 11: name = L"bumptest"; break;
        case 12: name = L"zep"; break;
        case 14: name = L"ultrasound"; break;
        case 15: name = L"thermo"; break;
        case 16: name = L"camera"; break;
        case 17: name = L"galery"; break;
        case 18: name = L"mcsa"; break;
        case 19: name = L"advbalancer"; break;
        case 20: name = L"wavanimation"; break;
        default: break;
    }
    const auto& names = Skin::kModuleIconNames;
    const size_t i = size_t(std::find(names.begin(), names.end(), name) - names.begin());
    return skin().moduleIcons.at(i);
}

// Whether an entry of "hidden" hides its module: true, or a number other than 0. No
// other value converts (the library's bool conversion would throw on a string).
bool hides(const Json::Value& value) {
    if (value.isBool())
        return value.asBool();
    if (value.isNumeric())
        return value.asDouble() != 0.0;
    return false;
}

// The "hidden" object of "icons.json"; null when the file is missing, too large or
// malformed, or holds no such object.
Json::Value hidden_modules() {
    const std::wstring path = r6600::path_join(app_paths().data_dir, r6600::kLauncherIconsFile);
    if (!r6600::path_exists(path) || r6600::file_size(path) > kIconsFileMaxBytes)
        return Json::Value();
    Json::Value document;
    std::string report;
    if (r6600::read_json_file(report, path, document, false) != r6600::NoError ||
        !document.isObject())
        return Json::Value();
    const Json::Value& hidden = document["hidden"];
    return hidden.isObject() ? hidden : Json::Value();
}

bool key_held(uint32_t key) {
    ui::EventLoop* loop = ui::EventLoop::Current();
    return loop != nullptr && (loop->GetAsyncKeyState(key) & 0x8000) != 0;
}

int side_button(uint32_t key) {
    return side_button_index(key);
}

}  // namespace

int32_t& last_launcher_module() {
    static int32_t module = 0;
    return module;
}

ScreenLauncher::ScreenLauncher() = default;

ScreenLauncher::~ScreenLauncher() {
    // The icons are children of this window: they go before it.
    icons_.clear();
}

bool ScreenLauncher::HasFocus() const {
    const ui::Window* focus = GetFocus();
    return focus != nullptr && IsSelfOrDescendant(focus);
}

int ScreenLauncher::FocusedIndex() const {
    const ui::Window* focus = GetFocus();
    for (size_t i = 0; i < icons_.size(); ++i) {
        if (icons_[i].get() == focus)
            return int(i);
    }
    return -1;
}

// --- Creation ----------------------------------------------------------------------------

int ScreenLauncher::OnCreate() {
    const int result = Screen::OnCreate();
    const Skin& look = skin();
    background_.Load(look.mainBackground);
    normalFrame_.Load(look.iconFrameNormal);
    selectedFrame_.Load(look.iconFrameSelected);
    CreateIcons();
    LayoutIcons();
    screen_button_bar().SetButtonText(side_button(ui::vk_f(5)), nullptr, L"", false);
    firstVisible_ = 0;
    return result;
}

bool ScreenLauncher::Create(ui::Window* parent) {
    if (!CreateScreen(parent))
        return false;
    // The window layer gives the focus only to shown windows, and a window shows once its
    // creation handler has returned: the rest of the start follows here.
    if (!icons_.empty()) {
        int focused = 0;
        for (size_t i = 0; i < icons_.size(); ++i) {
            if (icons_[i]->GetDlgCtrlID() == last_launcher_module())
                focused = int(i);
        }
        FocusIcon(focused);
    }
    StatusBar().SetFirstFieldFont(false);
    UpdateSoftKeys();
    UpdateInfoLine();
    return true;
}

void ScreenLauncher::OnDestroy() {
    // The window layer takes the focus away before the destroy handlers run: the icon that
    // took it last is the one noted.
    last_launcher_module() = focusedModule_;
    Screen::OnDestroy();
}

void ScreenLauncher::NoteFocus() {
    const int focused = FocusedIndex();
    if (focused >= 0)
        focusedModule_ = icons_[size_t(focused)]->GetDlgCtrlID();
}

void ScreenLauncher::CreateIcons() {
    const Json::Value hidden = hidden_modules();
    for (int32_t module : instrument().GetModuleList(layout_settings().facelift)) {
        const std::string key = module_key_name(uint32_t(module));
        if (hidden.isObject() && hidden.isMember(key) && hides(hidden[key]))
            continue;
        auto icon = std::make_unique<widgets::Icon>();
        icon->SetClickEvent(&clickEvent_);
        icon->SetText(&module_display_name(uint32_t(module)));
        icon->SetFrames(&backBuffer_, &selectedFrame_, &normalFrame_);
        icon->SetPictures(icon_pair_of(module));
        icon->Create(this, module);
        icons_.push_back(std::move(icon));
    }
}

void ScreenLauncher::LayoutIcons() {
    const LayoutRecord& record = layout_record();
    const Skin& look = skin();
    // A skin (which a disc can bring) may give sizes that would leave no room per icon:
    // such a value falls back to the layout's own.
    int iconWidth = look.iconWidth;
    int spacingX = look.iconSpacingX;
    if (iconWidth + spacingX <= 0) {
        iconWidth = record.iconWidth;
        spacingX = record.iconSpacingX;
    }
    const int iconHeight = look.iconHeight > 0 ? look.iconHeight : record.iconHeight;
    const int stepX = std::max(1, iconWidth + spacingX);
    const int stepHeight = std::max(1, iconHeight);
    const int n = int(icons_.size());
    const gfx::Rect area = GetContentRect();

    columns_ = std::max(1, std::min(n, area.Width() / stepX));
    const int rowsNeeded = (n + columns_ - 1) / columns_;
    rows_ = std::max(
        1, std::min(rowsNeeded, (area.bottom - look.iconSpacingY - look.iconTop) / stepHeight));
    perPage_ = rows_ * columns_;
    pages_ = (n + perPage_ - 1) / perPage_;
    // A negative room floors (as an arithmetic right shift does).
    const int x0 = area.left + ((area.Width() - columns_ * stepX) >> 1) + spacingX / 2;
    for (int k = 0; k < n; ++k) {
        const int place = k % perPage_;
        const int column = place % columns_;
        const int row = place / columns_;
        const int x = x0 + column * stepX;
        const int y = look.iconTop + row * (look.iconSpacingY + iconHeight);
        widgets::Icon& icon = *icons_[size_t(k)];
        icon.MoveWindow({x, y, x + iconWidth, y + iconHeight});
        icon.ShowWindow(k < perPage_);
    }
    severalPerRow_ = columns_ < n;
    LayoutDots();
}

void ScreenLauncher::LayoutDots() {
    dots_.clear();
    dotHits_.clear();
    dotStrip_ = {};
    if (pages_ < 2)
        return;
    const gfx::Rect client = GetClientRect();
    const gfx::FontPtr& font = drawing_style().Fonts[style::FontBigValue];
    const int f = font ? font->Metrics().height : 0;
    dotStrip_ = client;
    dotStrip_.top = std::max(skin().iconTop + rows_ * skin().iconHeight, client.bottom - 2 * f);
    const int height = dotStrip_.Height();
    const int middle = (client.left + client.right) / 2;
    const int span = height * 3 * (pages_ - 1);
    const int left = middle - span / 2;
    const int right = middle + span - span / 2;
    const int d = std::min(3 * f / 4, height - 1);
    for (int i = 0; i < pages_; ++i) {
        const int x = left + i * (right - left - d) / (pages_ - 1);
        const gfx::Rect dot{x, dotStrip_.top, x + d, dotStrip_.top + d};
        gfx::Rect hit{dot.left - d, dot.top - 2 * d, dot.right + d, dot.bottom + 2 * d};
        dots_.push_back(dot);
        dotHits_.push_back(hit);
    }
    const int widened = dotHits_.front().Width();
    dotHits_.front().left -= widened;
    dotHits_.back().right += widened;
}

// --- Pages and focus ---------------------------------------------------------------------

void ScreenLauncher::ShowPage(int index) {
    const int start = index - index % perPage_;
    if (start == firstVisible_)
        return;
    firstVisible_ = start;
    for (int k = 0; k < int(icons_.size()); ++k)
        icons_[size_t(k)]->ShowWindow(k >= start && k < start + perPage_);
    InvalidateRect(dotStrip_, false);
}

void ScreenLauncher::FocusIcon(int index) {
    ShowPage(index);
    icons_[size_t(index)]->SetFocus();
    NoteFocus();
}

void ScreenLauncher::OpenFocusedModule() {
    NoteFocus();
    const int focused = FocusedIndex();
    if (focused < 0) {
        SetFocus();
        return;
    }
    const int module = icons_[size_t(focused)]->GetDlgCtrlID();
    if (module != 0 && GetParent() != nullptr)
        GetParent()->PostMessage(kSwitchPageMessage, 0, module);
}

void ScreenLauncher::OnSetFocus(ui::WindowHandle previous) {
    (void)previous;
    if (!icons_.empty() && firstVisible_ < int(icons_.size())) {
        icons_[size_t(firstVisible_)]->SetFocus();
        NoteFocus();
    }
    UsbManager* usb = main_dialog_services().usb;
    if (usb != nullptr && usb->IsConnected())
        usb->Register(4, 1);
}

int ScreenLauncher::WalkColumns(int index, int direction) const {
    const int n = int(icons_.size());
    int page = index / perPage_;
    int row = (index % perPage_) / columns_;
    int column = index % columns_;
    const bool down = direction > 0;
    // Every place of every page at most once: the walk ends even on a sparse last page.
    for (int step = 0; step < pages_ * perPage_; ++step) {
        row += direction;
        if (row < 0 || row >= rows_) {
            row = down ? 0 : rows_ - 1;
            column += direction;
            if (column < 0 || column >= columns_) {
                column = down ? 0 : columns_ - 1;
                page = (page + direction + pages_) % pages_;
            }
        }
        const int k = page * perPage_ + row * columns_ + column;
        if (k < n)
            return k;
    }
    return index;
}

bool ScreenLauncher::OnOtherKey(uint32_t code) {
    const int n = int(icons_.size());
    if (n == 0 || code < ui::VK_LEFT || code > ui::VK_DOWN)
        return false;
    const int current = std::max(0, FocusedIndex());
    int next = current;
    switch (code) {
        case ui::VK_RIGHT:
            next = (current + 1) % n;
            break;
        case ui::VK_LEFT:
            next = (current + n - 1) % n;
            break;
        case ui::VK_DOWN:
            next = WalkColumns(current, 1);
            break;
        default:
            next = WalkColumns(current, -1);
            break;
    }
    FocusIcon(next);
    return true;
}

bool ScreenLauncher::OnTabKey() {
    if (firstVisible_ + perPage_ < int(icons_.size()))
        FocusIcon(firstVisible_ + perPage_);
    return true;
}

bool ScreenLauncher::OnF10Key() {
    if (firstVisible_ >= perPage_)
        FocusIcon(firstVisible_ - perPage_);
    return true;
}

bool ScreenLauncher::OnEnterKey() {
    OpenFocusedModule();
    return true;
}

// --- Drawing -----------------------------------------------------------------------------

bool ScreenLauncher::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;
}

void ScreenLauncher::OnSize(int cx, int cy) {
    if (cx < 1 || cy < 1)
        return;
    if (!backBuffer_.Create(cx, cy))
        return;
    if (std::unique_ptr<gfx::DrawContext> dc = backBuffer_.OpenContext()) {
        const gfx::Rect client{0, 0, cx, cy};
        if (const gfx::BrushPtr& brush = drawing_style().Brushes[style::BlackBrush])
            dc->FillRect(client, *brush);
        const int w = background_.Width();
        const int h = background_.Height();
        const bool soft = layout_record().IsSoftKeyLayout();
        const bool ownSize =
            w > 0 && h > 0 &&
            (soft ? w >= cx - kBackgroundMargin && h >= cy - kBackgroundMargin
                  : cx >= w && cy >= h);
        if (ownSize)
            background_.DrawAt(*dc, 0, 0);
        else
            background_.DrawStretched(*dc, client);
    }
    Invalidate(false);
    for (const auto& icon : icons_)
        icon->Invalidate(false);
}

void ScreenLauncher::OnPaint(gfx::DrawContext& dc) {
    backBuffer_.DrawAt(dc, 0, 0);
    if (pages_ < 2 || dots_.empty())
        return;
    const int current = firstVisible_ / perPage_;
    const gfx::Argb colour(drawing_style().Colors[1]);
    gfx::Graphics g(dc);
    for (size_t i = 0; i < dots_.size(); ++i) {
        const gfx::Rect& r = dots_[i];
        const gfx::RectF box{float(r.left), float(r.top), float(r.Width() - 1),
                             float(r.Height() - 1)};
        if (int(i) == current)
            g.FillEllipse(colour, box);
        g.DrawEllipse(gfx::AaPen(colour, 1.0f), box);
    }
}

// --- Mouse -------------------------------------------------------------------------------

void ScreenLauncher::OnLButtonDown(const ui::Message& m) {
    // A press on an icon reaches here after the icon took the focus.
    NoteFocus();
    for (size_t i = 0; i < dotHits_.size(); ++i) {
        if (!dotHits_[i].Contains(m.point))
            continue;
        const int start = int(i) * perPage_;
        if (start != firstVisible_ && start < int(icons_.size()))
            FocusIcon(start);
        break;
    }
    dragging_ = true;
    dragPoint_ = m.point;
    SetCapture();
}

void ScreenLauncher::OnMouseMove(const ui::Message& m) {
    if (!dragging_ || dots_.empty())
        return;
    const int width = dots_.back().right - dots_.front().left;
    const int n = int(icons_.size());
    if (m.point.x < dragPoint_.x - width && firstVisible_ + perPage_ < n) {
        FocusIcon(firstVisible_ + perPage_);
        dragPoint_ = m.point;
    } else if (m.point.x > dragPoint_.x + width && firstVisible_ >= perPage_) {
        FocusIcon(firstVisible_ - perPage_);
        dragPoint_ = m.point;
    }
}

void ScreenLauncher::OnLButtonUp(const ui::Message& m) {
    (void)m;
    dragging_ = false;
    ReleaseCapture();
}

// --- Keys of the screen ------------------------------------------------------------------

bool ScreenLauncher::CombinationHeld() const {
    if (soft_key_layout())
        return (key_held(ui::VK_ESCAPE) || key_held(ui::VK_DELETE)) && key_held(ui::VK_TAB);
    return key_held(ui::VK_F10) && key_held(ui::VK_ESCAPE);
}

bool ScreenLauncher::ExportKeysHeld() const {
    if (soft_key_layout())
        return key_held(ui::VK_ESCAPE) || key_held(ui::VK_DELETE);
    return key_held(ui::VK_F10);
}

bool ScreenLauncher::ExitLogged(bool terminating) {
    utils::log_line(terminating ? L"terminating shortcut pressed" : L"exit button pressed");
    return Screen::OnExitKey();
}

bool ScreenLauncher::OnExitKey() {
    return ExitLogged(CombinationHeld());
}

bool ScreenLauncher::OnF5Key() {
    if (ExportKeysHeld())
        ExportSettingsFile();
    return true;
}

bool ScreenLauncher::OnF6Key() {
    if (!CombinationHeld())
        return Screen::OnF6Key();
    ToggleMouseCursor();
    return true;
}

bool ScreenLauncher::OnF8Key() {
    if (!CombinationHeld())
        return Screen::OnF8Key();
    // Each file found is offered with its question and runs by argument vector, never
    // through a shell.
    utils::log_line(L"Execute cmd on button");
    if (FlashTransfer* transfer = flash_transfer()) {
        transfer->RunFlashCommandFile(L"OnButton*.bat");
        transfer->RunFlashCommandFile(L"OnButton*.cmd");
    }
    return true;
}

bool ScreenLauncher::OnF3Key() {
    run_remote_control_script();
    return true;
}

void ScreenLauncher::OnShortcut1() {
    if (CombinationHeld())
        ExitLogged(true);
    else
        Screen::OnShortcut1();
}

void ScreenLauncher::OnShortcut7() {
    if (ExportKeysHeld())
        ExportSettingsFile();
    else
        Screen::OnShortcut7();
}

void ScreenLauncher::OnShortcut8() {
    if (CombinationHeld())
        ToggleMouseCursor();
    else
        Screen::OnShortcut8();
}

void ScreenLauncher::OnShortcut9() {
    if (!CombinationHeld())
        Screen::OnShortcut9();
}

void ScreenLauncher::ToggleMouseCursor() {
    ui::EventLoop* loop = ui::EventLoop::Current();
    if (loop == nullptr)
        return;
    // Hiding once tells the count it had: shown while it was 0 or more.
    if (loop->ShowCursor(false) + 1 >= 0)
        return;
    for (int i = 0; i < kCursorShowSteps + 1; ++i)
        loop->ShowCursor(true);
}

void ScreenLauncher::ExportSettingsFile() {
    widgets::CMsgDlg question(texts::Messages().ExportConfigQuestion,
                              widgets::kMsgYes | widgets::kMsgNo, 0, L"");
    if (uint32_t(question.DoModal()) != widgets::kMsgYes)
        return;
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    settings_store().SaveAll();
    r6600::copy_file_counted(app_paths().config_file,
                             config_file_in(disc) + r6600::kColourSchemeCopyExtension, nullptr,
                             nullptr, true);
}

// --- Keys and buttons --------------------------------------------------------------------

void ScreenLauncher::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    const std::array<Ftion*, 9> shortcuts{&shortcut1Action, &shortcut2Action, &shortcut3Action,
                                          &shortcut4Action, &shortcut5Action, &shortcut6Action,
                                          &shortcut7Action, &shortcut8Action, &shortcut9Action};
    // Soft key `key` is the user's shortcut n + 1, with its caption.
    auto shortcut = [&](int key, int n) {
        k.Soft(key, GetShortcutText(n), IsShortcutUsable(n), shortcuts[size_t(n)]);
    };
    // Key 6's shortcut gives way to an open second list's or menu's own key there.
    if (!SecondList() && !PopupList())
        shortcut(6, 6);
    shortcut(7, 7);
    shortcut(8, 8);
    if (PopupList() || SecondList() || MainList()) {
        k.Soft(9, texts::MenuGlobals().MENU, true, &f8Action);
        const bool menu = PopupList() != nullptr;
        const bool mainList = MainList() != nullptr;
        k.SoftStep([this, menu] { menu ? SetPopupListSoftKeys() : SetListSoftKeys(false); });
        k.SideStep([this, mainList] { mainList ? SetListButtons() : SetListNavigationButtons(); });
        return;
    }
    const int n = int(icons_.size());
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MenuSection& menu = texts::Menu();
    // ENTER and ESC keep their pictures on the side buttons.
    auto picture = [](uint32_t code) {
        return screen_button_bar().Button(side_button(code)).picture;
    };
    for (int key = 0; key < 6; ++key)
        shortcut(key, key);
    k.Key(9, ui::vk_f(8), texts::MenuGlobals().MENU, menu.Global, true);
    k.Side(ui::VK_F10, b.PreviousModes, firstVisible_ >= perPage_);
    k.Side(ui::VK_TAB, b.NextModes, firstVisible_ + perPage_ < n);
    k.Side(ui::vk_f(3), L"Remote", remote_script_present());
    // The arrows show their pictures: they have no caption.
    k.SideStep([] { refresh_standard_button_texts(); });
    k.Soft(kUp, L"", true, &upAction).Soft(kDown, L"", true, &downAction);
    k.SideState({ui::VK_UP, ui::VK_DOWN}, severalPerRow_);
    k.Soft(kLeft, L"", true, &leftAction).Soft(kRight, L"", true, &rightAction);
    k.SideState({ui::VK_LEFT, ui::VK_RIGHT}, true);
    k.Soft(kEnter, L"", true, &enterAction);
    k.Side(ui::VK_RETURN, b.Ok, true).Picture(picture(ui::VK_RETURN));
    k.SoftOff({kEsc});
    k.Side(ui::VK_ESCAPE, L"", false).Picture(picture(ui::VK_ESCAPE));
    k.SideState({ui::VK_F2}, false);
    k.Side(ui::vk_f(5), L"", true);
    k.Side(ui::vk_f(6), menu.Sensors, true);
    k.Side(ui::vk_f(9), menu.Exit, true);
    const bool update = CanUpdateSoftware();
    k.Side(ui::vk_f(7), update ? menu.Update : L"", update);
}

void ScreenLauncher::UpdateInfoLine() {
    const int field = UpdateHintLine();
    if (!soft_key_layout() && field != 0)
        StatusBar().SetFieldText(texts::Launcher().SelectMode, 0, CMyStatusBar::kLeftPart);
}
