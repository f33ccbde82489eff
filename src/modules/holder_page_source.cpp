/*
 * Answers a page's queries and edits by passing them on to the project holder behind holder_. The
 * methods here store no results, so each call reflects the holder's state at that moment. Most are
 * plain forwards; the ones to watch are those that choose between two sources or adapt an argument
 * on the way.
 */
#include "modules/holder_page_source.h"

#include "engine/analyser_project_holder.h"

std::vector<r6600::DataBuffer*> HolderPageSource::ActualSetBuffers() const {
    return holder_.GetActualSetItems();
}

std::vector<r6600::DataBuffer*> HolderPageSource::HistorySetBuffers() const {
    return holder_.GetHistorySetItems();
}

void HolderPageSource::HistoryTimeSpan(r6600::FILETIME& first, r6600::FILETIME& last) const {
    holder_.HistoryTimeSpan(first, last);
}

bool HolderPageSource::KeepsHistory() const {
    return holder_.HasHistoryFolders();
}

bool HolderPageSource::HasTrend() const {
    return holder_.HasTrend();
}

void HolderPageSource::NextReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const {
    holder_.HistoryNextRecordTime(t, result);
}

void HolderPageSource::PreviousReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const {
    holder_.HistoryPrevRecordTime(t, result);
}

std::wstring HolderPageSource::ProjectPath() const {
    // The page deletes readings only in its trend view, whose records lie in the history's
    // own project folder (a history folder's, not the project's).
    const std::wstring history = holder_.GetHistoryProjectPath();
    // An empty history path means the project's own folder is used; any other value wins over it,
    // so that a deletion reaches the records on view.
    return history.empty() ? holder_.GetProjectPath() : history;
}

void HolderPageSource::DeleteReadingAt(r6600::FILETIME time) {
    holder_.DeleteReadingAt(time);
}

r6600::DataBuffer* HolderPageSource::AddMeasurement(const r6600::DataCell& cell, uint32_t afterId,
                                                    const std::wstring& name) {
    return holder_.AddMeasurement(cell, afterId, name, nullptr);
}

void HolderPageSource::RemoveMeasurement(uint32_t itemId) {
    holder_.RemoveMeasurement(itemId);
}

r6600::DataBuffer* HolderPageSource::ReplaceMeasurement(const r6600::DataCell& cell,
                                                        uint32_t itemId, bool keepName) {
    // The flag is turned round on the way: keepName true arrives at the holder as false, so
    // passing it on unchanged would reverse the caller's wish.
    return holder_.ChangeMeasurementType(cell, itemId, !keepName);
}

void HolderPageSource::SwapMeasurements(uint32_t idA, uint32_t idB) {
    holder_.SwapMeasurements(idA, idB);
}
