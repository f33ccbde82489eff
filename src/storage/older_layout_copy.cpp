/*
 * Moves numbers, samples, raw bytes and serialized state between a buffer's memory and an older
 * layout. The plain copies ask old_layout_holds for the full byte count before the first byte
 * moves, so they copy everything or nothing. The two sample functions work on bare pointers and
 * leave that test to their caller. Serialized state goes through a memory stream laid over the
 * layout's own bytes, with the caller's function doing the reading or writing.
 */
#include "storage/older_layout_copy.h"

#include <algorithm>

#include "core/stream_mem.h"
#include "storage/data_buffer_old.h"
#include "storage/le_bytes.h"

namespace r6600 {

bool old_layout_holds(const DataBufferOld& old, int64_t bytes) {
    // A negative size is refused here, which is what protects export_bytes and import_bytes from a
    // negative size argument.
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

bool export_double_arrays(DataBufferOld& old, int32_t n,
                          std::initializer_list<const double*> arrays, int32_t count) {
    const auto width = static_cast<int64_t>(arrays.size());
    // SetCount comes first because it determines the size that is then tested, so a false result
    // can leave the layout resized. n sizes the layout and count is what gets copied; they may
    // differ as long as the bytes suffice.
    if (!old.SetCount(n) || !old_layout_holds(old, 8 * width * count))
        return false;
    uint8_t* out = old.Data();
    // Values are interleaved by element: arrays a and b with a count of 2 give a0 b0 a1 b1, 32
    // bytes in all.
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        for (const double* values : arrays) {
            store_le<double>(out, values[i]);
            out += 8;
        }
    }
    return true;
}

bool import_double_arrays(const DataBufferOld& old, std::initializer_list<double*> arrays,
                          int32_t count) {
    const auto width = static_cast<int64_t>(arrays.size());
    // The count is tested by itself because with an empty array list the product is 0 and would
    // pass the size test.
    if (count < 0 || !old_layout_holds(old, 8 * width * count))
        return false;
    const uint8_t* in = old.Data();
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        for (double* values : arrays) {
            values[i] = load_le<double>(in);
            in += 8;
        }
    }
    return true;
}

void store_flagged_samples(uint8_t* out, const uint8_t* flags, const double* samples, int32_t n) {
    // Elements are packed without padding: element 2 has its flag at byte 18 and its sample at
    // bytes 19 to 26. n must not be negative, as the cast would turn it into a huge count.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i, out += 9) {
        out[0] = flags[i];
        store_le<double>(out + 1, samples[i]);
    }
}

void load_flagged_samples(const uint8_t* in, uint8_t* flags, double* samples, int32_t n) {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i, in += 9) {
        if (flags != nullptr)
            flags[i] = in[0];
        samples[i] = load_le<double>(in + 1);
    }
}

bool export_serialized(DataBufferOld& old, int32_t size,
                       const std::function<bool(Stream&)>& write) {
    auto* bytes = dynamic_cast<DataBufferOldBytes*>(&old);
    if (bytes == nullptr)
        return false;
    // Replaces the old content, so bytes that write doesn't reach stay zero. If write fails, the
    // layout keeps the new size and whatever was written so far.
    bytes->Bytes().assign(static_cast<size_t>(size), 0);
    StreamMem stream;
    return stream.Attach(bytes->Bytes().data(), static_cast<uint32_t>(size)) && write(stream);
}

bool import_serialized(const DataBufferOld& old, const std::function<bool(Stream&)>& read) {
    const auto* bytes = dynamic_cast<const DataBufferOldBytes*>(&old);
    if (bytes == nullptr || bytes->ByteSize() <= 0)
        return false;
    // The stream only reads from the bytes.
    StreamMem stream;
    // The stream is local, so read must not keep a reference to it; it runs only if Attach
    // succeeds.
    return stream.Attach(const_cast<uint8_t*>(old.Data()),
                         static_cast<uint32_t>(bytes->ByteSize())) &&
           read(stream);
}

bool export_bytes(DataBufferOld& old, const uint8_t* bytes, int32_t size) {
    if (!old_layout_holds(old, size))
        return false;
    std::copy_n(bytes, size, old.Data());
    return true;
}

bool import_bytes(const DataBufferOld& old, uint8_t* bytes, int32_t size) {
    if (!old_layout_holds(old, size))
        return false;
    std::copy_n(old.Data(), size, bytes);
    return true;
}

}  // namespace r6600
