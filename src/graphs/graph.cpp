/*
 * Connects one graph window to a data buffer: it configures title, units and colours from the
 * measurement, builds the views, pulls new data and paints plot or message, header and frame.
 * Attach comes first; later Refresh rebuilds it all, while PollBuffer reacts to new data only.
 * Redraw asserts that the buffer's lock is held, so its callers take the lock first, and mask file
 * errors are shown only after it is released. The time window functions at the end work on pairs
 * of FILETIME values and keep them inside the shared trend range.
 */
#include "graphs/graph.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cassert>

#include "core/text_utils.h"
#include "graphs/graph_host.h"
#include "graphs/plot_style.h"
#include "graphs/record_status_message.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "params/data_cell_type_param.h"
#include "params/limit_band_mask.h"
#include "platform/ui/message.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "storage/trend_row_store.h"
#include "system/message_box.h"
#include "system/time_texts.h"
#include "texts/composite_names.h"
#include "texts/graph_titles.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

// Scheme colours and brushes of the drawing style (see widgets/color_scheme.h).
constexpr size_t kTextSelectedColour = 2;
constexpr size_t kTextErrorColour = 3;
constexpr size_t kBackgroundBrush = 0;
constexpr size_t kGraphSelectedBrush = 1;
constexpr size_t kGraphNotSelectedBrush = 2;

// DrawText flags of the header: single line, vertically centred, no prefix; the right part
// right aligned.
constexpr unsigned kHeaderLeftFlags = 0x824;
constexpr unsigned kHeaderRightFlags = 0x826;

// The graph's header font, message font and axis font of the layout.
const gfx::FontPtr& header_font() {
    return drawing_style().Fonts[style::FontNormalBold];
}
const gfx::FontPtr& message_font() {
    return drawing_style().Fonts[style::FontNormal];
}

// Returns an owning pointer, so a brush made from the fallback colour lives until the end of the
// drawing call that dereferences it. Nothing is cached: without a style brush each call creates a
// new one.
gfx::BrushPtr brush_or(size_t i, gfx::Colour fallback) {
    const gfx::BrushPtr& b = drawing_style().GraphBrushes[i];
    return b ? b : gfx::Brush::Create(fallback);
}

}  // namespace

// Sorts data types into class 1 or 2; a type not listed falls into class 0.
int32_t graph_type_class(int32_t dataType) {
    switch (dataType) {
        case 2:
        case 3:
        case 7:
        case 8:
        case 14:
        case 47:
            return 1;
        case 4:
        case 5:
        case 11:
        case 13:
        case 48:
        case 49:
            return 2;
        default:
            return 0;
    }
}

CGraph::CGraph() {
    statusColour = gfx::Colour{255, 0, 0};
    headerTextColour = gfx::Colour{255, 255, 255};
    // The 26 key actions in their fixed order; all but the last two repeat while held.
    auto add = [this](void (CGraph::*m)(), bool repeat) {
        // Each action is given this graph's address along with the method, so the list belongs to
        // this one object.
        keyActions_.push_back(std::make_unique<FtionVoid<CGraph>>(this, m, repeat));
    };
    add(&CGraph::ZoomOutXKey, true);
    add(&CGraph::ZoomInXKey, true);
    add(&CGraph::ZoomInYKey, true);
    add(&CGraph::ZoomOutYKey, true);
    add(&CGraph::CursorLeftKey, true);
    add(&CGraph::CursorRightKey, true);
    add(&CGraph::MoveXLeftKey, true);
    add(&CGraph::MoveXRightKey, true);
    add(&CGraph::MoveYUpKey, true);
    add(&CGraph::MoveYDownKey, true);
    add(&CGraph::StepSmallerKey, true);
    add(&CGraph::StepLargerKey, true);
    // The twelve band keys run through the first argument, 0 to 3, before the second, 0 to 2,
    // steps on.
    add(&CGraph::BandKey<0, 0>, true);
    add(&CGraph::BandKey<1, 0>, true);
    add(&CGraph::BandKey<2, 0>, true);
    add(&CGraph::BandKey<3, 0>, true);
    add(&CGraph::BandKey<0, 1>, true);
    add(&CGraph::BandKey<1, 1>, true);
    add(&CGraph::BandKey<2, 1>, true);
    add(&CGraph::BandKey<3, 1>, true);
    add(&CGraph::BandKey<0, 2>, true);
    add(&CGraph::BandKey<1, 2>, true);
    add(&CGraph::BandKey<2, 2>, true);
    add(&CGraph::BandKey<3, 2>, true);
    add(&CGraph::OwnSettingsKey, false);
    add(&CGraph::NextMaskKey, false);
}

CGraph::~CGraph() {
    ClearCursorListeners();
    // The view is released while the window still exists; only then is the window destroyed.
    view.reset();
    if (IsWindow())
        DestroyWindow();
}

