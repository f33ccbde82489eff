#pragma once
// The order set of an order analysis or a filtered orbit: orders 1 to highestOrder, with the
// half order in front when halfOrders is set. An 8-byte plain value, copied whole.

#include <cstdint>

namespace r6600 {

struct OrdersParam {
    int32_t size = 8;  // leading field, 8 in every preset; not interpreted
    bool halfOrders = false;
    uint8_t highestOrder = 10;
    uint8_t reserved[2] = {0, 0};  // always zero

    // The two order bytes; the leading field and the reserved bytes do not count.
    bool operator==(const OrdersParam& other) const {
        return halfOrders == other.halfOrders && highestOrder == other.highestOrder;
    }
};

}  // namespace r6600
