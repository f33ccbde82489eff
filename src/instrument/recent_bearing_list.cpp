#include "instrument/recent_bearing_list.h"

#include <algorithm>

namespace r6600 {

void RecentBearingList::Add(const BearingDefinition& bearing) {
    // A copy first: the bearing may be one of the entries that are moved below.
    const BearingDefinition added = bearing;
    const auto same = std::find_if(begin(), end(), [&](const BearingDefinition& listed) {
        return listed.Equals(added);
    });
    if (same != end())
        erase(same);
    else if (size() >= kCapacity)
        erase(begin(), begin() + static_cast<std::ptrdiff_t>(size() - kCapacity + 1));
    push_back(added);
}

}  // namespace r6600
