#include "server/r51_meas.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "core/stream_mem.h"
#include "core/text_utils.h"
#include "platform/code_page.h"

// The engine's records carry the same name whole, so the refresh's name check agrees.
static_assert(r6600::ProjectItem::kItemNameBytes == IR51Meas::kNameField - 1);

IR51Meas::IR51Meas(const r6600::ProjectItem& item) : item_(item) {}

IR51Meas::~IR51Meas() = default;

bool IR51Meas::GetItemBlock(std::vector<uint8_t>& block) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    block.clear();
    // Writing refreshes the cell's legacy members: write a copy, the kept item stays as read.
    r6600::ProjectItem copy = item_;
    r6600::StreamMem stream;
    if (!stream.AttachVector(&block))
        return false;
    const bool written = copy.Write(stream);
    block.resize(static_cast<std::size_t>(std::max<int64_t>(stream.Tell(), 0)));
    return written;
}

bool IR51Meas::GetDataBlock(std::vector<uint8_t>& block) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    block.clear();
    if (!valid_)
        return false;
    block.resize(4 + r6600::DataRecordHeader::kSize + 4 + data_.size());
    uint8_t* out = block.data();
    r6600::put_le32(out, static_cast<uint32_t>(r6600::DataRecordHeader::kSize));
    std::memcpy(out + 4, header_.data(), r6600::DataRecordHeader::kSize);
    r6600::put_le32(out + 4 + r6600::DataRecordHeader::kSize, static_cast<uint32_t>(data_.size()));
    if (!data_.empty())
        std::memcpy(out + 8 + r6600::DataRecordHeader::kSize, data_.data(), data_.size());
    return true;
}

bool IR51Meas::GetNamedDataBlock(std::vector<uint8_t>& block) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<uint8_t> data;
    if (!GetDataBlock(data)) {
        block.clear();
        return false;
    }
    std::string name = GetName();
    // The field keeps a terminator: a longer name loses its end, never half a character.
    r6600::cut_text(name, kNameField - 1, true);
    block.assign(kNameField, 0);
    std::memcpy(block.data(), name.data(), name.size());
    block.insert(block.end(), data.begin(), data.end());
    return true;
}

bool IR51Meas::SetDataBlock(const uint8_t* block, std::size_t length) {
    // Every length is checked before anything changes.
    if (block == nullptr || length < 4)
        return false;
    const auto n = static_cast<int32_t>(r6600::get_le32(block));
    if (n < 0 || static_cast<std::size_t>(n) > r6600::DataRecordHeader::kSize ||
        length - 4 < static_cast<std::size_t>(n) + 4)
        return false;
    const uint8_t* at = block + 4 + n;
    const auto m = static_cast<int32_t>(r6600::get_le32(at));
    const std::size_t remaining = length - 8 - static_cast<std::size_t>(n);
    if (m < 0 || static_cast<std::size_t>(m) > remaining)
        return false;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::memset(header_.data(), 0, r6600::DataRecordHeader::kSize);
    std::memcpy(header_.data(), block + 4, static_cast<std::size_t>(n));
    hasHeader_ = 1;
    data_.assign(at + 4, at + 4 + m);
    valid_ = true;
    return true;
}

std::string IR51Meas::GetName() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return item_.GetItemName();
}

std::wstring IR51Meas::GetWideName() const {
    return platform::from_utf8(GetName());
}

int32_t IR51Meas::GetId() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return item_.id;
}

int32_t IR51Meas::GetDataType() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return static_cast<int32_t>(item_.body.cell.typeParam.type);
}

void IR51Meas::MarkNoData() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    header_.SetStatus(header_.GetStatus() | kNoDataBit);
    data_.clear();
    valid_ = true;
}

r6600::DataRecordHeader IR51Meas::GetHeader() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return header_;
}

std::vector<uint8_t> IR51Meas::GetData() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return data_;
}

bool IR51Meas::HasHeader() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return hasHeader_ != 0;
}

bool IR51Meas::IsValid() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return valid_;
}