// Calls may nest. lockDepth_ changes only while the lock is held, and lockSpans_ counts outermost
// locks: lock, lock, unlock, unlock is one span. Without a buffer both functions do nothing, so
// buffer must not change between a lock and its unlock.
void CGraph::LockBuffer() {
    if (buffer == nullptr)
        return;
    buffer->Lock();
    if (lockDepth_++ == 0)
        ++lockSpans_;
}

void CGraph::UnlockBuffer() {
    if (buffer == nullptr)
        return;
    // Counted down before the release, because another thread may take the lock as soon as it is
    // free.
    --lockDepth_;
    buffer->Unlock();
}

// --- Binding, refresh, drawing ---------------------------------------------------------

bool CGraph::Attach(ui::Window* parent, r6600::DataBuffer* b) {
    // Stored before the window is created, so it stays set even when creation fails and the method
    // returns false. An existing window is reused, and a null buffer detaches the graph from its
    // data.
    buffer = b;
    if (!IsWindow() && !CreateChild(parent, gfx::Rect(0, 0, 0, 0), b ? b->GetItemId() : 0))
        return false;
    if (buffer == nullptr)
        return true;
    MaskFileError error;
    bool failed = false;
    {
        GraphBufferLock lock(*this);
        buffer->GetView().count = 0;
        ConfigureFromMeasurement();
        BuildViews();
        // The project's band files as they are now.
        buffer->LoadLimitBands();
        failed = LoadMaskFile(error);
    }
    // Shown outside the lock's block, so the buffer is not held while the message is up.
    if (failed)
        ShowMaskFileError(error);
    return true;
}

void CGraph::Refresh() {
    headerTextColour = drawing_style().GraphColors[kTextSelectedColour];
    if (buffer == nullptr)
        return;
    GraphBufferLock lock(*this);
    // The reset comes before ConfigureFromMeasurement, which gives the label its duration.
    timeLabel.Reset();
    ConfigureFromMeasurement();
    BuildViews();
    PullNewData();
    if (shown) {
        // Paints only background and frame straight into the memory context. This bypasses
        // DrawBuffer, so neither header nor "no data" text appears while the reading is
        // incomplete.
        if (blankUntilComplete && !buffer->IsDataValid()) {
            gfx::DrawContext& dc = MemDC();
            dc.FillRect(ClientRect(), *brush_or(kBackgroundBrush, plot::background_colour()));
            DrawFrame(dc);
            Invalidate(true);
        } else {
            Redraw();
        }
        // Only a shown graph clears the new-data flag; a hidden one pulls the data but leaves the
        // flag as it is.
        buffer->ClearNewData();
    }
}

void CGraph::Redraw() {
    // The buffer's state is read while drawing: the caller must hold its lock.
    assert(buffer == nullptr || IsBufferLocked());
    CWndDoubleBuffer::Redraw();
}

// Picks one of three contents: the "no data" text for invalid data, the status message for a
// reading with neither averages nor elapsed time, otherwise the plot. Without a buffer only
// background, header and frame are painted. The drawn texts are cleared first, so they describe
// this draw alone.
void CGraph::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    ++redrawCount_;
    drawnCentre_.clear();
    drawnCorner_.clear();
    dc.FillRect(ClientRect(), *brush_or(kBackgroundBrush, plot::background_colour()));
    dc.SetTextAlign(0);
    dc.SelectFont(headerFont ? headerFont : header_font());
    dc.SetTextColor(headerTextColour);
    if (buffer != nullptr) {
        if (HasData()) {
            bool drawPlot = IsPlotDrawable();
            if (!drawPlot) {
                if (statusMessage.empty())
                    BuildStatusMessage();
                // An empty message means there is nothing to report, so the plot is drawn although
                // the reading has no averages or time yet.
                drawPlot = statusMessage.empty();
            }
            if (drawPlot)
                DrawPlot(dc);
            else
                DrawStatusMessage(dc);
        } else {
            DrawNoData(dc);
        }
    }
    DrawHeader(dc);
    // Comes last because it also deselects brush, pen and font from the context.
    DrawFrame(dc);
}

void CGraph::SetActive(bool sel, bool high) {
    if (sel == selected && high == highlighted)
        return;
    selected = sel;
    highlighted = high;
    headerTextColour = drawing_style().GraphColors[kTextSelectedColour];
    if (shown && buffer != nullptr) {
        GraphBufferLock lock(*this);
        PullRedrawClear();
    }
}

// Needs a buffer that is not null and is locked, since Redraw asserts the lock. A hidden graph
// still pulls its new data but neither draws nor clears the flag.
void CGraph::PullRedrawClear() {
    if (buffer->HasNewData())
        PullNewData();
    if (shown) {
        Redraw();
        buffer->ClearNewData();
    }
}

