#pragma once
// The marks of the settings dialogs that edit all channels at once: one state per
// parameter id.
//
// Before the dialog opens, every further channel is compared with the first (Merge); a
// parameter whose value differs is shown without a value (IsMixed). Each parameter the
// user edits is marked (MarkChanged), and on confirmation only the marked parameters are
// copied into every channel. Ids at or beyond the count are outside the list: queries
// treat them as mixed and not changed, and changes ignore them. UI thread only.

#include <cstdint>
#include <vector>

class MultiEditMarks {
  public:
    static constexpr int32_t kNone = 0;       // nothing recorded
    static constexpr int32_t kSame = 1;       // equal in all channels compared so far
    static constexpr int32_t kDifferent = 2;  // differs between channels
    static constexpr int32_t kChanged = 3;    // edited; applied to all channels

    // Drops the old entries; n entries, all kNone.
    void Resize(uint32_t n);
    // Equal turns kNone into kSame and leaves any other state; not equal sets kDifferent.
    void Merge(uint32_t id, bool equal);
    bool IsMixed(uint32_t id) const;
    bool IsChanged(uint32_t id) const;
    bool AnyChanged() const;
    void MarkChanged(uint32_t id);
    void MarkAllChanged();
    void Set(uint32_t id, int32_t state);
    uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }

  private:
    bool Inside(uint32_t id) const { return id < entries_.size(); }

    std::vector<int32_t> entries_;
};
