#pragma once
// BatteryChecker: the battery indicator in the bottom-right corner of the main window and
// the program's low-battery watch. It reads the power status (platform/power_status.h),
// logs every change, shows the charge as one of seven pictures (soft-key layouts) or as a
// drawn gauge with the percentage, blinks every 500 ms while the charge is at or below
// the critical level and the instrument is not charging, and answers whether a measurement
// may start (WarnIfLow). One global window made by the main dialog, which also calls
// Update on every power broadcast. UI thread only.

#include <array>
#include <string>

#include "core/app_constants.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "widgets/mem_bitmap.h"
#include "widgets/window_bases.h"

namespace widgets {

class BatteryChecker : public CWndDoubleBuffer {
  public:
    static constexpr uint32_t kBlinkTimer = 1;
    static constexpr int kBlinkIntervalMs = 500;
    static constexpr uint32_t kScreenshotMessage = 0x8025;
    static constexpr gfx::ColorRef kTransparentColour = 0x157B96;  // RGB(150, 123, 21)
    // The pictures of r6600::kBatteryPictures; index 0 and 1 are the two blink phases of
    // the lowest charge.
    static constexpr int kPictureCount = static_cast<int>(r6600::kBatteryPictures.size());

    BatteryChecker() = default;
    ~BatteryChecker() override;

    // Reads the levels, loads the pictures (layout value above 0: "battery", above 1:
    // "battery2", in the program's picture directory), places and creates the window (id
    // 0) and runs Update.
    bool Create(ui::Window* parent);
    // Reads the power status; nothing more when it is unchanged. Otherwise logs it, lays
    // out the level, starts or ends the low warning, and draws.
    void Update();
    // Update; false when no low warning is active. Otherwise asks with "Battery Low":
    // with ask, Continue (false) or Stop Meas (true); without, OK (true).
    bool WarnIfLow(bool ask);
    // The critical and shutdown levels of section "BATTERY LEVELS" (6 and 4 when missing or
    // not numbers).
    static void ReadLevels(int& critical, int& shutdown);
    // The power status's charge in percent, capped at 100 (unknown reads 100).
    static int ReadPercent();

    int Percent() const { return percent_; }
    bool Charging() const { return charging_; }
    bool LowWarningActive() const { return lowWarning_; }
    bool BlinkPhase() const { return blinkPhase_; }
    bool PictureMode() const { return pictureMode_; }
    // The picture drawn now (the blink phase chooses between the two lowest); -1 outside
    // picture mode or before the first update.
    int ShownPictureIndex() const;
    const gfx::Rect& BodyRect() const { return bodyRect_; }
    const gfx::Rect& LevelRect() const { return levelRect_; }
    const std::wstring& PercentText() const { return percentText_; }

    static constexpr int kGoodLevel = 30;
    static constexpr int kMediumLevel = 10;

  protected:
    void OnTimer(uint32_t id) override;
    void OnLButtonDblClk(const ui::Message& m) override;

  private:
    void Draw();
    void LayoutGauge();
    gfx::Rect WindowRect(const gfx::Rect& mainClient) const;

    bool blinkPhase_ = false;
    bool pictureMode_ = false;
    int pictureIndex_ = -1;
    gfx::Rect bodyRect_;
    gfx::Rect levelRect_;
    gfx::Rect terminalRect_;
    int percent_ = -1;
    std::wstring percentText_;
    bool batteryPresent_ = false;
    bool charging_ = false;
    bool pluggedIn_ = false;
    int criticalLevel_ = 6;
    int shutdownLevel_ = 4;
    bool lowWarning_ = false;
    gfx::FontPtr font_;
    std::array<MemBitmap, kPictureCount> pictures_;
};

}  // namespace widgets
