/*
 * Writes a reference record at the stream's current position, the head first and the values right
 * behind it. Both spectrum writers go through write_values, which checks and encodes all values in
 * memory before write_reference_head touches the stream. A stream write that fails later can leave
 * part of a record behind.
 */
#include "storage/reference_writer.h"

#include <bit>
#include <vector>

#include "core/data_record_header.h"
#include "core/stream.h"
#include "params/data_cell_type_param.h"

namespace r6600 {

namespace {

bool write_values(Stream& stream, std::span<const double> values, FILETIME time, double speed,
                  const DataCellTypeParam* params, bool floats) {
    if (params == nullptr)
        return false;
    const int32_t length = params->GetDataLength();
    // Surplus values are ignored: with a data length of 400 and 512 values, the first 400 are
    // written. The negative test comes first because the cast would turn a negative length into a
    // huge one.
    if (length < 0 || static_cast<size_t>(length) > values.size()) {
        stream.lastError = InvalidArgument;
        return false;
    }
    const size_t width = floats ? 4 : 8;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(length) * width);
    for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
        if (floats) {
            // Narrowing to float keeps about seven significant digits, so a value read back can
            // differ slightly from the one passed in.
            const auto bits = std::bit_cast<uint32_t>(static_cast<float>(values[i]));
            for (size_t k = 0; k < 4; ++k)
                bytes.push_back(static_cast<uint8_t>(bits >> (8 * k)));
        } else {
            const auto bits = std::bit_cast<uint64_t>(values[i]);
            for (size_t k = 0; k < 8; ++k)
                bytes.push_back(static_cast<uint8_t>(bits >> (8 * k)));
        }
    }
    // Write takes an int32 count: 268,435,455 doubles still fit, one more does not. Testing it
    // here, ahead of the head, keeps a refused spectrum from leaving a head without values.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        stream.lastError = InvalidArgument;
        return false;
    }
    return write_reference_head(stream, time, speed, params) &&
           (bytes.empty() || stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())));
}

}  // namespace

bool write_reference_head(Stream& stream, FILETIME time, double speed,
                          const DataCellTypeParam* params) {
    if (params == nullptr)
        return false;
    DataRecordHeader header;
    // Only the type parameters are announced, so ReadHead finds no sensor flags and goes from them
    // straight to the values.
    header.SetChunkFlags(true, false, false);
    // Comes from the type parameters for a single value too; ReferenceValue::Read does not look at
    // it and takes eight bytes regardless.
    header.SetDataLength(params->GetDataLength());
    header.SetRecordTime(time);
    header.SetStartTime(time);
    header.SetSpeed(speed);
    if (!stream.Write(header.data(), static_cast<int32_t>(DataRecordHeader::kSize)))
        return false;
    DataCellTypeParam copy = *params;  // writing refreshes its legacy members
    return copy.Write(stream);
}

bool write_reference_value(Stream& stream, double value, FILETIME time, double speed,
                           const DataCellTypeParam* params) {
    if (!write_reference_head(stream, time, speed, params))
        return false;
    const auto bits = std::bit_cast<uint64_t>(value);
    uint8_t bytes[8];
    for (int k = 0; k < 8; ++k)
        bytes[k] = static_cast<uint8_t>(bits >> (8 * k));
    return stream.Write(bytes, 8);
}

bool write_reference_spectrum(Stream& stream, std::span<const double> values, FILETIME time,
                              double speed, const DataCellTypeParam* params) {
    return write_values(stream, values, time, speed, params, false);
}

bool write_reference_spectrum_float(Stream& stream, std::span<const double> values, FILETIME time,
                                    double speed, const DataCellTypeParam* params) {
    return write_values(stream, values, time, speed, params, true);
}

}  // namespace r6600
