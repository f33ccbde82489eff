// The relay definition of the online unit's script (RelayDefinition::Read) from a memory
// stream, as the script's reader takes it record by record. A definition that reads must
// write and read back equal.

#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "storage/relay_definition.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    RelayDefinition relay;
    out.Add("default", written_bytes([&](StreamMem& s) { return relay.Write(s); }));
    relay.relayNumber = 3;
    relay.alarmDelay = 10;
    relay.dealarmDelay = -1;
    relay.hold = 1;
    relay.mode = 2;
    relay.polarity = 0;
    relay.name = L"Pump \u00B5 \U0001F600";
    out.Add("named", written_bytes([&](StreamMem& s) { return relay.Write(s); }));
    // Hand-made edges: a chunk that ends inside the name, a name length beyond the data, an
    // odd name length, a lone surrogate.
    out.Add("short", LeBytes().i32(27).i32(1).i32(0).i32(0).u8(0).i32(1).i32(1).i32(8).str());
    out.Add("name-beyond",
            LeBytes().i32(33).i32(1).i32(0).i32(0).u8(0).i32(1).i32(1).i32(0x7FFFFFF0).str());
    out.Add("odd-name",
            LeBytes().i32(32).i32(1).i32(0).i32(0).u8(0).i32(1).i32(1).i32(3).raw("a\0b").str());
    out.Add("lone-surrogate",
            LeBytes().i32(31).i32(1).i32(0).i32(0).u8(0).i32(1).i32(1).i32(2).raw("\x00\xD8").str());
    out.Token(std::string("\x19\0\0\0", 4));
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    RelayDefinition relay;
    if (!relay.Read(stream))
        return;
    std::vector<uint8_t> again = written_bytes([&](StreamMem& s) { return relay.Write(s); });
    fuzz_check(static_cast<int32_t>(again.size()) == relay.GetSerializedSize(),
               "a relay definition writes another size than it gives");
    StreamMem second;
    second.AttachVector(&again);
    RelayDefinition reread;
    fuzz_check(reread.Read(second), "a relay definition written from a read one does not read");
    fuzz_check(reread.Equals(relay), "a relay definition written and read back differs");
}

}  // namespace r6600::fuzz
