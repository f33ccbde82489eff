/*
 * Keeps a page of graphs: graphs_ owns them, pageList_ holds bare pointers to those with a reading
 * to show, and selected_ is an index into pageList_, not graphs_. Loading, adding, removing and
 * replacing change graphs_ with buffers that mostly come from the page source, then rebuild
 * pageList_, which ends in Layout to place the windows and refresh them. As pageList_ and cached_
 * point into graphs_, they are cleared before an owner goes. While a graph is being edited these
 * changes are queued, and RunDeferred runs them later. PollData brings new data to the graphs in
 * view.
 */
#include "graphs/graph_page.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "instrument/instrument.h"
#include "acquisition/records/record_player.h"
#include "graphs/graph.h"
#include "graphs/graph_factory.h"
#include "graphs/graph_page_source.h"
#include "graphs/trend_state.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "texts/analyzer_texts.h"
#include "texts/module_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/status_bar.h"

// One set of heights shared by all pages, indexed by height class 0 to 4 and handed out by
// reference for the caller to fill. The heights are zero until then.
std::array<int32_t, 5>& screen_graph_heights() {
    static std::array<int32_t, 5> heights{};
    return heights;
}

// The window is created last, so the status texts and key actions are in place before its messages
// arrive. The position of an action in actions_ follows the order of the calls below; an entry put
// in the middle shifts all those after it.
CGraphWnd::CGraphWnd(ui::Window* parent, CMyStatusBar* statusBar, GraphPageSource* source,
                     const gfx::Rect& rect)
    : source_(source), statusBar_(statusBar), creator_(CreateGraph) {
    UpdateStatusFormats();
    auto add = [this](void (CGraphWnd::*m)()) {
        actions_.push_back(std::make_unique<FtionVoid<CGraphWnd>>(this, m, true));
    };
    add(&CGraphWnd::KeyCursorLeft);
    add(&CGraphWnd::KeyCursorRight);
    add(&CGraphWnd::KeySelectPrevious);
    add(&CGraphWnd::KeySelectNext);
    add(&CGraphWnd::KeyZoomInX);
    add(&CGraphWnd::KeyZoomOutX);
    add(&CGraphWnd::KeyZoomInY);
    add(&CGraphWnd::KeyZoomOutY);
    add(&CGraphWnd::KeyMoveXLeft);
    add(&CGraphWnd::KeyMoveXRight);
    add(&CGraphWnd::KeyMoveYUp);
    add(&CGraphWnd::KeyMoveYDown);
    add(&CGraphWnd::KeyPreviewBack);
    add(&CGraphWnd::KeyPreviewForward);
    add(&CGraphWnd::KeyPreviewPreviousChannel);
    add(&CGraphWnd::KeyPreviewNextChannel);
    add(&CGraphWnd::KeyPreviewNone1);
    add(&CGraphWnd::KeyPreviewNone2);
    add(&CGraphWnd::KeyMoveGraphUp);
    add(&CGraphWnd::KeyMoveGraphDown);
    add(&CGraphWnd::KeyStepSmaller);
    add(&CGraphWnd::KeyStepLarger);
    add(&CGraphWnd::KeyTrendBack);
    add(&CGraphWnd::KeyTrendForward);
    add(&CGraphWnd::KeyZoomInZ);
    add(&CGraphWnd::KeyZoomOutZ);
    add(&CGraphWnd::KeyMoveZDown);
    add(&CGraphWnd::KeyMoveZUp);
    add(&CGraphWnd::KeyShiftDown1);
    add(&CGraphWnd::KeyShiftUp1);
    add(&CGraphWnd::KeyShorten1);
    add(&CGraphWnd::KeyLengthen1);
    add(&CGraphWnd::KeyShiftDown2);
    add(&CGraphWnd::KeyShiftUp2);
    add(&CGraphWnd::KeyShorten2);
    add(&CGraphWnd::KeyLengthen2);
    add(&CGraphWnd::KeyShiftDown12);
    add(&CGraphWnd::KeyShiftUp12);
    add(&CGraphWnd::KeyShorten12);
    add(&CGraphWnd::KeyLengthen12);
    actions_.push_back(
        std::make_unique<FtionBool<CGraphWnd>>(this, &CGraphWnd::OpenGraphSettings, false));
    actions_.push_back(
        std::make_unique<FtionBool<CGraphWnd>>(this, &CGraphWnd::ToggleSingleGraph, false));
    Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect, parent, 1);
}

