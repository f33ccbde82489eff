#pragma once
// The owning holder of one measurement buffer, passed by reference to processors, graphs and
// screens; empty or holding a stand-alone buffer (no project) made from a definition, a data
// cell or an item. Composite buffers hold their inner buffers this way. Used under the lock of
// whoever owns the holder.

#include <array>
#include <cstddef>
#include <cstdint>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferPtr {
  public:
    DataBufferPtr() = default;
    explicit DataBufferPtr(const ProjectItem& item);
    DataBufferPtr(const DataCellTypeParam& params, int32_t itemId);
    DataBufferPtr(const DataCell& cell, int32_t itemId);
    explicit DataBufferPtr(OwnedDataBuffer buffer) : buffer_(std::move(buffer)) {}
    DataBufferPtr(DataBufferPtr&&) noexcept = default;
    DataBufferPtr& operator=(DataBufferPtr&&) noexcept = default;

    DataBuffer* Get() const { return buffer_.get(); }
    DataBuffer* operator->() const { return buffer_.get(); }
    explicit operator bool() const { return buffer_ != nullptr; }
    // Deletes the buffer, when there is one.
    void Release() { buffer_.reset(); }

    // Each deletes the held buffer first, then holds a new stand-alone one (empty when the data
    // type has no buffer): for a measurement item made of the definition with default graph
    // settings, of a copy of the whole data cell, or of the item itself.
    void Reset(const DataCellTypeParam& params, int32_t itemId);
    void Reset(const DataCell& cell, int32_t itemId);
    void Reset(const ProjectItem& item);

    // The data cell of the held buffer's item and its definition; the holder must not be
    // empty.
    DataCell& GetDataCell() const { return buffer_->GetDataCell(); }
    DataCellTypeParam& GetTypeParam() const { return buffer_->GetItemTypeParam(); }

  private:
    OwnedDataBuffer buffer_;
};

// The owned inner buffers of a composite buffer: N holders of stand-alone buffers flagged
// as sub-buffers (no data files of their own), deleted from the last to the first. Used
// under the lock of the composite buffer.
template <size_t N>
class SubBuffers {
  public:
    SubBuffers() = default;
    SubBuffers(const SubBuffers&) = delete;
    SubBuffers& operator=(const SubBuffers&) = delete;
    ~SubBuffers() {
        for (size_t i = N; i-- > 0;)
            items_[i].Release();
    }

    // Holder i holds a new buffer made of the definition or data cell, flagged as a
    // sub-buffer; i below N, and a data type that has a buffer.
    template <typename Definition>
    void Reset(size_t i, const Definition& definition) {
        items_[i].Reset(definition, 0);
        items_[i]->SetSubBuffer(true);
    }

    // Holder i, below N.
    DataBufferPtr& operator[](size_t i) { return items_[i]; }
    const DataBufferPtr& operator[](size_t i) const { return items_[i]; }
    // Buffer i; null for an index outside 0 to N - 1.
    DataBuffer* Get(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < N ? items_[static_cast<size_t>(i)].Get()
                                                    : nullptr;
    }

    DataBufferPtr* begin() { return items_.data(); }
    DataBufferPtr* end() { return items_.data() + N; }

  private:
    std::array<DataBufferPtr, N> items_;
};

}  // namespace r6600
