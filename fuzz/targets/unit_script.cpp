// The online unit's script (UnitScript::ReadFile) read from "script.r51" as the engine and the
// online server read it. A script that reads writes bytes that read back into an equal script
// (what the verified save relies on; see same_but_items), and those bytes write again
// unchanged; a script that fails to read holds no boards and no measurements.

#include <cmath>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "online/unit_script.h"

namespace r6600::fuzz {

namespace {

std::vector<uint8_t> written(UnitScript& script) {
    return written_bytes([&](StreamMem& stream) { return script.Write(stream) == NoError; });
}

// Every kind of record: relays, a loop, a condition, two boards and two measurements.
UnitScript full_script() {
    UnitScript script;
    script.measInterval = 30;
    script.projectName = L"Pump \U0001F600";
    script.dataLogger = 1;
    RelayRecord relay;
    relay.name = L"Horn";
    script.relays.push_back(relay);
    relay.relayNumber = 1;
    relay.mode = 0;
    script.relays.push_back(relay);
    LoopRecord loop;
    loop.enabled = 1;
    loop.rangeHigh = std::nan("");
    loop.name = L"Flow";
    script.loops.push_back(loop);
    ConditionRecord condition;
    condition.item.id = 5;
    condition.condition.type = Condition::kRange;
    condition.condition.name = L"Running";
    script.conditions.push_back(condition);
    script.SetCounts(2, 2);
    script.boards[0].acEnabled = {1, 1, 1, 1};
    script.boards[1].tachoEnabled = 1;
    script.measurements[0].item.MakeDefaultMeasurement();
    script.measurements[0].item.id = 7;
    return script;
}

// Whether the script read back equals the one written, its items aside: the writer of a
// measurement definition refreshes legacy fields in place, so a definition with an invalid
// value (an average count of 0) differs from what it reads back as, though its bytes write
// again unchanged (which the definition's own target checks). Sensor records compare their
// floats exactly (a NaN never equals), so only a script that equals itself is expected to.
bool same_but_items(UnitScript written, UnitScript read) {
    for (UnitScript* script : {&written, &read}) {
        for (auto& measurement : script->measurements)
            measurement.item = ProjectItem();
        for (auto& condition : script->conditions)
            condition.item = ProjectItem();
    }
    return !written.Equals(written) || read.Equals(written);
}

std::string as_string(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void Seeds(SeedSet& out) {
    UnitScript empty;
    const std::string emptyBytes = as_string(written(empty));
    UnitScript full = full_script();
    const std::string fullBytes = as_string(written(full));
    out.Add("empty", emptyBytes);
    out.Add("full", fullBytes);
    // Hand-made edges: another version, huge and negative counts (relays at 279, boards at
    // 8, measurements at 12 of an empty script), a stored text length beyond its field,
    // cut chunks.
    out.Add("version-2", LeBytes().i32(2).raw(emptyBytes.substr(4)).str());
    out.Add("huge-relays", LeBytes().raw(emptyBytes).patch_i32(279, 0x7FFFFFFF).str());
    out.Add("huge-boards", LeBytes().raw(emptyBytes).patch_i32(8, 0x7FFFFFFF).str());
    out.Add("negative-boards", LeBytes().raw(emptyBytes).patch_i32(8, -1).str());
    out.Add("many-measurements", LeBytes().raw(emptyBytes + "\0\0\0\0").patch_i32(12, 1).str());
    out.Add("info-text-500", LeBytes().raw(emptyBytes).patch_i32(56 + 19, 500).str());
    out.Add("cut-version", emptyBytes.substr(0, 3));
    out.Add("cut-header", fullBytes.substr(0, 400));
    const size_t headerEnd = 4 + (static_cast<uint8_t>(fullBytes[4]) |
                                  static_cast<size_t>(static_cast<uint8_t>(fullBytes[5])) << 8);
    out.Add("cut-board", fullBytes.substr(0, headerEnd + 50));
    out.Add("cut-measurement", fullBytes.substr(0, fullBytes.size() - 10));
    for (const char* token : {"\x01\0\0\0", "\x04\0\0\0", "\x80\0\0\0", "\x81\0\0\0", "\x40\0\0\0",
                              "\x41\0\0\0", "\xff\xff\xff\x7f", "\xff\xff\xff\xff", "\xdf\0\0\0"})
        out.Token(std::string(token, 4));
}

void Input(Bytes data) {
    UnitScript script;
    if (script.ReadFile(scratch_file("script.r51", data)) != NoError) {
        fuzz_check(script.boards.empty() && script.measurements.empty() && script.boardCount == 0 &&
                       script.measurementCount == 0,
                   "a script that failed to read holds boards or measurements");
        return;
    }
    (void)script.GetSensorSetup();
    const std::vector<uint8_t> first = written(script);
    UnitScript again;
    fuzz_check(again.ReadFile(scratch_file("again.r51", first)) == NoError,
               "a written script does not read");
    fuzz_check(same_but_items(script, again), "a written script reads back as another script");
    fuzz_check(written(again) == first, "a script read back writes other bytes");
}

}  // namespace r6600::fuzz
