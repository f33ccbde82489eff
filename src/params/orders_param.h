#pragma once
// The order set of an order analysis or a filtered orbit: orders 1 to highestOrder, with the
// half order in front when halfOrders is set. An 8-byte plain value, copied whole; stored as a
// 6-byte chunk {size, halfOrders byte, highestOrder byte}.

#include <cstdint>

namespace r6600 {

class Stream;

struct OrdersParam {
    int32_t size = 8;  // leading field, 8 in every preset; not interpreted
    bool halfOrders = false;
    uint8_t highestOrder = 10;
    uint8_t reserved[2] = {0, 0};  // always zero

    // The two order bytes; the leading field and the reserved bytes do not count.
    bool operator==(const OrdersParam& other) const {
        return halfOrders == other.halfOrders && highestOrder == other.highestOrder;
    }

    static constexpr int32_t kSerializedSize = 6;
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // The 6-byte chunk. False (the stream's lastError says why) when a write or the chunk's
    // end fails.
    bool Write(Stream& stream) const;
    // Starts from the default {8, off, 10}; each byte is read only while inside the chunk.
    bool Read(Stream& stream);
};

}  // namespace r6600
