/*
 * Shows a whole record as stacked channel plots with an adjustable sample selection, and lets keys
 * and mouse move, resize and zoom it. The record, view and selection are inclusive sample ranges
 * nested in that order. Keys go through the current mode to an action, which checks its Can query,
 * changes the ranges or the vertical axes and ends in one of the After methods. Those load data if
 * the view changed, check the nesting and redraw. Layer 0 holds the curves and layer 1 the
 * selection and texts, so a selection change leaves the curves alone. DrawOverview must run before
 * DrawSelection, which uses the captions, colours and axis ranges it prepares.
 */
#include "graphs/layer_wnd_rec_preview_all.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "acquisition/records/record_player.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "graphs/plot_style.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/round_clamped.h"
#include "system/gui/text_measure.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/graph_texts.h"
#include "texts/view_setting_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace {

// Scheme colours of the window.
constexpr size_t kBackgroundColour = 0;
constexpr size_t kTextSelectedColour = 2;
constexpr size_t kTextErrorColour = 3;
constexpr size_t kGraphNotSelectedColour = 6;
constexpr size_t kCursorColour = 7;
constexpr size_t kTachoColour = 12;
// Buttons of the classic side-button bar.
constexpr int kButtonF10 = 0;
constexpr int kButtonTab = 1;
constexpr int kButtonF2 = 3;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

gfx::Colour scheme(size_t i) {
    return drawing_style().GraphColors[i];
}

const gfx::FontPtr& small_bold_font() {
    return drawing_style().Fonts[style::FontSmallBold];
}

const gfx::FontPtr& small_font() {
    return drawing_style().Fonts[style::FontLabel];
}

}  // namespace

// Fits a window into low..high by sliding it first and trimming it only when it is too wide. In
// 0..100, the window 80..120 slides to 60..100 and keeps its width, while 0..150 becomes -50..100,
// then 0..150, and is finally cut to 0..100. Expects low <= high.
void clamp_window(int64_t& start, int64_t& end, int64_t low, int64_t high) {
    if (end > high) {
        start = high - (end - start);
        end = high;
    }
    if (start < low) {
        end = end + (low - start);
        start = low;
    }
    if (end > high)
        end = high;
    if (start < low)
        start = low;
}

// Wraps the twelve operations as key actions. The position in the list is the index in actions_,
// so reordering the list binds the indices to other operations.
LayerWndRecPreviewAll::LayerWndRecPreviewAll() {
    using F = FtionVoid<LayerWndRecPreviewAll>;
    using W = LayerWndRecPreviewAll;
    const std::array<void (W::*)(), 12> methods = {
        &W::ZoomInToSelection, &W::ZoomOut,       &W::LeftAction,   &W::RightAction,
        &W::ShortenAction,     &W::LengthenAction, &W::ZoomInY,      &W::ZoomOutY,
        &W::ShiftUpY,          &W::ShiftDownY,     &W::MoveViewLeft, &W::MoveViewRight};
    for (size_t i = 0; i < methods.size(); ++i)
        actions_[i] = std::make_unique<F>(this, methods[i], true);
}

LayerWndRecPreviewAll::~LayerWndRecPreviewAll() {
    // Destroying the window here, while the object still has this class, lets a virtual call made
    // on the way reach this class's OnDestroy.
    DestroyWindow();
}

int32_t LayerWndRecPreviewAll::RepeatLevel() {
    return soft_key_manager().HeldSteps();
}

