// The check of a block of online record items (OnlineServerFn::CheckConsistency) over any
// bytes: names of 128 bytes that need not end, definition chunks that claim any size, data
// lengths up to 4 GiB. A block accepted is at least one item's fixed part long.

#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "online/online_data.h"
#include "online/online_server_fn.h"
#include "params/data_cell_type_param.h"

namespace r6600::fuzz {

namespace {

// One well-formed item of the type with data bytes.
std::string item(uint32_t id, DataType type, uint32_t dataLength) {
    std::string name(online::OnlineData::kNameSize, '\0');
    const std::string text = std::to_string(id) + "_spec_ch:1";
    std::memcpy(name.data(), text.data(), text.size());
    std::string header(DataRecordHeader::kSize, '\0');
    put_le32(reinterpret_cast<uint8_t*>(header.data()), id);
    put_le32(reinterpret_cast<uint8_t*>(header.data()) + DataRecordHeader::kOffsetPayloadLength,
             dataLength);
    DataCellTypeParam param;
    param.type = type;
    param.LoadDefaultSettings();
    const std::vector<uint8_t> chunk =
        written_bytes([&](StreamMem& stream) { return param.Write(stream); });
    return name + header + std::string(chunk.begin(), chunk.end()) +
           std::string(dataLength, '\x11');
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("spectrum", item(5, DataTypeSpec, 64));
    out.Add("two-items", item(5, DataTypeSpec, 16) + item(12, DataTypeWideband, 8));
    out.Add("stray-bytes", item(7, DataTypeSpec, 0) + std::string(10, 'x'));
    out.Add("long-name", std::string(300, '9'));
    out.Token("spec_ch:");
}

void Input(Bytes data) {
    const bool consistent = online::OnlineServerFn::CheckConsistency(data.data(), data.size());
    fuzz_check(!consistent || data.empty() || data.size() >= online::OnlineData::kParamOffset,
               "an accepted item holds at least its name and header");
}

}  // namespace r6600::fuzz