void CGraph::ShowAt(const gfx::Rect& rect, int32_t pos) {
    position = pos;
    // Set before the window moves, so that an OnResize during the move already draws the graph.
    // Hide clears the flag before its move for the opposite reason: nothing is drawn into the
    // empty rectangle.
    shown = true;
    // Positions count from 0 and are shown from 1, so pos 0 gives "1 ". An override is used as it
    // stands, without the added blank.
    positionText = hasPositionOverride ? positionOverride : format_int(pos + 1) + L" ";
    MoveWindow(rect, false);
    ShowWindow(true);
}

void CGraph::Hide(int32_t pos) {
    position = pos;
    shown = false;
    MoveWindow(gfx::Rect(0, 0, 0, 0), false);
    ShowWindow(false);
}

// Takes effect at the next ShowAt, which builds positionText; the header keeps its old text until
// then.
void CGraph::SetTitleOverride(const std::wstring& text) {
    hasPositionOverride = true;
    positionOverride = text;
}

// Moves the buffer to the reading at the shared reading time. The result tells whether noReading
// changed, not whether a reading was found, so two misses in a row return true at most once.
bool CGraph::ShowReadingAt(bool force) {
    if (buffer == nullptr)
        return false;
    const bool before = noReading;
    GraphBufferLock lock(*this);
    buffer->SelectRecordAt(trend_state().currentReadingTime);
    // Force lets a reading with invalid data through, but type 25 counts as having no reading even
    // then.
    if (buffer->GetTypeParam().type == 25 || (!force && !buffer->IsDataValid())) {
        noReading = true;
        // Only the flag changes here: the window itself is moved and hidden by Hide, and nothing
        // in this method sets the flag again when a reading returns. That is done by ShowAt.
        shown = false;
    } else {
        centreOnReadingTime = true;
        noReading = false;
        ConfigureFromMeasurement();
        BuildViews();
        PullNewData();
        if (shown)
            Redraw();
    }
    return noReading != before;
}

void CGraph::ShowMaskFileStatus() {
    if (buffer == nullptr)
        return;
    MaskFileError error;
    bool failed = false;
    {
        GraphBufferLock lock(*this);
        failed = LoadMaskFile(error);
    }
    if (failed)
        ShowMaskFileError(error);
}

// Returns true only when loading failed, with error filled in for ShowMaskFileError. No buffer or
// no mask counts as no failure and leaves error untouched. The caller holds the buffer's lock and
// shows the error after releasing it.
bool CGraph::LoadMaskFile(MaskFileError& error) {
    r6600::LimitBandMask* mask = buffer != nullptr ? buffer->GetLimitBands() : nullptr;
    if (mask == nullptr)
        return false;
    const std::wstring path = mask->CurrentFileName();
    const r6600::Ret ret = mask->LoadCurrent();
    if (ret == r6600::NoError) {
        // Mask names come from either system: the part after the last slash or backslash.
        const size_t cut = path.find_last_of(L"/\\");
        // For "masks/a.txt" the cut is at 5 and the header shows "a.txt"; a name without a
        // separator is shown whole.
        SetHeaderMessage(cut == std::wstring::npos ? path : path.substr(cut + 1));
        return false;
    }
    error.text = texts::Messages().ErrReadFile + L" (" + path + L")";
    error.caption = fs_error_text(int(ret));
    // Only this result code gets the line number that the mask recorded.
    if (int(ret) == 27)
        error.caption += fmt::format(L" (line {})", mask->errorLine);
    return true;
}

void CGraph::ShowMaskFileError(const MaskFileError& error) {
    show_message(error.text, error.caption, 0);
}

// The text stays until OnTimer clears it. Without a window no timer starts, so the text then stays
// until it is replaced or a later timer runs out.
void CGraph::SetHeaderMessage(const std::wstring& text) {
    headerMessage = text;
    // Setting the timer again restarts its period.
    if (IsWindow()) {
        KillTimer(kHeaderMessageTimer);
        SetTimer(kHeaderMessageTimer, kHeaderMessageMs);
    }
}

void CGraph::SelectNextMaskFile() {
    if (buffer == nullptr || buffer->GetLimitBands() == nullptr)
        return;
    buffer->GetLimitBands()->Next();
    ShowMaskFileStatus();
    Refresh();
}

void CGraph::OnTimer(uint32_t id) {
    if (id != kHeaderMessageTimer)
        return;
    // A window timer repeats until it is killed, so this makes it fire once per message. Refresh
    // then redraws the header without the text.
    KillTimer(kHeaderMessageTimer);
    headerMessage.clear();
    Refresh();
}

// Pass lock as false only when the caller already holds the buffer's lock, because the redraw
// asserts it. The linked graphs are synchronised after the lock taken here is released, and also
// when this graph is hidden.
void CGraph::RedrawIfShown(bool lock, bool syncLinked) {
    if (shown && buffer != nullptr) {
        if (lock)
            LockBuffer();
        PullRedrawClear();
        if (lock)
            UnlockBuffer();
    }
    if (syncLinked)
        SyncLinkedGraphs();
}