// Resets the ranges, plots and mode for a player, which may be null, and then creates the child
// window. The members are filled in first, so a handler that runs during creation finds one plot,
// caption and colour per channel.
bool LayerWndRecPreviewAll::Create(records::RecordPlayer* player, ui::Window* parent,
                                   const gfx::Rect& rect, int controlId) {
    busy_ = false;
    // The preview has to be built before its sample and channel counts are read below.
    if (player != nullptr)
        player->BuildPreview();
    player_ = player;
    int64_t samples = 0;
    int32_t channels = 0;
    if (player_ != nullptr) {
        recordStart_ = player_->GetStartTime();
        samples = std::max<int64_t>(player_->GetPreview().GetTotalSamples(), 0);
        channels = player_->GetPreview().GetChannelCount();
    }
    // A record shorter than a second could never hold a selection of one second: every
    // action would reset the ranges and reload the overview.
    const int64_t rate = player_ != nullptr ? player_->GetFormat().GetSampleRate() : 1;
    // With a rate of 1000, a record of 10000 samples gets a minimum of 1000 and one of 300 samples
    // gets 300. An empty record gets 1.
    minimalLength_ = std::max<int64_t>(1, std::min<int64_t>(rate, samples));
    recordFirst_ = viewStart_ = 0;
    // The last positions are inclusive. An empty record gives -1, which is below recordFirst_ and
    // makes HasRecord false.
    recordLast_ = viewEnd_ = samples - 1;
    // The selection starts as roughly the middle half. For 10000 samples recordLast_ is 9999, so
    // it runs from 4999 / 2 = 2499 to 4999 + 2499 = 7498.
    selStart_ = (recordLast_ / 2) / 2;
    selEnd_ = std::max(recordLast_ / 2 + selStart_, selStart_ + minimalLength_);
    // In a short record the minimum length can push the end past the last sample: 3 samples at a
    // higher rate give 0..3, which is cut to 0..2. Without a record there is no range to clamp to.
    if (HasRecord())
        clamp_window(selStart_, selEnd_, viewStart_, viewEnd_);
    plots_.clear();
    for (int32_t i = 0; i < channels; ++i) {
        plots_.push_back(std::make_unique<SignalWindowProporcional>());
        plots_.back()->yAxis.SetRangeMode(Axe::kAutomatic);
    }
    // Captions and colours are parallel to plots_. DrawChannel fills them and DrawSelection reads
    // them by the same index.
    captions_.assign(size_t(channels), std::wstring());
    colours_.assign(size_t(channels), gfx::Colour());
    SetLayerCount(2);
    mode_ = kSelectionMode;
    return ui::Window::Create(widgets::kPlainWindowClass, L"",
                              ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect, parent,
                              controlId);
}

bool LayerWndRecPreviewAll::HasRecord() const {
    return player_ != nullptr && recordLast_ >= recordFirst_;
}

// --- Queries --------------------------------------------------------------------------

bool LayerWndRecPreviewAll::CanMoveSelectionLeft() const {
    return HasRecord() && selStart_ > viewStart_;
}

// Compares the start and not the end with the view's edge, because a selection that already
// touches the right edge can still move by giving up length until the minimum is left.
bool LayerWndRecPreviewAll::CanMoveSelectionRight() const {
    return HasRecord() && selStart_ + minimalLength_ < viewEnd_;
}

bool LayerWndRecPreviewAll::CanShortenSelection() const {
    return HasRecord() && selStart_ + minimalLength_ < selEnd_;
}

bool LayerWndRecPreviewAll::CanLengthenSelection() const {
    return HasRecord() && selEnd_ < viewEnd_;
}

bool LayerWndRecPreviewAll::CanMoveViewLeft() const {
    return HasRecord() && viewStart_ > recordFirst_;
}

bool LayerWndRecPreviewAll::CanMoveViewRight() const {
    return HasRecord() && viewEnd_ < recordLast_;
}

// Measured against the record and not the view, so a selection that fills a zoomed view still
// counts as partial and can be saved separately.
bool LayerWndRecPreviewAll::IsPartialSelection() const {
    return HasRecord() && (selStart_ > recordFirst_ || selEnd_ < recordLast_);
}

bool LayerWndRecPreviewAll::CanZoomInToSelection() const {
    return HasRecord() && (selStart_ > viewStart_ || selEnd_ < viewEnd_);
}

bool LayerWndRecPreviewAll::CanZoomOut() const {
    return HasRecord() && (viewStart_ > recordFirst_ || viewEnd_ < recordLast_);
}

bool LayerWndRecPreviewAll::CanZoomInY() const {
    return HasRecord() && std::any_of(plots_.begin(), plots_.end(),
                                      [](const auto& p) { return p->yAxis.CanZoom(); });
}

// Needs zooming to be enabled on an axis and its full range to reach beyond the shown one at
// either end. One such channel is enough, as the zoom is applied to all plots together.
bool LayerWndRecPreviewAll::CanZoomOutY() const {
    return HasRecord() && std::any_of(plots_.begin(), plots_.end(), [](const auto& p) {
               const Axe& a = p->yAxis;
               return a.IsZoomEnabled() && (a.GetFullRange().second > a.GetView().second ||
                                            a.GetFullRange().first < a.GetView().first);
           });
}

