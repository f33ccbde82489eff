// The records of an older project's data file as the conversion reads them: per record the
// 131-byte older header (older_header_to_header), a count, and the payload in the older
// compact layout of the data type (DataBufferOld::Create, SetCount, ReadPayload), from a
// memory stream; with the older AC sensor records and units that older headers carry.
// The input starts with the data type and the inner type (int32 each); a count is taken only
// when the bytes left could hold that many elements, as the conversion checks it before
// sizing a layout.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "core/data_record_header.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "storage/data_buffer_old.h"
#include "storage/older_values.h"

namespace r6600::fuzz {

namespace {

// Records read per input.
constexpr int kMaxRecords = 32;

int32_t le_i32(const uint8_t* b) {
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                uint32_t{b[3]} << 24);
}

bool read_int32(Stream& stream, int32_t& value) {
    uint8_t b[4];
    if (!stream.Read(b, 4))
        return false;
    value = le_i32(b);
    return true;
}

std::string older_header(int32_t itemId, int64_t time, double speed) {
    LeBytes header;
    header.i32(itemId).i64(time).i64(time).i32(0).u8(4);
    header.raw(std::string(41 - header.size(), '\0')).f64(speed).i32(3);
    header.raw(std::string(61 - header.size(), '\0')).i32(0);
    header.raw(std::string(kOlderHeaderBytes - header.size(), '\0'));
    return header.str();
}

}  // namespace

void Seeds(SeedSet& out) {
    // One record of each layout.
    for (const auto& [type, count, element] : std::vector<std::array<int32_t, 3>>{{1, 1, 8},
                                                                                  {27, 1, 16},
                                                                                  {10, 1, 16},
                                                                                  {16, 1, 16},
                                                                                  {24, 1, 24},
                                                                                  {18, 1, 1},
                                                                                  {32, 1, 56},
                                                                                  {23, 1, 79},
                                                                                  {9, 11, 16},
                                                                                  {28, 11, 32},
                                                                                  {2, 8, 9},
                                                                                  {3, 8, 18},
                                                                                  {13, 8, 8},
                                                                                  {22, 8, 8},
                                                                                  {11, 8, 24},
                                                                                  {19, 8, 8},
                                                                                  {34, 1, 0}}) {
        LeBytes input;
        input.i32(type).i32(type == 35 ? 4 : type);
        for (int n = 0; n < 2; ++n) {
            input.raw(older_header(7, 133000000000000000 + n, 25.0));
            input.i32(count);
            const int32_t bytes = element * count + (type == 19 ? 24 : 0);
            for (int32_t i = 0; i < bytes; ++i)
                input.u8(static_cast<uint8_t>(i * 13 + n));
        }
        out.Add("type-" + std::to_string(type), input.str());
    }
    // Hand-made edges: the min-max wrapper around a spectrum and around itself, a huge and a
    // negative count, a record cut inside its header.
    out.Add("minmax",
            LeBytes().i32(35).i32(4).raw(older_header(7, 1, 0)).i32(2).f64(1).f64(2).str());
    out.Add("minmax-minmax", LeBytes().i32(35).i32(35).raw(older_header(7, 1, 0)).i32(1).str());
    out.Add("count-huge",
            LeBytes().i32(13).i32(13).raw(older_header(7, 1, 0)).i32(0x7FFFFFFF).str());
    out.Add("count-negative", LeBytes().i32(13).i32(13).raw(older_header(7, 1, 0)).i32(-1).str());
    out.Add("cut", LeBytes().i32(1).i32(1).raw(older_header(7, 1, 0).substr(0, 60)).str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    int32_t type = 0;
    int32_t inner = 0;
    if (!read_int32(stream, type) || !read_int32(stream, inner))
        return;
    std::unique_ptr<DataBufferOld> layout = DataBufferOld::Create(type, inner);
    if (layout == nullptr)
        return;
    for (int record = 0; record < kMaxRecords; ++record) {
        uint8_t older[kOlderHeaderBytes];
        if (!stream.Read(older, kOlderHeaderBytes))
            return;
        DataRecordHeader header;
        fuzz_check(older_header_to_header(older, header), "an older header does not convert");
        fuzz_check(header.GetItemId() == le_i32(older),
                   "an older header converts to another item id");
        // The older headers carry an AC sensor record and a unit with its text.
        AcSensorSettings sensor;
        fuzz_check(older_ac_sensor_to_ac_sensor(older + 65, 90.0f, sensor),
                   "an older sensor record does not convert");
        (void)sensor.GetText();
        Unit unit;
        char text[Unit::kUserTextBytes];
        std::memcpy(text, older + 86, sizeof text);
        older_unit_to_unit(le_i32(older + 45), le_i32(older + 49), unit, text);
        (void)unit.GetText();
        TimeWindow window;
        older_window_to_new(older[24], window);

        int32_t count = 0;
        if (!read_int32(stream, count))
            return;
        const int64_t left = stream.GetSize() - stream.Tell();
        if (count < 0 || count > left)
            return;
        if (!layout->SetCount(count))
            return;
        fuzz_check(layout->ByteSize() >= 0, "a layout has a negative size");
        const int64_t before = stream.Tell();
        if (!layout->ReadPayload(stream))
            return;
        fuzz_check(stream.Tell() - before == layout->ByteSize(),
                   "a payload read another number of bytes than its layout holds");
    }
}

}  // namespace r6600::fuzz
