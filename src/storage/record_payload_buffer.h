#pragma once
// A reusable buffer for the raw payload of one data record, as the export jobs read it:
// the bytes of the record's payload exactly as stored. The buffer grows when a larger
// payload is loaded and is reused otherwise. Owned by its user; one thread at a time.

#include <cstdint>
#include <vector>

namespace r6600 {

class Stream;
struct DataRecordIndexEntry;

class RecordPayloadBuffer {
  public:
    // Loads the entry's payload (header bytes 57-60 bytes from its payload offset). False
    // for a null entry, a negative length, a payload that would reach past the end of the
    // stream (nothing is allocated for it then) or a failed read.
    bool Load(const DataRecordIndexEntry* entry, Stream& stream);

    const uint8_t* GetData() const { return data_.data(); }
    int32_t GetSize() const { return size_; }
    int32_t GetCapacity() const { return static_cast<int32_t>(data_.size()); }
    // The entry loaded last; not owned.
    const DataRecordIndexEntry* GetCurrentEntry() const { return current_; }

  private:
    std::vector<uint8_t> data_;  // its size is the capacity
    int32_t size_ = 0;
    const DataRecordIndexEntry* current_ = nullptr;
};

}  // namespace r6600
