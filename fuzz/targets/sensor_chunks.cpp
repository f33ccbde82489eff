// The sensor records of an input channel in their sized-block form: the same bytes read as
// an AC, a DC and a tacho record (AcSensorSettings::Read ...) from a memory stream, then
// their texts. A record that reads must write the same bytes again after it is read back.

#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/stream_mem.h"
#include "core/tacho_sensor_settings.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

template <typename Record>
std::vector<uint8_t> bytes_of(Record record) {
    return written_bytes([&](StreamMem& stream) { return record.Write(stream); });
}

// Reads the record; when it reads, checks that writing, reading back and writing again
// gives the same bytes.
template <typename Record>
bool read_and_check(const std::vector<uint8_t>& input, Record& record) {
    std::vector<uint8_t> bytes = input;
    StreamMem stream;
    stream.AttachVector(&bytes);
    if (!record.Read(stream))
        return false;
    std::vector<uint8_t> first = bytes_of(record);
    StreamMem second;
    second.AttachVector(&first);
    Record reread;
    fuzz_check(reread.Read(second), "a sensor record written from a read one does not read");
    fuzz_check(bytes_of(reread) == first, "a sensor record written and read back differs");
    return true;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("ac-default", bytes_of(default_ac_sensor_settings()));
    AcSensorSettings ac;
    ac.icp = false;
    ac.sensitivity = 10.2f;
    ac.positionAngle = 90.0f;
    ac.unit = kUnitMPerS2;
    ac.gapChannel = 2;
    set_sensor_name(ac.name, "Lager A \xB5");
    ac.nameCodePage = 1252;
    out.Add("ac-named", bytes_of(ac));
    out.Add("dc-default", bytes_of(default_dc_sensor_settings()));
    DcSensorSettings dc;
    dc.offset = -5.0f;
    dc.unit.SetUser(L"Spalt");
    set_sensor_name(dc.name, std::string(127, 'n'));
    out.Add("dc-named", bytes_of(dc));
    out.Add("tacho-default", bytes_of(default_tacho_sensor_settings()));

    // Hand-made edges: an older AC block without unit and name, a name that claims more
    // than the field holds, a tacho block of the older writers (pulses only as the integer).
    out.Add("ac-older", LeBytes().i32(17).i32(0).u8(1).f32(100).f32(0).str());
    LeBytes long_name;
    long_name.i32(4 + 4 + 1 + 4 + 4 + 36 + 1 + 4 + 200 + 4).i32(0).u8(1).f32(100).f32(0);
    long_name.i32(36).i32(8).i32(-1).raw(std::string(20, '\0')).i32(0);  // the unit
    long_name.u8(255).i32(200).raw(std::string(200, 'x')).i32(0);
    out.Add("ac-long-name", long_name.str());
    out.Add("tacho-older", LeBytes().i32(32).f32(0.5f).i32(60).f64(1.0).f64(0.1).i32(0).str());
}

void Input(Bytes data) {
    const std::vector<uint8_t> input(data.begin(), data.end());
    AcSensorSettings ac;
    if (read_and_check(input, ac)) {
        (void)ac.GetText();
        (void)ac.GetValueText();
    }
    DcSensorSettings dc;
    if (read_and_check(input, dc)) {
        (void)dc.GetText();
        (void)dc.GetValueText();
    }
    TachoSensorSettings tacho;
    read_and_check(input, tacho);
}

}  // namespace r6600::fuzz
