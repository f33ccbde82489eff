// Mouse handling of CGraph, linked graphs and cursor listeners.

#include <algorithm>

#include "instrument/instrument_globals.h"
#include "graphs/graph.h"
#include "graphs/view.h"
#include "params/data_cell_graph_settings.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/message.h"
#include "platform/ui/virtual_keys.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"

namespace {

// Whether another message of the kind waits for the window (looked at, not removed).
bool queued(const ui::Window& w, uint32_t message) {
    ui::EventLoop* loop = ui::EventLoop::Current();
    // The kind is passed as both ends of the message range, so no other message counts as waiting.
    return loop != nullptr && loop->HasQueuedMessage(w.Handle(), message, message);
}

// Posted rather than sent: the main window handles it from its queue, after the current mouse
// handler has gone on.
void post_key_refresh_to_main() {
    if (ui::Window* main = main_window())
        main->PostMessage(kScreenKeyRefreshMessage, 2, 0);
}

}  // namespace

void CGraph::OnLButtonDown(const ui::Message& m) {
    // With the capture, moves and the release still reach this graph when the pointer leaves it
    // during a drag; OnLButtonUp gives it back.
    SetCapture();
    // OnMouseMove needs this point later as the start of the drag.
    pressX = m.point.x;
    pressY = m.point.y;
    if (view && buffer != nullptr) {
        // A press on data that is not complete reaches no plot area.
        if (buffer->IsDataValid())
            view->OnLButtonDown(pressX, pressY);
        else
            view->OnLButtonDown(-1, -1);
    }
    // A press on an unselected graph only asks the parent to select it, unless clickPlacesCursor
    // lets the first click set the cursor as well.
    if (selected || clickPlacesCursor)
        MoveCursorToPoint(pressX, pressY);
    else if (GetParent() != nullptr)
        GetParent()->PostMessage(kGraphSelectMessage, 0, position);
}

void CGraph::OnLButtonDblClk(const ui::Message&) {
    SetCapture();
    if (GetParent() != nullptr)
        GetParent()->PostMessage(kGraphToggleSingleMessage, 0, position);
}

void CGraph::OnLButtonUp(const ui::Message&) {
    ui::Window::ReleaseCapture();
}

void CGraph::OnMouseMove(const ui::Message& m) {
    // Drags never pile up behind slow redraws.
    if (HasPendingUpdate() || queued(*this, ui::WM_MOUSEMOVE))
        return;
    if ((m.button_flags & ui::MK_LBUTTON) == 0 || !view || buffer == nullptr)
        return;
    // Moving the plot takes precedence; a drag sets the cursor only where the plot cannot be
    // moved.
    if (CanMove()) {
        bool changed = false;
        {
            // The block ends the lock before SyncLinkedGraphs runs, which takes the locks it needs
            // for each linked graph.
            GraphBufferLock lock(*this);
            // The press point is not advanced here, so the view receives the start of the drag
            // with each move, not the previous position.
            changed = view->OnMouseMove(pressX, pressY, m.point.x, m.point.y);
            if (changed && shown)
                PullRedrawClear();
        }
        if (changed) {
            SyncLinkedGraphs();
            post_key_refresh_to_main();
        }
    } else if (CanMoveCursor()) {
        MoveCursorToPoint(m.point.x, m.point.y);
    }
}

bool CGraph::OnMouseWheel(const ui::Message& m) {
    if (HasPendingUpdate() || queued(*this, ui::WM_MOUSEWHEEL))
        return true;
    // Wheel messages carry screen coordinates, unlike the button and move messages, whose point is
    // used as it comes.
    const gfx::Point p = ScreenToClient(m.point);
    if (!CanZoom() || !view || buffer == nullptr)
        return true;
    // A delta of exactly 0 counts as zooming out.
    const double factor = m.wheel_delta <= 0 ? kWheelZoomOut : kWheelZoomIn;
    bool changed = false;
    {
        GraphBufferLock lock(*this);
        changed = view->OnMouseWheel(p.x, p.y, factor, true, true);
        if (changed && shown)
            PullRedrawClear();
    }
    if (changed) {
        SyncLinkedGraphs();
        post_key_refresh_to_main();
    }
    return true;
}

