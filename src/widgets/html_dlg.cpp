/*
 * Builds two windows: a dialog around an embedded page viewer and a panel of headings with
 * descriptions. HtmlDlg::OnInitDialog sets up the keys, creates the viewer, gives it the focus and
 * starts a timer; OnTimer then loads address, so address must be set by then. PreTranslateMessage
 * loads the same address again when the start-page key is pressed. HelperWindow::Build measures
 * its texts before it creates the panel, because their sizes decide the panel's rectangle, and
 * OnPaint draws the background on which the labels stand.
 */
#include "widgets/html_dlg.h"

#include <algorithm>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "system/app_paths.h"
#include "system/settings_records.h"
#include "system/gui/text_measure.h"
#include "texts/button_texts.h"
#include "texts/limits_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace {

// A negative index means that the key has no side button in the current layout; the key is then
// left out.
void set_side_button(BtnBar& bar, uint32_t vk, const KeyPicture* picture,
                     const std::wstring* caption) {
    const int index = side_button_index(vk);
    if (index >= 0)
        bar.SetButton(index, picture, caption, true);
}

}  // namespace

// The window has to be destroyed here. C++ destroys browser_, a member of this class, before the
// base class destructor runs, so a window left to the base would outlive the viewer object that
// belongs to it.
HtmlDlg::~HtmlDlg() {
    // The viewer's window is a child of the dialog's: it goes first.
    if (IsWindow())
        DestroyWindow();
    browser_.reset();
}

bool HtmlDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const texts::ButtonsSection& b = texts::Buttons();
    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME, ui::VK_UP, ui::VK_DOWN,
                          ui::VK_LEFT, ui::VK_RIGHT, ui::VK_TAB, ui::VK_BACK});
        // The position in this array is the soft key's index, so the order of the captions
        // matters, and the loop's count of 6 must match the number of entries.
        const std::wstring* captions[] = {&b.Content, &b.Tab,    &b.Back,
                                          &b.Forward, &b.PageUp, &b.PageDown};
        for (int n = 0; n < 6; ++n)
            soft_key_manager().SetKey(n, captions[n], true, nullptr, nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        const SharedButtonPictures& pics = shared_button_pictures();
        set_side_button(bar, ui::VK_RETURN, pics.start, &b.Ok);
        set_side_button(bar, ui::VK_ESCAPE, pics.stop, &b.Close);
        set_side_button(bar, ui::VK_UP, pics.up, nullptr);
        set_side_button(bar, ui::VK_DOWN, pics.down, nullptr);
        set_side_button(bar, ui::VK_LEFT, pics.left, nullptr);
        set_side_button(bar, ui::VK_RIGHT, pics.right, nullptr);
        set_side_button(bar, ui::VK_F2, nullptr, &b.PageUp);
        set_side_button(bar, ui::vk_f(3), nullptr, &b.PageDown);
        set_side_button(bar, ui::VK_F10, nullptr, &b.Content);
        set_side_button(bar, ui::VK_TAB, nullptr, &b.Tab);
    }

    const r6600::ScreenArea& area = r6600::screen_area();
    const int top = drawing_style().Metrics.dialogTop;
    MoveWindow(gfx::Rect(area.left, top, area.left + area.width, area.bottom), true);

    browser_ = make_simple_browser();
    // The dialog itself is the fallback: if no viewer can be created it takes the focus, and Esc
    // still reaches it.
    ui::Window* focus = this;
    // The manuals' pages, and only they, may be shown.
    if (browser_)
        browser_->SetRoot(help_dir(layout_settings().facelift));
    if (browser_ &&
        browser_->Create(ui::WS_CHILD | ui::WS_VISIBLE, GetClientRect(), this, kBrowserId)) {
        // The innermost window of the viewer takes the keys.
        focus = browser_->GetWindow();
        // Goes down through the first child at each level until a window has no children. If the
        // viewer returns no window, focus becomes null and the focus is left as it is.
        while (focus && !focus->Children().empty())
            focus = focus->Children().front();
    }
    if (focus)
        focus->SetFocus();
    SetTimer(kNavigateTimer, kNavigateDelayMs);
    // By the usual dialog convention, false says that the focus has already been set and must not
    // be moved to a default control.
    return false;
}

