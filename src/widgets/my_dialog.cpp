/*
 * Runs child windows as modal dialogs and supplies the behaviour dialogs share, with a brightness
 * dialog built on top. DoModal hands over the bar or the soft keys, creates the window and gives
 * OnInitDialog as the preparation step to run_modal_with_siblings_disabled, which shuts off the
 * other tab-stop children around the loop. During the loop PreTranslateMessage filters the keys
 * and ends it through EndModalLoop, whose code comes back as DoModal's result. The siblings are
 * restored before the window is destroyed, the bar and the soft keys after it.
 */
#include "widgets/my_dialog.h"

#include <algorithm>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "platform/ui/stock_controls.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "system/power_management.h"
#include "texts/button_texts.h"
#include "texts/message_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace {

// Not visible at first, since the modal runner shows the window. The tab-stop style makes an outer
// dialog turn up in the sibling walk of an inner one, which therefore disables it.
constexpr uint32_t kDialogStyle = ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_TABSTOP;
// Only a starting place; LayoutTitleAndBody, for one, moves the window to its real size.
constexpr gfx::Rect kInitialRect{20, 20, 100, 100};
constexpr int kDialogControlId = 1;

bool is_key_down(const ui::Message& m) {
    return m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN;
}

bool is_controller_key(uint32_t vk) {
    return vk >= ui::VK_F13 && vk <= ui::VK_F24;
}

// Where dialogs live: the parent of the side buttons when they exist, else the main window
// (both are the main dialog).
ui::Window* dialog_parent() {
    // The side buttons may exist without a parent, and then the main window is taken. The result
    // can still be null, which DoModal checks.
    if (side_button_windows().Exist()) {
        if (ui::Window* parent = side_button_windows().At(0).GetParent())
            return parent;
    }
    return main_window();
}

const gfx::BrushPtr& style_brush(int index) {
    return drawing_style().Brushes[size_t(index)];
}

}  // namespace

int run_modal_with_siblings_disabled(ui::Window& window, const std::function<void()>& prepare,
                                     const std::function<bool(const ui::Window&)>& hideInstead) {
    ui::Window* parent = window.GetParent();
    // -1 differs from both end codes of the base, so a caller can tell that no loop ran.
    if (!parent || !window.IsWindow())
        return -1;
    // A disabled parent would keep mouse and touch input from its children, this window included.
    // The old state is remembered and put back on both ways out.
    const bool parentWasDisabled = !parent->IsWindowEnabled();
    if (parentWasDisabled)
        parent->EnableWindow(true);
    // Shown before it is prepared, so that the preparation can place the focus (a hidden
    // window takes none); nothing paints before the loop runs.
    window.BringWindowToTop();
    window.ShowWindow(true);
    if (prepare)
        prepare();
    // The window may end itself while it is being prepared.
    if (!window.IsWindow()) {
        // No sibling has been disabled yet at this point, so the parent's state is all there is to
        // restore.
        if (parentWasDisabled && ui::Window::FromHandle(parent->Handle()) == parent)
            parent->EnableWindow(false);
        return kDialogCancelled;
    }

    // Every other child the keyboard could reach; the walk comes back to the window itself
    // (the count guards against a tree that changes under it).
    std::vector<ui::WindowHandle> disabled;
    // Handles are kept instead of pointers because a child may be destroyed during the loop;
    // FromHandle then finds nothing and the entry is skipped.
    std::vector<ui::WindowHandle> hidden;
    // The walk yields only visible and enabled tab stops. A child that was already disabled never
    // enters the lists, so the restoring below cannot enable it by mistake.
    ui::Window* next = parent->GetNextDlgTabItem(&window);
    for (size_t guard = parent->Children().size(); next && next != &window && guard > 0; --guard) {
        if (hideInstead && hideInstead(*next)) {
            hidden.push_back(next->Handle());
            next->ShowWindow(false);
        } else {
            disabled.push_back(next->Handle());
            next->EnableWindow(false);
        }
        next = parent->GetNextDlgTabItem(next);
    }

    ui::TopLevelWindow* top = parent->GetTopLevel();
    // The earlier state is saved for nesting. An outer dialog saves true and refuses closing; an
    // inner one saves false and puts false back, so closing returns only when the outer one ends.
    const bool closeWasEnabled = top ? top->IsCloseEnabled() : true;
    if (top)
        top->SetCloseEnabled(false);
    const int code = window.RunModalLoop();
    if (top && ui::Window::FromHandle(top->Handle()) == top)
        top->SetCloseEnabled(closeWasEnabled);

    // Only windows this call switched off are switched on again, in the order they were found.
    for (ui::WindowHandle h : disabled) {
        if (ui::Window* w = ui::Window::FromHandle(h))
            w->EnableWindow(true);
    }
    for (ui::WindowHandle h : hidden) {
        if (ui::Window* w = ui::Window::FromHandle(h))
            w->ShowWindow(true);
    }
    if (parentWasDisabled && ui::Window::FromHandle(parent->Handle()) == parent)
        parent->EnableWindow(false);
    return code;
}

