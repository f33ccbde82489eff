/*
 * Shows the selected channel of a record as a band of minima and maxima with a marker at the
 * playing position, and moves that position by key or mouse. Layer 0 holds the band, caption,
 * fault text and frame; layer 1 is a copy of it with the marker and the times. A change of
 * channel, selection or data therefore needs DrawOverview and then DrawPosition, while a seek
 * needs DrawPosition alone; Invalidate brings the result to the screen. While the preview is still
 * being computed, a timer repeats both draws.
 */
#include "graphs/layer_wnd_rec_preview.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "acquisition/device/audio_output.h"
#include "acquisition/records/record_player.h"
#include "graphs/plot_style.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/graph_texts.h"
#include "texts/sound_texts.h"
#include "texts/status_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/window_bases.h"

namespace {

// Scheme colours and brushes of the strip.
constexpr size_t kBackgroundColour = 0;
constexpr size_t kTextErrorColour = 3;
constexpr size_t kGraphSelectedColour = 5;
constexpr size_t kGraphNotSelectedColour = 6;
constexpr size_t kCursorColour = 7;
// Buttons of the classic side-button bar.
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;
// An unselected strip asks the screen to make it the active element.
constexpr uint32_t kSelectPreviewMessage = 0x8000 + 32;

gfx::Colour scheme(size_t i) {
    return drawing_style().GraphColors[i];
}

}  // namespace

LayerWndRecPreview::LayerWndRecPreview() {
    using F = FtionVoid<LayerWndRecPreview>;
    actions_[kScrollBack] = std::make_unique<F>(this, &LayerWndRecPreview::BackKey, true);
    actions_[kScrollForward] = std::make_unique<F>(this, &LayerWndRecPreview::ForwardKey, true);
    actions_[kPreviousChannel] =
        std::make_unique<F>(this, &LayerWndRecPreview::PreviousChannelKey, true);
    actions_[kNextChannel] = std::make_unique<F>(this, &LayerWndRecPreview::NextChannelKey, true);
    // The volume slots are bound to NoKey, and CanAct answers false for them.
    actions_[kVolumeDown] = std::make_unique<F>(this, &LayerWndRecPreview::NoKey, true);
    actions_[kVolumeUp] = std::make_unique<F>(this, &LayerWndRecPreview::NoKey, true);
}

LayerWndRecPreview::~LayerWndRecPreview() {
    // Done here, while the object is still whole: once this destructor has ended, virtual calls no
    // longer reach this class's OnDestroy.
    DestroyWindow();
}

bool LayerWndRecPreview::Create(records::RecordPlayer* player, ui::Window* parent,
                                const gfx::Rect& rect, int controlId) {
    // A null player is accepted: the draw methods then return at once and the strip stays without
    // a picture. The pointer is kept, so a player has to outlive its use here.
    if (player != nullptr)
        player->BuildPreview();
    player_ = player;
    visibleFirst_ = 0;
    // The last frame is negative when nothing is loaded; the range then becomes 0 to 0.
    visibleLast_ = player != nullptr ? std::max<int64_t>(player->GetLastFrame(), 0) : 0;
    area_.yAxis.SetRangeMode(Axe::kAutomatic);
    // Layers and player are set before the window is created, because a size message may arrive
    // during creation and OnResize draws straight away.
    SetLayerCount(2);
    return ui::Window::Create(widgets::kPlainWindowClass, L"",
                              ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect, parent,
                              controlId);
}

// --- Queries --------------------------------------------------------------------------

bool LayerWndRecPreview::IsLoaded() const {
    // A last frame of 0 is a record of one frame: it counts as loaded, but can be scrolled neither
    // way.
    return player_ != nullptr && player_->GetLastFrame() >= 0;
}

bool LayerWndRecPreview::CanScrollBack() const {
    return IsLoaded() && player_->GetPosition() > 0;
}

