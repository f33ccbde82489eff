#pragma once
// RecentBearingList: the bearings the user took last from the bearing database or from this
// list, oldest first, at most kCapacity of them. The instrument keeps one
// (Instrument::bearings), which the settings store loads and saves with the bearing settings
// through its vector access and the measuring-point dialog adds to. A plain value; UI
// thread.

#include <cstddef>
#include <vector>

#include "params/bearing_definition.h"

namespace r6600 {

class RecentBearingList : public std::vector<BearingDefinition> {
  public:
    static constexpr std::size_t kCapacity = 10;

    using std::vector<BearingDefinition>::vector;

    // An equal bearing (BearingDefinition::Equals) already listed moves to the end; otherwise
    // a full list drops its oldest entry and a copy of the bearing is appended.
    void Add(const BearingDefinition& bearing);
};

}  // namespace r6600