bool LayerWndRecPreviewAll::CanShiftUpY() const {
    return HasRecord() && std::any_of(plots_.begin(), plots_.end(), [](const auto& p) {
               return p->yAxis.GetFullRange().second > p->yAxis.GetView().second;
           });
}

bool LayerWndRecPreviewAll::CanShiftDownY() const {
    return HasRecord() && std::any_of(plots_.begin(), plots_.end(), [](const auto& p) {
               return p->yAxis.GetView().first > p->yAxis.GetFullRange().first;
           });
}

bool LayerWndRecPreviewAll::IsModeAvailable(int32_t mode) const {
    switch (mode) {
        case kSelectionMode:
            return CanMoveSelectionLeft() || CanMoveSelectionRight() || CanShortenSelection() ||
                   CanLengthenSelection();
        case kZoomMode:
            return CanZoomInToSelection() || CanZoomOut() || CanZoomInY() || CanZoomOutY();
        case kMoveMode:
            return CanMoveViewLeft() || CanMoveViewRight() || CanShiftUpY() || CanShiftDownY();
        default:
            return false;
    }
}

// Converts the selection's first and last sample to player frames. Without a player it returns
// false and leaves both outputs untouched, so the caller must check the result.
bool LayerWndRecPreviewAll::GetSelectionBlocks(int64_t& first, int64_t& last) const {
    if (player_ == nullptr)
        return false;
    first = player_->GetPreview().FrameOfSample(selStart_);
    last = player_->GetPreview().FrameOfSample(selEnd_);
    return true;
}

// --- Keys -----------------------------------------------------------------------------

void LayerWndRecPreviewAll::OnLeftKey(int32_t repeat) {
    switch (mode_) {
        case kSelectionMode:
            MoveSelectionLeft(repeat);
            break;
        case kZoomMode:
            ZoomInToSelection();
            break;
        default:
            MoveViewLeft();
            break;
    }
}

void LayerWndRecPreviewAll::OnRightKey(int32_t repeat) {
    switch (mode_) {
        case kSelectionMode:
            MoveSelectionRight(repeat);
            break;
        case kZoomMode:
            ZoomOut();
            break;
        default:
            MoveViewRight();
            break;
    }
}

// UP shortens the selection and zooms out vertically, and DOWN does the opposite. ArrowsEnabled
// lists its flags in the same pairing, so a change here has to be made there too. The repeat count
// matters only to the selection.
void LayerWndRecPreviewAll::OnUpKey(int32_t repeat) {
    switch (mode_) {
        case kSelectionMode:
            ShortenSelection(repeat);
            break;
        case kZoomMode:
            ZoomOutY();
            break;
        default:
            ShiftUpY();
            break;
    }
}

void LayerWndRecPreviewAll::OnDownKey(int32_t repeat) {
    switch (mode_) {
        case kSelectionMode:
            LengthenSelection(repeat);
            break;
        case kZoomMode:
            ZoomInY();
            break;
        default:
            ShiftDownY();
            break;
    }
}

void LayerWndRecPreviewAll::NextMode() {
    // Tries the two other modes in cyclic order and skips one in which nothing can be done. If
    // neither is available the current mode stays.
    for (int32_t k = 1; k <= 2; ++k) {
        const int32_t m = (mode_ + k) % 3;
        if (IsModeAvailable(m)) {
            mode_ = m;
            return;
        }
    }
}

// The order is left, right, up, down and mirrors what the four key handlers call in each mode.
LayerWndRecPreviewAll::Arrows LayerWndRecPreviewAll::ArrowsEnabled() const {
    switch (mode_) {
        case kSelectionMode:
            return {CanMoveSelectionLeft(), CanMoveSelectionRight(), CanShortenSelection(),
                    CanLengthenSelection()};
        case kZoomMode:
            return {CanZoomInToSelection(), CanZoomOut(), CanZoomOutY(), CanZoomInY()};
        default:
            return {CanMoveViewLeft(), CanMoveViewRight(), CanShiftUpY(), CanShiftDownY()};
    }
}

