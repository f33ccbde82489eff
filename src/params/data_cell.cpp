/*
 * Stores, loads, copies and compares data cells and their option block. Saving opens an outer
 * chunk with a size computed beforehand, then writes plain fields through the chunk writer while
 * the nested parts write themselves to the same stream; loading follows the same order from a
 * default cell. The size calculation, writer and reader therefore have to agree on every stored
 * field. Copying clones the owned speed source, and assignment relies on the member swap. The
 * remaining methods maintain the kept and last valid values, choose the one shown as the trend
 * value, and test a speed against the window.
 */
#include "params/data_cell.h"

#include <limits>
#include <utility>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

// The fixed fields of a cell chunk with the extra number and both optional values present:
// size, two flags, two words, the current value (49), the extra-number chunk (9), the control
// button, two optional values (49 each), threshold, its id, the gate flag and words, and the
// three speed-window doubles.
constexpr int32_t kCellFixedSize = 223;
// Size 4, flag1 and flag2 2, period1 4, three list counts 12, flag3 1, word1 and word2 8, flag4 1,
// word3 4, period2 4, flag5 1: together 41. The list elements come on top.
constexpr int32_t kOptionBlockFixedSize = 41;

// The sizes are compared first, which also keeps the index within b. Elements go through
// compare_double rather than ==, so that two NaNs count as equal.
bool doubles_equal(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!compare_double(a[i], b[i]))
            return false;
    }
    return true;
}

bool speed_sources_equal(const SpeedSourceParam* a, const SpeedSourceParam* b) {
    // With at least one pointer null, comparing the pointers gives true only when both are null;
    // past this line both can be dereferenced.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(*b);
}

// Keeps an optional value read from a file only when both flag bits are set.
void keep_if_filled(std::optional<TrendValue>& value) {
    // Tests the flags only, not value1 as store_if_filled does. An absent value stays absent.
    if (value && !value->IsFilled())
        value.reset();
}

// A value that fails the test clears the target instead of leaving the earlier one, so a stored
// value does not outlive a later unusable one.
void store_if_filled(std::optional<TrendValue>& target, const TrendValue& value) {
    if (value.IsFilled() && is_valid_value(value.value1))
        target = value;
    else
        target.reset();
}

}  // namespace

// ---- DataCellOptionBlock ----

int32_t DataCellOptionBlock::GetSerializedSize() const {
    // Each element is a double of 8 bytes: lists of 2, 0 and 3 elements give 41 + 8 x 5 = 81. The
    // result holds only for lengths that Write accepts, as the count is narrowed to int32.
    const size_t values = list1.size() + list2.size() + list3.size();
    return kOptionBlockFixedSize + 8 * static_cast<int32_t>(values);
}

bool DataCellOptionBlock::Write(Stream& stream) const {
    const size_t values = list1.size() + list2.size() + list3.size();
    // Must come before GetSerializedSize, whose int32 arithmetic would overflow for longer lists.
    // The limit is 268435327 elements in total; the 1024 bytes held back leave room for the 41
    // fixed ones.
    if (values > static_cast<size_t>((std::numeric_limits<int32_t>::max() - 1024) / 8)) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter w;
    // The && chain stops at the first failure, leaving a partly written chunk in the stream. Its
    // order is the stored format, and Read has to follow it field by field.
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && w.WriteByte(flag1) &&
           w.WriteByte(flag2) && w.WriteInt32(period1) && write_double_list(w, list1) &&
           write_double_list(w, list2) && write_double_list(w, list3) && w.WriteByte(flag3) &&
           w.WriteInt32(word1) && w.WriteInt32(word2) && w.WriteByte(flag4) &&
           w.WriteUInt32(word3) && w.WriteInt32(period2) && w.WriteByte(flag5) && w.End();
}

