#include "core/fault_line_list.h"

#include <stdexcept>

namespace r6600 {

Unit mca_signal_unit(int32_t index) {
    if (index >= 4 && index <= 6)
        return kUnitAmpere;
    if (index >= 7 && index <= 9)
        return kUnitDegree;
    return kUnitEmpty;
}

void FaultLineList::AddPair(const FaultLine& a, const FaultLine& b) {
    lines_.push_back(a);
    lines_.push_back(b);
    const auto n = static_cast<int32_t>(lines_.size());
    pairs_.emplace_back(n - 2, n - 1);
}

FaultLine& FaultLineList::Find(int32_t index) {
    for (FaultLine& line : lines_)
        if (line.index == index)
            return line;
    throw std::out_of_range("invalid vector subscript");
}

const FaultLine& FaultLineList::Find(int32_t index) const {
    return const_cast<FaultLineList*>(this)->Find(index);
}

void FaultLineList::Clear() {
    lines_.clear();
    pairs_.clear();
}

}  // namespace r6600