// Brings the classic button bar and the two hint lines in step with the mode and the ranges. With
// soft keys there is nothing to do here.
void LayerWndRecPreviewAll::UpdateKeys() {
    if (soft_key_mode())
        return;
    BtnBar& bar = screen_button_bar();
    set_hint_labels_visible(true);
    bar.EnableButton(kButtonF10, false);
    bar.SetButtonText(kButtonTab, nullptr, texts::Buttons().ArrowSwitch, true);
    bar.SetButtonText(kButtonF2, nullptr, texts::Buttons().SaveSelectionAs, IsPartialSelection());
    refresh_standard_button_texts();
    const texts::GraphSection& t = texts::Graph();
    const Arrows a = ArrowsEnabled();
    std::wstring hint1, hint2;
    switch (mode_) {
        case kSelectionMode:
            hint1 = t.Cursor;
            hint2 = t.Length;
            // UP and DOWN carry the LEFT and RIGHT pictures: they move the selection's end.
            bar.SetButtonPicture(kButtonUp, bar.Button(kButtonLeft).picture);
            bar.SetButtonPicture(kButtonDown, bar.Button(kButtonRight).picture);
            break;
        case kZoomMode:
            hint1 = t.ZoomX;
            hint2 = t.ZoomY;
            break;
        default:
            hint1 = t.MoveX;
            hint2 = t.MoveY;
            break;
    }
    bar.EnableButton(kButtonLeft, a.left);
    bar.EnableButton(kButtonRight, a.right);
    bar.EnableButton(kButtonUp, a.up);
    bar.EnableButton(kButtonDown, a.down);
    // A hint line is blank when both arrows of its pair are disabled, so it doesn't name an
    // operation that can't be done.
    show_hint_line1(a.left || a.right ? hint1 : std::wstring());
    show_hint_line2(a.up || a.down ? hint2 : std::wstring());
}

void LayerWndRecPreviewAll::Redraw() {
    DrawOverview();
    DrawSelection();
    Invalidate(false);
}

// --- Ranges ---------------------------------------------------------------------------

int64_t LayerWndRecPreviewAll::SelectionStep(int32_t repeat) const {
    int64_t pixels = 0;
    if (!plots_.empty())
        pixels = std::abs(plots_[0]->xAxis.GetLastPixel() - plots_[0]->xAxis.GetFirstPixel());
    int64_t s = pixels > 0 ? (viewEnd_ - viewStart_) / pixels : 1;
    // When zoomed in so far that a pixel covers less than one sample, the division gives 0 and the
    // key would do nothing.
    s = std::max<int64_t>(s, 1);
    return s * (std::max(repeat - 10, 0) / 5 + 1);
}

// Enforces the nesting of record, view and selection and the minimum selection length. If any of
// it is broken, both ranges fall back to the whole record, the zoom history is dropped as it no
// longer fits, and the full preview is loaded again.
void LayerWndRecPreviewAll::ValidateWindows() {
    if (!HasRecord())
        return;
    // The -1 is there because both ends are inclusive: a record of 3 samples with minimum length 3
    // is validly selected as 0..2.
    if (recordFirst_ <= viewStart_ && viewStart_ <= selStart_ &&
        selEnd_ >= selStart_ + minimalLength_ - 1 && selEnd_ <= viewEnd_ &&
        viewEnd_ <= recordLast_)
        return;
    viewStart_ = selStart_ = recordFirst_;
    viewEnd_ = selEnd_ = recordLast_;
    zoomHistory_.clear();
    ++loads_;
    player_->GetPreview().LoadAll();
}

void LayerWndRecPreviewAll::LoadView() {
    ++loads_;
    player_->GetPreview().Load(viewStart_, viewEnd_);
}

void LayerWndRecPreviewAll::AfterSelectionChange() {
    ValidateWindows();
    DrawSelection();
    Invalidate(false);
}

// Used when the horizontal view has moved. Loading comes before the check, so that a reset to the
// whole record replaces the load just requested, and before DrawOverview, which reads the loading
// state.
void LayerWndRecPreviewAll::AfterViewChange() {
    LoadView();
    ValidateWindows();
    DrawOverview();
    DrawSelection();
    Invalidate(false);
}

// Vertical changes need no new data, but the curves must be redrawn, and so must the captions,
// which contain the shown value range.
void LayerWndRecPreviewAll::AfterOrdinateChange() {
    ValidateWindows();
    DrawOverview();
    DrawSelection();
    Invalidate(false);
}

