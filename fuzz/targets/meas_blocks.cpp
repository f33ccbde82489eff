// The online server's decoding of a measurement's actual data: the input is what follows the
// 128-byte name of an engine answer (SetEngineData) and, in turn, a data block of the
// actual-data command's form (SetDataBlock). Every length comes from the input: nothing may
// be read past its end or allocated from a negative length. Promises: a decoded block
// consumes no more than it holds and leaves a payload of the header's length; a data block
// that GetDataBlock gives reads back (SetDataBlock on another object) to the same block.

#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/data_cell_type_param.h"
#include "platform/ua_address_space.h"
#include "server/r51_data_server.h"
#include "server/server_meas.h"

namespace r6600::fuzz {

namespace {

CR51DataServer& server() {
    static CR51DataServer* s = [] {
        DataServerSetup setup;
        setup.addressSpace = std::make_shared<platform::ua::MemoryAddressSpace>();
        return new CR51DataServer(setup);
    }();
    return *s;
}

ProjectItem measurement(int32_t code) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = 1;
    item.SetName("m", 65001);
    item.body.cell.typeParam.SetDataType(static_cast<DataType>(code), 0, true);
    return item;
}

std::vector<uint8_t> record(int32_t code, int32_t status, std::vector<uint8_t> payload) {
    DataRecordHeader header;
    header.SetStatus(status);
    header.Set<int32_t>(DataRecordHeader::kOffsetPayloadLength,
                        static_cast<int32_t>(payload.size()));
    std::vector<uint8_t> out(header.data(), header.data() + DataRecordHeader::kSize);
    DataCellTypeParam param = measurement(code).body.cell.typeParam;
    const std::vector<uint8_t> chunk = written_bytes([&](StreamMem& s) { return param.Write(s); });
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("double", record(1, 0, {0, 0, 0xC0, 0x3F}));
    out.Add("aps", record(10, 0, std::vector<uint8_t>(16, 1)));
    out.Add("orders", record(9, 0x80, std::vector<uint8_t>(176, 2)));
    out.Add("tevra", record(23, 0, std::vector<uint8_t>(79, 255)));
    out.Add("short", std::string(130, '\0'));
    out.Token(std::string("\xff\xff\xff\xff", 4));
}

void Input(Bytes data) {
    static CR51DoubleUAMeas meas(server(), measurement(1), 3.0);
    static CR51ServerGenericMeas other(server(), measurement(5));
    std::size_t consumed = 0;
    if (meas.SetEngineData(data.data(), data.size(), consumed)) {
        fuzz_check(consumed <= data.size(), "consumed more than the block holds");
        const int32_t length =
            meas.GetHeader().Get<int32_t>(DataRecordHeader::kOffsetPayloadLength);
        fuzz_check(length >= 0 && meas.GetData().size() == static_cast<std::size_t>(length),
                   "payload of another length than the header's");
    }
    std::vector<uint8_t> block;
    if (meas.GetDataBlock(block)) {
        fuzz_check(other.SetDataBlock(block.data(), block.size()), "own data block refused");
        std::vector<uint8_t> again;
        fuzz_check(other.GetDataBlock(again) && again == block, "data block changed");
    }
    // The input as a data block of its own.
    (void)other.SetDataBlock(data.data(), data.size());
}

}  // namespace r6600::fuzz