// The preview strip and the graphs were given this page as their parent, so they go while its
// window still exists.
CGraphWnd::~CGraphWnd() {
    preview_.reset();
    ClearGraphs();
    if (IsWindow())
        DestroyWindow();
    refresh_standard_button_texts();
}

// --- Helpers ---------------------------------------------------------------------------------

bool CGraphWnd::HighlightWanted() const {
    return keysActive_ && !IsPreviewMode();
}

// An index in range is not enough: the graph must also carry its own selected flag. The result is
// therefore null on an empty page and also when the graph at selected_ is not active.
CGraph* CGraphWnd::ActiveSelected() const {
    if (selected_ < 0 || size_t(selected_) >= pageList_.size())
        return nullptr;
    CGraph* g = pageList_[size_t(selected_)];
    return g->IsSelected() ? g : nullptr;
}

void CGraphWnd::SetStatusField(int field, const std::wstring& text) {
    if (statusBar_ != nullptr)
        statusBar_->SetFieldText(text, field, 2);
}

// Returns graphs_.size() when the id is not found; callers have to compare before they index.
size_t CGraphWnd::IndexInGraphs(int32_t itemId) const {
    for (size_t i = 0; i < graphs_.size(); ++i)
        if (graphs_[i]->GetDlgCtrlID() == itemId)
            return i;
    return graphs_.size();
}

// Returns true when the operation was queued, and the caller must then return at once. Running it
// during editing could destroy the graph that editing_ points to. The operation runs later, so its
// lambda has to capture arguments by value.
bool CGraphWnd::DeferWhileEditing(std::function<void()> operation) {
    if (editing_ == nullptr)
        return false;
    deferred_.push_back(std::move(operation));
    return true;
}

void CGraphWnd::RunDeferred() {
    // The queue is moved out first: an operation that is deferred again goes into the empty
    // deferred_ and does not disturb the vector being walked.
    std::vector<std::function<void()>> pending;
    pending.swap(deferred_);
    for (std::function<void()>& operation : pending)
        operation();
}

// --- Filling the page ---------------------------------------------------------------------------

void CGraphWnd::LoadActualSet(int32_t selectItemId, bool singleGraph) {
    if (DeferWhileEditing([=, this] { LoadActualSet(selectItemId, singleGraph); }))
        return;
    // ClearGraphs also resets single_, so the display mode can be set only after it.
    ClearGraphs();
    // Set before RebuildPreview, which makes no strip in trend mode.
    trend_state().trendMode = 0;
    historyShown_ = false;
    single_ = singleGraph ? 1 : 0;
    if (source_ != nullptr)
        for (r6600::DataBuffer* b : source_->ActualSetBuffers())
            AddGraph(b->GetItemId() == selectItemId, b, false, 0);
    // The strip comes first because RebuildPageList ends in Layout, and Layout takes the strip's
    // height from the top of the page.
    RebuildPreview();
    RebuildPageList();
    SetStatusField(1, L"");
}

void CGraphWnd::ReloadActualSet() {
    // The selected id is read while the old graphs still exist, since loading clears them.
    LoadActualSet(GetSelectedItemId(), single_ != 0);
}