void LayerWndRecPreviewAll::MoveSelectionLeft(int32_t repeat) {
    if (!CanMoveSelectionLeft())
        return;
    const int64_t s = SelectionStep(repeat);
    selStart_ -= s;
    selEnd_ -= s;
    // The clamp keeps the length at the left edge: 5..1005 moved by 10 becomes -5..995 and then
    // 0..1000.
    clamp_window(selStart_, selEnd_, viewStart_, viewEnd_);
    AfterSelectionChange();
}

void LayerWndRecPreviewAll::MoveSelectionRight(int32_t repeat) {
    if (!CanMoveSelectionRight())
        return;
    const int64_t s = SelectionStep(repeat);
    selStart_ += s;
    // At the right edge the end stops while the start goes on, so the selection shrinks. With a
    // view end of 9999, 8000..9999 moved by 10 becomes 8010..9999.
    selEnd_ = std::min(selEnd_ + s, viewEnd_);
    // Stops the shrinking at the minimum length. With a minimum of 1000, 8995..9999 moved by 10
    // would start at 9005 and is put back to 8999.
    if (selStart_ + minimalLength_ > selEnd_)
        selStart_ = selEnd_ - minimalLength_;
    clamp_window(selStart_, selEnd_, viewStart_, viewEnd_);
    AfterSelectionChange();
}

void LayerWndRecPreviewAll::ShortenSelection(int32_t repeat) {
    if (!CanShortenSelection())
        return;
    selEnd_ = std::max(selEnd_ - SelectionStep(repeat), selStart_ + minimalLength_);
    AfterSelectionChange();
}

void LayerWndRecPreviewAll::LengthenSelection(int32_t repeat) {
    if (!CanLengthenSelection())
        return;
    selEnd_ = std::min(selEnd_ + SelectionStep(repeat), viewEnd_);
    AfterSelectionChange();
}

void LayerWndRecPreviewAll::MoveViewLeft() {
    if (busy_ || !CanMoveViewLeft())
        return;
    // Moves by half the view, or by what is left before the record's start: a view of 4000..8000
    // moves by 2000, one of 1500..5500 by 1500. The selection shifts by the same amount and so
    // keeps its place on the screen.
    const int64_t d = std::min((viewEnd_ - viewStart_) / 2, viewStart_ - recordFirst_);
    viewStart_ -= d;
    viewEnd_ -= d;
    selStart_ -= d;
    selEnd_ -= d;
    AfterViewChange();
}

void LayerWndRecPreviewAll::MoveViewRight() {
    if (busy_ || !CanMoveViewRight())
        return;
    const int64_t d = std::min((viewEnd_ - viewStart_) / 2, recordLast_ - viewEnd_);
    viewStart_ += d;
    viewEnd_ += d;
    selStart_ += d;
    selEnd_ += d;
    AfterViewChange();
}

// Remembers the current view for ZoomOut and makes the selection the new view. Like the other view
// changes it is refused while busy_ is set, so no new load is requested during a known one.
void LayerWndRecPreviewAll::ZoomInToSelection() {
    if (busy_ || !CanZoomInToSelection())
        return;
    zoomHistory_.emplace_back(viewStart_, viewEnd_);
    viewStart_ = selStart_;
    viewEnd_ = selEnd_;
    AfterViewChange();
}

void LayerWndRecPreviewAll::ZoomOut() {
    if (busy_ || !CanZoomOut())
        return;
    // With one entry or none left, the next step out is the whole record.
    if (zoomHistory_.size() <= 1) {
        zoomHistory_.clear();
        viewStart_ = recordFirst_;
        viewEnd_ = recordLast_;
    } else {
        const Range entry = zoomHistory_.back();
        zoomHistory_.pop_back();
        const int64_t width = entry.second - entry.first;
        // Only the width of the stored view is restored, centred on the present one, since the
        // view may have been moved meanwhile. For a view of 3000..4000 and a stored 2000..6000 the
        // result is 1500..5500. At the record's start it slides right, at the end it is cut.
        const int64_t centre = viewStart_ + (viewEnd_ - viewStart_) / 2;
        viewStart_ = std::max(centre - width / 2, recordFirst_);
        viewEnd_ = std::min(viewStart_ + width, recordLast_);
    }
    AfterViewChange();
}

