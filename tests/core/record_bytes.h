#pragma once
// Helpers of the record tests: little-endian bytes built by hand, and records written to
// and read from memory.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream_mem.h"

namespace record_test {

// Little-endian bytes of a hand-made block.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& i32(int32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    Bytes& f32(float x) { return i32(std::bit_cast<int32_t>(x)); }
    Bytes& f64(double x) {
        const auto bits = std::bit_cast<uint64_t>(x);
        for (int i = 0; i < 8; ++i)
            v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes& text(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& append(const std::vector<uint8_t>& more) {
        for (uint8_t byte : more)
            v.push_back(byte);
        return *this;
    }
};

// The bytes that record.Write(stream) produces; empty when it fails.
template <typename Record>
std::vector<uint8_t> written(Record& record) {
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    if (!record.Write(stream))
        return {};
    return bytes;
}

// Reads the record from the bytes; code receives the stream's last error.
template <typename Record>
bool read_from(Record& record, std::vector<uint8_t> bytes, r6600::Ret& code) {
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    const bool ok = record.Read(stream);
    code = stream.lastError;
    return ok;
}

inline std::string as_string(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace record_test