void HtmlDlg::OnTimer(uint32_t id) {
    if (id != kNavigateTimer)
        return MyDialog::OnTimer(id);
    // The timer would fire repeatedly and reload the page each time, so it is stopped before the
    // first load.
    KillTimer(kNavigateTimer);
    if (browser_)
        browser_->Navigate(address);
}

bool HtmlDlg::PreTranslateMessage(ui::Message& m) {
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    if (vk == ui::VK_ESCAPE) {
        // The start-page key depends on the layout because F2 is the PageUp button when side
        // buttons are in use.
        EndModalLoop(0);
    } else if (vk == (soft_key_mode() ? ui::VK_F2 : ui::VK_F10)) {
        if (browser_)
            browser_->Navigate(address);
    }
    return true;
}

// --- Legend of the machine groups --------------------------------------------------------

HelperWindow::~HelperWindow() {
    // Done here and not left to the base class because the label members, whose windows are
    // children of this one, are destroyed before the base destructor runs.
    if (IsWindow())
        DestroyWindow();
}

// Gives false when there is no main window or the panel cannot be created. The labels are made
// only after Create has succeeded, since this window is their parent.
bool HelperWindow::Build() {
    ui::Window* parent = main_window();
    if (!parent)
        return false;
    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    // No line gets wider than three quarters of the work width; longer texts are wrapped and make
    // the panel higher instead.
    const int limit = ds.Metrics.workWidth * 3 / 4;
    const gfx::FontPtr& boldFont = ds.Fonts[style::FontSmallBold];
    const gfx::FontPtr& smallFont = ds.Fonts[style::FontSmall];

    const texts::IsoSettingsDlgSection& t = texts::IsoSettingsDlg();
    const std::wstring* descriptions[kGroups] = {&t.Group1, &t.Group2, &t.Group3, &t.Group4};
    std::array<std::wstring, kGroups> headingTexts;
    std::array<std::wstring, kGroups> descriptionTexts;
    std::array<gfx::Size, kGroups> headingSizes;
    std::array<gfx::Size, kGroups> descriptionSizes;
    int width = 0;
    int height = 0;
    for (int g = 0; g < kGroups; ++g) {
        headingTexts[size_t(g)] = t.Group + L" " + std::to_wstring(g + 1);
        descriptionTexts[size_t(g)] = *descriptions[g];
        // Both are measured in the bold font, so the panel has room for either.
        headingSizes[size_t(g)] =
            wrap_text_with_font(boldFont, headingTexts[size_t(g)], limit, false);
        descriptionSizes[size_t(g)] =
            wrap_text_with_font(boldFont, descriptionTexts[size_t(g)], limit, false);
        width = std::max({width, headingSizes[size_t(g)].cx, descriptionSizes[size_t(g)].cx});
        // Each text adds one extra pixel row, eight for the four groups. The labels below are
        // stacked without gaps from y = 1, so one of these rows lies above them and seven lie
        // below.
        height += headingSizes[size_t(g)].cy + 1 + descriptionSizes[size_t(g)].cy + 1;
    }

    const int right = area.right;
    if (!Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_DISABLED,
                gfx::Rect(right - width - 10, area.bottom - height, right, area.bottom), parent, 1))
        return false;
    BringWindowToTop();

    const gfx::BrushPtr& white = ds.Brushes[style::WhiteBrush];
    const gfx::ColorRef black = ds.Colors[0].ToColorRef();
    int y = 1;
    for (size_t g = 0; g < size_t(kGroups); ++g) {
        headings_[g].Create(headingTexts[g].c_str(), this, boldFont, black, white, 5, y, width,
                            headingSizes[g].cy, ui::SS_LEFT, 1);
        y += headingSizes[g].cy;
        descriptions_[g].Create(descriptionTexts[g].c_str(), this, smallFont, black, white, 5, y,
                                width, descriptionSizes[g].cy, ui::SS_LEFT, 1);
        y += descriptionSizes[g].cy;
    }
    return true;
}

// One Rectangle call draws the black outline with the pen and the white inside with the brush, the
// same white that the labels get as their background.
void HelperWindow::OnPaint(gfx::DrawContext& dc) {
    gfx::SavedState saved(dc);
    dc.SelectPen(drawing_style().Pens[style::PenBlackThin]);
    dc.SelectBrush(drawing_style().Brushes[style::WhiteBrush]);
    dc.Rectangle(GetClientRect());
}

}  // namespace widgets