bool DataCellOptionBlock::Read(Stream& stream) {
    *this = DataCellOptionBlock();
    ChunkReader r;
    return begin_nested_chunk(r, stream) && r.ReadByte(flag1) && r.ReadByte(flag2) &&
           r.ReadInt32(period1) && read_double_list(r, list1) && read_double_list(r, list2) &&
           read_double_list(r, list3) && r.ReadByte(flag3) && r.ReadInt32(word1) &&
           r.ReadInt32(word2) && r.ReadByte(flag4) && r.ReadUInt32(word3) && r.ReadInt32(period2) &&
           r.ReadByte(flag5) && r.End();
}

bool DataCellOptionBlock::Equals(const DataCellOptionBlock& o) const {
    return flag1 == o.flag1 && flag2 == o.flag2 && period1 == o.period1 &&
           doubles_equal(list1, o.list1) && doubles_equal(list2, o.list2) &&
           doubles_equal(list3, o.list3) && flag3 == o.flag3 && word1 == o.word1 &&
           word2 == o.word2 && flag4 == o.flag4 && word3 == o.word3 && period2 == o.period2 &&
           flag5 == o.flag5;
}

// ---- DataCell ----

const DataCell& default_data_cell() {
    // Built on the first call, so it can be used during the start-up of other static objects. All
    // callers share this one constant instance.
    static const DataCell kDefault;
    return kDefault;
}

// Written out because the owned speed source cannot be copied by the compiler. A new member has to
// be added here and in Swap, and if it is stored, also in GetSerializedSize, Write, Read and
// Equals; one missed here would silently take its default in each copy.
DataCell::DataCell(const DataCell& other)
    : workingWord(other.workingWord),
      valid(other.valid),
      stateFlags(other.stateFlags),
      typeParam(other.typeParam),
      graphSettings(other.graphSettings),
      cellWordA(other.cellWordA),
      cellWordB(other.cellWordB),
      currentValue(other.currentValue),
      workingWord2(other.workingWord2),
      hasExtraNumber(other.hasExtraNumber),
      extraNumber(other.extraNumber),
      controlButton(other.controlButton),
      hasOptionBlock(other.hasOptionBlock),
      optionBlock(other.optionBlock),
      keptValue(other.keptValue),
      lastValidValue(other.lastValidValue),
      speedSource(other.speedSource ? other.speedSource->Clone() : nullptr),
      threshold(other.threshold),
      thresholdId(other.thresholdId),
      gateFlag(other.gateFlag),
      gateWord1(other.gateWord1),
      gateWord2(other.gateWord2),
      gateWord3(other.gateWord3),
      speedCoefficient(other.speedCoefficient),
      minimumSpeed(other.minimumSpeed),
      maximumSpeed(other.maximumSpeed),
      exclusionKey(other.exclusionKey) {
    // A null clone of an existing source is treated as a failed allocation. Without this check the
    // copy would look like a cell that has no speed source.
    if (other.speedSource && !speedSource)
        throw std::bad_alloc();
}

// Assignment is built on this, so a member left out would keep its old value after an assignment.
// That is why the working words and the exclusion key are swapped too, although they are not
// stored.
void DataCell::Swap(DataCell& o) noexcept {
    using std::swap;
    swap(workingWord, o.workingWord);
    swap(valid, o.valid);
    swap(stateFlags, o.stateFlags);
    swap(typeParam, o.typeParam);
    swap(graphSettings, o.graphSettings);
    swap(cellWordA, o.cellWordA);
    swap(cellWordB, o.cellWordB);
    swap(currentValue, o.currentValue);
    swap(workingWord2, o.workingWord2);
    swap(hasExtraNumber, o.hasExtraNumber);
    swap(extraNumber, o.extraNumber);
    swap(controlButton, o.controlButton);
    swap(hasOptionBlock, o.hasOptionBlock);
    swap(optionBlock, o.optionBlock);
    swap(keptValue, o.keptValue);
    swap(lastValidValue, o.lastValidValue);
    swap(speedSource, o.speedSource);
    swap(threshold, o.threshold);
    swap(thresholdId, o.thresholdId);
    swap(gateFlag, o.gateFlag);
    swap(gateWord1, o.gateWord1);
    swap(gateWord2, o.gateWord2);
    swap(gateWord3, o.gateWord3);
    swap(speedCoefficient, o.speedCoefficient);
    swap(minimumSpeed, o.minimumSpeed);
    swap(maximumSpeed, o.maximumSpeed);
    swap(exclusionKey, o.exclusionKey);
}

