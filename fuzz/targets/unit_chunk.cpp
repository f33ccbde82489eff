// The unit's sized block (Unit::Read) from a memory stream, then what the program does with
// a unit it read: its texts and table look-ups. A unit that reads must write and read back
// equal.

#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "core/unit.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    auto bytes_of = [](const Unit& unit) {
        return written_bytes([&](StreamMem& stream) { return unit.Write(stream); });
    };
    out.Add("default", bytes_of(Unit()));
    out.Add("mm-per-s", bytes_of(kUnitMmPerS));
    out.Add("celsius", bytes_of(kUnitCelsius));
    Unit user;
    user.SetUser(L"Schwingst\u00E4rke");
    out.Add("user", bytes_of(user));

    // Hand-made edges: an older block that ends inside the text, a type and prefix outside
    // their tables, a full text without a terminator in a code page that does not exist.
    out.Add("short", LeBytes().i32(14).i32(5).i32(9).raw("ab").str());
    out.Add("out-of-table",
            LeBytes().i32(36).i32(5000).i32(-7).raw(std::string(20, '\0')).i32(0).str());
    out.Add(
        "full-text",
        LeBytes().i32(36).i32(1).i32(-1).raw("\xB5\xE4\xFF\x80 twenty bytes ok").i32(99999).str());
    out.Add("size-huge", LeBytes().i32(0x7FFFFFFF).i32(1).str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    Unit unit;
    if (!unit.Read(stream))
        return;
    (void)unit.GetText();
    (void)unit.ToFileText();
    (void)unit.IsInSystem(SystemImperial);
    (void)unit.IsLengthOrVoltage();
    Json::Value node;
    unit.WriteJson(node);

    std::vector<uint8_t> again = written_bytes([&](StreamMem& s) { return unit.Write(s); });
    StreamMem second;
    second.AttachVector(&again);
    Unit reread;
    fuzz_check(reread.Read(second), "a unit written from a read one does not read");
    fuzz_check(reread == unit, "a unit written and read back differs");
}

}  // namespace r6600::fuzz