// Without a source this returns before clearing, so the page stays as it was; LoadActualSet
// empties it in that case.
void CGraphWnd::LoadHistorySet(int32_t selectItemId, bool singleGraph) {
    if (DeferWhileEditing([=, this] { LoadHistorySet(selectItemId, singleGraph); }))
        return;
    if (source_ == nullptr)
        return;
    ClearGraphs();
    TrendState& t = trend_state();
    t.trendMode = 1;
    historyShown_ = true;
    single_ = singleGraph ? 1 : 0;
    preview_.reset();
    // The source only widens the range it is given.
    t.trendStart = ~r6600::FILETIME(0);
    t.trendEnd = 0;
    source_->HistoryTimeSpan(t.trendStart, t.trendEnd);
    // The page opens at the end of the time span, with the whole span in view.
    t.currentReadingTime = t.trendEnd;
    t.viewStart = t.trendStart;
    t.viewEnd = t.trendEnd;
    for (r6600::DataBuffer* b : source_->HistorySetBuffers())
        AddGraph(b->GetItemId() == selectItemId, b, true, 0);
    // Every graph shows the reading at the current reading time; those without one leave
    // the page.
    bool changed = false;
    // The call stands to the left of the "or", so it runs for every graph even once changed is
    // true.
    for (auto& g : graphs_)
        changed = g->ShowReadingAt(true) || changed;
    RebuildPageList();
    // The reading-time keys are chosen only if there is a span to walk through. With times 100 to
    // 300 the current time is 300, above the start, and the mode changes; with one reading at 300
    // both comparisons fail and the mode stays.
    if (keyMode_ != GraphKeyMode::ReadingTime && GetSelectedGraphNoCache() != nullptr &&
        (t.currentReadingTime > t.trendStart || t.currentReadingTime < t.trendEnd)) {
        keyMode_ = GraphKeyMode::ReadingTime;
        ValidateSubMode();
    }
}

void CGraphWnd::ReloadHistorySet() {
    LoadHistorySet(GetSelectedItemId(), single_ != 0);
}

// Creates a graph for the buffer and inserts it behind the graph of afterItemId, or at the end for
// 0 or an unknown id. The returned pointer is borrowed, as graphs_ keeps ownership. pageList_ is
// not touched, so the caller must rebuild it before the graph can be laid out.
CGraph* CGraphWnd::AddGraph(bool select, r6600::DataBuffer* buffer, bool withViews,
                            int32_t afterItemId) {
    if (buffer == nullptr || !creator_)
        return nullptr;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    std::unique_ptr<CGraph> g = creator_(p.type, p.innerType, withViews);
    if (!g)
        return nullptr;
    g->Attach(this, buffer);
    // The previous selection is looked up through pageList_. During a load that list is empty, so
    // graphs added one after another do not deselect each other here.
    if (CGraph* s = ActiveSelected()) {
        cached_ = s;
        s->SetActive(false, HighlightWanted());
    } else {
        cached_ = nullptr;
    }
    g->SetActive(select, HighlightWanted());
    size_t at = graphs_.size();
    // With items 11, 12 and 13 and afterItemId 12, at becomes 2 and the new graph stands before
    // 13.
    if (afterItemId != 0)
        for (size_t i = 0; i < graphs_.size(); ++i)
            if (graphs_[i]->GetBuffer() && graphs_[i]->GetBuffer()->GetItemId() == afterItemId)
                at = i + 1;
    CGraph* raw = g.get();
    graphs_.insert(graphs_.begin() + ptrdiff_t(at), std::move(g));
    return raw;
}

void CGraphWnd::AddMeasurement(const r6600::DataCell& cell, const std::wstring& name) {
    if (DeferWhileEditing([=, this] { AddMeasurement(cell, name); }))
        return;
    if (source_ == nullptr)
        return;
    // Read before AddGraph, which takes the selection from this graph. It serves as the insertion
    // point and as the selection to keep if the source returns no buffer.
    const int32_t previous = GetSelectedItemId();
    r6600::DataBuffer* b = source_->AddMeasurement(cell, uint32_t(previous), name);
    if (b != nullptr)
        AddGraph(true, b, false, previous);
    SyncPageList(b != nullptr ? b->GetItemId() : previous);
    if (IsPreviewMode())
        NextMode();
}

// The caller supplies the buffer, so the page list is rebuilt directly, without the comparison
// against the source's set that SyncPageList makes.
void CGraphWnd::AddBufferGraph(r6600::DataBuffer* buffer) {
    if (DeferWhileEditing([=, this] { AddBufferGraph(buffer); }))
        return;
    AddGraph(true, buffer, false, 0);
    if (IsPreviewMode())
        NextMode();
    RebuildPreview();
    RebuildPageList();
}