// Brush and pen are fetched once, at construction. Both members are public, so they can be
// replaced before DoModal.
MyDialog::MyDialog()
    : backgroundBrush(style_brush(style::InfoBackgroundBrush)),
      framePen(drawing_style().Pens[style::PenThickRed]) {}

// Covers an object that goes while its window still exists. The subclass part is already destroyed
// by then, so virtual calls made meanwhile end in this class.
MyDialog::~MyDialog() {
    if (IsWindow())
        DestroyWindow();
}

int MyDialog::DoModal() {
    set_hint_labels_visible(false);
    BtnKeyboardSwitcher switcher;
    switcher.TakeOver();
    // Asked once and remembered, so that push and pop stay paired whatever the mode is after the
    // loop.
    const bool softKeys = soft_key_mode();
    if (softKeys)
        push_soft_keys();

    int result = kDialogCancelled;
    ui::Window* parent = dialog_parent();
    ui::Window* focusBefore = ui::Window::GetFocus();
    // Kept as a handle, since the window that had the focus may be destroyed while the dialog
    // runs.
    const ui::WindowHandle focusBeforeHandle = focusBefore ? focusBefore->Handle() : 0;
    if (parent && Create(kPlainWindowClass, L"", kDialogStyle, PreCreateWindow(kInitialRect),
                         parent, kDialogControlId)) {
        // Set before the runner starts, so CloseIfModal already works while OnInitDialog runs.
        inModalLoop = true;
        result = run_modal_with_siblings_disabled(*this, [this] {
            // Focusing the dialog leads to OnSetFocus and on to SetDefaultFocus, which can pass it
            // to a child. An OnInitDialog that placed the focus itself returns false.
            if (OnInitDialog())
                SetFocus();
        });
        inModalLoop = false;
        if (IsWindow())
            DestroyWindow();
        // The focus goes back where it was (a dialog opened from a dialog gives it back to
        // the outer one), else to the parent.
        ui::Window* back = ui::Window::FromHandle(focusBeforeHandle);
        // Each condition can fail: the old window may be gone, unable to take input, or refuse the
        // focus. Only then does the parent get it.
        if (!(back && back->CanTakeInput() && back->SetFocus()) &&
            ui::Window::FromHandle(parent->Handle()) == parent)
            parent->SetFocus();
    }

    switcher.Restore();
    if (parent && ui::Window::FromHandle(parent->Handle()) == parent)
        parent->UpdateWindow();
    if (softKeys)
        pop_soft_keys();
    return result;
}

void MyDialog::CloseIfModal(int code) {
    // The flag stays set until the runner returns, even if the window was destroyed meanwhile, so
    // both tests are needed.
    if (inModalLoop && IsWindow())
        EndModalLoop(code);
}

void MyDialog::DrawFrame(gfx::DrawContext& dc, const gfx::Rect& r) const {
    if (!framePen)
        return;
    gfx::SavedState saved(dc);
    // Rectangle fills its inside with the current brush; the null brush leaves the background as
    // it is.
    dc.SelectBrush(gfx::Brush::Null());
    dc.SelectPen(framePen);
    dc.Rectangle(r);
}

// True means the message is used up, false lets it travel on to its target.
bool MyDialog::PreTranslateMessage(ui::Message& m) {
    if (!ui::is_key_message(m.id))
        return ui::Window::PreTranslateMessage(m);
    if (is_key_down(m)) {
        const uint32_t vk = m.key_code;
        if (is_controller_key(vk))
            return false;
        if (soft_key_mode()) {
            SoftKeyManager& keys = soft_key_manager();
            // This comes before the tests for Enter and Esc, so with soft keys a dialog can be
            // closed only by keys that are enabled.
            if (!keys.IsKeyEnabled(vk))
                return true;
            // A key's own action goes first; Enter, Esc and Home have their default meaning only
            // when Dispatch did not take the key.
            if (keys.Dispatch(vk, m.key_data))
                return true;
            if (vk == ui::VK_RETURN) {
                // OnOK must come before the loop ends, while the dialog's fields still exist and
                // can be read.
                OnOK();
                EndModalLoop(kDialogAccepted);
                return true;
            }
            if (vk == ui::VK_ESCAPE || vk == ui::VK_HOME) {
                EndModalLoop(kDialogCancelled);
                return true;
            }
        } else {
            if (vk == ui::VK_RETURN) {
                OnOK();
                EndModalLoop(kDialogAccepted);
                return true;
            }
            // Home does not close a dialog in the classic layout; it falls through to the edit
            // test below.
            if (vk == ui::VK_ESCAPE) {
                EndModalLoop(kDialogCancelled);
                return true;
            }
            if (vk == ui::VK_F10) {
                next_button_page();
                return true;
            }
        }
    }
    // Text reaches edit windows only.
    ui::Window* target = ui::Window::FromHandle(m.target);
    // Key-ups and the remaining key-downs end here. A target that no longer exists counts as no
    // edit window, and its key is swallowed.
    return !(target && target->GetClassName() == ui::kEditClass);
}

