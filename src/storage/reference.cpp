/*
 * Decodes one stored reference record into a double or a vector of doubles. Both readers first
 * drop what they held, then run ReadHead, which fills header and typeParam and leaves the stream
 * at the first value byte. The stream therefore has to stand at the start of the record on entry.
 * A read that fails after the head leaves the new header and type parameters in place.
 */
#include "storage/reference.h"

#include <bit>
#include <cstdint>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/stream.h"

namespace r6600 {

Reference::~Reference() = default;

bool Reference::ReadHead(Stream& stream, const DataCellTypeParam* defaultParams) {
    // Read into a local first, so a record cut short inside the header leaves the previous header
    // unchanged.
    DataRecordHeader read;
    if (!stream.Read(read.data(), static_cast<int32_t>(DataRecordHeader::kSize)))
        return false;
    header = read;
    if (header.HasTypeParam()) {
        if (!typeParam.Read(stream))
            return false;
    } else {
        if (defaultParams == nullptr)
            return false;
        typeParam = *defaultParams;
    }
    for (unsigned channel = 0; channel < 2; ++channel) {
        if (!header.HasSensor(channel))
            continue;
        if (typeParam.UsesAcInputs()) {
            // The settings are dropped, but the chunk has to be parsed: reading it is what moves
            // the stream on to the next chunk or the values.
            AcSensorSettings sensor;
            if (!sensor.Read(stream))
                return false;
        } else if (typeParam.IsDcType()) {
            DcSensorSettings sensor;
            if (!sensor.Read(stream))
                return false;
        } else {
            stream.lastError = CorruptedData;
            return false;
        }
    }
    return true;
}

bool ReferenceValue::Read(Stream& stream, const DataCellTypeParam* defaultParams) {
    ReleaseData();
    if (!ReadHead(stream, defaultParams))
        return false;
    uint8_t bytes[8];
    if (!stream.Read(bytes, 8))
        return false;
    // Lowest byte first, whatever the host's byte order: 00 00 00 00 00 00 F0 3F gives
    // 0x3FF0000000000000, which is 1.0.
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t{bytes[i]} << (8 * i);
    value = std::bit_cast<double>(bits);
    return true;
}

bool ReferenceSpectrum::Read(Stream& stream, const DataCellTypeParam* defaultParams) {
    return ReadValues(stream, defaultParams, false);
}

bool ReferenceSpectrum::ReadFloats(Stream& stream, const DataCellTypeParam* defaultParams) {
    return ReadValues(stream, defaultParams, true);
}

bool ReferenceSpectrum::ReadValues(Stream& stream, const DataCellTypeParam* defaultParams,
                                   bool floats) {
    ReleaseData();
    if (!ReadHead(stream, defaultParams)) {
        ReleaseData();
        return false;
    }
    // The length comes from the file: checked against what the stream holds before
    // anything is allocated.
    const int32_t length = header.GetDataLength();
    const int64_t width = floats ? 4 : 8;
    const int64_t size = stream.GetSize();
    const int64_t position = stream.Tell();
    // The product is formed in 64 bits, so no int32 length can overflow it. With 400 floats, 1600
    // bytes are needed; at position 1000 of a 2500-byte stream only 1500 remain and the record is
    // refused. The INT32_MAX limit is there because Read takes an int32 count.
    if (length < 0 || size < 0 || position < 0 || int64_t{length} * width > size - position ||
        int64_t{length} * width > INT32_MAX) {
        stream.lastError = CorruptedData;
        ReleaseData();
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(int64_t{length} * width));
    if (length > 0 && !stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()))) {
        ReleaseData();
        return false;
    }
    data.resize(static_cast<size_t>(length));
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t* b = bytes.data() + i * static_cast<size_t>(width);
        if (floats) {
            uint32_t bits = 0;
            for (int k = 0; k < 4; ++k)
                bits |= uint32_t{b[k]} << (8 * k);
            data[i] = std::bit_cast<float>(bits);
        } else {
            uint64_t bits = 0;
            for (int k = 0; k < 8; ++k)
                bits |= uint64_t{b[k]} << (8 * k);
            data[i] = std::bit_cast<double>(bits);
        }
    }
    return true;
}

}  // namespace r6600