void CGraphWnd::RemoveSelectedGraph() {
    if (DeferWhileEditing([this] { RemoveSelectedGraph(); }))
        return;
    CGraph* s = ActiveSelected();
    if (s == nullptr)
        return;
    // The selection passes to the next graph, or to the previous one when the last is removed. The
    // only graph has no neighbour, and id 0 is passed on.
    CGraph* neighbour = nullptr;
    if (size_t(selected_) + 1 < pageList_.size())
        neighbour = pageList_[size_t(selected_) + 1];
    else if (selected_ > 0)
        neighbour = pageList_[size_t(selected_) - 1];
    if (neighbour != nullptr)
        neighbour->SetActive(true, HighlightWanted());
    // Both ids are taken now because s points to a destroyed graph after the erase below.
    const int32_t neighbourId = neighbour ? neighbour->GetDlgCtrlID() : 0;
    const int32_t itemId = s->GetDlgCtrlID();
    pageList_.clear();
    if (cached_ == s)
        cached_ = nullptr;
    const size_t i = IndexInGraphs(itemId);
    if (i < graphs_.size())
        graphs_.erase(graphs_.begin() + ptrdiff_t(i));
    // The source is told after the graph is gone, so no graph still refers to the buffer when the
    // measurement is removed.
    if (source_ != nullptr)
        source_->RemoveMeasurement(uint32_t(itemId));
    SyncPageList(neighbourId);
    if (IsPreviewMode())
        NextMode();
}

// Puts a new graph in the same place of graphs_ for the replaced measurement. If the source
// returns no buffer or no graph can be created for it, the place is removed. An unknown id changes
// nothing.
void CGraphWnd::ReplaceGraph(int32_t itemId, const r6600::DataCell& cell, bool keepName) {
    if (DeferWhileEditing([=, this] { ReplaceGraph(itemId, cell, keepName); }))
        return;
    size_t i = 0;
    for (; i < graphs_.size(); ++i)
        if (graphs_[i]->GetBuffer() && graphs_[i]->GetBuffer()->GetItemId() == itemId)
            break;
    if (i == graphs_.size())
        return;
    pageList_.clear();
    if (cached_ == graphs_[i].get())
        cached_ = nullptr;
    // The old graph goes before the source replaces the measurement, because it refers to the old
    // buffer. The null entry keeps the position until it is filled or erased below.
    graphs_[i].reset();
    r6600::DataBuffer* b = source_ != nullptr
                               ? source_->ReplaceMeasurement(cell, uint32_t(itemId), keepName)
                               : nullptr;
    std::unique_ptr<CGraph> g;
    if (b != nullptr && creator_)
        g = creator_(b->GetTypeParam().type, b->GetTypeParam().innerType, false);
    // The new buffer may carry a different item id, so the id to select is taken from it.
    int32_t remembered = itemId;
    if (g) {
        g->Attach(this, b);
        g->SetActive(true, HighlightWanted());
        remembered = b->GetItemId();
        graphs_[i] = std::move(g);
    } else {
        graphs_.erase(graphs_.begin() + ptrdiff_t(i));
    }
    SyncPageList(remembered);
}

void CGraphWnd::ClearGraphs() {
    if (DeferWhileEditing([this] { ClearGraphs(); }))
        return;
    // The bare pointers go before the graphs they point to.
    pageList_.clear();
    cached_ = nullptr;
    graphs_.clear();
    selected_ = 0;
    firstVisible_ = lastVisible_ = -1;
    single_ = 0;
    SetStatusField(0, L"");
    SetStatusField(1, L"");
    set_hint_labels_visible(false);
}

// Compares the graphs with the source's buffers, by pointer and in order. If they agree,
// rebuilding the page list is enough; otherwise the whole set is loaded again with selectItemId
// selected. Callers pass the id in because GetSelectedItemId would give 0 once the list is cleared
// here.
void CGraphWnd::SyncPageList(int32_t selectItemId) {
    if (DeferWhileEditing([=, this] { SyncPageList(selectItemId); }))
        return;
    pageList_.clear();
    if (source_ == nullptr) {
        RebuildPageList();
        return;
    }
    const std::vector<r6600::DataBuffer*> set = source_->ActualSetBuffers();
    bool same = set.size() == graphs_.size();
    for (size_t i = 0; same && i < set.size(); ++i)
        same = graphs_[i]->GetBuffer() == set[i];
    if (same)
        RebuildPageList();
    else
        LoadActualSet(selectItemId, single_ != 0);
}