// Brings sample window and cursor back into their limits, by moving the window where possible
// rather than shrinking it. With limits 0 to 1000, a window of 900 to 1100 becomes 800 to 1000. A
// window that reaches both limits becomes the whole range.
void CGraph::FitXWindow() {
    if (buffer == nullptr)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t cmin = GetCursorFirst();
    const int32_t cmax = GetCursorLast();
    if (!(w.first >= w.lowest && w.last <= w.highest && w.cursor >= cmin && w.cursor <= cmax)) {
        const int32_t width = w.last - w.first;
        if (w.last >= w.highest && w.first <= w.lowest) {
            w.first = w.lowest;
            w.last = w.highest;
        } else if (w.last > w.highest) {
            w.last = w.highest;
            w.first = std::max(w.lowest, w.last - width);
        } else if (w.first < w.lowest) {
            w.first = w.lowest;
            w.last = std::min(w.highest, w.first + width);
        }
        // An empty cursor range can have cmax below cmin; std::clamp needs ordered bounds, so the
        // cursor then lands on cmin.
        w.cursor = std::clamp(w.cursor, cmin, std::max(cmin, cmax));
    }
    // Called even if nothing was corrected, because callers such as SetXWindowByValues have
    // already changed the window.
    OnXWindowChanged();
}

double CGraph::GetSpeed() const {
    return buffer ? buffer->GetHeader().GetSpeed() : 0.0;
}

GraphHost* CGraph::GetHost() const {
    return dynamic_cast<GraphHost*>(GetParent());
}

// Returns true when the caller may draw its plot; otherwise the fitting message has already been
// drawn. The buffer must not be null. As in DrawBuffer, a reading without averages and time passes
// if there is no status message for it.
bool CGraph::CheckReading(gfx::DrawContext& dc) {
    if (!buffer->IsDataValid()) {
        DrawNoData(dc);
        return false;
    }
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    if (h.GetAverages() != 0 || h.Get<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds) != 0)
        return true;
    if (statusMessage.empty())
        BuildStatusMessage();
    if (statusMessage.empty())
        return true;
    DrawStatusMessage(dc);
    return false;
}

namespace {

// Finds the reading next to the current one that lies at least minPixels away on the plot area.
// The area searches the times of the stored entries. On any failure result is left unchanged and
// false is returned.
bool step_readings(CGraph& g, r6600::DataBuffer* buffer, SignalWindow2D* area, bool forward,
                   int32_t minPixels, r6600::FILETIME& result) {
    if (area == nullptr || buffer == nullptr)
        return false;
    const r6600::TrendRowStore* store = buffer->GetHistoryStore();
    if (store == nullptr)
        return false;
    (void)g;
    const uint32_t n = store->GetEntryCount();
    std::vector<double> seconds(n);
    for (uint32_t i = 0; i < n; ++i)
        seconds[i] = store->GetSeconds(i);
    int32_t current = -1;
    int32_t before = -1;
    int32_t after = -1;
    buffer->GetRecordPosition(current, before, after);
    int32_t found = -1;
    const bool ok =
        forward
            ? area->StepRightByPixels(seconds.data(), current, before, int32_t(n), minPixels, found)
            : area->StepLeftByPixels(seconds.data(), current, after, int32_t(n), minPixels, found);
    if (!ok)
        return false;
    // The position found among the stored times is used as a position in the record index, so both
    // must number the readings alike.
    const r6600::DataRecordIndexEntry* entry = buffer->GetIndex().GetEntry(found);
    if (entry == nullptr)
        return false;
    result = entry->GetTime();
    return true;
}

}  // namespace

bool CGraph::StepReadingsForward(r6600::FILETIME& result, int32_t minPixels) {
    return step_readings(*this, buffer, GetHistoryPlotArea(), true, minPixels, result);
}

bool CGraph::StepReadingsBack(r6600::FILETIME& result, int32_t minPixels) {
    return step_readings(*this, buffer, GetHistoryPlotArea(), false, minPixels, result);
}

void CGraph::SetXWindowByValues(double from, double to) {
    if (buffer == nullptr)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    // A step that is not a positive finite number would divide into garbage, and a value
    // that is not finite has no sample index.
    if (!(w.step > 0.0) || !std::isfinite(w.step) || !std::isfinite(from) || !std::isfinite(to))
        return;
    // Converts a value to a sample index, cutting off the fraction: with a step of 0.5, 10.3 gives
    // 20. The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined.
    const auto index = [&](double v) {
        const double i = v / w.step;
        return int32_t(std::clamp(i, -2147483648.0, 2147483647.0));
    };
    const int32_t first = index(from);
    const int32_t last = index(to);
    // Equal indices end the call here, so linked graphs that pass the same window back do not keep
    // each other busy.
    if (first == w.first && last == w.last)
        return;
    w.first = first;
    w.last = last;
    FitXWindow();
    SyncLinkedGraphs();
}

