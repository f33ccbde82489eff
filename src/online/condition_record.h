#pragma once
// One condition of the online unit's script: a measurement item of its own (whose latest value
// is tested; its item id is the condition id that other measurements name) and the test
// (storage/condition.h). The online administration makes a data buffer of the item and
// attaches the test to it. A plain value; copies are deep. One thread at a time.
//
// Chunk (little-endian), 32 + P + 2n bytes (P = the item's chunk, n = UTF-16 units of the
// condition's name): int32 size | ProjectItem chunk | Condition chunk (28 + 2n).

#include <cstdint>

#include "params/project_item.h"
#include "storage/condition.h"

namespace r6600 {

class Stream;

class ConditionRecord {
  public:
    // A measurement item (node type 3, valid cell, overall value) in the configured ANSI code
    // page, and the default condition (type 0: always passes).
    ConditionRecord();

    ProjectItem item;
    Condition condition;

    // 4 + the item's size + the condition's size.
    int32_t GetSerializedSize() const;
    // Not const: the item's cell refreshes its legacy members as it is written.
    bool Write(Stream& stream);
    // Starts from the default record; the item, then the condition, each only while the
    // position is inside the record's chunk (a chunk that ends after the item keeps the
    // default condition). An end of the data inside the chunk is 20.
    bool Read(Stream& stream);
    bool Equals(const ConditionRecord& other) const {
        return item.Equals(other.item) && condition.Equals(other.condition);
    }
};

}  // namespace r6600
