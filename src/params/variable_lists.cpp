/*
 * Merges value lists without sorting them and formats integers as decimal text.
 */
#include "params/variable_lists.h"

#include <algorithm>

namespace r6600 {

std::vector<unsigned> unite_lists(const std::vector<unsigned>& list1,
                                  const std::vector<unsigned>& list2) {
    std::vector<unsigned> result = list1;
    // Searches list1, not the growing result: {1, 2} with {3, 2, 3} gives {1, 2, 3, 3}.
    for (unsigned v : list2)
        if (std::find(list1.begin(), list1.end(), v) == list1.end())
            result.push_back(v);
    return result;
}

std::wstring number_to_text(uint8_t value) {
    return std::to_wstring(static_cast<unsigned>(value));
}

std::wstring number_to_text(int32_t value) {
    return std::to_wstring(value);
}

std::wstring number_to_text(uint32_t value) {
    return std::to_wstring(value);
}

}  // namespace r6600
