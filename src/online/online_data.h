#pragma once
// The latest record of one online cell in the form the data server sends it (the record
// item of CMD_ACTUAL):
//
//   0    128  the item's name with its id ("%03u_" and the type descriptor, at most 127
//             bytes, NUL-padded)
//   128  131  the record header (core/data_record_header.h): item id at 0, the two
//             FILETIMEs at 4 and 12, data length in bytes at 57, status at 61
//   259  P    the item's definition as one chunk (P = its serialized size)
//   259+P     the data length's bytes of the record in the older compact layout of its
//             type (storage/data_buffer_old.h); none for a data length of 0
//
// Update copies the buffer's current record into it after every reading; the save
// regulator and the data server read it under its lock.
//
// Threads: Update on the device thread that finished the reading; AppendRecordItem on a
// data server's client thread; both take the data's lock (a recursive one: the regulator
// may hold it around calls of its own), and Update takes the buffer's lock inside it.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "params/data_cell_type_param.h"

namespace r6600 {
class DataBuffer;
class DataBufferOld;
}  // namespace r6600

namespace online {

class OnlineData {
  public:
    static constexpr std::size_t kNameSize = 128;
    static constexpr std::size_t kHeaderOffset = kNameSize;
    static constexpr std::size_t kParamOffset = kNameSize + r6600::DataRecordHeader::kSize;
    // The status of a record without data and without status.
    static constexpr int32_t kStatusEmpty = 0x2000;

    // Throws std::runtime_error "OnlineData: null buf" without a buffer, "OnlineData:
    // unknown data buffer" for a type without older layout, "OnlineData: open stream
    // memory" or "OnlineData: write param" when the definition cannot be written.
    explicit OnlineData(r6600::DataBuffer* buffer);
    ~OnlineData();
    OnlineData(const OnlineData&) = delete;
    OnlineData& operator=(const OnlineData&) = delete;

    // Copies the buffer's current record (header and data); always true.
    bool Update();
    // Appends the record item to out, under the lock.
    void AppendRecordItem(std::vector<uint8_t>& out);

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // Under the lock:
    r6600::DataBuffer* GetBuffer() const { return buffer_; }  // not owned
    const std::array<uint8_t, kNameSize>& GetName() const { return name_; }
    const r6600::DataRecordHeader& GetHeader() const { return header_; }
    const r6600::DataCellTypeParam& GetTypeParam() const { return typeParam_; }
    const std::vector<uint8_t>& GetParamChunk() const { return paramChunk_; }
    uint32_t GetDataLength() const;
    // The regulator's decision letter for the latest reading.
    const std::string& GetDecision() const { return decision_; }
    void SetDecision(std::string text) { decision_ = std::move(text); }
    uint8_t busy = 0;

  private:
    r6600::DataBuffer* buffer_ = nullptr;  // not owned
    std::array<uint8_t, kNameSize> name_{};
    std::unique_ptr<r6600::DataBufferOld> old_;
    r6600::DataRecordHeader header_;
    r6600::DataCellTypeParam typeParam_;
    std::vector<uint8_t> paramChunk_;
    std::string decision_;
    std::recursive_mutex lock_;
};

}  // namespace online
