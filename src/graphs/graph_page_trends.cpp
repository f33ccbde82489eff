// The graph page's reading time while a history set is shown: stepping it by keys and trend
// clicks, the status field that shows it, deleting the newest reading and preparing the
// trend stores when a measurement starts.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/graph_page_source.h"
#include "graphs/trend_state.h"
#include "storage/data_buffer.h"
#include "system/runup_global_settings.h"
#include "texts/datetime_texts.h"

namespace {

// Live trend stores: the newest readings kept when full, and the capacity.
constexpr uint32_t kTrendKeep = 10000;
constexpr uint32_t kTrendCapacity = 25000;

// Up to this repeat level a held key steps from the current time itself.
constexpr uint32_t kPlainRepeatLevels = 15;

}  // namespace

int64_t trend_step_span(int32_t repeat) {
    const TrendState& t = trend_state();
    const int64_t span = r6600::filetime_diff(t.trendEnd, t.trendStart);
    int64_t divisor = 25;
    if (repeat < 25)
        divisor = 1600;
    else if (repeat < 35)
        divisor = 800;
    else if (repeat < 40)
        divisor = 400;
    else if (repeat < 45)
        divisor = 200;
    else if (repeat < 50)
        divisor = 100;
    else if (repeat < 55)
        divisor = 50;
    return span / divisor;
}

void CGraphWnd::ShowReadingAtSelectedTime(bool force) {
    bool changed = false;
    for (auto& g : graphs_)
        changed = g->ShowReadingAt(true) || changed;
    if (force || changed)
        RebuildPageList();
    UpdateTrendStatus();
}

void CGraphWnd::OnTrendTimeSelected() {
    TrendState& t = trend_state();
    if (t.trendSelectedTime == t.currentReadingTime)
        return;
    t.currentReadingTime = t.trendSelectedTime;
    ShowReadingAtSelectedTime(false);
}

void CGraphWnd::TrendForward(int32_t repeat) {
    StepReadingTime(true, repeat);
}

void CGraphWnd::TrendBack(int32_t repeat) {
    StepReadingTime(false, repeat);
}

void CGraphWnd::StepReadingTime(bool forward, int32_t repeat) {
    TrendState& t = trend_state();
    const r6600::FILETIME now = t.currentReadingTime;
    // The result starts on the range's edge in the direction of the step: the candidates
    // only ever bring it nearer.
    r6600::FILETIME result = forward ? t.trendEnd : t.trendStart;
    r6600::FILETIME time = now;
    if (uint32_t(repeat) > kPlainRepeatLevels) {
        const auto span = r6600::FILETIME(trend_step_span(repeat));
        time = forward ? r6600::filetime_add(now, span) : r6600::filetime_sub(now, span);
    }
    if (CGraph* g = ActiveSelected()) {
        r6600::DataBuffer* b = g->GetBuffer();
        if (b != nullptr) {
            GraphBufferLock lock(*g);
            const int32_t pixels = repeat / 10 + 1;
            if (forward && !g->StepReadingsForward(result, pixels))
                b->FindNextRecordTime(time, result);
            else if (!forward && !g->StepReadingsBack(result, pixels))
                b->FindPreviousRecordTime(time, result);
        }
    } else if (forward ? time >= t.trendEnd : time > t.trendEnd) {
        result = t.trendEnd;
    } else if (forward ? time < t.trendStart : time <= t.trendStart) {
        result = t.trendStart;
    } else if (source_ != nullptr) {
        if (forward)
            source_->NextReadingTime(time, result);
        else
            source_->PreviousReadingTime(time, result);
    }
    if (result == now)
        return;
    t.currentReadingTime = result;
    ShowReadingAtSelectedTime(false);
}

void CGraphWnd::UpdateTrendStatus() {
    const TrendState& t = trend_state();
    if (t.trendMode != 1)
        return;
    if (t.trendStart > t.trendEnd) {
        SetStatusField(1, L"");
        return;
    }
    std::wstring text =
        t.relativeTime
            ? format_duration_units_ms(r6600::filetime_diff(t.currentReadingTime, t.trendStart))
            : format_filetime(t.currentReadingTime);
    if (CGraph* g = ActiveSelected(); g != nullptr && g->GetBuffer() != nullptr) {
        r6600::DataBuffer* b = g->GetBuffer();
        GraphBufferLock lock(*g);
        int32_t exact = -1;
        int32_t before = -1;
        int32_t after = -1;
        if (b->GetRecordPosition(exact, before, after))
            text += fmt::sprintf(L" (%d/%d)", exact + 1, b->GetRecordCount());
    }
    SetStatusField(1, text);
}

void CGraphWnd::ClearLastData() {
    TrendState& t = trend_state();
    const r6600::FILETIME newest = t.trendEnd;
    if (t.currentReadingTime == t.trendEnd) {
        if (t.currentReadingTime > t.trendStart) {
            r6600::FILETIME previous = t.trendStart;
            if (source_ != nullptr)
                source_->PreviousReadingTime(t.currentReadingTime, previous);
            t.currentReadingTime = previous;
        } else {
            t.currentReadingTime = 0;
            t.trendStart = ~r6600::FILETIME(0);
            t.trendEnd = 0;
        }
    }
    // The buffer removes the record's folders without following links and only inside the
    // project folder.
    const std::wstring projectPath = source_ != nullptr ? source_->ProjectPath() : std::wstring();
    for (auto& g : graphs_) {
        r6600::DataBuffer* b = g->GetBuffer();
        if (b == nullptr)
            continue;
        GraphBufferLock lock(*g);
        b->DeleteLastRecord(newest, projectPath);
    }
    if (source_ != nullptr) {
        // The history's measurements without a graph on the page lose the reading too, or
        // the trend range would still end at it.
        source_->DeleteReadingAt(newest);
        t.trendStart = ~r6600::FILETIME(0);
        t.trendEnd = 0;
        source_->HistoryTimeSpan(t.trendStart, t.trendEnd);
    }
    t.viewStart = t.trendStart;
    t.viewEnd = t.trendEnd;
    // The trend stores by time followed the records that were deleted: rebuilt over the
    // records that remain, from the new trend start.
    for (auto& g : graphs_) {
        r6600::DataBuffer* b = g->GetBuffer();
        if (b == nullptr || b->GetHistoryStore() == nullptr)
            continue;
        GraphBufferLock lock(*g);
        b->CreateHistoryStore(t.trendStart);
    }
    for (auto& g : graphs_)
        g->ResetView();
    ShowReadingAtSelectedTime(true);
}

void CGraphWnd::StartTrends() {
    CGraph::SetHistoryWindow(runup_global_settings().online_trend_minutes);
    // Every start begins its live trends anew: the readings of earlier runs are in the set's
    // history, which the trend view shows.
    for (CGraph* g : pageList_) {
        if (g->GetBuffer() == nullptr)
            continue;
        GraphBufferLock lock(*g);
        g->CreateTrendStore(kTrendKeep, kTrendCapacity);
    }
}