// Collects the graphs that have a reading, brings selected_ into range and links the graphs with
// each other. Layout then makes the graph at selected_ the active one.
void CGraphWnd::RebuildPageList() {
    if (DeferWhileEditing([this] { RebuildPageList(); }))
        return;
    pageList_.clear();
    for (auto& owned : graphs_) {
        CGraph* g = owned.get();
        if (g->HasNoReading()) {
            const bool wasActive = g->IsSelected();
            g->Hide(0);
            g->SetMaximised(false);
            g->SetActive(false, HighlightWanted());
            // The selection falls back to the graph before the hidden one. For A, B, C with B
            // active but without a reading, the list holds only A at this moment, so selected_
            // becomes 0. If nothing stands before it, the -1 is raised to 0 below.
            if (wasActive)
                selected_ = int32_t(pageList_.size()) - 1;
        } else {
            pageList_.push_back(g);
            if (g->IsSelected())
                selected_ = int32_t(pageList_.size()) - 1;
        }
    }
    const int32_t count = int32_t(pageList_.size());
    if (selected_ < 0)
        selected_ = 0;
    // On an empty list this leaves -1, which ActiveSelected answers with null.
    if (selected_ >= count)
        selected_ = count - 1;
    // Links are made anew from the visible graphs, so none remains to a graph that has left the
    // page.
    for (CGraph* g : pageList_) {
        g->ClearLinks();
        for (CGraph* other : pageList_)
            if (other != g)
                g->AddLink(*other);
    }
    Layout();
}

// --- Selection and layout
// -------------------------------------------------------------------------

void CGraphWnd::Layout() {
    // Places the windows below the preview strip. In single mode, or with one graph, the selected
    // graph fills the page and the others are hidden. Otherwise the run b to last is chosen so
    // that it fits the height and contains the selection, the spare height is shared out, and
    // everything outside the run is hidden. An empty page updates only its status and keys.
    const int32_t count = int32_t(pageList_.size());
    if (count == 0) {
        UpdatePageStatus();
        UpdateKeys();
        return;
    }
    const int32_t S = preview_ ? drawing_style().Metrics.recordPreviewStripHeight : 0;
    const int32_t W = width_;
    const int32_t H = height_;
    const bool wanted = HighlightWanted();
    if (single_ != 0 || count == 1) {
        for (int32_t i = 0; i < count; ++i) {
            CGraph* g = pageList_[size_t(i)];
            if (i == selected_) {
                g->SetMaximised(true);
                g->ShowAt(gfx::Rect(0, S, W, H), i);
            } else {
                g->SetMaximised(false);
                g->Hide(i);
            }
            g->SetActive(i == selected_, wanted);
        }
        UpdatePageStatus();
    } else {
        UpdatePageStatus();
        // A copy, because the heights are stretched below and the shared array must keep its
        // values for the next layout.
        std::array<int32_t, 5> h = screen_graph_heights();
        const auto classOf = [&](int32_t j) { return pageList_[size_t(j)]->HeightClass(); };
        // Height classes 1 to 3 form one group; classes 0 and 4 stand alone.
        const auto group = [](int32_t k) { return k == 0 ? 0 : (k == 4 ? 2 : 1); };
        int32_t A = H - S;
        int32_t f = firstVisible_;
        if (f < 0 || f >= count)
            f = 0;
        const int32_t s = selected_;
        // Filling starts at the old first graph, so the page does not jump, unless the selection
        // lies above it.
        int32_t b = std::min(s, f);
        int32_t last = b - 1;
        std::array<int32_t, 3> groups{};
        for (int32_t j = b; j < count; ++j) {
            const int32_t k = classOf(j);
            if (k < 0 || k > 4)
                continue;
            if (A < h[size_t(k)])
                break;
            A -= h[size_t(k)];
            ++groups[size_t(group(k))];
            last = j;
        }
        // The selection did not fit going down, so the run is filled upwards from it. With six
        // graphs of 100, a height of 300, f = 0 and s = 4, the first pass ends at 2 and this one
        // gives b = 2 and last = 4. If not even s fits, b stays s + 1 and all graphs are hidden.
        if (s > last) {
            A = H - S;
            groups = {};
            last = s;
            b = s + 1;
            for (int32_t j = s; j >= 0; --j) {
                const int32_t k = classOf(j);
                if (k < 0 || k > 4)
                    continue;
                if (A < h[size_t(k)])
                    break;
                A -= h[size_t(k)];
                ++groups[size_t(group(k))];
                b = j;
            }
        }
        // Only one group is stretched: classes 1 to 3 if there are any in the run, else class 0,
        // else class 4. With 70 pixels spare and three graphs of the group, each gains 23 and
        // leftover is 1.
        int32_t leftover = 0;
        if (groups[1] > 0) {
            for (int k = 1; k <= 3; ++k)
                h[size_t(k)] += A / groups[1];
            leftover = A % groups[1];
        } else if (groups[0] > 0) {
            h[0] += A / groups[0];
            leftover = A % groups[0];
        } else if (groups[2] > 0) {
            h[4] += A / groups[2];
            leftover = A % groups[2];
        }
        for (int32_t j = 0; j < b && j < count; ++j) {
            pageList_[size_t(j)]->SetMaximised(false);
            pageList_[size_t(j)]->Hide(j);
        }
        int32_t top = S;
        for (int32_t j = b; j <= last && j < count; ++j) {
            CGraph* g = pageList_[size_t(j)];
            g->SetMaximised(false);
            int32_t bottom;
            // The last graph ends at the page's lower edge whatever the sum of heights, so no
            // strip stays uncovered. The graphs above take the leftover pixels, one each from the
            // top.
            if (j == last) {
                bottom = H;
            } else {
                const int32_t k = std::clamp(g->HeightClass(), 0, 4);
                bottom = top + h[size_t(k)];
                if (leftover > 0) {
                    ++bottom;
                    --leftover;
                }
            }
            g->ShowAt(gfx::Rect(0, top, W, bottom), j);
            g->SetActive(j == s, wanted);
            top = bottom;
        }
        for (int32_t j = std::max(last + 1, b); j < count; ++j) {
            pageList_[size_t(j)]->SetMaximised(false);
            pageList_[size_t(j)]->Hide(j);
        }
        // Single mode does not write these, so the visible run is remembered for the return to
        // several graphs.
        firstVisible_ = b;
        lastVisible_ = last;
    }
    UpdateKeys();
    RefreshAll(false);
}

