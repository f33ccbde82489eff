/*
 * Decides whether a measured value or a binary input state passes a limit test, and stores that
 * test as a chunk that starts with its size. Both Test overloads switch on the type, so a type
 * they do not list fails. Write, Read and GetSerializedSize share one field layout and have to
 * change together.
 */
#include "storage/condition.h"

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

bool Condition::Test(double value) const {
    switch (type) {
        case kNone:
            return true;
        case kAtMost:
            return is_valid_value(value) && value <= lowLimit;
        case kAtLeast:
            return is_valid_value(value) && value >= lowLimit;
        case kRange:
            return is_valid_value(value) && lowLimit <= value && value <= highLimit;
        default:
            return false;
    }
}

bool Condition::Test(uint8_t state) const {
    switch (type) {
        case kNone:
            return true;
        case kAtMost:
            return state == 0;
        case kAtLeast:
            return state != 0;
        // The state is compared as a number here, not as on or off: limits 0.5 and 1.5 pass state
        // 1 but fail state 2.
        case kRange: {
            const double value = state;
            return lowLimit <= value && value <= highLimit;
        }
        default:
            return false;
    }
}

bool Condition::Equals(const Condition& other) const {
    return name == other.name && compare_double(lowLimit, other.lowLimit) && type == other.type &&
           compare_double(highLimit, other.highLimit);
}

int32_t Condition::GetSerializedSize() const {
    // The 24 bytes are the size field (4), two limits (8 each) and the type (4). The name brings
    // its own length field, so a three-letter name gives 24 + 4 + 6 = 34.
    return 24 + static_cast<int32_t>(wstring_chunk_size(name));
}

bool Condition::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteWString(name) && writer.WriteDouble(lowLimit) && writer.WriteInt32(type) &&
           writer.WriteDouble(highLimit) && writer.End();
}

bool Condition::Read(Stream& stream) {
    *this = Condition();
    ChunkReader reader;
    const bool ok = reader.Begin(stream) && reader.ReadWString(name) &&
                    reader.ReadDouble(lowLimit) && reader.ReadInt32(type) &&
                    reader.ReadDouble(highLimit) && reader.End();
    // The chunk promised more than the data holds.
    return nested_read_result(stream, ok);
}

}  // namespace r6600
