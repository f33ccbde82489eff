/*
 * Polls the power status, keeps the last reading and redraws a small child window from it, either
 * as a picture or as a drawn gauge. Update is the centre: creation, the blink timer and the
 * low-battery question all go through it, and it alone starts and ends the low warning. The timer
 * runs only while that warning is active and flips the blink phase that Draw reads. Create has to
 * load the levels, pictures and gauge layout before its first Update, which depends on them.
 */
#include "widgets/battery_checker.h"

#include <algorithm>
#include <filesystem>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/log_sink.h"
#include "platform/power_status.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "system/settings_records.h"
#include "texts/message_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"

namespace widgets {

namespace {

const wchar_t* yes_no(bool b) {
    return b ? L"yes" : L"no";
}

// The pointer may be null; Draw tests it before each use.
const gfx::BrushPtr& brush(int index) {
    return drawing_style().Brushes[size_t(index)];
}

}  // namespace

// Destroying the window here, while this class's members still exist, keeps messages sent during
// destruction from reaching a half-destroyed object.
BatteryChecker::~BatteryChecker() {
    if (IsWindow())
        DestroyWindow();
}

void BatteryChecker::ReadLevels(int& critical, int& shutdown) {
    critical = parse_int_or_default(battery_levels().critical, 6);
    shutdown = parse_int_or_default(battery_levels().shutdown, 4);
}

// Clamps to 0..100: a reading of 255 gives 100 and -1 gives 0.
int BatteryChecker::ReadPercent() {
    const int percent = platform::power_status_source().Read().percent;
    return percent >= 100 ? 100 : std::max(0, percent);
}

bool BatteryChecker::Create(ui::Window* parent) {
    if (!parent)
        return false;
    ReadLevels(criticalLevel_, shutdownLevel_);
    const int layout = layout_settings().facelift;
    pictureMode_ = layout > 0;
    if (pictureMode_) {
        // The pictures must be loaded before WindowRect runs, because it sizes the window from the
        // first one.
        const std::filesystem::path dir = std::filesystem::path(app_paths().program_pictures_dir) /
                                          (layout > 1 ? "battery2" : "battery");
        for (size_t i = 0; i < pictures_.size(); ++i)
            pictures_[i].LoadBmp(dir / std::wstring(r6600::kBatteryPictures[i].file));
    }
    const gfx::Rect rect = WindowRect(parent->GetClientRect());
    if (!CreateChild(parent, rect, 0))
        return false;
    font_ = create_ui_font_pixels(std::max(1, rect.Height()), false);
    LayoutGauge();
    Update();
    return true;
}

gfx::Rect BatteryChecker::WindowRect(const gfx::Rect& r) const {
    const r6600::ScreenArea& content = r6600::screen_area();
    const int right = layout_settings().facelift <= 1 ? r.right - 1 : content.right - 1;
    const int bottom = r.bottom - 3;
    if (pictureMode_) {
        const gfx::Size size = pictures_[0].GetSize();
        gfx::Rect w(right - size.cx, bottom - size.cy, right, bottom);
        if (soft_key_mode()) {
            // Clear of the bottom soft-key panel: centred between its right edge and ours.
            const int reference = soft_key_bottom_panel_rect().right;
            if (w.left < reference) {
                const int left = (reference + w.right) / 2 - size.cx / 2;
                w = gfx::Rect(left, w.top, left + size.cx, w.bottom);
            }
        }
        return w;
    }
    // The largest 3:1 box on the corner that keeps a third of the room to the buttons.
    const LayoutMetrics& m = drawing_style().Metrics;
    int roomX = right - content.right;
    int roomY = bottom - content.bottom;
    const gfx::Rect& lastBottom = m.bottomButtons.back();
    if (lastBottom.right > 0)
        roomX = std::min(roomX, right - lastBottom.right);
    const gfx::Rect& lowestRight = m.rightButtons.back();
    if (lowestRight.bottom > 0)
        roomY = std::min(roomY, bottom - lowestRight.bottom);
    // Height is the smaller of two thirds of roomY and two ninths of roomX, so the box, three
    // times as wide, takes at most two thirds either way. With roomX 180 and roomY 45 the limits
    // are 40 and 30, giving a box of 90 by 30.
    int height = std::max(1, std::min(roomY * 2 / 3, roomX * 2 / 3 / 3));
    return gfx::Rect(right - 3 * height, bottom - height, right, bottom);
}

// The terminal is a stub on the left, a quarter of the height wide and half of it tall. At height
// 40 it spans x 0..10 and y 10..30, and the body starts at x 10.
void BatteryChecker::LayoutGauge() {
    const gfx::Rect client = GetClientRect();
    const int h = client.Height();
    terminalRect_ = gfx::Rect(0, h / 4, h / 4, 3 * h / 4);
    bodyRect_ = gfx::Rect(h / 4, 0, client.right, h);
    levelRect_ = bodyRect_;
}

void BatteryChecker::Update() {
    const platform::PowerStatus s = platform::power_status_source().Read();
    const int percent = s.percent >= 100 ? 100 : std::max(0, s.percent);
    // percent_ starts at -1, which the clamped value can't equal, so the first call always
    // continues past this test.
    if (percent == percent_ && s.charging == charging_ && s.pluggedIn == pluggedIn_ &&
        s.batteryPresent == batteryPresent_)
        return;
    percent_ = percent;
    charging_ = s.charging;
    pluggedIn_ = s.pluggedIn;
    batteryPresent_ = s.batteryPresent;
    utils::log_line(fmt::sprintf(L"battery: %d%%, charging: %s, plugged: %s, battery: %s", percent_,
                                 yes_no(charging_), yes_no(pluggedIn_), yes_no(batteryPresent_)));
    percentText_ = fmt::sprintf(L"%d", percent_);

    // The level fills the body from the right, never narrower than 5 pixels.
    const int width = std::max(5, bodyRect_.Width() * percent_ / 100);
    // For a body 90 pixels wide, 50% gives a width of 45, while 3% gives 2 and is raised to 5.
    levelRect_ =
        gfx::Rect(bodyRect_.right - width, bodyRect_.top, bodyRect_.right, bodyRect_.bottom);

    // With a critical level of 6, the warning starts at 6% without charging and ends at 7% or as
    // soon as charging begins. Clearing blinkPhase_ matters because the gauge is left blank in
    // that phase. The flag also limits the log entry to one per warning.
    if (lowWarning_) {
        if (percent_ > criticalLevel_ || charging_) {
            KillTimer(kBlinkTimer);
            lowWarning_ = false;
            blinkPhase_ = false;
        }
    } else if (percent_ <= criticalLevel_ && !charging_) {
        lowWarning_ = true;
        SetTimer(kBlinkTimer, kBlinkIntervalMs);
        utils::log_line(L"battery low");
    }

    if (pictureMode_) {
        int index = 1;
        // Scanning down from the last picture finds the highest index whose threshold the charge
        // reaches. Index 0 is never chosen here, since it serves only as the other blink phase of
        // index 1.
        for (int i = kPictureCount - 1; i >= 1; --i) {
            if (r6600::kBatteryPictures[size_t(i)].thresholdPercent <= percent_) {
                index = i;
                break;
            }
        }
        if (index == pictureIndex_)
            return;
        pictureIndex_ = index;
    }
    Draw();
}

int BatteryChecker::ShownPictureIndex() const {
    if (!pictureMode_ || pictureIndex_ < 0)
        return -1;
    // Only a picture with threshold 0 alternates; the others stay steady whatever the blink phase.
    if (r6600::kBatteryPictures[size_t(pictureIndex_)].thresholdPercent == 0)
        return blinkPhase_ ? 0 : 1;
    return pictureIndex_;
}

void BatteryChecker::Draw() {
    if (!IsWindow())
        return;
    gfx::DrawContext& dc = MemDC();
    const gfx::Rect client = ClientRect();
    if (const gfx::BrushPtr& b = brush(style::MainBackgroundBrush))
        dc.FillRect(client, *b);
    if (pictureMode_) {
        const int index = ShownPictureIndex();
        if (index >= 0) {
            const MemBitmap& picture = pictures_[size_t(index)];
            const gfx::Size size = picture.GetSize();
            picture.DrawTransparentAt(dc, (client.Width() - size.cx) / 2,
                                      (client.Height() - size.cy) / 2, kTransparentColour);
        }
    } else if (!blinkPhase_) {
        // In the other blink phase this branch is skipped, so only the background remains and the
        // gauge seems to vanish.
        const gfx::BrushPtr& frame = brush(style::BatteryFrameBrush);
        if (frame)
            dc.FillRect(bodyRect_, *frame);
        // Both limits are exclusive: 31% is good, 30% medium and 10% low.
        const int levelBrush = percent_ > kGoodLevel     ? style::BatteryGoodBrush
                               : percent_ > kMediumLevel ? style::BatteryMediumBrush
                                                         : style::BatteryLowBrush;
        if (const gfx::BrushPtr& b = brush(levelBrush))
            dc.FillRect(levelRect_, *b);
        {
            // The scope restores the font and background mode before the frame is drawn.
            gfx::SavedState saved(dc);
            if (font_)
                dc.SelectFont(font_);
            dc.SetBkMode(gfx::BkMode::Transparent);
            gfx::Rect r = bodyRect_;
            dc.DrawText(percentText_, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
        }
        if (frame) {
            // Framed after the fills, so the level bar does not cover the outline.
            dc.FrameRect(bodyRect_, *frame);
            dc.FillRect(terminalRect_, *frame);
            dc.FrameRect(terminalRect_, *frame);
        }
    }
    BlitNow();
}

void BatteryChecker::OnTimer(uint32_t id) {
    if (id != kBlinkTimer)
        return CWndDoubleBuffer::OnTimer(id);
    // Draw is called directly because Update returns early when the reading is unchanged and would
    // not show the new phase. Update then checks, every 500 ms, whether the warning can end.
    blinkPhase_ = !blinkPhase_;
    Draw();
    Update();
}

// Updates first so that the decision rests on the current charge, not the last broadcast. When
// asking, any answer but Stop Meas gives false.
bool BatteryChecker::WarnIfLow(bool ask) {
    Update();
    if (!lowWarning_)
        return false;
    CMsgDlg box(L"", ask ? (kMsgContinue | kMsgStopMeas) : kMsgOk, 0, texts::Messages().BatteryLow);
    const int answer = box.DoModal();
    return ask ? answer == int(kMsgStopMeas) : true;
}

void BatteryChecker::OnLButtonDblClk(const ui::Message& m) {
    (void)m;
    if (r6600::display_settings().screenshotOnBattery > 0) {
        // Posted, not sent, so this handler returns without waiting for the main window to process
        // the message.
        if (ui::Window* main = main_window())
            main->PostMessage(kScreenshotMessage);
    }
}

}  // namespace widgets