// Moves the selection to the index, clamped into the list; only an empty page gives false. A full
// Layout is needed when the graph is outside the visible run or in single mode, where another
// window has to be shown. Otherwise keys and status are enough.
bool CGraphWnd::SelectGraph(int32_t index) {
    const int32_t count = int32_t(pageList_.size());
    if (count == 0)
        return false;
    index = std::clamp(index, 0, count - 1);
    if (CGraph* previous = ActiveSelected())
        previous->SetActive(false, HighlightWanted());
    selected_ = index;
    pageList_[size_t(index)]->SetActive(true, HighlightWanted());
    if (index < firstVisible_ || index > lastVisible_ || single_ != 0) {
        Layout();
    } else {
        UpdateKeys();
        UpdatePageStatus();
    }
    UpdateTrendStatus();
    return true;
}

bool CGraphWnd::SelectGraphById(int32_t itemId) {
    for (size_t i = 0; i < pageList_.size(); ++i)
        if (pageList_[i]->GetDlgCtrlID() == itemId)
            return SelectGraph(int32_t(i));
    return false;
}

bool CGraphWnd::ToggleSingleGraph() {
    if (IsPreviewMode() || pageList_.size() < 2)
        return false;
    if (single_ != 0) {
        single_ = 0;
    } else {
        single_ = 1;
        // With one graph on the page, keys that select graphs give way to zooming if the graph has
        // valid data and can zoom. This comes before Layout, which updates the keys.
        CGraph* s = ActiveSelected();
        if (keyMode_ == GraphKeyMode::SelectGraph && s != nullptr && s->GetBuffer() &&
            s->GetBuffer()->IsDataValid() && s->CanZoom()) {
            keyMode_ = GraphKeyMode::Zoom;
            ValidateSubMode();
        }
    }
    Layout();
    UpdateSideButtons();
    return false;
}