void CGraph::SetCursorIndex(int32_t index) {
    if (buffer == nullptr)
        return;
    {
        // The lock covers only the cursor change and the redraw; linked graphs and listeners are
        // told after its release, when the new cursor is already in place.
        GraphBufferLock lock(*this);
        DisableCursorAtMax(true);
        const int32_t cmin = GetCursorFirst();
        buffer->GetView().cursor = std::clamp(index, cmin, std::max(cmin, GetCursorLast()));
        if (shown)
            Redraw();
    }
    SyncLinkedGraphs();
    ClampCursor();
    NotifyCursorListeners();
}

void CGraph::CreateTrendStore(uint32_t historySize, uint32_t timeSize) {
    if (buffer != nullptr)
        buffer->CreateTrendStore(historySize, timeSize, false);
}

// --- Layout ----------------------------------------------------------------------------

void CGraph::OnSizeChanged(int width, int height) {
    OnResize(width, height);
}

// Divides the window into header strip and plot area. With a 16 pixel font, h is 20, so a framed
// 400 by 300 window without margins gets a header from y = 3 to 23 and a plot from (3, 23) to
// (397, 297). The inset of 3 is the thickness DrawFrame paints.
void CGraph::OnResize(int32_t width, int32_t height) {
    gfx::DrawContext& dc = MemDC();
    dc.SelectFont(headerFont ? headerFont : header_font());
    const int32_t h = dc.GetTextMetrics().height + 4;
    int32_t left, right, top, bottom;
    if (framed) {
        left = 3;
        right = width - std::max(3, rightMargin);
        top = std::max(3, topMargin);
        bottom = height - 3;
    } else {
        left = 0;
        right = width - rightMargin;
        top = topMargin;
        bottom = height;
    }
    // Starts with zero height and stays so when the header is hidden; headerHeight still receives
    // h in that case.
    headerRect = gfx::Rect(left, top, right, top);
    if (headerShown) {
        top += h;
        headerRect.bottom = top;
    }
    frameArea.SetArea(gfx::Rect(left, top, right, bottom), 1, true);
    plotRect = gfx::Rect(left, top, right, bottom);
    headerHeight = h;
    LayoutPlot(left, right, top, bottom, h);
    if (buffer != nullptr && shown) {
        GraphBufferLock lock(*this);
        PullRedrawClear();
    }
}

// --- Header, frame, messages -------------------------------------------------------------

bool CGraph::TakeProgress() {
    return buffer != nullptr && buffer->IsProgressShown() &&
           timeLabel.Update(buffer->GetProgressValue());
}

void CGraph::RedrawProgressHeader() {
    // TakeProgress is tested first, so the label keeps up in a hidden graph too.
    if (!TakeProgress() || !shown)
        return;
    gfx::DrawContext& dc = MemDC();
    // Only the header strip is repainted in the memory context; the plot from the last full draw
    // stays as it is.
    dc.FillRect(headerRect, *brush_or(0, gfx::Colour{0, 0, 0}));
    DrawHeader(dc);
    Invalidate(false);
}

void CGraph::PollBuffer(bool progressHeader) {
    if (buffer == nullptr)
        return;
    GraphBufferLock lock(*this);
    if (!buffer->HasNewData()) {
        if (progressHeader)
            RedrawProgressHeader();
        return;
    }
    // A reading stored every poll would otherwise keep the header's time where it stood.
    TakeProgress();
    PullNewData();
    if (shown) {
        Redraw();
        buffer->ClearNewData();
    }
}