int MyDialog::OnCreate() {
    RegisterTouchWindow(ui::TWF_WANTPALM);
    return 0;
}

bool MyDialog::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;  // OnPaint fills the whole client area
}

void MyDialog::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    if (backgroundBrush)
        dc.FillRect(client, *backgroundBrush);
    DrawFrame(dc, client);
}

void MyDialog::OnSetFocus(ui::WindowHandle previous) {
    (void)previous;
    // Runs on every return of the focus, not just the first, so the main child gets it back each
    // time.
    SetDefaultFocus();
}

void MyDialog::LayoutTitleAndBody(MyStaticDisplay& titleLabel, std::wstring title,
                                  MyStaticDisplay& bodyLabel, std::wstring body, uint32_t alignment,
                                  int top) {
    const r6600::ScreenArea& area = r6600::screen_area();
    const DrawingStyle& ds = drawing_style();
    // The 40 leave room for the extras below: in an area 800 wide the text wraps at 760, and 760 +
    // 5 + 16 = 781 still fits. Only a word too long to break can reach the limit.
    const int wrapWidth = area.width - 40;
    // A box without a title gives its line to nobody: the message starts at the top instead
    // of sitting on the box's bottom edge under an empty line.
    gfx::Size t = title.empty() ? gfx::Size{}
                                : wrap_text_with_font(ds.Fonts[style::FontNormal], title,
                                                      wrapWidth, false);
    t.cx += 5;
    gfx::Size b = wrap_text_with_font(ds.Fonts[style::FontSmall], body, wrapWidth, false);
    b.cx += 3;
    // A title of 200 by 20 and a body of 300 by 40 give a width of 303 + 16 = 319 and a height of
    // 20 + 19 + 43 = 82. The body label then spans y 31 to 71.
    const int width = std::min(std::max(t.cx, b.cx) + 16, area.width);
    int height = t.cy + 19;
    if (b.cy > 0)
        height += b.cy + 3;
    const int x = area.left + (area.width / 2 - width / 2);
    // 0 stands for centred, so it cannot be used to ask for the very top row.
    const int y = top != 0 ? top : area.top + (area.height / 2 - height / 2);
    MoveWindow(gfx::Rect(x, y, x + width, y + height), true);

    const gfx::Colour colour = ds.Colors[3];
    titleLabel.Create(title.c_str(), this, ds.Fonts[style::FontNormal], colour.ToColorRef(),
                      backgroundBrush, 8, 8, width - 16, t.cy, ui::SS_LEFT, 1);
    bodyLabel.Create(body.c_str(), this, ds.Fonts[style::FontSmall], colour.ToColorRef(),
                     backgroundBrush, 8, t.cy + 11, width - 16, b.cy, alignment, 1);
}

// --- Brightness ------------------------------------------------------------------------

bool MyDialogBrightness::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        // These five are the keys that this dialog's PreTranslateMessage answers.
        for (uint32_t vk : {ui::VK_ESCAPE, ui::VK_HOME, ui::VK_RETURN, ui::VK_UP, ui::VK_DOWN})
            keys.SetKey(SoftKeyManager::KeyIndexOf(vk), nullptr, true, nullptr, nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        const SharedButtonPictures& pics = shared_button_pictures();
        // Only three keys get a button on the bar; Esc and Home still close the dialog when they
        // come from elsewhere.
        bar.SetButton(side_button_index(ui::VK_RETURN), pics.start, &texts::Buttons().Ok, true);
        bar.SetButton(side_button_index(ui::VK_UP), pics.up, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_DOWN), pics.down, nullptr, true);
    }
    // The box is sized once, here, and ShowValue changes only the text. The sample is the longest
    // text for values from 0 to 100.
    LayoutTitleAndBody(titleLabel_, texts::Messages().SetBrightness, valueLabel_, L"100%",
                       ui::SS_CENTER, 0);
    system_power_management().GetBrightness(brightness_);
    ShowValue();
    return true;
}

void MyDialogBrightness::ShowValue() {
    // The doubled sign prints a single one: 70 shows as 70%.
    valueLabel_.SetText(fmt::sprintf(L"%d%%", brightness_).c_str());
}

bool MyDialogBrightness::PreTranslateMessage(ui::Message& m) {
    // Goes to the window class directly and passes over MyDialog's filter, so key-ups are not held
    // back here.
    if (!is_key_down(m))
        return ui::Window::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    switch (vk) {
        case ui::VK_RETURN:
        case ui::VK_ESCAPE:
        case ui::VK_HOME:
            // Each step has already gone to the power management when it was made. There is
            // nothing left to accept or cancel, so all three keys give the same code.
            EndModalLoop(0);
            break;
        case ui::VK_UP:
            // The member is handed over and shown afterwards, so the label follows whatever value
            // the call leaves in it.
            system_power_management().BrightnessUp(brightness_);
            ShowValue();
            break;
        case ui::VK_DOWN:
            system_power_management().BrightnessDown(brightness_);
            ShowValue();
            break;
        default:
            break;
    }
    // Every other key-down is swallowed, whatever window it was meant for.
    return true;
}

}  // namespace widgets