bool CGraph::MoveCursorToPoint(int32_t x, int32_t y) {
    if (!view || buffer == nullptr)
        return false;
    bool moved = false;
    {
        GraphBufferLock lock(*this);
        DisableCursorAtMax(true);
        moved = view->OnClick(gfx::Point{x, y});
        if (moved) {
            // Listeners run while the buffer lock is held and before the redraw, so they see the
            // new cursor position.
            NotifyCursorListeners();
            if (shown)
                PullRedrawClear();
        }
    }
    if (moved)
        SyncLinkedGraphs();
    // Sent even if the click moved nothing.
    send_soft_key_refresh();
    return moved;
}

// Links one way only: other gets no link back. The pointer is not owned, so ClearLinks has to run
// before a linked graph is destroyed.
void CGraph::AddLink(CGraph& other) {
    if (buffer == nullptr || other.buffer == nullptr)
        return;
    const int32_t a = buffer->GetTypeParam().type;
    const int32_t b = other.buffer->GetTypeParam().type;
    // Graphs of the same type decide through CanLinkWith. Different types need the same class, and
    // class 0 links with nothing.
    if (a == b ? CanLinkWith(other)
               : (graph_type_class(a) != 0 && graph_type_class(a) == graph_type_class(b)))
        linkedGraphs.push_back(&other);
}

void CGraph::ClearLinks() {
    linkedGraphs.clear();
}

void CGraph::DisableCursorAtMaxInLinkedGraphs() {
    if (!instrument_globals().alignGraphs)
        return;
    for (CGraph* g : linkedGraphs) {
        GraphBufferLock lock(*g);
        g->DisableCursorAtMax(false);
    }
}

// Copies this graph's window, scale and cursor kind to each linked graph. It does not call the
// same method on them, so two graphs linked to each other do not recurse. The result counts all
// links, including those skipped for lack of a buffer.
int32_t CGraph::SyncLinkedGraphs() {
    if (!instrument_globals().alignGraphs || buffer == nullptr)
        return 0;
    for (CGraph* g : linkedGraphs) {
        if (g->buffer == nullptr)
            continue;
        // The own buffer first, always.
        GraphBufferLock own(*this);
        GraphBufferLock theirs(*g);
        const r6600::SampleWindow& mine = buffer->GetView();
        r6600::SampleWindow& w = g->buffer->GetView();
        // Sample indices mean the same position only if both windows have the same limits, step
        // and offset; otherwise SyncFrom has to carry the position over.
        if (w.lowest == mine.lowest && w.highest == mine.highest && w.step == mine.step &&
            w.offset == mine.offset) {
            w.first = mine.first;
            w.last = mine.last;
            w.cursor = mine.cursor;
            w.span = mine.span;
        } else {
            w.SyncFrom(mine);
        }
        r6600::DataCellGraphSettings settings = g->buffer->GetDataCell().graphSettings;
        const r6600::DataCellGraphSettings& source = buffer->GetDataCell().graphSettings;
        // The linked graph follows the scale (linear, log, dB) and the cursor kind; its own
        // range mode, line style and the rest of its settings stay. The cursor type has one
        // field per graph kind (spectra, time signals): linked graphs are of one kind, so
        // both go.
        settings.axeY = source.axeY;
        settings.primaryCursor = source.primaryCursor;
        settings.spectrumCursor = source.spectrumCursor;
        settings.timeCursor = source.timeCursor;
        g->buffer->SetGraphSettings(settings);
        // The new settings must be stored before BuildViews, which reads them, and the data is
        // pulled into the rebuilt view before the redraw. A hidden graph goes through the same
        // steps except the drawing.
        g->FitXWindow();
        g->BuildViews();
        g->PullNewData();
        if (g->shown)
            g->PullRedrawClear();
    }
    return int32_t(linkedGraphs.size());
}

void CGraph::AddCursorListener(CursorListener listener) {
    cursorListeners.push_back(std::move(listener));
}

void CGraph::ClearCursorListeners() {
    cursorListeners.clear();
}

void CGraph::NotifyCursorListeners() {
    // The loop walks the vector itself, so a listener must not add or clear listeners while it is
    // called.
    for (const CursorListener& l : cursorListeners)
        l(*this);
}