bool LayerWndRecPreview::CanScrollForward() const {
    return IsLoaded() && player_->GetPosition() < player_->GetLastFrame();
}

bool LayerWndRecPreview::HasPreviousChannel() const {
    return player_ != nullptr && player_->GetSelectedIndex() > 0;
}

bool LayerWndRecPreview::HasNextChannel() const {
    // Of 3 channels, index 1 has a next one (2 < 3) and index 2 has none (3 < 3 fails).
    return player_ != nullptr &&
           player_->GetSelectedIndex() + 1 < player_->GetPreview().GetChannelCount();
}

bool LayerWndRecPreview::CanLeftKey() const {
    // Without a loaded record the two keys depend on the output level instead: left is available
    // below the maximum, right above the minimum.
    return IsLoaded() ? CanScrollBack() : AudioOutput::GetLevel() < AudioOutput::kMaxLevel;
}

bool LayerWndRecPreview::CanRightKey() const {
    return IsLoaded() ? CanScrollForward() : AudioOutput::GetLevel() > AudioOutput::kMinLevel;
}

bool LayerWndRecPreview::CanAct(Action action) {
    switch (action) {
        case kScrollBack:
            return CanScrollBack();
        case kScrollForward:
            return CanScrollForward();
        case kPreviousChannel:
            return HasPreviousChannel();
        case kNextChannel:
            return HasNextChannel();
        default:
            return false;
    }
}

int64_t LayerWndRecPreview::PositionColumn() const {
    // Turns the player's frame into a preview point, the unit of the x axis that DrawOverview
    // sets; SeekToPoint goes the other way with FrameOfPoint.
    return player_ != nullptr ? player_->GetPreview().PointOfFrame(player_->GetPosition()) : 0;
}

std::wstring LayerWndRecPreview::FaultText(const records::PreviewChannel& channel) {
    // ", Overload" becomes "Overload". Texts shorter than two characters pass unchanged, since
    // substr(2) would throw on them; an empty result means no fault to draw.
    std::wstring text = channel.Describe();
    // Describe leads every text with ", ".
    return text.size() >= 2 ? text.substr(2) : text;
}

// --- Actions --------------------------------------------------------------------------