// Starts from the size with all optional values present and subtracts what is missing. A cell
// without extra number, optional values, speed source or option block takes 223 + 4 + 1 - 4 - 45 -
// 45 = 134 bytes plus the definition and graph settings.
int32_t DataCell::GetSerializedSize() const {
    int32_t size =
        kCellFixedSize + typeParam.GetSerializedSize() + graphSettings.GetSerializedSize();
    // The record is preceded by its int32 size and int32 type, hence 8; an absent source is just
    // the int32 size.
    size += speedSource ? speedSource->GetSize() + 8 : 4;
    size += hasOptionBlock ? 1 + optionBlock.GetSerializedSize() : 1;
    if (!hasExtraNumber)
        size -= 4;
    // An absent value still takes an int32, so only the rest of its 49 bytes is subtracted.
    if (!keptValue)
        size -= TrendValue::kSerializedSize - 4;
    if (!lastValidValue)
        size -= TrendValue::kSerializedSize - 4;
    return size;
}

bool DataCell::Write(Stream& stream) {
    ChunkWriter w;
    // The size goes out before the contents, so it is computed up front. The definition and graph
    // settings write directly to the stream between two fields of w, which makes the order of
    // these calls the file layout.
    if (!w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) || !w.WriteByte(valid) ||
        !w.WriteByte(stateFlags) || !typeParam.Write(stream) || !graphSettings.Write(stream) ||
        !w.WriteInt32(cellWordA) || !w.WriteInt32(cellWordB) || !currentValue.Write(stream))
        return false;
    ChunkWriter extra;
    // 4 bytes of size and 1 of flag make 5; the number adds 4 more. GetSerializedSize subtracts
    // the same 4 when the flag is clear.
    if (!extra.Begin(stream, hasExtraNumber ? 9 : 5) || !extra.WriteByte(hasExtraNumber) ||
        (hasExtraNumber && !extra.WriteInt32(extraNumber)) || !extra.End())
        return false;
    if (!w.WriteInt32(controlButton) || !w.WriteByte(hasOptionBlock) ||
        (hasOptionBlock && !optionBlock.Write(stream)))
        return false;
    return TrendValue::WriteOptional(stream, keptValue) &&
           TrendValue::WriteOptional(stream, lastValidValue) &&
           SpeedSourceParam::WriteNested(stream, speedSource.get()) && w.WriteDouble(threshold) &&
           w.WriteInt32(thresholdId) && w.WriteByte(gateFlag) && w.WriteInt32(gateWord1) &&
           w.WriteInt32(gateWord2) && w.WriteInt32(gateWord3) && w.WriteDouble(speedCoefficient) &&
           w.WriteDouble(minimumSpeed) && w.WriteDouble(maximumSpeed) && w.End();
}

// The reset covers the whole object, so members without a stored form, such as exclusionKey, also
// return to their defaults and must be set again after loading.
bool DataCell::Read(Stream& stream) {
    *this = default_data_cell();
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadByte(valid) || !r.ReadByte(stateFlags))
        return false;
    // Nested parts read from the stream themselves, so the position is checked before each one. In
    // a shorter chunk they would otherwise take bytes that belong to whatever follows the cell.
    bool inside = false;
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside && !nested_read_result(stream, typeParam.Read(stream)))
        return false;
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside && !nested_read_result(stream, graphSettings.Read(stream)))
        return false;
    if (!r.ReadInt32(cellWordA) || !r.ReadInt32(cellWordB) || !currentValue.Read(r))
        return false;
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside) {
        // A nested chunk too short for the flag leaves it 0, and the number is then not read.
        hasExtraNumber = 0;
        ChunkReader extra;
        if (!begin_nested_chunk(extra, stream) || !extra.ReadByte(hasExtraNumber) ||
            (hasExtraNumber && !extra.ReadInt32(extraNumber)) || !extra.End())
            return false;
    }
    if (!r.ReadInt32(controlButton))
        return false;
    hasOptionBlock = 0;
    if (!r.ReadByte(hasOptionBlock) || !chunk_position_inside(r, inside))
        return false;
    // A set flag at the very end of the chunk leaves the block at its defaults.
    if (hasOptionBlock && inside && !optionBlock.Read(stream))
        return false;
    if (!TrendValue::ReadOptional(r, keptValue) || !TrendValue::ReadOptional(r, lastValidValue))
        return false;
    // GetTrendValue returns the last valid value without looking at its flags, so unfilled values
    // have to be dropped here.
    keep_if_filled(keptValue);
    keep_if_filled(lastValidValue);
    speedSource.reset();
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside && !SpeedSourceParam::ReadNested(stream, speedSource))
        return false;
    return r.ReadDouble(threshold) && r.ReadInt32(thresholdId) && r.ReadByte(gateFlag) &&
           r.ReadInt32(gateWord1) && r.ReadInt32(gateWord2) && r.ReadInt32(gateWord3) &&
           r.ReadDouble(speedCoefficient) && r.ReadDouble(minimumSpeed) &&
           r.ReadDouble(maximumSpeed) && r.End();
}

