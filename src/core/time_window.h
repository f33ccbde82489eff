#pragma once
// The time window of spectra: window type and, for the transient and exponential windows,
// shift and length in milliseconds. A plain 20-byte record inside measurement definitions,
// stored as a 20-byte chunk {size, type, reserved, float shift, float length} and in JSON
// as {"type", "shift_ms", "length_ms"}. FillWeights gives the sample weights of the window
// for a block, from the shapes of the DSP layer (platform/dsp/window_shapes.h).

#include <json/forwards.h>

#include <cstdint>

namespace r6600 {

class Stream;

// Window types.
enum TimeWindowType : int32_t {
    WindowHann = 0,
    WindowRectangular = 1,
    WindowTransient = 2,
    WindowExponential = 3,
    WindowFlatTop = 4,
};

struct TimeWindow {
    static constexpr int32_t kSerializedSize = 20;

    int32_t size = kSerializedSize;  // record size
    TimeWindowType type = WindowHann;
    int32_t reserved = 0;
    float shift = 0.0f;     // ms; meaningful for types 2 and 3 only
    float length = 100.0f;  // ms; meaningful for types 2 and 3 only

    // Same type, shift and length (a NaN never equals); reserved is not compared.
    bool Equals(const TimeWindow& other) const {
        return type == other.type && shift == other.shift && length == other.length;
    }

    // Shift and length for the transient and exponential windows; null for other types.
    float* GetShiftPtr() { return HasShiftAndLength() ? &shift : nullptr; }
    const float* GetShiftPtr() const { return HasShiftAndLength() ? &shift : nullptr; }
    float* GetLengthPtr() { return HasShiftAndLength() ? &length : nullptr; }
    const float* GetLengthPtr() const { return HasShiftAndLength() ? &length : nullptr; }
    bool HasShiftAndLength() const { return type == WindowTransient || type == WindowExponential; }

    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // A chunk of declared size 20: type, reserved, shift, length. False (the stream's
    // lastError says why) when a write or the chunk's end fails.
    bool Write(Stream& stream) const;
    // Starts from the default record, then reads each field that lies inside the chunk
    // (a shorter chunk keeps the defaults of the rest). False on a stream error (20 for a
    // read past the chunk's end).
    bool Read(Stream& stream);

    // Fills n weights (nothing for n <= 0) for samples spaced by stepSeconds:
    // rectangular 1 everywhere; transient 1 from start = ms_to_sample_index(shift,
    // stepSeconds, baseIndex) to start + ms_to_sample_index(length, stepSeconds, 0), both
    // included; exponential from the same start with the factor exp_window_decay of the
    // length in samples; flat top; any other type Hanning (peaks 2 and 4.6402, mean 1).
    void FillWeights(double* weights, int32_t n, double stepSeconds, int32_t baseIndex) const;

    // Sets "type", "shift_ms" and "length_ms".
    void WriteJson(Json::Value& node) const;
    // Takes "type" when it is an integer and each of "shift_ms" and "length_ms" when it is a
    // number; other members keep their values. Nothing for a node that is not an object.
    void ReadJson(const Json::Value& node);
};

// Noise bandwidth factor of a window type: Hann 1.5, flat top 3.7693699432470793, others 1.0.
constexpr double window_bandwidth_factor(int32_t type) {
    return type == WindowHann ? 1.5 : type == WindowFlatTop ? 3.7693699432470793 : 1.0;
}

}  // namespace r6600
