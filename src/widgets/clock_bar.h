#pragma once
// ClockBar: the small clock strip of the main window: the time (hour and minute) above
// the date, redrawn only when the minute or the date changed (checked every 5 s), placed
// by the layout: beside the bottom buttons in the classic layouts, centred in the clock
// strip of the soft-key layout.
//
// One instance for the program's life, created by the main window's start-up. Local time
// comes from the platform clock. UI thread only.

#include <string>

#include "platform/calendar.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "widgets/window_bases.h"

class ClockBar : public widgets::CWndDoubleBuffer {
  public:
    static constexpr int kTimerMs = 5000;

    // Lays the strip out for the layout, creates it on the parent, draws and starts the
    // 5 s timer.
    bool Create(ui::Window* parent);
    // Reads the local time, rebuilds both texts and draws at once.
    void Refresh();

    const std::wstring& TimeText() const { return timeText_; }
    const std::wstring& DateText() const { return dateText_; }
    // How many times the strip was drawn (each draw is a copy to the screen).
    int DrawCount() const { return drawCount_; }

  protected:
    void OnTimer(uint32_t id) override;

  private:
    void Draw();
    static platform::SystemTime LocalNow();

    gfx::FontPtr font_;
    gfx::BrushPtr background_;
    gfx::Colour textColour_;
    unsigned format_ = 0;
    int lineHeight_ = 0;
    platform::SystemTime last_;
    std::wstring dateText_;
    std::wstring timeText_;
    int drawCount_ = 0;
};
