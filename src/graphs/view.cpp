/*
 * Routes the mouse input of a graph body to its plot areas and turns clicks into cursor moves or
 * chosen reading times. Press, drag and wheel find their area through AreaAt, whereas the click
 * handlers ask the areas in turn for a cursor position. Cursor moves go through MoveCursor, which
 * updates the shared sample window and then the range of each area. A chosen time goes into the
 * trend state and is announced by a posted message.
 */
#include "graphs/view.h"

#include "core/filetime.h"
#include "graphs/signal_window.h"
#include "graphs/trend_state.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/window.h"
#include "storage/sample_window.h"
#include "storage/trend_row_store.h"

namespace {

void post_time_selected(ui::Window* graph) {
    if (graph != nullptr && graph->GetParent() != nullptr)
        graph->GetParent()->PostMessage(kTrendTimeSelectedMessage, 0, 0);
}

}  // namespace

void View::AddWindow(SignalWindow* area) {
    areas_.push_back(area);
}

// Where rectangles overlap, the area added first wins.
SignalWindow* View::AreaAt(int32_t x, int32_t y) const {
    for (SignalWindow* a : areas_)
        if (a->areaRect.Contains(x, y))
            return a;
    return nullptr;
}

bool View::OnLButtonDown(int32_t x, int32_t y) {
    SignalWindow* a = AreaAt(x, y);
    if (a == nullptr)
        return false;
    a->SaveView();
    return true;
}

// Only x and y select the area; x2 and y2 are passed on without a test and may lie outside it.
bool View::OnMouseMove(int32_t x, int32_t y, int32_t x2, int32_t y2) {
    SignalWindow* a = AreaAt(x, y);
    if (a == nullptr)
        return false;
    a->DragTo(x, y, x2, y2);
    return true;
}

bool View::OnMouseWheel(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY) {
    SignalWindow* a = AreaAt(x, y);
    if (a == nullptr)
        return false;
    a->ZoomAt(x, y, factor, zoomX, zoomY);
    return true;
}

void View::MoveCursor(r6600::SampleWindow& window, const r6600::DataCellTypeParam* type,
                      int32_t index) const {
    window.cursor = index;
    // This has to come before the range is read, so that the areas get the window as it stands
    // after following the cursor.
    window.FollowCursor();
    const bool whole = type != nullptr && type->IsRevolutionBased() &&
                       window.first == window.lowest && window.last == window.highest;
    for (SignalWindow* a : areas_)
        a->SetRange(window.first, window.last, whole);
}

void ViewDynamics::SetCursorIndex(int32_t index) {
    if (window_ != nullptr)
        MoveCursor(*window_, type_, index);
}

bool ViewDynamics::OnClick(gfx::Point point) {
    for (SignalWindow* a : areas_) {
        int32_t index = 0;
        if (a->CursorAt(point, index)) {
            SetCursorIndex(index);
            return true;
        }
    }
    return false;
}

void ViewCombined::SetCursorIndex(int32_t index) {
    if (window_ != nullptr)
        MoveCursor(*window_, type_, index);
}

bool ViewCombined::OnClick(gfx::Point point) {
    for (SignalWindow* a : areas_) {
        int32_t index = 0;
        // Stays negative when the area reports no time; 0 is a valid time, the trend start itself.
        double seconds = -1.0;
        if (!a->Cursor2At(point, index, seconds))
            continue;
        SetCursorIndex(index);
        if (seconds >= 0) {
            TrendState& state = trend_state();
            state.trendSelectedTime = r6600::filetime_add_seconds(seconds, state.trendStart);
            post_time_selected(graph_);
        }
        return true;
    }
    return false;
}

bool ViewTrends::OnClick(gfx::Point point) {
    for (SignalWindow* a : areas_) {
        int32_t index = 0;
        if (!a->CursorAt(point, index))
            continue;
        // An index outside the store ends the click here instead of passing it to the next area,
        // and the selected time stays untouched.
        if (trend_ == nullptr || index < 0 || uint32_t(index) >= trend_->GetEntryCount())
            return false;
        trend_state().trendSelectedTime = trend_->GetTime(uint32_t(index));
        post_time_selected(graph_);
        return true;
    }
    return false;
}
