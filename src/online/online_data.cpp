/*
 * Holds a private copy of one measurement's latest record and turns it into the bytes a client
 * receives. The constructor prepares what is built once: the padded name, the serialized
 * definition and the compact-layout target for the record's type. Update then refreshes header and
 * data from the shared buffer, and AppendRecordItem writes all the parts one after another. Both
 * work under the same lock, so an item never joins the header of one reading to the data of
 * another.
 */
#include "online/online_data.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "instrument/instrument_globals.h"
#include "core/data_type_codes.h"
#include "core/definitions.h"
#include "core/stream_mem.h"
#include "platform/code_page.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_old.h"
#include "system/program_log.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;

// Array records whose error bits take their data away when nothing was averaged; the
// expert, motor-current and machine-tree records always keep theirs.
bool drops_data_on_error(const r6600::DataCellTypeParam& p) {
    // Scalar and binary records keep their value whatever the status says.
    if (p.IsScalarType() || p.IsBinary())
        return false;
    return p.type != r6600::DataTypeTevra && p.type != r6600::DataTypeMcsa &&
           p.type != r6600::DataTypeUlmexPoint;
}

}  // namespace

OnlineData::OnlineData(r6600::DataBuffer* buffer) : buffer_(buffer) {
    if (buffer_ == nullptr)
        throw std::runtime_error("OnlineData: null buf");
    // Until the first Update the record counts as empty: it has its item id and kStatusEmpty but
    // no data, so an early request still yields a well-formed item.
    header_ = r6600::DataRecordHeader();
    header_.SetItemId(buffer_->GetItemId());
    header_.SetPayloadLength(0);
    header_.SetStatus(kStatusEmpty);
    typeParam_ = buffer_->GetItemTypeParam();
    old_ = r6600::DataBufferOld::Create(typeParam_.type, typeParam_.innerType);
    if (!old_)
        throw std::runtime_error("OnlineData: unknown data buffer");
    old_->SetCount(typeParam_.GetDataLength());
    // The name the online server knows the measurement by: the item's own name, else its
    // whole default name. It fits the field with its terminator.
    static_assert(r6600::ProjectItem::kItemNameBytes < kNameSize);
    const std::string name = buffer_->GetItem().GetItemName();
    name_.fill(0);
    // At most 127 bytes go over the zeroed field, so its last byte stays 0.
    std::memcpy(name_.data(), name.data(), std::min(name.size(), kNameSize - 1));
    ProgramLog().Log(kLevelDefault, L"OnlineData: id = %d, opcname = %s", buffer_->GetItemId(),
                     platform::from_utf8(reinterpret_cast<const char*>(name_.data())));
    // Written from a copy: writing refreshes the definition's legacy members.
    r6600::DataCellTypeParam copy = typeParam_;
    // A negative size cast to size_t would ask for a huge reservation, hence the floor of 0.
    paramChunk_.reserve(static_cast<std::size_t>(std::max(copy.GetSerializedSize(), 0)));
    r6600::StreamMem stream;
    if (!stream.AttachVector(&paramChunk_))
        throw std::runtime_error("OnlineData: open stream memory");
    if (!copy.Write(stream))
        throw std::runtime_error("OnlineData: write param");
}

OnlineData::~OnlineData() = default;

bool OnlineData::Update() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The buffer stays locked across header and export so that both come from the same reading.
    buffer_->Lock();
    header_ = buffer_->GetHeader();
    const bool copied = buffer_->ExportToOld(*old_);
    buffer_->Unlock();
    // A record that cannot be copied is served without data, never with stale bytes.
    header_.SetPayloadLength(copied ? old_->ByteSize() : 0);
    if (drops_data_on_error(typeParam_)) {
        const InstrumentGlobals& globals = instrument_globals();
        if (r6600::status_has_other_bits(globals.GetStartConditionFlag(),
                                         globals.GetStartConditionFlag2(), false,
                                         header_.GetStatus()) &&
            header_.GetAverages() == 0) {
            // Both lengths are cleared so that the header sent agrees with the missing data. The
            // same error bits with, say, 3 averages leave the data in place.
            header_.SetDataLength(0);
            header_.SetPayloadLength(0);
        }
    }
    // No data with status 0 would read as a good result; a status that already has bits set is
    // kept.
    if (header_.GetPayloadLength() == 0 && header_.GetStatus() == 0)
        header_.SetStatus(kStatusEmpty);
    return true;
}

uint32_t OnlineData::GetDataLength() const {
    const int32_t length = header_.GetPayloadLength();
    if (length <= 0 || old_->Data() == nullptr)
        return 0;
    // The header's length is capped by the bytes held: 400 announced with 256 held gives 256.
    return static_cast<uint32_t>(std::min(length, old_->ByteSize()));
}

void OnlineData::AppendRecordItem(std::vector<uint8_t>& out) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    out.insert(out.end(), name_.begin(), name_.end());
    out.insert(out.end(), header_.bytes().begin(), header_.bytes().end());
    out.insert(out.end(), paramChunk_.begin(), paramChunk_.end());
    if (header_.GetPayloadLength() > 0) {
        const uint32_t length = GetDataLength();
        const uint8_t* data = old_->Data();
        if (length > 0)
            out.insert(out.end(), data, data + length);
    }
}

}  // namespace online
