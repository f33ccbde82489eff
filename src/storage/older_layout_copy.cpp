#include "storage/older_layout_copy.h"

#include "storage/data_buffer_old.h"
#include "storage/le_bytes.h"

namespace r6600 {

bool old_layout_holds(const DataBufferOld& old, int64_t bytes) {
    if (bytes < 0)
        return false;
    if (bytes == 0)
        return true;
    return old.ByteSize() >= bytes && old.Data() != nullptr;
}

bool export_doubles(DataBufferOld& old, std::initializer_list<double> values) {
    if (!old_layout_holds(old, static_cast<int64_t>(values.size()) * 8))
        return false;
    uint8_t* out = old.Data();
    for (const double v : values) {
        store_le<double>(out, v);
        out += 8;
    }
    return true;
}

bool import_doubles(const DataBufferOld& old, std::initializer_list<double*> targets) {
    if (!old_layout_holds(old, static_cast<int64_t>(targets.size()) * 8))
        return false;
    const uint8_t* in = old.Data();
    for (double* target : targets) {
        *target = load_le<double>(in);
        in += 8;
    }
    return true;
}

}  // namespace r6600