void LayerWndRecPreviewAll::ZoomInY() {
    if (!CanZoomInY())
        return;
    for (auto& p : plots_)
        p->yAxis.ZoomIn();
    AfterOrdinateChange();
}

void LayerWndRecPreviewAll::ZoomOutY() {
    if (!CanZoomOutY())
        return;
    for (auto& p : plots_)
        p->yAxis.ZoomOut();
    AfterOrdinateChange();
}

void LayerWndRecPreviewAll::ShiftUpY() {
    if (!CanShiftUpY())
        return;
    for (auto& p : plots_)
        p->yAxis.ShiftUp();
    AfterOrdinateChange();
}

void LayerWndRecPreviewAll::ShiftDownY() {
    if (!CanShiftDownY())
        return;
    for (auto& p : plots_)
        p->yAxis.ShiftDown();
    AfterOrdinateChange();
}

// --- Mouse ----------------------------------------------------------------------------

int64_t LayerWndRecPreviewAll::PositionAtPoint(gfx::Point point) const {
    for (const auto& p : plots_) {
        const gfx::Rect& r = p->plotRect;
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        if (r.right <= r.left)
            return viewStart_;
        const double at = double(point.x - r.left) * double(viewEnd_ - viewStart_) /
                          double(r.right - r.left);
        return std::clamp<int64_t>(viewStart_ + int64_t(std::trunc(at)), viewStart_, viewEnd_);
    }
    return -1;
}

void LayerWndRecPreviewAll::SetSelectionFromPoint(int64_t p) {
    if (p < 0 || !HasRecord())
        return;
    // dragStart_ moves the whole selection to p, keeping its length until the view's end cuts it:
    // 2000..5000 dragged to 3000 becomes 3000..6000. The end is calculated first because it needs
    // the old start.
    if (dragStart_) {
        selEnd_ = std::min(p + (selEnd_ - selStart_), viewEnd_);
        selStart_ = p;
    } else {
        // The end can't come closer than the minimum length. With a start of 2000 and a minimum of
        // 1000, p = 2100 gives an end of 2999.
        selEnd_ = std::max(p, selStart_ + minimalLength_ - 1);
    }
    clamp_window(selStart_, selEnd_, viewStart_, viewEnd_);
    AfterSelectionChange();
}

void LayerWndRecPreviewAll::PressAt(int64_t p) {
    if (p < 0)
        return;
    // A tie moves the end.
    dragStart_ = std::llabs(p - selStart_) < std::llabs(p - selEnd_);
    SetSelectionFromPoint(p);
}

void LayerWndRecPreviewAll::OnLButtonDown(const ui::Message& m) {
    PressAt(PositionAtPoint(m.point));
}

void LayerWndRecPreviewAll::OnMouseMove(const ui::Message& m) {
    // A point outside the plots gives -1 and leaves the selection where it was.
    if ((m.button_flags & ui::MK_LBUTTON) != 0)
        SetSelectionFromPoint(PositionAtPoint(m.point));
}

void LayerWndRecPreviewAll::OnDestroy() {
    if (!soft_key_mode())
        set_hint_labels_visible(false);
}

// Redraws while the preview loads. DrawOverview stops the timer at the first drawing that finds
// loading finished.
void LayerWndRecPreviewAll::OnTimer(uint32_t id) {
    if (id == kOverviewTimer)
        Redraw();
}

// --- Drawing --------------------------------------------------------------------------

void LayerWndRecPreviewAll::OnResize() {
    captionRect_ = ClientRect();
    captionRect_.left += 5;
    captionRect_.right -= 5;
    captionRect_.bottom = captionRect_.top + measure_text_with_font(small_bold_font(), L"Ag").cy;
    // Without channels there is nothing to lay out, and the division below would be by zero.
    if (plots_.empty())
        return;
    // The plots share the height below the caption line equally. With a height of 405, a caption
    // ending at 20 and two plots, each gets 190 and they start at 20 and 210.
    const int32_t c = (Height() - captionRect_.bottom - 5) / int32_t(plots_.size());
    for (size_t i = 0; i < plots_.size(); ++i) {
        const int32_t top = captionRect_.bottom + int32_t(i) * c;
        plots_[i]->SetArea(gfx::Rect(ClientRect().left + 5, top, ClientRect().right - 5,
                                     top + c - 1),
                           1, false);
    }
    DrawOverview();
    DrawSelection();
}

