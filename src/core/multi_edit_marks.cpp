/*
 * Folds channel comparisons into one state per id, which user edits then overwrite. Resize must
 * come first, because an empty list ignores every write.
 */
#include "core/multi_edit_marks.h"

#include <algorithm>

void MultiEditMarks::Resize(uint32_t n) {
    entries_.assign(n, kNone);
}

void MultiEditMarks::Merge(uint32_t id, bool equal) {
    if (!Inside(id))
        return;
    // A difference sticks: equal, different, equal ends as kDifferent. An unequal result also
    // overwrites kChanged, so comparisons belong before edits.
    if (!equal)
        entries_[id] = kDifferent;
    else if (entries_[id] == kNone)
        entries_[id] = kSame;
}

bool MultiEditMarks::IsMixed(uint32_t id) const {
    return !Inside(id) || entries_[id] == kDifferent;
}

bool MultiEditMarks::IsChanged(uint32_t id) const {
    return Inside(id) && entries_[id] == kChanged;
}

bool MultiEditMarks::AnyChanged() const {
    return std::find(entries_.begin(), entries_.end(), kChanged) != entries_.end();
}

void MultiEditMarks::MarkChanged(uint32_t id) {
    Set(id, kChanged);
}

void MultiEditMarks::MarkAllChanged() {
    std::fill(entries_.begin(), entries_.end(), kChanged);
}

void MultiEditMarks::Set(uint32_t id, int32_t state) {
    if (Inside(id))
        entries_[id] = state;
}