void CGraph::DrawHeader(gfx::DrawContext& dc) {
    drawnLeft_.clear();
    drawnRight_.clear();
    if (!headerShown)
        return;
    const gfx::FontPtr font = headerFont ? headerFont : header_font();
    const gfx::FontPtr oldFont = dc.SelectFont(font);
    const gfx::Colour oldColour = dc.SetTextColor(headerTextColour);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    std::wstring left = showPositionPrefix ? positionText : std::wstring();
    left += title;
    if (showTimeLabel)
        left += timeLabel.GetCurrentText();
    dc.DrawText(left, headerRect, kHeaderLeftFlags);
    drawnLeft_ = left;
    if (buffer != nullptr && buffer->IsDataValid()) {
        std::wstring right;
        // Progress and speed are joined by a semicolon only when both exist, so a single text has
        // no stray separator.
        if (!progressText.empty() && !speedText.empty())
            right = progressText + L";" + speedText;
        else
            right = progressText.empty() ? speedText : progressText;
        dc.DrawText(right, headerRect, kHeaderRightFlags);
        drawnRight_ = right;
    }
    if (!headerMessage.empty()) {
        // Opaque, so that the message hides the right part under it.
        dc.SetBkMode(gfx::BkMode::Opaque);
        const gfx::Colour oldBk = dc.SetBkColor(drawing_style().GraphColors[0]);
        dc.SetTextColor(drawing_style().GraphColors[kTextErrorColour]);
        dc.SelectFont(message_font() ? message_font() : font);
        dc.DrawText(headerMessage, headerRect, kHeaderRightFlags);
        dc.SetBkColor(oldBk);
        drawnRight_ = headerMessage;
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

void CGraph::DrawFrame(gfx::DrawContext& dc) {
    if (framed) {
        gfx::BrushPtr brush;
        // The channel colour wins over the selection. Without it, the selected brush needs both
        // flags: a graph that is selected but not highlighted gets the ordinary frame.
        if (frameInChannelColour && !channelColours.empty() && channelColours[0]->brush)
            brush = channelColours[0]->brush;
        else if (selected && highlighted)
            brush = brush_or(kGraphSelectedBrush, gfx::Colour{255, 0, 0});
        else
            brush = brush_or(kGraphNotSelectedBrush, gfx::Colour{120, 120, 120});
        dc.FrameRgn(ClipRegion(), *brush, 3, 3);
    }
    // No graph object stays selected in the context.
    dc.SelectBrush(gfx::Brush::Null());
    dc.SelectPen(gfx::Pen::Null());
    dc.SelectFont(gfx::Font::System());
}

void CGraph::BuildStatusMessage() {
    statusColour = drawing_style().GraphColors[kTextErrorColour];
    statusMessage.clear();
    if (buffer == nullptr)
        return;
    statusMessage = record_status_message(buffer->GetHeader(), buffer->GetTypeParam());
}

void CGraph::DrawStatusMessage(gfx::DrawContext& dc) {
    const gfx::Colour old = dc.SetTextColor(statusColour);
    frameArea.DrawTitle(dc, statusMessage, L"");
    dc.SetTextColor(old);
    drawnCentre_ = statusMessage;
    DrawCornerContent(dc);
}

void CGraph::DrawNoData(gfx::DrawContext& dc) {
    // Runs before the text is put together, so a note set in it still shows in this draw.
    OnDrawNoData();
    std::wstring text = texts::Error().NoData;
    if (!noDataNote.empty())
        text += L" - " + noDataNote;
    frameArea.DrawTitle(dc, text, L"");
    drawnCentre_ = text;
    DrawCornerContent(dc);
}

// The statistics table takes the place of the unit text when it has content. drawnCorner_ records
// only the unit text.
void CGraph::DrawCornerContent(gfx::DrawContext& dc) {
    if (!statisticsTable.IsEmpty()) {
        statisticsTable.Draw(dc, frameArea.areaRect.left, frameArea.areaRect.top,
                             frameArea.areaRect.right, frameArea.areaRect.bottom);
    } else if (!yUnitText.empty()) {
        const gfx::FontPtr old = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
        const std::wstring text = L"U:" + yUnitText;
        frameArea.DrawHeaderText(dc, text, 0);
        drawnCorner_ = text;
        dc.SelectFont(old);
    }
}

void CGraph::BuildProgressText() {
    if (!headerShown || !showProgress) {
        progressText.clear();
        return;
    }
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    // A duration takes precedence over an average count. The elapsed seconds are raised to at
    // least 0 before the cast, since a negative number would turn into a huge unsigned one, and
    // are then converted to milliseconds. For averages, 5 of 10 reads "5/10".
    if (!durationText.empty()) {
        const int32_t s = h.Get<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds);
        progressText =
            utils::format_duration(uint32_t(std::max(0, s)) * 1000u) + L" / " + durationText;
    } else if (!averagesText.empty()) {
        progressText = format_int(h.GetAverages()) + L"/" + averagesText;
    }
}

void CGraph::BuildSpeedText() {
    if (!headerShown)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    if (!showSpeed || p.IsSpeed() || p.IsBinary() || p.IsExternalValue()) {
        speedText.clear();
        return;
    }
    const double s = GetSpeed();
    // A speed of exactly 0 is shown as a dash before the unit instead of a number.
    if (s != 0.0)
        speedText = format_speed(s, 3, false) + SpeedUnitName();
    else
        speedText = L"-" + SpeedUnitName();
}

// Draws the message as it was last built and does not build it. Font and colour are put back
// afterwards, as in the two variants below.
void CGraph::DrawStatusMessageAt(gfx::DrawContext& dc, const SignalWindow& area) {
    if (statusMessage.empty())
        return;
    const gfx::FontPtr f = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    const gfx::Colour c = dc.SetTextColor(statusColour);
    area.DrawHeaderTextRight(dc, statusMessage, 0);
    dc.SetTextColor(c);
    dc.SelectFont(f);
}

void CGraph::DrawStatusMessageBelow(gfx::DrawContext& dc, const SignalWindow& area) {
    if (statusMessage.empty())
        return;
    const gfx::FontPtr f = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    const gfx::Colour c = dc.SetTextColor(statusColour);
    area.DrawHeaderTextRight(dc, statusMessage, 1);
    dc.SetTextColor(c);
    dc.SelectFont(f);
}

void CGraph::DrawStatusMessageRight(gfx::DrawContext& dc, int32_t x, int32_t y) {
    if (statusMessage.empty())
        return;
    const gfx::FontPtr f = dc.SelectFont(smallFont ? smallFont : plot::axis_font());
    const gfx::Colour c = dc.SetTextColor(statusColour);
    // Right alignment makes x the right end of the text.
    const unsigned align = dc.SetTextAlign(gfx::TA_RIGHT);
    dc.TextOut(x, y, statusMessage);
    dc.SetTextAlign(align);
    dc.SetTextColor(c);
    dc.SelectFont(f);
}

void CGraph::DrawEdgeTexts(gfx::DrawContext& dc, const SignalWindow& area, int32_t y,
                           const std::wstring& left, const std::wstring& right) {
    const gfx::FontPtr f = dc.SelectFont(plot::axis_font());
    // The first call returns the caller's alignment, which is restored at the end. The two texts
    // grow inwards from the left and right plot edges.
    const unsigned align = dc.SetTextAlign(gfx::TA_LEFT);
    dc.TextOut(area.plotRect.left, y, left);
    dc.SetTextAlign(gfx::TA_RIGHT);
    dc.TextOut(area.plotRect.right, y, right);
    dc.SetTextAlign(align);
    dc.SelectFont(f);
}

// --- Configuration -----------------------------------------------------------------------

void CGraph::ConfigureFromMeasurement() {
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    // The whole reading, every average included: the time its run shows counting up.
    timeLabel.SetDuration(buffer->GetDurationForAverages(p.GetSpecAveragingMode()));
    averagesText.clear();
    if (p.CanAverage()) {
        const uint32_t* n = p.GetAveragesPtr();
        if (n != nullptr) {
            // A stored count of 0 is taken as 1. A single average gets a text only when clicks do
            // not place the cursor.
            const uint32_t count = *n == 0 ? 1 : *n;
            if (count > 1 || !clickPlacesCursor)
                averagesText = format_int(int32_t(count));
        }
    }
    durationText.clear();
    if (p.GetWrapperDurationPtr() != nullptr) {
        const uint32_t d = p.GetWrapperDurationSeconds();
        if (d > 0)
            durationText = utils::format_duration(d * 1000u);
    }
    title =
        p.IsExternalValue() ? item_name_text(&buffer->GetItem()) : graph_title_text(p, true, false);
    channelCodes.clear();
    channelColours.clear();
    for (int32_t i = 0;; ++i) {
        const uint8_t* ch = p.GetChannelPtr(i);
        if (ch == nullptr)
            break;
        channelCodes.push_back(*ch);
        // The mask keeps the index within 0 to 3, so code 5 takes colour 1, while channelCodes
        // keeps the full code. The pointers refer to the drawing style's own markers and own
        // nothing.
        channelColours.push_back(&drawing_style().Markers.signal[*ch & 3]);
    }
    switch (p.GetEffectiveType()) {
        case 6:
        case 11:
        case 17:
        case 24:
        case 33:
            // For these types the channel colours are dropped and the general marker below takes
            // over; channelCodes stays filled.
            channelColours.clear();
            break;
        default:
            break;
    }
    // From here on the list has at least one entry.
    if (channelColours.empty())
        channelColours.push_back(&drawing_style().Markers.general);
    yUnitRecord = p.GetUnitPtr();
    // A missing unit record does not count as "no unit": only a record of type 0 suppresses the
    // label.
    noYUnit = yUnitRecord != nullptr && yUnitRecord->GetType() == 0;
    // A cepstrum's values are decibels without a unit reference.
    yUnitText = noYUnit ? std::wstring()
                        : format_unit_label_text(yUnitRecord, nullptr, nullptr, false,
                                                 p.IsCepstrum(), !p.IsCepstrum(), nullptr);
}

bool CGraph::HasData() {
    return buffer != nullptr && buffer->IsDataValid();
}

// Needs a buffer that is not null; DrawBuffer makes sure of that through HasData.
bool CGraph::IsPlotDrawable() {
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    return h.GetAverages() != 0 ||
           h.Get<int32_t>(r6600::DataRecordHeader::kOffsetElapsedSeconds) != 0;
}

// --- Time windows --------------------------------------------------------------------------

CGraph::HistoryWindow& CGraph::SharedHistoryWindow() {
    static HistoryWindow w;
    return w;
}

void CGraph::SetHistoryWindow(int32_t minutes) {
    HistoryWindow& w = SharedHistoryWindow();
    w = HistoryWindow();
    // FILETIME counts steps of 100 ns, so a minute is 600000000. The 64-bit product matters: 5
    // minutes already give 3000000000, more than int32_t holds.
    w.length = uint64_t(int64_t(minutes) * 600000000LL);
}

// Moves a window that passes an end of the trend back inside and gives it the wanted length. In a
// trend from 1000 to 1100, a window of 1090 to 1110 with length 20 becomes 1080 to 1100. One
// longer than the trend, such as 1020 to 1170, is cut to 1000 to 1100 by the last two checks.
void CGraph::ClampTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to, uint64_t length) {
    const TrendState& t = trend_state();
    if (to > t.trendEnd) {
        to = t.trendEnd;
        from = r6600::filetime_sub(to, length);
    }
    if (from < t.trendStart) {
        from = t.trendStart;
        to = r6600::filetime_add(from, length);
    }
    if (to > t.trendEnd)
        to = t.trendEnd;
    if (from < t.trendStart)
        from = t.trendStart;
}

