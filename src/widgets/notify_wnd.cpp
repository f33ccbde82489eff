/*
 * Shows a notice over the main window during long work and keeps the user out of that window
 * meanwhile. NotifyProgress owns at most one CNotifyWnd, passes texts and percents on to it, and
 * remembers the enabled state and focus it has to give back. Start records this state before it
 * disables the main window, and End undoes it, so each Start needs its End before the next one.
 * With an empty text no notice exists: the main window is still disabled, but texts, percents and
 * steps have no effect.
 */
#include "widgets/notify_wnd.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "platform/ui/event_loop.h"
#include "system/gui/text_measure.h"
#include "texts/status_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"

namespace widgets {

namespace {

constexpr int kBarFillBrush = 16;  // cyan

int line_height() {
    return drawing_style().Metrics.titleLineHeight;
}

}  // namespace

CNotifyWnd::CNotifyWnd(std::wstring text, bool atBottom, bool withProgress)
    : text_(std::move(text)) {
    // Without a window the object remains usable: the texts are stored, Draw returns at once, and
    // bar_ stays null.
    ui::Window* main = main_window();
    if (!main || !CreateChild(main, gfx::Rect(), 0))
        return;
    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    const int h = line_height();
    // Three title lines, or four to make room for the bar.
    const int height = (withProgress ? 4 : 3) * h;
    // An empty notice is as wide as the device message it usually stands for.
    const std::wstring& measured = text_.empty() ? texts::DeviceMsg().Init : text_;
    const int textWidth = measure_text_with_font(ds.Fonts[style::FontNormal], measured).cx;
    // A quarter wider than the text, at least a fifth of the area and never wider than it. In an
    // area of 800, a text of 200 gives 250, and one of 100 gives 160 rather than 125.
    const int width = std::min(std::max(area.width / 5, textWidth * 5 / 4), area.width);
    int x = 0;
    int y = 0;
    if (atBottom) {
        x = area.right - width;
        y = area.bottom - height;
    } else {
        x = area.left + (area.width / 2 - width / 2);
        y = area.top + (area.height / 2 - height / 2);
    }
    BringWindowToTop();
    MoveWindow(gfx::Rect(x, y, x + width, y + height), true);
    if (withProgress) {
        bar_ = std::make_unique<ProgresBar>();
        // The bar sits below the text line: with h = 20 it runs from 45 to 60 in a box 80 high.
        const int top = 2 * h + 5;
        bar_->Create(this, 10, top, width - 10, top + (3 * h) / 4,
                     ds.Brushes[size_t(kBarFillBrush)]);
    }
    EnableWindow(false);
    Draw();
}

// The bar is a child window, so it goes before its parent does.
CNotifyWnd::~CNotifyWnd() {
    bar_.reset();
    if (IsWindow())
        DestroyWindow();
}

void CNotifyWnd::SetText(const std::wstring& text) {
    if (text == text_)
        return;
    text_ = text;
    Draw();
}

void CNotifyWnd::SetSubText(const std::wstring& text) {
    if (text == subText_)
        return;
    subText_ = text;
    Draw();
}

void CNotifyWnd::SetPercent(int percent) {
    if (!bar_)
        return;
    bar_->SetValue(percent, fmt::sprintf(L"%d%%", percent));
    // The work keeps the UI thread busy, so the bar is painted now instead of waiting for the
    // message loop.
    bar_->UpdateWindow();
}

// Draws the whole box anew in the memory context and then invalidates the window; it does not
// force the repaint itself.
void CNotifyWnd::Draw() {
    if (!IsWindow())
        return;
    const DrawingStyle& ds = drawing_style();
    gfx::DrawContext& dc = MemDC();
    const gfx::Rect client = ClientRect();
    {
        // Restores font, brush and background mode at the end of the block, so the next Draw
        // starts with the default pen and settings again.
        gfx::SavedState saved(dc);
        dc.SelectBrush(ds.Brushes[style::InfoBackgroundBrush]);
        dc.SelectFont(ds.Fonts[style::FontNormal]);
        dc.SetBkMode(gfx::BkMode::Transparent);
        // The context's default pen (black, 1 pixel) draws the frame.
        dc.Rectangle(client);
        const unsigned line = gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX;
        gfx::Rect textRect(client.left, client.top + line_height(), client.right, client.bottom);
        if (!text_.empty())
            dc.DrawText(text_, textRect, line | gfx::DT_TOP);
        if (!subText_.empty()) {
            dc.SelectFont(ds.Fonts[style::FontSmall]);
            gfx::Rect subRect(client.left, client.top, client.right, client.bottom - 5);
            dc.DrawText(subText_, subRect, line | gfx::DT_BOTTOM);
        }
    }
    Invalidate(false);
}

// --- NotifyProgress ----------------------------------------------------------------------

void NotifyProgress::Start(const std::wstring& text, bool atBottom, bool withProgress, int start,
                           int end) {
    ui::Window* main = main_window();
    mainWasEnabled_ = main ? main->IsWindowEnabled() : true;
    // Both the enabled state and the focus must be read before the main window is disabled. A
    // second Start without End would record the window as disabled, and End would then leave it
    // so.
    const ui::Window* focus = ui::Window::GetFocus();
    focusBefore_ = focus != nullptr ? focus->Handle() : 0;
    if (main)
        main->EnableWindow(false);
    if (!text.empty())
        notice_ = std::make_unique<CNotifyWnd>(text, atBottom, withProgress);
    active_ = true;
    percent_ = 0;
    steps_ = 0;
    // Widened before subtracting, so that extreme int values cannot overflow.
    range_ = int64_t(end) - int64_t(start);
}

void NotifyProgress::Begin(const std::wstring& text, bool atBottom, bool withProgress, int start,
                           int end) {
    Start(text, atBottom, withProgress, start, end);
    if (ui::Window* main = main_window())
        main->UpdateWindow();
}

// The result is the number of units for one percent, rounded down: 250 gives 2, and a range below
// 100 gives 0, which a caller must not divide by.
int NotifyProgress::Restart(const std::wstring& text, bool atBottom, bool withProgress, int start,
                            int end) {
    End();
    Start(text, atBottom, withProgress, start, end);
    return int(range_ / 100);
}

void NotifyProgress::End() {
    notice_.reset();
    // Makes a second call, such as the one from the destructor, leave the main window alone.
    if (active_) {
        if (ui::Window* main = main_window())
            main->EnableWindow(mainWasEnabled_);
        // Kept as a handle because the window may be gone by now. The focus goes back only if no
        // window has taken it meanwhile.
        ui::Window* back = ui::Window::FromHandle(focusBefore_);
        if (ui::Window::GetFocus() == nullptr && back != nullptr && back->CanTakeInput())
            back->SetFocus();
        active_ = false;
    }
}

void NotifyProgress::EndAndFlushInput() {
    End();
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        loop->FlushInput();
}

void NotifyProgress::SetText(const std::wstring& text) {
    if (notice_)
        notice_->SetText(text);
}

void NotifyProgress::SetSubText(const std::wstring& text) {
    if (notice_)
        notice_->SetSubText(text);
}

void NotifyProgress::SetPercent(int percent) {
    if (notice_)
        notice_->SetPercent(percent);
}

// A range of 30 gives 3 percent at the first step, and step 31 stays at 100.
void NotifyProgress::Step() {
    if (!notice_)
        return;
    ++steps_;
    // Whole percents of the range, never above 100 (a range that is no multiple of 100
    // must not overshoot); an empty range is done at its first step.
    const int percent = range_ <= 0 ? 100 : int(std::min<int64_t>(100, steps_ * 100 / range_));
    // With a range of 1000 only every tenth step gets past here, which saves the repaints between.
    // SetPercent does not change percent_, so it has no influence on this comparison.
    if (percent == percent_)
        return;
    percent_ = percent;
    notice_->SetPercent(percent_);
}

}  // namespace widgets