bool DataCell::Equals(const DataCell& o) const {
    if (valid != o.valid || stateFlags != o.stateFlags || !typeParam.Equals(o.typeParam) ||
        !graphSettings.Equals(o.graphSettings) || cellWordA != o.cellWordA ||
        cellWordB != o.cellWordB || !currentValue.Equals(o.currentValue) ||
        hasExtraNumber != o.hasExtraNumber || extraNumber != o.extraNumber ||
        controlButton != o.controlButton || hasOptionBlock != o.hasOptionBlock)
        return false;
    // Both flags are equal at this point, so testing one is enough. Contents of a block whose flag
    // is clear are ignored, as they are not stored either.
    if (hasOptionBlock && !optionBlock.Equals(o.optionBlock))
        return false;
    return optional_trend_values_equal(keptValue, o.keptValue) &&
           optional_trend_values_equal(lastValidValue, o.lastValidValue) &&
           speed_sources_equal(speedSource.get(), o.speedSource.get()) &&
           compare_double(threshold, o.threshold) && thresholdId == o.thresholdId &&
           gateFlag == o.gateFlag && gateWord1 == o.gateWord1 && gateWord2 == o.gateWord2 &&
           gateWord3 == o.gateWord3 && compare_double(speedCoefficient, o.speedCoefficient) &&
           compare_double(minimumSpeed, o.minimumSpeed) &&
           compare_double(maximumSpeed, o.maximumSpeed);
}

// The limits themselves count as inside. With coefficient 0.5, minimum 1000 and maximum 3000 the
// window runs from 500 to 1500: 500 is inside, 1501 outside. The default window excludes only
// negative speeds. A NaN speed fails both comparisons and so is not outside.
bool DataCell::IsSpeedOutside(double speed) const {
    return speed < speedCoefficient * minimumSpeed || speed > speedCoefficient * maximumSpeed;
}

// The reference may point into the cell's own optional values; copy the result if it must survive
// a later store, reset or assignment.
const TrendValue& DataCell::GetTrendValue() const {
    if (keptValue && keptValue->IsFilled())
        return *keptValue;
    if (lastValidValue)
        return *lastValidValue;
    return default_trend_value();
}

void DataCell::StoreKeptValue(const TrendValue& value) {
    store_if_filled(keptValue, value);
}

void DataCell::StoreLastValidValue(const TrendValue& value) {
    store_if_filled(lastValidValue, value);
}

// Leaves only the created flag. IsFilled needs both flag bits, so the value no longer counts as
// filled although its numbers remain.
void DataCell::ResetCurrentValue() {
    currentValue.flags = TrendValue::kFlagCreated;
    currentValue.status = 0;
}

// Afterwards GetTrendValue gives the default value, since neither optional value is left. The
// definition, speed window, threshold and exclusion key are kept.
void DataCell::ResetState() {
    stateFlags = 0;
    ResetCurrentValue();
    keptValue.reset();
    lastValidValue.reset();
}

}  // namespace r6600