// Exchanges two graphs rather than shifting those between them: moving A to index 2 in A, B, C
// gives C, B, A.
void CGraphWnd::MoveSelectedGraph(int32_t index) {
    CGraph* s = ActiveSelected();
    if (s == nullptr || index < 0 || index >= int32_t(pageList_.size()))
        return;
    CGraph* other = pageList_[size_t(index)];
    // Positions in graphs_ are looked up by id because pageList_ leaves out graphs without a
    // reading, so its indices can differ.
    const size_t a = IndexInGraphs(s->GetDlgCtrlID());
    const size_t b = IndexInGraphs(other->GetDlgCtrlID());
    if (a >= graphs_.size() || b >= graphs_.size())
        return;
    // The source has to swap too, or SyncPageList would find a different order and reload the set.
    if (source_ != nullptr)
        source_->SwapMeasurements(uint32_t(s->GetDlgCtrlID()), uint32_t(other->GetDlgCtrlID()));
    std::swap(graphs_[a], graphs_[b]);
    std::swap(pageList_[size_t(selected_)], pageList_[size_t(index)]);
    selected_ = index;
    Layout();
}

void CGraphWnd::SetKeysActive(bool active) {
    if (active == keysActive_)
        return;
    keysActive_ = active;
    for (CGraph* g : pageList_)
        if (g->IsSelected()) {
            // Forces the new highlight through SetActive's unchanged-flags test.
            g->SetActive(true, HighlightWanted());
            g->Refresh();
        }
    if (IsPreviewMode() && preview_)
        preview_->SetSelected(true, active);
}

// --- Queries of the selection -------------------------------------------------------------------

CGraph* CGraphWnd::GetSelectedGraph() {
    // Besides returning the selection, this stores it in cached_, also when it is null. The
    // variant below leaves cached_ alone.
    cached_ = ActiveSelected();
    return cached_;
}

CGraph* CGraphWnd::GetSelectedGraphNoCache() const {
    return ActiveSelected();
}

r6600::DataBuffer* CGraphWnd::GetSelectedBuffer() const {
    CGraph* g = ActiveSelected();
    return g ? g->GetBuffer() : nullptr;
}

r6600::DataBuffer* CGraphWnd::GetSelectedBufferCaching() {
    cached_ = ActiveSelected();
    return cached_ ? cached_->GetBuffer() : nullptr;
}

int32_t CGraphWnd::GetSelectedItemId() const {
    CGraph* g = ActiveSelected();
    return g ? g->GetDlgCtrlID() : 0;
}

// Gives -1 when no graph is active, even though selected_ may still hold an index.
int32_t CGraphWnd::GetSelectedIndex() const {
    return ActiveSelected() ? selected_ : -1;
}

const r6600::ProjectItem* CGraphWnd::GetSelectedItemRecord() const {
    r6600::DataBuffer* b = GetSelectedBuffer();
    return b ? &b->GetItem() : nullptr;
}

const r6600::DataCellTypeParam* CGraphWnd::GetSelectedTypeParams() const {
    r6600::DataBuffer* b = GetSelectedBuffer();
    return b ? &b->GetTypeParam() : nullptr;
}

bool CGraphWnd::KeepsHistory() const {
    return source_ != nullptr && source_->KeepsHistory();
}

bool CGraphWnd::HasTrend() const {
    return source_ != nullptr && source_->HasTrend();
}

// Walks graphs_, so graphs hidden for lack of a reading are included. The pointers are appended to
// out, which is not cleared.
void CGraphWnd::CollectFlaggedGraphs(std::vector<CGraph*>& out) const {
    for (const auto& g : graphs_)
        if (g->GetBuffer() && g->GetBuffer()->GetDataCell().valid != 0)
            out.push_back(g.get());
}

// --- Polling and refresh ------------------------------------------------------------------------

