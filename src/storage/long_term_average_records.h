#pragma once
// The parts of a long-term average (storage/long_term_average.h): an averaging block (the
// average of one period), the live record (the current value) and the fast-change record
// (block 1 compared with block 2), with their chunk, JSON and text forms, their grading and
// their output cleaning.
//
// Each part is a plain value decoded from, and encoded into, its bytes inside the average's
// 354-byte image (FromBytes / ToBytes, little-endian, packed, the size field first). Doubles
// at or above the largest double, or equal to the largest float, are "no value"
// (core/definitions.h). Semaphore states: 0 no value, 1 below warning, 2 from warning to
// below danger, 3 at or above danger.
//
// Chunk forms (int32 size, then the fields):
//   AveragingBlock   57: completed 1, begin 8, end 8, cnt 4, average 8, minimum 8,
//                        maximum 8, numSamples 4, semaphoreStatus 4
//   LiveRecord       45: time 8, status 4, live 8, minimum 8, maximum 8, semaphoreStatus 4,
//                        valid 1
//   FastChangeRecord 32: ratio 8, warning 8, danger 8, semaphoreStatus 4
// Writers take the size from the format; readers start from the fresh record and read each
// field only while inside the chunk (an end of the data inside it is 20).

#include <json/forwards.h>

#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <limits>

#include "core/filetime.h"

namespace r6600 {

class Stream;
struct SeverityLimits;

// The state of a value against warning and danger limits (same scale): 0 without a value
// (hasValue false, or the value is "no value"), else 1, 2 or 3. A NaN grades 3.
int32_t SemaphoreState(double value, double warning, double danger, bool hasValue);

// The 40-byte severity record inside an image: {size, type, warning, danger, ref100,
// multiplier}, the size as stored.
SeverityLimits severity_from_bytes(const uint8_t* bytes);
void severity_to_bytes(const SeverityLimits& limits, uint8_t* bytes);

struct AveragingBlock {
    static constexpr int32_t kSize = 57;

    int32_t size = kSize;
    uint8_t completed = 0;
    FILETIME begin = 0;
    FILETIME end = 0;
    int32_t cnt = 0;  // kept by the averaging group
    double average = DBL_MAX;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    int32_t numSamples = 0;  // 0: the block holds no average
    int32_t semaphoreStatus = 0;

    static AveragingBlock FromBytes(const uint8_t* bytes);
    void ToBytes(uint8_t* bytes) const;

    static constexpr int32_t GetSerializedSize() { return kSize; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    // {"completed", "begin", "end", "cnt", "avg", "minimum", "maximum", "num_samples",
    // "semaphore_status"}; a member of the wrong kind is skipped.
    void FromJson(const Json::Value& node);
    void ToJson(Json::Value& node) const;

    // With limits already in percent: a block with values has its average, minimum and
    // maximum (those holding a value) converted to percent of ref100, then graded by its
    // average; a block without values keeps them and grades 0.
    void Evaluate(const SeverityLimits& percentLimits);
    // No average: average, minimum and maximum 0.0; an average of exactly 0.0 becomes
    // 0.000123 (so 0.0 means "no value" once it leaves the engine).
    void CleanForOutput();
    // "  completed" or "uncompleted", begin, end, then cnt (width 4) and average, minimum,
    // maximum, numSamples (width 10), ", " between; leaves fixed notation with one decimal
    // set on the stream.
    void Dump(std::ostream& out) const;

    // Every field but the size; doubles equal when equal or both NaN.
    bool operator==(const AveragingBlock& other) const;
};

struct LiveRecord {
    static constexpr int32_t kSize = 45;

    int32_t size = kSize;
    FILETIME time = 0;
    int32_t status = 0x2000;  // record status bits; not in the JSON form
    double live = DBL_MAX;
    double minimum = DBL_MAX;
    double maximum = DBL_MAX;
    int32_t semaphoreStatus = 0;
    uint8_t valid = 0;

    static LiveRecord FromBytes(const uint8_t* bytes);
    void ToBytes(uint8_t* bytes) const;

    static constexpr int32_t GetSerializedSize() { return kSize; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    // {"time", "live", "minimum", "maximum", "semaphore_status", "valid"}.
    void FromJson(const Json::Value& node);
    void ToJson(Json::Value& node) const;

    // With limits already in percent: live, minimum and maximum (those holding a value) to
    // percent of ref100, then the state of the live value.
    void Evaluate(const SeverityLimits& percentLimits);
    // Not valid, no live value, or status bit 0x800000 or 0x1000000: live, minimum and
    // maximum 0.0; otherwise a live value of exactly 0.0 becomes 0.000123.
    void CleanForOutput();
    // Assigns the status bits (no OR).
    void MarkStatus(int32_t bits) { status = bits; }
    // The time, then live, minimum and maximum in fixed notation (width 10), ", " between.
    void Dump(std::ostream& out) const;

    // Time, live, minimum, maximum, state and valid flag; not the size or status bits.
    bool operator==(const LiveRecord& other) const;
};

struct FastChangeRecord {
    static constexpr int32_t kSize = 32;

    int32_t size = kSize;
    double ratio = 0.0;
    double warning = 2.0;  // ratios, never converted to percent
    double danger = 4.0;
    int32_t semaphoreStatus = 0;  // 0, 2 or 3

    static FastChangeRecord FromBytes(const uint8_t* bytes);
    void ToBytes(uint8_t* bytes) const;

    static constexpr int32_t GetSerializedSize() { return kSize; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    // {"live" (the ratio), "warning", "danger", "semaphore_status"}.
    void FromJson(const Json::Value& node);
    void ToJson(Json::Value& node) const;

    // State of the ratio: 0 without a value or below warning, 3 at or above danger, else 2.
    void Evaluate();
    // Ratio, warning and danger in fixed notation (width 10), ", " between.
    void Dump(std::ostream& out) const;

    bool operator==(const FastChangeRecord& other) const;
};

}  // namespace r6600