// Draws the curves into layer 0 as far as they are loaded, and refreshes busy_, which holds back
// view changes. It also runs the timer that repeats the drawing during loading.
void LayerWndRecPreviewAll::DrawOverview() {
    if (player_ == nullptr || plots_.empty())
        return;
    gfx::DrawContext* dcp = BeginLayer(0);
    if (dcp == nullptr)
        return;
    gfx::DrawContext& dc = *dcp;
    dc.FillRect(ClientRect(), gfx::Brush(scheme(kBackgroundColour)));
    records::RecordPreview& preview = player_->GetPreview();
    busy_ = preview.IsLoading();
    const int64_t ready = std::min<int64_t>(preview.GetLoaded(), preview.GetPoints());
    const int64_t total = preview.GetPoints();
    for (size_t i = 0; i < plots_.size(); ++i)
        DrawChannel(dc, i, total, ready);
    title_.clear();
    if (!busy_ && !preview.GetErrorText().empty()) {
        title_ = fmt::sprintf(L"No Preview - %s", preview.GetErrorText());
        dc.SetTextColor(scheme(kCursorColour));
        dc.DrawText(title_, ClientRect(),
                    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    }
    dc.FrameRgn(ClipRegion(), gfx::Brush(scheme(kGraphNotSelectedColour)), 3, 3);
    EndLayer();
    // Only a change of state starts or stops the timer, so a redraw doesn't restart it. The result
    // of SetTimer is stored, so a failed start is tried again at the next drawing.
    if (busy_ && !timerRunning_) {
        timerRunning_ = SetTimer(kOverviewTimer, kOverviewTimerMs);
    } else if (!busy_ && timerRunning_) {
        KillTimer(kOverviewTimer);
        timerRunning_ = false;
    }
}

// Prepares the caption and colour of one channel and draws its loaded part. Caption and colour are
// set before the returns for missing data, so the channel's name is already shown while nothing is
// loaded.
void LayerWndRecPreviewAll::DrawChannel(gfx::DrawContext& dc, size_t i, int64_t total,
                                        int64_t ready) {
    const records::PreviewChannel* channel = player_->GetChannel(int32_t(i));
    if (channel == nullptr)
        return;
    const DrawingStyle& style = drawing_style();
    const ColorSet* colours = &style.Markers.general;
    if (channel->kind == records::PreviewChannel::kSpeed) {
        captions_[i] = texts::Common().Speed;
    } else {
        const int32_t module = player_->GetModuleNumber();
        captions_[i] = channel->kind == records::PreviewChannel::kDcInput
                           ? format_dc_channel_name(channel->index, module)
                           : format_ac_channel_name(channel->index, module);
        // The mask repeats four colour sets: index 5 uses set 1. The speed channel keeps the
        // general one.
        colours = &style.Markers.signal[size_t(channel->index & 3)];
    }
    colours_[i] = colours->colour;
    if (ready <= 0)
        return;
    SignalWindowProporcional& plot = *plots_[i];
    // Never reads past the loaded points or the stored minima. shownMax must hold at least as many
    // values as shownMin.
    const size_t n = size_t(std::min<int64_t>(ready, int64_t(channel->shownMin.size())));
    if (n == 0)
        return;
    // The axis covers the total and not just the loaded points, so the curve grows from the left
    // without being stretched: 250 of 1000 points fill the first quarter.
    plot.xAxis.SetFixedRange(0.0, double(total - 1));
    // The value range comes from the loaded points only and may widen as more arrive. The search
    // needs at least one element, which the check of n above ensures.
    const double low = *std::min_element(channel->shownMin.begin(),
                                         channel->shownMin.begin() + ptrdiff_t(n));
    const double high = *std::max_element(channel->shownMax.begin(),
                                          channel->shownMax.begin() + ptrdiff_t(n));
    plot.yAxis.SetDataRange(low, high, INVALID_VALUE, INVALID_VALUE);
    double factor = 1.0;
    double offset = 0.0;
    std::wstring unit;
    player_->GetChannelScale(int32_t(i), factor, offset, unit);
    // Factor and offset must be set before GetView, or the caption would show the range in the
    // previous scale.
    plot.yAxis.SetFactor(factor);
    plot.yAxis.SetOffset(offset);
    // The view is in the shown units already (the scale is applied to it), as the axis
    // draws it.
    const Axe::Range view = plot.yAxis.GetView();
    captions_[i] += fmt::sprintf(L"(%s; %s)%s", format_value_precision(view.first),
                                 format_value_precision(view.second), unit);
    plot.ClipToPlot(dc);
    plot.DrawMinMaxBand(dc, colours->pen, channel->shownMin.data(), channel->shownMax.data(), 0,
                        int32_t(n) - 1);
    const std::vector<uint8_t>& marks = player_->GetPreviewMarks().shown;
    if (!marks.empty())
        plot.DrawFlagTicks(dc, gfx::Pen::Create(gfx::PenStyle::Solid, 1, scheme(kTachoColour)),
                           marks.data(), 0, int32_t(std::min(n, marks.size())) - 1);
    plot.ClipOff(dc);
}

// Redraws layer 1: the start and length texts, the bracket around the selection and the channel
// headers. It relies on the axes and captions left by the last DrawOverview.
void LayerWndRecPreviewAll::DrawSelection() {
    if (player_ == nullptr || plots_.empty())
        return;
    gfx::DrawContext* dcp = BeginLayer(1);
    if (dcp == nullptr)
        return;
    gfx::DrawContext& dc = *dcp;
    records::RecordPreview& preview = player_->GetPreview();
    int64_t t0 = 0;
    int64_t t1 = 0;
    int64_t length = 0;
    preview.TimesOfRange(selStart_, selEnd_, t0, t1, length);
    const texts::GraphSection& t = texts::Graph();
    // Gives the start both as time into the record and as clock time. A negative offset counts as
    // zero for the clock time, which therefore doesn't fall before the record's start.
    cursorText_ = fmt::sprintf(L"%s: %s (%s)", t.Cursor, format_duration_hms_ms(t0),
                               format_filetime(recordStart_ + r6600::FILETIME(std::max<int64_t>(t0, 0))));
    lengthText_ = fmt::sprintf(L"%s: %s", t.Length, format_duration_hms_ms(length));
    const gfx::FontPtr oldFont = dc.SelectFont(small_bold_font());
    dc.SetTextColor(scheme(kTextSelectedColour));
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(cursorText_, captionRect_, gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    dc.DrawText(lengthText_, captionRect_, gfx::DT_RIGHT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    const SignalWindowProporcional& first = *plots_.front();
    // The horizontal axis counts preview points, so a sample is converted to its point before it
    // becomes a pixel. The first plot can stand for the others because OnResize gives them the
    // same left and right edges.
    const int32_t x0 = RoundClamped(first.XPixel(double(preview.PointOfSample(selStart_))));
    const int32_t x1 = RoundClamped(first.XPixel(double(preview.PointOfSample(selEnd_))));
    const int32_t top = first.plotRect.top;
    const int32_t bottom = plots_.back()->plotRect.bottom;
    const gfx::PenPtr oldPen =
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, scheme(kCursorColour)));
    // One open bracket spans from the top of the first plot to the bottom of the last, marking the
    // range across the channels at once.
    dc.MoveTo(x0, bottom);
    dc.LineTo(x0, top);
    dc.LineTo(x1, top);
    dc.LineTo(x1, bottom + 1);
    dc.SelectPen(oldPen);
    for (size_t i = 0; i < plots_.size(); ++i) {
        // Font and colour are set again for each channel because the fault text of the previous
        // one may have changed them. The opaque background keeps what is already drawn there from
        // showing through the letters.
        dc.SelectFont(small_bold_font());
        dc.SetTextColor(colours_[i]);
        dc.SetBkColor(scheme(kBackgroundColour));
        dc.SetBkMode(gfx::BkMode::Opaque);
        plots_[i]->DrawHeaderText(dc, captions_[i], 0);
        const records::PreviewChannel* channel = player_->GetChannel(int32_t(i));
        const std::wstring faults =
            channel != nullptr ? LayerWndRecPreview::FaultText(*channel) : std::wstring();
        if (!faults.empty()) {
            dc.SelectFont(small_font());
            dc.SetTextColor(scheme(kTextErrorColour));
            plots_[i]->DrawHeaderTextRight(dc, faults, 0);
        }
    }
    dc.SelectFont(oldFont);
    EndLayer();
}
