/*
 * Stores, loads and applies the window of a spectrum. The chunk form and the JSON form fill the
 * same record, and FillWeights later turns its milliseconds into sample counts and hands the shape
 * to the DSP layer. An unknown type number taken from JSON is kept as it is and gives Hanning
 * weights.
 */
#include "core/time_window.h"

#include <json/value.h>

#include "core/chunk.h"
#include "core/signal_vector.h"
#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/window_shapes.h"

namespace r6600 {

bool TimeWindow::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteEnum(type) &&
           writer.WriteInt32(reserved) && writer.WriteFloat(shift) && writer.WriteFloat(length) &&
           writer.End();
}

// The reset comes first so that fields missing from a short chunk hold defaults, not old values;
// after a failed read the record mixes defaults with the fields read so far.
bool TimeWindow::Read(Stream& stream) {
    *this = TimeWindow();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadEnum(type) && reader.ReadInt32(reserved) &&
           reader.ReadFloat(shift) && reader.ReadFloat(length) && reader.End();
}

void TimeWindow::FillWeights(double* weights, int32_t n, double stepSeconds,
                             int32_t baseIndex) const {
    if (n <= 0)
        return;
    const auto count = static_cast<size_t>(n);
    switch (type) {
        case WindowRectangular:
            platform::fill_values(1.0, weights, count);
            break;
        case WindowTransient:
            // The shift is a position and counts from baseIndex; the length is a distance and uses
            // base 0, so the base enters only once, through the start.
            platform::fill_transient(weights, count,
                                     ms_to_sample_index(shift, stepSeconds, baseIndex),
                                     ms_to_sample_index(length, stepSeconds, 0));
            break;
        case WindowExponential:
            platform::fill_exponential(
                weights, count, ms_to_sample_index(shift, stepSeconds, baseIndex),
                exp_window_decay(ms_to_sample_index(length, stepSeconds, 0)));
            break;
        case WindowFlatTop:
            platform::fill_flat_top(weights, count);
            break;
        default:
            platform::fill_hanning(weights, count);
            break;
    }
}

void TimeWindow::WriteJson(Json::Value& node) const {
    node["type"] = static_cast<int32_t>(type);
    node["shift_ms"] = shift;
    node["length_ms"] = length;
}

void TimeWindow::ReadJson(const Json::Value& node) {
    if (!node.isObject())
        return;
    // On a const value, operator[] gives a null value for a missing key, which fails the type test
    // and leaves the field alone.
    const Json::Value& t = node["type"];
    if (t.isInt())
        type = static_cast<TimeWindowType>(t.asInt());
    const Json::Value& s = node["shift_ms"];
    if (s.isNumeric())
        shift = s.asFloat();
    const Json::Value& l = node["length_ms"];
    if (l.isNumeric())
        length = l.asFloat();
}

}  // namespace r6600