void LayerWndRecPreview::Step(bool forward, int32_t repeat) {
    // Both checks include IsLoaded, so player_ is not null below this line.
    if (!(forward ? CanScrollForward() : CanScrollBack()))
        return;
    // In frames, 64-bit all the way: a record may hold more than 2^31 of them.
    const int64_t current = player_->GetPosition();
    const int64_t next =
        forward ? area_.NextPeakRight(nullptr, visibleFirst_, visibleLast_, current, visibleFirst_,
                                      visibleLast_, repeat, true, false)
                : area_.NextPeakLeft(nullptr, visibleFirst_, visibleLast_, current, visibleFirst_,
                                     visibleLast_, repeat, true, false);
    // DrawPosition asks the player for its position again, so the marker shows where the player
    // really is and not the frame requested here.
    player_->Seek(next);
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::ScrollBack(int32_t repeat) {
    Step(false, repeat);
}

void LayerWndRecPreview::ScrollForward(int32_t repeat) {
    Step(true, repeat);
}

void LayerWndRecPreview::BackKey() {
    ScrollBack(soft_key_manager().HeldSteps());
}

void LayerWndRecPreview::ForwardKey() {
    ScrollForward(soft_key_manager().HeldSteps());
}

void LayerWndRecPreview::OnPreviousChannel() {
    if (!HasPreviousChannel())
        return;
    player_->PreviousChannel();
    // The order matters: DrawPosition copies layer 0, so drawn first it would carry the band of
    // the previous channel to the screen.
    DrawOverview();
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::OnNextChannel() {
    if (!HasNextChannel())
        return;
    player_->NextChannel();
    DrawOverview();
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::SetSelected(bool selected, bool keysActive) {
    // Saves a full redraw of the band when nothing has changed.
    if (selected == selected_ && keysActive == keysActive_)
        return;
    selected_ = selected;
    keysActive_ = keysActive;
    // The bar is updated only when the strip is selected and has the keys; on losing either, the
    // buttons stay as they are.
    if (selected_ && keysActive_)
        UpdateKeys();
    // The colour of the frame depends on both flags and is part of layer 0, so the marker layer
    // alone would not do.
    DrawOverview();
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::Repaint() {
    if (selected_)
        UpdateKeys();
    // Enough after a move of the position only; band, caption and frame keep their last picture.
    // Rebuild renews those too.
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::Rebuild() {
    if (selected_)
        UpdateKeys();
    DrawOverview();
    DrawPosition();
    Invalidate(false);
}

void LayerWndRecPreview::UpdateKeys() {
    // The side-button bar and its hint lines are used only outside soft-key mode.
    if (soft_key_mode())
        return;
    BtnBar& bar = screen_button_bar();
    set_hint_labels_visible(true);
    const bool up = HasPreviousChannel();
    const bool down = HasNextChannel();
    refresh_standard_button_texts();
    bar.EnableButton(kButtonUp, up);
    bar.EnableButton(kButtonDown, down);
    // The hint stays as long as one direction is possible and goes blank with a single channel.
    show_hint_line2(up || down ? texts::Graph().SelectChannel : std::wstring());
    // Without a record there is no position to move: the first hint line is cleared, and the left
    // and right buttons keep the state they had.
    if (!IsLoaded()) {
        show_hint_line1_split(std::wstring(), std::wstring());
        return;
    }
    const bool left = CanScrollBack();
    const bool right = CanScrollForward();
    bar.EnableButton(kButtonLeft, left);
    bar.EnableButton(kButtonRight, right);
    show_hint_line1(left || right ? texts::Graph().Cursor : std::wstring());
}

void show_volume_hint() {
    const std::wstring& volume = texts::Stethoscope().Volume;
    // While the output clips, the overload text takes the place of the number. Otherwise the level
    // is counted from the minimum, so the lowest setting shows 0.
    if (AudioOutput::IsClipping())
        show_hint_line1_split(volume, texts::Error().Overload);
    else
        show_hint_line1_split(volume,
                              format_int(AudioOutput::GetLevel() - AudioOutput::kMinLevel));
}

// --- Window ---------------------------------------------------------------------------

void LayerWndRecPreview::OnResize() {
    // Caption and times share the top line of this rectangle, and the plot starts one text height
    // lower. A client area of 400 x 120 gives 5, 5 to 395, 115; with a text height of 15 the plot
    // begins at 20.
    captionRect_ = ClientRect().Inflate(-5, -5);
    gfx::Rect plot = captionRect_;
    plot.top += plot::AxisTextHeight();
    // The area has to be set before the two draws, which place the band and the marker by it.
    area_.SetArea(plot, 0, false);
    DrawOverview();
    DrawPosition();
}

void LayerWndRecPreview::SeekToPoint(gfx::Point point) {
    int32_t column = 0;
    // CursorAt fills in the preview point under the mouse; when it reports none, the position
    // stays.
    if (player_ == nullptr || !area_.CursorAt(point, column))
        return;
    // Ignored by the player while it reads: the marker keeps the real position.
    player_->Seek(player_->GetPreview().FrameOfPoint(column));
    DrawPosition();
    Invalidate(false);
    // A seek to or away from either end changes what CanScrollBack and CanScrollForward answer, so
    // the soft keys need a refresh.
    send_soft_key_refresh();
}

void LayerWndRecPreview::OnLButtonDown(const ui::Message& m) {
    // The first click on an unselected strip only asks for the selection and does not move the
    // position. The request is posted, so this handler returns before it is carried out.
    if (!selected_) {
        if (ui::Window* main = main_window())
            main->PostMessage(kSelectPreviewMessage, 1, 0);
        return;
    }
    SeekToPoint(m.point);
}

void LayerWndRecPreview::OnMouseMove(const ui::Message& m) {
    // Dragging with the left button held seeks continuously, but only in a selected strip.
    if (selected_ && (m.button_flags & ui::MK_LBUTTON) != 0)
        SeekToPoint(m.point);
}

void LayerWndRecPreview::OnDestroy() {
    // Counterpart of UpdateKeys, which shows the labels only outside soft-key mode.
    if (!soft_key_mode())
        set_hint_labels_visible(false);
}

void LayerWndRecPreview::OnTimer(uint32_t id) {
    if (id != kOverviewTimer)
        return;
    // The first tick after the computation has ended draws the complete band, and DrawOverview
    // stops the timer in the same call.
    DrawOverview();
    DrawPosition();
    Invalidate(false);
}

// --- Drawing --------------------------------------------------------------------------

void LayerWndRecPreview::DrawOverview() {
    if (player_ == nullptr)
        return;
    gfx::DrawContext* dcp = BeginLayer(0);
    // Null means that layer 0 has no size or does not exist; the timer is then left as it is, too.
    if (dcp == nullptr)
        return;
    ++overviewDraws_;
    gfx::DrawContext& dc = *dcp;
    dc.FillRect(ClientRect(), gfx::Brush(scheme(kBackgroundColour)));
    records::RecordPreview& preview = player_->GetPreview();
    // Read once, before the loaded count: should loading end during this draw, the timer still
    // brings another draw with all points.
    const bool computing = preview.IsLoading();
    // The count is used as a length into shownMin and shownMax, so it is limited to the number of
    // points.
    const int64_t ready = std::min<int64_t>(preview.GetLoaded(), preview.GetPoints());
    // Cleared first, so that a draw without a channel, fault or error leaves no text of an earlier
    // one behind.
    caption_.clear();
    flagsText_.clear();
    title_.clear();
    const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
    if (const records::PreviewChannel* channel = player_->GetSelectedChannel()) {
        const DrawingStyle& style = drawing_style();
        std::wstring name;
        const ColorSet* colours = &style.Markers.general;
        if (channel->kind == records::PreviewChannel::kSpeed) {
            name = texts::Common().Speed;
        } else {
            const int32_t module = player_->GetModuleNumber();
            name = channel->kind == records::PreviewChannel::kDcInput
                       ? format_dc_channel_name(channel->index, module)
                       : format_ac_channel_name(channel->index, module);
            // Four signal colours repeat over the channels: index 5 & 3 is 1, so channel 5 looks
            // like channel 1.
            colours = &style.Markers.signal[size_t(channel->index & 3)];
        }
        caption_ = fmt::sprintf(L"%s - %s ", player_->GetFileName(), name);
        // With no point loaded yet, min_element would return the end of an empty range, which must
        // not be dereferenced; the caption then has no value range.
        if (ready > 0) {
            const size_t n = size_t(ready);
            // The axis spans all points, not just the loaded ones, so the band grows from the left
            // without rescaling. With 250 of 1000 points ready it fills the first quarter.
            area_.xAxis.SetFixedRange(0.0, double(preview.GetPoints() - 1));
            const double low = *std::min_element(channel->shownMin.begin(),
                                                 channel->shownMin.begin() + ptrdiff_t(n));
            const double high = *std::max_element(channel->shownMax.begin(),
                                                  channel->shownMax.begin() + ptrdiff_t(n));
            // The range is set up anew from the points loaded so far, so it can still change from
            // one timer draw to the next.
            area_.yAxis.ResetAutoRange();
            area_.yAxis.SetDataRange(low, high, INVALID_VALUE, INVALID_VALUE);
            double factor = 1.0;
            double offset = 0.0;
            std::wstring unit;
            player_->GetSelectedChannelScale(factor, offset, unit);
            area_.yAxis.SetFactor(factor);
            area_.yAxis.SetOffset(offset);
            // The view is in the shown units already (the scale is applied to it), as the
            // axis draws it.
            const Axe::Range view = area_.yAxis.GetView();
            caption_ += fmt::sprintf(L"(%s; %s)%s", format_value_precision(view.first),
                                     format_value_precision(view.second), unit);
            area_.ClipToPlot(dc);
            // The last index is inclusive, hence n - 1.
            area_.DrawMinMaxBand(dc, colours->pen, channel->shownMin.data(),
                                 channel->shownMax.data(), 0, int32_t(n) - 1);
            // The clip has to go before the caption is drawn, as that line lies above the plot and
            // would be cut off.
            area_.ClipOff(dc);
        }
        dc.SetBkMode(gfx::BkMode::Opaque);
        dc.SetBkColor(scheme(kBackgroundColour));
        dc.SetTextColor(scheme(kCursorColour));
        dc.DrawText(caption_, captionRect_, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_LEFT);
        flagsText_ = FaultText(*channel);
        if (!flagsText_.empty()) {
            gfx::Rect r = captionRect_;
            // The fault text starts where the caption ends, measured in the same axis font, and is
            // set off by four blanks.
            r.left += dc.GetTextExtent(caption_).cx;
            dc.SetTextColor(scheme(kTextErrorColour));
            dc.DrawText(L"    " + flagsText_, r,
                        gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_LEFT);
        }
    }
    // An error is shown only once the computation has ended, and also when no channel is selected.
    if (!computing && !preview.GetErrorText().empty()) {
        title_ = fmt::sprintf(L"No Preview - %s", preview.GetErrorText());
        dc.SetTextColor(scheme(kCursorColour));
        area_.DrawTitle(dc, title_, L"");
    }
    const bool focused = selected_ && keysActive_;
    // Drawn last, so that the frame lies over the band and the texts at the edge of the window.
    dc.FrameRgn(ClipRegion(),
                gfx::Brush(scheme(focused ? kGraphSelectedColour : kGraphNotSelectedColour)), 3,
                3);
    dc.SelectFont(oldFont);
    EndLayer();
    // The timer follows the state of the preview: started once while it computes, stopped by the
    // first draw after that. If SetTimer fails, the flag stays false and the next draw tries
    // again.
    if (computing && !timerRunning_) {
        timerRunning_ = SetTimer(kOverviewTimer, kOverviewTimerMs);
    } else if (!computing && timerRunning_) {
        KillTimer(kOverviewTimer);
        timerRunning_ = false;
    }
}

void LayerWndRecPreview::DrawPosition() {
    if (player_ == nullptr)
        return;
    // Starting on layer 1 copies layer 0 over it, which removes the old marker and times without
    // any erasing.
    gfx::DrawContext* dcp = BeginLayer(1);
    if (dcp == nullptr)
        return;
    ++positionDraws_;
    gfx::DrawContext& dc = *dcp;
    // Keeps the marker line inside the plot, off the caption line; the times are drawn after the
    // clip is off.
    area_.ClipToPlot(dc);
    area_.DrawMarkerXPen(dc, gfx::Pen::Create(gfx::PenStyle::Solid, 1, scheme(kCursorColour)),
                         double(PositionColumn()));
    area_.ClipOff(dc);
    timeText_ = fmt::sprintf(L"%s / %s", format_duration_hms(player_->GetPositionTicks()),
                             format_duration_hms(player_->GetDurationTicks()));
    const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
    dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SetBkColor(scheme(kBackgroundColour));
    dc.SetTextColor(scheme(kCursorColour));
    // Right-aligned on the caption's line with an opaque background, so the times cover the end of
    // a caption that reaches this far.
    dc.DrawText(timeText_, captionRect_, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_RIGHT);
    dc.SelectFont(oldFont);
    EndLayer();
}