void CGraphWnd::PollData() {
    // Polls only what is on screen: the selected graph in single mode, otherwise the visible run.
    // The graph being edited is left out.
    const int32_t count = int32_t(pageList_.size());
    if (count == 0)
        return;
    int32_t lo, hi;
    if (single_ != 0 || count == 1) {
        lo = hi = selected_;
    } else {
        lo = firstVisible_;
        hi = lastVisible_;
    }
    // The visible run is -1 to -1 after ClearGraphs until a layout sets it; clamping turns that
    // into graph 0.
    lo = std::clamp(lo, 0, count - 1);
    hi = std::clamp(hi, lo, count - 1);
    for (int32_t i = lo; i <= hi; ++i) {
        CGraph* g = pageList_[size_t(i)];
        if (g != editing_)
            g->PollBuffer(true);
    }
    CGraph* s = ActiveSelected();
    // Keys set up before the data arrived are updated once, at the first poll that finds the
    // selected buffer valid. RefreshAll arms this again.
    if (keyRefreshPending_ && s != nullptr && s->GetBuffer() && s->GetBuffer()->IsDataValid()) {
        keyRefreshPending_ = false;
        UpdateKeys();
    }
    if (preview_)
        preview_->Repaint();
}

void CGraphWnd::RefreshAll(bool clearMessages) {
    UpdateStatusFormats();
    UpdatePageStatus();
    UpdateTrendStatus();
    for (CGraph* g : pageList_) {
        if (clearMessages)
            g->ClearHeaderMessage();
        g->Refresh();
    }
    keyRefreshPending_ = true;
    if (preview_)
        preview_->Rebuild();
}

// Makes the strip only outside trend mode and when the instrument's record source is a
// RecordPlayer; the cast gives null for any other source. The old strip is dropped first in every
// case. Graph positions are not adjusted, so the caller must run Layout afterwards.
void CGraphWnd::RebuildPreview() {
    preview_.reset();
    if (trend_state().trendMode != 0)
        return;
    auto* player = dynamic_cast<records::RecordPlayer*>(instrument().GetRecordSource());
    if (player == nullptr)
        return;
    auto strip = std::make_unique<LayerWndRecPreview>();
    const int32_t height = drawing_style().Metrics.recordPreviewStripHeight;
    // The strip becomes preview_ only after its window was created, so a failure leaves the page
    // without one and Layout reserves no height.
    if (!strip->Create(player, this, gfx::Rect(0, 0, width_, height), 0))
        return;
    preview_ = std::move(strip);
    preview_->SetSelected(IsPreviewMode(), keysActive_);
}

void CGraphWnd::RebuildPreviewAndLayout() {
    RebuildPreview();
    Layout();
}

void CGraphWnd::UpdateStatusFormats() {
    graphText_ = texts::Analyzer().Graph;
    maximisedText_ = texts::Analyzer().Maximalized;
}

void CGraphWnd::UpdatePageStatus() {
    if (statusBar_ == nullptr)
        return;
    std::wstring text;
    if (IsPreviewMode()) {
        text = texts::SignalSource().Record;
    } else if (pageList_.empty()) {
        text = texts::Analyzer().NoMeasurement;
    } else {
        // The translated word is joined to the numbers, never used as a format itself.
        text = graphText_ + fmt::sprintf(L" %d / %d", selected_ + 1, int32_t(pageList_.size()));
        if (single_ != 0)
            text += L" " + maximisedText_;
    }
    SetStatusField(0, text);
}

// --- Window
// -----------------------------------------------------------------------------------------

void CGraphWnd::OnSize(int cx, int cy) {
    width_ = cx;
    height_ = cy;
    // An empty size is stored but not laid out. The strip is built anew because its width is fixed
    // when it is created.
    if (cx > 0 && cy > 0) {
        RebuildPreview();
        Layout();
    }
}

void CGraphWnd::OnPaint(gfx::DrawContext& dc) {
    const DrawingStyle& s = drawing_style();
    const gfx::BrushPtr& brush =
        pageList_.empty() ? s.Brushes[style::MainBackgroundBrush] : s.GraphBrushes[0];
    if (brush)
        dc.FillRect(GetClientRect(), *brush);
}

intptr_t CGraphWnd::OnMessage(ui::Message& m) {
    switch (m.id) {
        case kGraphSelectMessage:
            // The parameter carries a page list index, which SelectGraph clamps into range.
            SelectGraph(int32_t(m.lparam));
            return 0;
        case kGraphToggleSingleMessage:
            ToggleSingleGraph();
            return 0;
        case kTrendTimeSelectedPageMessage:
            OnTrendTimeSelected();
            return 0;
        default:
            return ui::Window::OnMessage(m);
    }
}
