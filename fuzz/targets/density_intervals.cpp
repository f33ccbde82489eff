// The store of a density measurement (DensityIntervals::Read) from a memory stream, then
// what the density buffer and graph do with a store they read: totals, sizes, binning with
// its scale and the bins' edges. A store that reads must write and read back equal.

#include <cmath>
#include <limits>
#include <vector>

#include "core/density_intervals.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

std::vector<uint8_t> bytes_of(const DensityIntervals& store) {
    return written_bytes([&](StreamMem& stream) { return store.Write(stream); });
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("default", bytes_of(default_density_intervals()));
    DensityIntervals store;
    store.interval = 10;
    store.bandsPerInterval = 12;
    DensityBinner binner(store);
    for (double x : {0.0, 1e-40, 0.5, -0.5, 3.0, 3.1, -700.0, 1e12, -1e-12})
        binner.Add(x);
    out.Add("counts", bytes_of(store));

    // Hand-made edges: an older block without the maps, a count beyond the block, a
    // negative count, bins out of order and repeated, a scale with no bands.
    out.Add("older", LeBytes().i32(16).i32(2).i32(5).i32(3).str());
    out.Add("count-huge",
            LeBytes().i32(40).i32(2).i32(5).i32(0).i32(0x7FFFFFFF).i32(1).i32(2).str());
    out.Add("count-negative", LeBytes().i32(32).i32(2).i32(5).i32(0).i32(-1).i32(0).str());
    LeBytes unordered;
    unordered.i32(48).i32(-3).i32(0).i32(7);                               // damaged scale
    unordered.i32(3).i32(9).i32(1).i32(-4).i32(2).i32(9).i32(0x7FFFFFFF);  // 9 twice
    unordered.i32(0);
    out.Add("unordered", unordered.str());
}

void Input(Bytes data) {
    std::vector<uint8_t> bytes(data.begin(), data.end());
    StreamMem stream;
    stream.AttachVector(&bytes);
    DensityIntervals store;
    if (!store.Read(stream))
        return;

    (void)store.GetTotal();
    (void)density_reserved_size(store.bandsPerInterval);
    const DensityScale scale(store.interval, static_cast<uint32_t>(store.bandsPerInterval));
    for (const auto& [bin, count] : store.positive) {
        (void)scale.LowerEdge(bin);
        (void)count;
    }
    DensityIntervals counted = store;
    DensityBinner binner(counted);
    for (double x : {0.0, 2.5, -2.5, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        binner.Add(x);

    std::vector<uint8_t> again = bytes_of(store);
    StreamMem second;
    second.AttachVector(&again);
    DensityIntervals reread;
    fuzz_check(reread.Read(second), "a store written from a read one does not read");
    fuzz_check(reread.interval == store.interval &&
                   reread.bandsPerInterval == store.bandsPerInterval &&
                   reread.zeroCount == store.zeroCount && reread.positive == store.positive &&
                   reread.negative == store.negative,
               "a store written and read back differs");
}

}  // namespace r6600::fuzz