void CGraph::MoveTimeWindowLeft(r6600::FILETIME& from, r6600::FILETIME& to) {
    const uint64_t length = r6600::filetime_sub(to, from);
    // Moves by a fifth of the window, so four fifths of the old view stay visible. The original
    // length goes to ClampTimeWindow, which therefore shifts the window at a trend end instead of
    // shrinking it.
    const uint64_t step = length / 5;
    from = r6600::filetime_sub(from, step);
    to = r6600::filetime_sub(to, step);
    ClampTimeWindow(from, to, length);
}

void CGraph::MoveTimeWindowRight(r6600::FILETIME& from, r6600::FILETIME& to) {
    const uint64_t length = r6600::filetime_sub(to, from);
    const uint64_t step = length / 5;
    from = r6600::filetime_add(from, step);
    to = r6600::filetime_add(to, step);
    ClampTimeWindow(from, to, length);
}

void CGraph::ZoomInTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to) {
    const r6600::FILETIME t = trend_state().currentReadingTime;
    // Halves the window, but not below 10000000 steps of 100 ns, which is one second.
    const uint64_t length = std::max<uint64_t>(r6600::filetime_sub(to, from) / 2, 10000000);
    // Zooms around the current reading if it is in the window, ends included, otherwise around the
    // middle. A window of 0 to 60 s with the reading at 50 s becomes 35 to 65 s before clamping.
    const r6600::FILETIME centre = (t >= from && t <= to) ? t : from + (to - from) / 2;
    from = r6600::filetime_sub(centre, length / 2);
    to = r6600::filetime_add(from, length);
    ClampTimeWindow(from, to, length);
}

