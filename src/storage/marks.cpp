#include "storage/marks.h"

#include "core/fault_line_list.h"

namespace r6600 {

// The names are the fault-frequency names of the motor-current constants, one table for the
// graphs and the buffers alike.
const wchar_t* mark_kind_name(int32_t kind) {
    if (kind < 0 || static_cast<size_t>(kind) >= kFaultFrequencyNames.size())
        return L"";
    return kFaultFrequencyNames[static_cast<size_t>(kind)];
}

Mark make_mark(double x, double width, int32_t kind, std::wstring label, int32_t flag) {
    Mark mark;
    mark.x = x;
    mark.xInitial = x;
    mark.width = width;
    mark.kind = kind;
    mark.label = std::move(label);
    mark.flag = flag;
    return mark;
}

void MarkGroup::AddPair(const Mark& a, const Mark& b) {
    marks.push_back(a);
    marks.push_back(b);
    const auto n = static_cast<int32_t>(marks.size());
    pairs.emplace_back(n - 2, n - 1);
}

void MarkGroup::Clear() {
    marks.clear();
    pairs.clear();
}

}  // namespace r6600
