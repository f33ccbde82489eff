/*
 * Counts signed values in logarithmic bins and stores the counts as a sized block. DensityBinner
 * builds its scale once, from the interval and band settings of the store it is given, so these
 * must be set before it is constructed. Add then sends each value to the zero counter or, by sign,
 * to a map from bin number to count. Counts, totals and sizes stop at the int32 limits instead of
 * wrapping.
 */
#include "core/density_intervals.h"

#include <cmath>
#include <limits>

#include "core/chunk.h"

namespace r6600 {

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

int32_t saturate_int32(int64_t value) {
    if (value > kInt32Max)
        return kInt32Max;
    if (value < kInt32Min)
        return kInt32Min;
    return static_cast<int32_t>(value);
}

// Stays at the maximum once reached, since signed overflow would be undefined.
void count_one(int32_t& count) {
    if (count < kInt32Max)
        ++count;
}

bool write_map(ChunkWriter& writer, const std::map<int32_t, int32_t>& map) {
    if (!writer.WriteInt32(static_cast<int32_t>(map.size())))
        return false;
    for (const auto& [bin, count] : map) {
        if (!writer.WriteInt32(bin) || !writer.WriteInt32(count))
            return false;
    }
    return true;
}

bool read_map(ChunkReader& reader, std::map<int32_t, int32_t>& map) {
    Stream& stream = *reader.GetStream();
    int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Read;
        return false;
    }
    // An older, shorter block ends before the map: it stays empty.
    if (position >= reader.GetEnd())
        return true;
    int32_t entries = 0;
    if (!reader.ReadInt32(entries))
        return false;
    position = stream.Tell();
    if (position < 0) {
        stream.lastError = Ret::Read;
        return false;
    }
    // The count comes from the file: it must fit into what the block still holds.
    const int64_t left = reader.GetEnd() - position;
    // An entry takes 8 bytes, two int32 values. Dividing the rest avoids the overflow that
    // multiplying the count could cause: with 20 bytes left, at most 2 entries pass.
    if (entries < 0 || entries > left / 8) {
        stream.lastError = StructSizeError;
        return false;
    }
    for (int32_t i = 0; i < entries; ++i) {
        int32_t bin = 0, count = 0;
        if (!reader.ReadInt32(bin) || !reader.ReadInt32(count))
            return false;
        // A bin that occurs twice keeps its last count.
        map[bin] = count;
    }
    return true;
}

}  // namespace

void DensityIntervals::Clear() {
    zeroCount = 0;
    positive.clear();
    negative.clear();
}

int32_t DensityIntervals::GetTotal() const {
    // Summed in 64 bits, so the sum itself cannot overflow before it is saturated.
    int64_t total = zeroCount;
    for (const auto& entry : positive)
        total += entry.second;
    for (const auto& entry : negative)
        total += entry.second;
    return saturate_int32(total);
}

int32_t DensityIntervals::GetSerializedSize() const {
    // The 24 bytes are six int32 values: block size, interval, bands, zero count and the two map
    // counts. Three bins in all give 48.
    return saturate_int32(24 + 8 * static_cast<int64_t>(positive.size() + negative.size()));
}

bool DensityIntervals::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteInt32(interval) && writer.WriteInt32(bandsPerInterval) &&
           writer.WriteInt32(zeroCount) && write_map(writer, positive) &&
           write_map(writer, negative) && writer.End();
}

bool DensityIntervals::Read(Stream& stream) {
    *this = default_density_intervals();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadInt32(interval) &&
           reader.ReadInt32(bandsPerInterval) && reader.ReadInt32(zeroCount) &&
           read_map(reader, positive) && read_map(reader, negative) && reader.End();
}

DensityScale::DensityScale(int32_t interval, uint32_t bandsPerInterval) {
    const double base = interval == 0 ? 2.0 : static_cast<double>(interval);
    // The step is the width of one band in decades. Interval 10 with 10 bands gives 0.1; interval
    // 0 counts as 2, so one band gives about 0.301.
    step_ = std::log10(std::pow(base, 1.0 / static_cast<double>(bandsPerInterval)));
}

int32_t DensityScale::BinOf(double magnitude) const {
    // Unusable settings end up here: 0 bands make the step infinite and interval 1 makes it 0, and
    // all values then share bin 0.
    if (!std::isfinite(step_) || !(step_ > 0.0))
        return 0;
    // Rounding down, not toward zero, keeps the bins on both sides of 1 apart. With step 0.301, 5
    // falls into bin 2 and 0.3 into bin -2.
    const double bin = std::floor(std::log10(magnitude) / step_);
    // Saturated in double: converting a value outside int32 (or NaN) would be undefined.
    if (std::isnan(bin))
        return 0;
    if (bin >= static_cast<double>(kInt32Max))
        return kInt32Max;
    if (bin <= static_cast<double>(kInt32Min))
        return kInt32Min;
    return static_cast<int32_t>(bin);
}

// The inverse of BinOf: with step 0.301, bin 2 starts at 4 and ends where bin 3 starts, at 8.
double DensityScale::LowerEdge(int32_t bin) const {
    return std::pow(10.0, static_cast<double>(bin) * step_);
}

DensityBinner::DensityBinner(DensityIntervals& store)
    : store_(store), scale_(store.interval, static_cast<uint32_t>(store.bandsPerInterval)) {}

void DensityBinner::Add(double x) {
    const double magnitude = std::fabs(x);
    // Takes out zero and tiny values first, as the logarithm of 0 is minus infinity.
    if (magnitude < 1e-32) {
        count_one(store_.zeroCount);
        return;
    }
    auto& map = x > 0.0 ? store_.positive : store_.negative;
    // A bin seen for the first time is created with count 0, then raised to 1.
    count_one(map[scale_.BinOf(magnitude)]);
}

int32_t density_reserved_size(int32_t bandsPerInterval) {
    // Room for 100 map entries of 8 bytes per band besides the fixed 24 bytes: 10 bands give 8024.
    return saturate_int32(24 + 800 * static_cast<int64_t>(bandsPerInterval));
}

const DensityIntervals& default_density_intervals() {
    static const DensityIntervals intervals;
    return intervals;
}

}  // namespace r6600