void CGraph::ZoomOutTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to) {
    const r6600::FILETIME t = trend_state().currentReadingTime;
    const uint64_t length = r6600::filetime_sub(to, from);
    // Both branches double the length, hence 2 * length below. With the reading inside, it becomes
    // the centre: 10:00 to 11:00 with a reading at 10:15 gives 9:15 to 11:15. Otherwise the window
    // only grows backwards.
    if (t >= from && t <= to) {
        from = r6600::filetime_sub(t, length);
        to = r6600::filetime_add(t, length);
    } else {
        from = r6600::filetime_sub(from, length);
    }
    ClampTimeWindow(from, to, 2 * length);
}

// Moves the window only if the current reading lies outside it, and returns whether it did. The
// reading ends up a third of the length from the edge it had passed: 0 to 90 with a reading at 150
// becomes 90 to 180. Clamping may then shift this near a trend end.
bool CGraph::KeepReadingTimeVisible(r6600::FILETIME& from, r6600::FILETIME& to) {
    const r6600::FILETIME t = trend_state().currentReadingTime;
    const uint64_t length = r6600::filetime_sub(to, from);
    if (from > t) {
        from = r6600::filetime_sub(t, length / 3);
        to = r6600::filetime_add(from, length);
    } else if (to < t) {
        to = r6600::filetime_add(t, length / 3);
        from = r6600::filetime_sub(to, length);
    } else {
        return false;
    }
    ClampTimeWindow(from, to, length);
    return true;
}

// Takes no length, unlike ClampTimeWindow: it moves the other end by the amount that stuck out.
// With the trend ending at 100, a window of 70 to 120 becomes 50 to 100. The last two checks cut a
// window that is longer than the trend.
void CGraph::FitTimeWindowToRange(r6600::FILETIME& from, r6600::FILETIME& to) {
    const TrendState& t = trend_state();
    if (to > t.trendEnd) {
        const uint64_t back = to - t.trendEnd;
        to = t.trendEnd;
        from = r6600::filetime_sub(from, back);
    }
    if (from < t.trendStart) {
        const uint64_t forward = t.trendStart - from;
        from = t.trendStart;
        to = r6600::filetime_add(to, forward);
    }
    if (to > t.trendEnd)
        to = t.trendEnd;
    if (from < t.trendStart)
        from = t.trendStart;
}
