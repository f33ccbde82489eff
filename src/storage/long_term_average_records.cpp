/*
 * Implements the parts that make up a long-term average: each converts between fields, image
 * bytes, chunk and JSON, and grades itself. FromBytes, ToBytes, Read and Write of a part follow
 * one field order, so a layout change has to touch all four. Grading runs on limits already in
 * percent and scales the part's own values before comparing them; the fast-change record is the
 * exception, as it compares plain ratios. CleanForOutput comes last, since it overwrites the marks
 * by which the other steps recognise a missing value.
 */
#include "storage/long_term_average_records.h"

#include <json/value.h>

#include <iomanip>
#include <ostream>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/filetime_json.h"
#include "core/json_fields.h"
#include "params/json_values.h"
#include "params/severity_limits.h"
#include "storage/le_bytes.h"

namespace r6600 {
namespace {

// Small enough to print as 0.0 with one decimal, yet not equal to 0.0, so a real zero stays
// distinct from a missing value.
constexpr double kMeasuredZero = 0.000123;

// A JSON boolean into a flag byte; anything else leaves it.
void read_bool_byte(const Json::Value& node, const char* key, uint8_t& field) {
    // Numbers do not count as flags: a JSON 1 leaves the byte as it was, while true stores 1.
    const Json::Value* value = json_member(node, key);
    if (value != nullptr && value->isBool())
        field = value->asBool() ? 1 : 0;
}

// A value of 3.0 with ref100 = 4.0 becomes 75.0. "No value" marks must not be scaled: the largest
// float, for instance, would turn into an ordinary number and then be graded as a measurement.
void to_percent(double& value, double ref100) {
    if (is_valid_value(value))
        value = value * 100.0 / ref100;
}

}  // namespace

// With warning 50 and danger 80, 49.9 gives 1, 50 gives 2 and 80 gives 3, as each limit belongs to
// the higher state. The warning is tested first, so a value below it gets 1 even if danger is set
// lower than warning. A NaN fails both comparisons and so reaches the last return.
int32_t SemaphoreState(double value, double warning, double danger, bool hasValue) {
    if (!hasValue || is_invalid(value))
        return 0;
    if (value < warning)
        return 1;
    if (value < danger)
        return 2;
    return 3;
}

// The size is taken over unchecked and written back the same way, so the all-zero severity part of
// a fresh average survives a round trip unchanged.
SeverityLimits severity_from_bytes(const uint8_t* bytes) {
    SeverityLimits limits;
    limits.size = load_le<int32_t>(bytes);
    limits.severityType = static_cast<SeverityType>(load_le<int32_t>(bytes + 4));
    limits.warning = load_le<double>(bytes + 8);
    limits.danger = load_le<double>(bytes + 16);
    limits.ref100 = load_le<double>(bytes + 24);
    limits.multiplier = load_le<double>(bytes + 32);
    return limits;
}

// Fills exactly 40 bytes (the last double starts at 32); the caller provides the room.
void severity_to_bytes(const SeverityLimits& limits, uint8_t* bytes) {
    store_le<int32_t>(bytes, limits.size);
    store_le<int32_t>(bytes + 4, static_cast<int32_t>(limits.severityType));
    store_le<double>(bytes + 8, limits.warning);
    store_le<double>(bytes + 16, limits.danger);
    store_le<double>(bytes + 24, limits.ref100);
    store_le<double>(bytes + 32, limits.multiplier);
}

// --- AveragingBlock ---------------------------------------------------------------

AveragingBlock AveragingBlock::FromBytes(const uint8_t* bytes) {
    // The one-byte flag at offset 4 puts the later fields at odd offsets such as 5 and 13. They
    // are therefore assembled byte by byte with load_le and not read through a typed pointer,
    // which would need alignment.
    AveragingBlock block;
    block.size = load_le<int32_t>(bytes);
    block.completed = bytes[4];
    block.begin = load_le<uint64_t>(bytes + 5);
    block.end = load_le<uint64_t>(bytes + 13);
    block.cnt = load_le<int32_t>(bytes + 21);
    block.average = load_le<double>(bytes + 25);
    block.minimum = load_le<double>(bytes + 33);
    block.maximum = load_le<double>(bytes + 41);
    block.numSamples = load_le<int32_t>(bytes + 49);
    block.semaphoreStatus = load_le<int32_t>(bytes + 53);
    return block;
}

// Writes all 57 bytes, the last field at 53 to 56, so nothing of the former block remains. The
// offsets mirror FromBytes.
void AveragingBlock::ToBytes(uint8_t* bytes) const {
    store_le<int32_t>(bytes, size);
    bytes[4] = completed;
    store_le<uint64_t>(bytes + 5, begin);
    store_le<uint64_t>(bytes + 13, end);
    store_le<int32_t>(bytes + 21, cnt);
    store_le<double>(bytes + 25, average);
    store_le<double>(bytes + 33, minimum);
    store_le<double>(bytes + 41, maximum);
    store_le<int32_t>(bytes + 49, numSamples);
    store_le<int32_t>(bytes + 53, semaphoreStatus);
}

bool AveragingBlock::Write(Stream& stream) const {
    ChunkWriter w;
    // The chain stops at the first failed write. The chunk size comes from kSize and not from the
    // size field, so a block decoded with another stored size is still written as 57 bytes.
    return w.Begin(stream, kSize) && w.WriteByte(completed) && w.WriteUInt64(begin) &&
           w.WriteUInt64(end) && w.WriteInt32(cnt) && w.WriteDouble(average) &&
           w.WriteDouble(minimum) && w.WriteDouble(maximum) && w.WriteInt32(numSamples) &&
           w.WriteInt32(semaphoreStatus) && w.End();
}

bool AveragingBlock::Read(Stream& stream) {
    *this = AveragingBlock();
    // The reset above drops all former content, so fields that a short chunk does not reach hold
    // fresh values. After a failure the fields read so far stay set, and the block should be used
    // only when the result is true.
    ChunkReader r;
    return r.Begin(stream) && r.ReadByte(completed) && r.ReadUInt64(begin) && r.ReadUInt64(end) &&
           r.ReadInt32(cnt) && r.ReadDouble(average) && r.ReadDouble(minimum) &&
           r.ReadDouble(maximum) && r.ReadInt32(numSamples) && r.ReadInt32(semaphoreStatus) &&
           r.End();
}

void AveragingBlock::FromJson(const Json::Value& node) {
    // The results of the read helpers are ignored on purpose of the format: each member is
    // optional, and one missing entry does not stop the others. The size has no JSON member and
    // stays as it is.
    read_bool_byte(node, "completed", completed);
    read_json_filetime(node, "begin", begin);
    read_json_filetime(node, "end", end);
    read_json_int(node, "cnt", cnt);
    read_json_double(node, "avg", average);
    read_json_double(node, "minimum", minimum);
    read_json_double(node, "maximum", maximum);
    read_json_int(node, "num_samples", numSamples);
    read_json_int(node, "semaphore_status", semaphoreStatus);
}

// Writes the values in whatever scale they have at the time, so percent appears only if Evaluate
// has run before.
void AveragingBlock::ToJson(Json::Value& node) const {
    node["completed"] = completed != 0;
    write_json_filetime(node, "begin", begin);
    write_json_filetime(node, "end", end);
    node["cnt"] = cnt;
    node["avg"] = json_number(average);
    node["minimum"] = json_number(minimum);
    node["maximum"] = json_number(maximum);
    node["num_samples"] = numSamples;
    node["semaphore_status"] = semaphoreStatus;
}

void AveragingBlock::Evaluate(const SeverityLimits& percentLimits) {
    // The sample count decides whether there is an average, so an empty block keeps its stored
    // numbers and grades 0 even if they look like values.
    if (numSamples != 0) {
        to_percent(average, percentLimits.ref100);
        to_percent(minimum, percentLimits.ref100);
        to_percent(maximum, percentLimits.ref100);
    }
    // Graded after the conversion, because the limits are in percent: an average of 3.0 with
    // ref100 = 4.0 becomes 75 and, with warning 50 and danger 80, gives state 2. A second call
    // would scale the values again.
    semaphoreStatus =
        SemaphoreState(average, percentLimits.warning, percentLimits.danger, numSamples != 0);
}

void AveragingBlock::CleanForOutput() {
    // The average alone decides. The infinite minimum and maximum of a fresh block are zeroed with
    // it, while beside a valid average a minimum of 0.0 stays 0.0. Run this once per copy: a
    // second pass would take the 0.0 of a missing average for a measured zero.
    if (is_invalid(average)) {
        average = 0.0;
        minimum = 0.0;
        maximum = 0.0;
    } else if (average == 0.0) {
        average = kMeasuredZero;
    }
}

void AveragingBlock::Dump(std::ostream& out) const {
    // The two leading spaces bring both words to 11 characters, so the columns line up.
    out << (completed != 0 ? "  completed" : "uncompleted") << ", ";
    write_filetime(begin, out) << ", ";
    write_filetime(end, out) << ", ";
    // The width holds for the next output only and is repeated for each column; fixed and the
    // precision stay on the stream and shape what is printed after it.
    out << std::fixed << std::setprecision(1) << std::setw(4) << cnt << ", " << std::setw(10)
        << average << ", " << std::setw(10) << minimum << ", " << std::setw(10) << maximum << ", "
        << std::setw(10) << numSamples;
}

bool AveragingBlock::operator==(const AveragingBlock& o) const {
    // The size is left out, as it describes the stored form and not the content. Two fresh blocks
    // compare equal, since their marks and infinities match.
    return completed == o.completed && begin == o.begin && end == o.end && cnt == o.cnt &&
           compare_double(average, o.average) && compare_double(minimum, o.minimum) &&
           compare_double(maximum, o.maximum) && numSamples == o.numSamples &&
           semaphoreStatus == o.semaphoreStatus;
}

// --- LiveRecord -------------------------------------------------------------------

LiveRecord LiveRecord::FromBytes(const uint8_t* bytes) {
    // LongTermAverage reads the fields at 4, 12, 16 and 40 directly from the image, so moving one
    // here means changing its getters too.
    LiveRecord live;
    live.size = load_le<int32_t>(bytes);
    live.time = load_le<uint64_t>(bytes + 4);
    live.status = load_le<int32_t>(bytes + 12);
    live.live = load_le<double>(bytes + 16);
    live.minimum = load_le<double>(bytes + 24);
    live.maximum = load_le<double>(bytes + 32);
    live.semaphoreStatus = load_le<int32_t>(bytes + 40);
    live.valid = bytes[44];
    return live;
}

// The valid flag is the last of the 45 bytes, at offset 44, and is stored as it is, not reduced to
// 0 or 1.
void LiveRecord::ToBytes(uint8_t* bytes) const {
    store_le<int32_t>(bytes, size);
    store_le<uint64_t>(bytes + 4, time);
    store_le<int32_t>(bytes + 12, status);
    store_le<double>(bytes + 16, live);
    store_le<double>(bytes + 24, minimum);
    store_le<double>(bytes + 32, maximum);
    store_le<int32_t>(bytes + 40, semaphoreStatus);
    bytes[44] = valid;
}

bool LiveRecord::Write(Stream& stream) const {
    ChunkWriter w;
    // The status bits do travel in the chunk, unlike in the JSON form, so a hidden value stays
    // hidden after a round trip through a stream.
    return w.Begin(stream, kSize) && w.WriteUInt64(time) && w.WriteInt32(status) &&
           w.WriteDouble(live) && w.WriteDouble(minimum) && w.WriteDouble(maximum) &&
           w.WriteInt32(semaphoreStatus) && w.WriteByte(valid) && w.End();
}

bool LiveRecord::Read(Stream& stream) {
    *this = LiveRecord();
    // After the reset above, a chunk that ends early leaves status 0x2000, valid 0 and "no value"
    // marks in the fields it lacks.
    ChunkReader r;
    return r.Begin(stream) && r.ReadUInt64(time) && r.ReadInt32(status) && r.ReadDouble(live) &&
           r.ReadDouble(minimum) && r.ReadDouble(maximum) && r.ReadInt32(semaphoreStatus) &&
           r.ReadByte(valid) && r.End();
}

// The status is not touched, so a record filled from JSON keeps the bits it had before.
void LiveRecord::FromJson(const Json::Value& node) {
    read_json_filetime(node, "time", time);
    read_json_double(node, "live", live);
    read_json_double(node, "minimum", minimum);
    read_json_double(node, "maximum", maximum);
    read_json_int(node, "semaphore_status", semaphoreStatus);
    read_bool_byte(node, "valid", valid);
}

// Does not look at the status or the valid flag when writing values: a record marked 0x800000
// still shows its live value unless CleanForOutput has run first.
void LiveRecord::ToJson(Json::Value& node) const {
    write_json_filetime(node, "time", time);
    node["live"] = json_number(live);
    node["minimum"] = json_number(minimum);
    node["maximum"] = json_number(maximum);
    node["semaphore_status"] = semaphoreStatus;
    node["valid"] = valid != 0;
}

void LiveRecord::Evaluate(const SeverityLimits& percentLimits) {
    to_percent(live, percentLimits.ref100);
    to_percent(minimum, percentLimits.ref100);
    to_percent(maximum, percentLimits.ref100);
    // The valid flag plays no part in grading. Passing true leaves the decision to the value
    // itself, so state 0 here means that live holds a "no value" mark.
    semaphoreStatus = SemaphoreState(live, percentLimits.warning, percentLimits.danger, true);
}

void LiveRecord::CleanForOutput() {
    constexpr int32_t kHiddenBits = 0x800000 | 0x1000000;
    // One of the three conditions is enough. A status of 0x802000 shares bit 0x800000 with the
    // mask and hides the values; the fresh status 0x2000 alone does not. Status, valid flag and
    // state are kept, so the reason can still be read.
    if (valid == 0 || is_invalid(live) || (status & kHiddenBits) != 0) {
        live = 0.0;
        minimum = 0.0;
        maximum = 0.0;
    } else if (live == 0.0) {
        live = kMeasuredZero;
    }
}

void LiveRecord::Dump(std::ostream& out) const {
    write_filetime(time, out) << ", ";
    // Sets no precision of its own: the number of decimals is what the stream already has, set by
    // a block's Dump when the whole average is printed.
    out << std::fixed << std::setw(10) << live << ", " << std::setw(10) << minimum << ", "
        << std::setw(10) << maximum;
}

bool LiveRecord::operator==(const LiveRecord& o) const {
    // Records that differ only in their status bits are equal, so a comparison does not notice a
    // MarkStatus call.
    return time == o.time && compare_double(live, o.live) && compare_double(minimum, o.minimum) &&
           compare_double(maximum, o.maximum) && semaphoreStatus == o.semaphoreStatus &&
           valid == o.valid;
}

// --- FastChangeRecord -------------------------------------------------------------

FastChangeRecord FastChangeRecord::FromBytes(const uint8_t* bytes) {
    // Offsets 4, 12 and 20 hold the doubles and 28 the state, which ends the record at 32 bytes.
    FastChangeRecord fast;
    fast.size = load_le<int32_t>(bytes);
    fast.ratio = load_le<double>(bytes + 4);
    fast.warning = load_le<double>(bytes + 12);
    fast.danger = load_le<double>(bytes + 20);
    fast.semaphoreStatus = load_le<int32_t>(bytes + 28);
    return fast;
}

void FastChangeRecord::ToBytes(uint8_t* bytes) const {
    store_le<int32_t>(bytes, size);
    store_le<double>(bytes + 4, ratio);
    store_le<double>(bytes + 12, warning);
    store_le<double>(bytes + 20, danger);
    store_le<int32_t>(bytes + 28, semaphoreStatus);
}

bool FastChangeRecord::Write(Stream& stream) const {
    ChunkWriter w;
    return w.Begin(stream, kSize) && w.WriteDouble(ratio) && w.WriteDouble(warning) &&
           w.WriteDouble(danger) && w.WriteInt32(semaphoreStatus) && w.End();
}

bool FastChangeRecord::Read(Stream& stream) {
    *this = FastChangeRecord();
    // The reset above supplies the limits 2.0 and 4.0 if the chunk ends before them.
    ChunkReader r;
    return r.Begin(stream) && r.ReadDouble(ratio) && r.ReadDouble(warning) &&
           r.ReadDouble(danger) && r.ReadInt32(semaphoreStatus) && r.End();
}

void FastChangeRecord::FromJson(const Json::Value& node) {
    // The limits may be set from JSON too, but a state read here lasts only until the next
    // Evaluate, which derives it from the ratio.
    read_json_double(node, "live", ratio);
    read_json_double(node, "warning", warning);
    read_json_double(node, "danger", danger);
    read_json_int(node, "semaphore_status", semaphoreStatus);
}

void FastChangeRecord::ToJson(Json::Value& node) const {
    node["live"] = json_number(ratio);
    node["warning"] = json_number(warning);
    node["danger"] = json_number(danger);
    node["semaphore_status"] = semaphoreStatus;
}

void FastChangeRecord::Evaluate() {
    // There is no state 1 here. With the default limits 1.9 gives 0, 2.0 gives 2 and 4.0 gives 3.
    // The warning is tested first, so a ratio below it gives 0 even if danger is set lower.
    if (is_invalid(ratio) || ratio < warning)
        semaphoreStatus = 0;
    else if (ratio >= danger)
        semaphoreStatus = 3;
    else
        semaphoreStatus = 2;
}

void FastChangeRecord::Dump(std::ostream& out) const {
    out << std::fixed << std::setw(10) << ratio << ", " << std::setw(10) << warning << ", "
        << std::setw(10) << danger;
}

bool FastChangeRecord::operator==(const FastChangeRecord& o) const {
    return compare_double(ratio, o.ratio) && compare_double(warning, o.warning) &&
           compare_double(danger, o.danger) && semaphoreStatus == o.semaphoreStatus;
}

}  // namespace r6600
