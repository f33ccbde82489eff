// The marks of the buffer base.

#include <stdexcept>

#include "storage/data_buffer.h"

namespace r6600 {

Mark DataBuffer::FindMark(int32_t group, int32_t kind) const {
    const MarkGroup& marks = marks_.at(group);
    for (const Mark& mark : marks.marks) {
        if (mark.kind == kind)
            return mark;
    }
    throw std::out_of_range("invalid vector subscript");
}

}  // namespace r6600
