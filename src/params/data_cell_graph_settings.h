#pragma once
// How the graph of a data cell was last shown: view choices, scales, cursors, flags, a
// display unit and the list of value-table positions. The graph windows and the graph
// properties dialog write it through the buffer; the data cell stores it as one chunk inside
// its own and compares it. A plain value (the list is copied with it); one thread at a time.
//
// Chunk, little-endian, field by field: int32 size (176 + the unit's 36 bytes + 4 x list
// length), then the members below in order from flagA to timeAxeUnit (bytes 1, int32 4,
// doubles 8, the unit as its own chunk), then the list as an int32 count and that many int32
// values. The in-memory size marker is not stored.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/unit.h"

namespace r6600 {

class ChunkReader;
class ChunkWriter;
class Stream;

class DataCellGraphSettings {
  public:
    int32_t size = 248;  // size marker; neither stored nor compared
    uint8_t flagA = 1;
    // The view of a frequency response: the buffers group their views by it (6 the input and
    // output time signals, 7 the input and output amplitude spectra, others the response).
    int32_t frespView = 3;
    int32_t orbitView = 0;
    int32_t apsView = 0;
    int32_t trendView = 0;
    int32_t scaleMode = 0;
    double scaleValue = 1.0;
    double scaleB = 1.0;
    int32_t axeX = 0;
    int32_t axeY = 0;
    uint8_t flagB = 0;  // not compared
    int32_t axeZ = 0;
    double rangeDb = 100.0;
    uint8_t ordaTable = 0;
    uint8_t primaryCursor = 0;
    int32_t spectrumCursor = 0;  // first mode
    int32_t timeCursor = 0;      // second mode
    uint8_t bearingFaults = 0;
    int32_t orderZ = 0;
    int32_t detectType = 0;  // display (detection) mode; 0 = none chosen
    uint8_t peakList = 0;
    uint8_t statisticsTable = 0;
    double valueE = 120.0;
    std::array<uint8_t, 5> periodLines{};  // the marker flags ClearMarkers clears
    uint8_t synchTable = 0;
    int32_t actualView = 0;
    int32_t display = 0;
    int32_t graphLines = 0;
    int32_t phaseShiftView = 0;
    int32_t timeView = 0;
    int32_t fOrbitView = 0;
    int32_t fftOutput = 0;  // a 0/1 mode
    std::array<uint8_t, 11> orderFlags = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    Unit graphUnit;  // empty: the data's own unit
    int32_t xScaleMinMode = 0;
    int32_t xScaleMaxMode = 0;
    double xScaleMin = 1.0;
    double xScaleMax = 1.0;
    int32_t frfFormat = 0;
    int32_t frfGraphLines = 2;
    int32_t timeAxeUnit = 0;
    std::vector<int32_t> tablePositions;

    // 176 + the unit's size + 4 x the list length.
    int32_t GetSerializedSize() const;
    // False (the stream's lastError says why) when a write or the chunk's size check fails;
    // 28 (InvalidArgument) for a list too long for a chunk.
    bool Write(Stream& stream) const;
    // Starts from the defaults (empty list), then reads each field only while inside the
    // chunk, byte members one by one and the unit only when present. A list count that is
    // negative or needs more bytes than the chunk has left is refused with 20 before anything
    // is stored. False on a stream error (20 for a read past the chunk's or the data's end);
    // the record then holds what was read so far. Leaves the stream at the chunk's end.
    bool Read(Stream& stream);

    // Every stored member but flagB; doubles with compare_double, the unit with its equality,
    // the list by length and values.
    bool Equals(const DataCellGraphSettings& other) const;

    // The display mode when set, else the fallback when set, else 3.
    int32_t GetModeOr(int32_t fallback) const;
    bool IsFirstModeTwoOrThree() const { return spectrumCursor == 2 || spectrumCursor == 3; }
    bool IsSecondModeOneOrTwo() const { return timeCursor == 1 || timeCursor == 2; }
    bool IsBinaryModeValid() const;
    // Sets fftOutput to 0 unless it is 0 or 1.
    void NormaliseBinaryMode();
    // Clears the five periodLines flags (synchTable stays).
    void ClearMarkers() { periodLines.fill(0); }
};

// The same 0-or-1 test on a plain value.
constexpr bool is_zero_or_one(int32_t value) {
    return value == 0 || value == 1;
}

// The chunk list helpers of records: bytes read one by one (each only while inside the
// chunk), and an int32-counted list of int32 values. The list reader empties the list, reads
// the count by the field rule (an absent count leaves the list empty) and refuses, with 20,
// a negative count or one that needs more bytes than the chunk has left.
bool read_chunk_bytes(ChunkReader& reader, std::span<uint8_t> bytes);
bool read_int32_list(ChunkReader& reader, std::vector<int32_t>& list);
bool write_int32_list(ChunkWriter& writer, std::span<const int32_t> list);

// The four units a frequency-response result is built from: force, acceleration, velocity
// and displacement, as the instrument's unit settings give them.
struct FrfUnitSet {
    Unit first;   // force
    Unit second;  // acceleration
    Unit third;   // velocity
    Unit fourth;  // displacement
};

// The (denominator, numerator) units of a frequency-response result kind: 1 to 3 (first, second),
// (first, third), (first, fourth); 4 to 6 (second, first), (third, first), (fourth, first);
// any other kind the caller's defaults.
std::pair<Unit, Unit> frf_unit_pair(int32_t kind, const std::pair<Unit, Unit>& defaults,
                                    const FrfUnitSet& units);

}  // namespace r6600
