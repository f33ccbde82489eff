/*
 * Keeps a two-line clock, the time above the date, both bottom-aligned in one rectangle. Create
 * picks font, alignment and rectangle by the layout and, once the window exists, calls Refresh for
 * the first draw and starts the timer. Refresh and OnTimer both end in Draw, which paints the
 * memory bitmap and copies it to the screen. last_ holds the time the texts were built from, and
 * OnTimer compares against it.
 */
#include "widgets/clock_bar.h"

#include <algorithm>

#include "platform/clock.h"
#include "system/gui/text_measure.h"
#include "texts/datetime_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"

namespace {
constexpr uint32_t kClockTimer = 1;
constexpr int kRightGap = 10;
}  // namespace

platform::SystemTime ClockBar::LocalNow() {
    platform::SystemTime st;
    platform::filetime_to_system_time(platform::clock().local_filetime(), st);
    return st;
}

bool ClockBar::Create(ui::Window* parent) {
    const DrawingStyle& s = drawing_style();
    const LayoutMetrics& m = s.Metrics;
    const gfx::Rect client = parent->GetClientRect();
    const int layout = layout_record().layout;
    gfx::Rect rect;
    const int top = std::max(m.leftButtons[4].bottom, m.bottomButtons[0].top);
    if (layout == LayoutRecord::kSideButtonLayout) {
        font_ = s.Fonts[style::ClockFontLayout1];
        format_ = gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_RIGHT;
        lineHeight_ = font_height(font_);
        // The bottom edge lies one line below the middle between top and the client's bottom, so
        // the two lines meet at that middle: with top 700, client bottom 800 and line height 20
        // the bottom is 770, the date takes 750 to 770 and the time 730 to 750.
        rect = gfx::Rect(client.left, top, m.leftButtons[4].right - kRightGap,
                         (top + client.bottom) / 2 + lineHeight_);
    } else if (layout >= LayoutRecord::kSoftKeyLayout) {
        font_ = s.Fonts[style::KeyFont];
        format_ = gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_CENTER;
        lineHeight_ = font_height(font_);
        rect = layout_record().ClockStripRect();
    } else {
        font_ = s.Fonts[style::SmallClockFont];
        format_ = gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_LEFT;
        lineHeight_ = font_height(font_);
        rect = gfx::Rect(client.left + 1, top, m.bottomButtons[0].left, client.bottom - 1);
    }
    background_ = s.Brushes[style::MainBackgroundBrush];
    textColour_ = s.Colors[style::ClockTextColour];
    if (!CreateChild(parent, rect, 0))
        return false;
    Refresh();
    SetTimer(kClockTimer, kTimerMs);
    return true;
}

void ClockBar::Refresh() {
    last_ = LocalNow();
    dateText_ = format_date_fields(last_);
    timeText_ = format_clock_hm(last_.hour, last_.minute);
    Draw();
}

void ClockBar::Draw() {
    gfx::DrawContext& dc = MemDC();
    if (background_)
        dc.FillRect(ClientRect(), *background_);
    gfx::SavedState saved(dc);
    dc.SelectFont(font_ ? font_ : gfx::Font::System());
    dc.SetTextColor(textColour_);
    dc.SetBkMode(gfx::BkMode::Transparent);
    gfx::Rect r = ClientRect();
    dc.DrawText(dateText_, r, format_);
    r = ClientRect();
    // Raising the bottom edge by one line puts the time directly above the date.
    r.bottom -= lineHeight_;
    dc.DrawText(timeText_, r, format_);
    ++drawCount_;
    BlitNow();
}

void ClockBar::OnTimer(uint32_t id) {
    if (id != kClockTimer)
        return;
    const platform::SystemTime now = LocalNow();
    // The day alone is not enough: a clock set from 3 May to 3 June changes only the month.
    const bool date = now.day != last_.day || now.month != last_.month || now.year != last_.year;
    const bool time = now.hour != last_.hour || now.minute != last_.minute;
    if (!date && !time)
        return;
    if (date)
        dateText_ = format_date_fields(now);
    if (time)
        timeText_ = format_clock_hm(now.hour, now.minute);
    last_ = now;
    Draw();
}
