/*
 * Turns a playing time into the deflection of each direction and keeps the maps that say which
 * waveform drives it. Sample and MaxValue go through ReadReading, which finds the resolved buffer,
 * locks it and reads only a complete reading. BindDirection, ReadJson and Rebind fill the maps.
 * The resolved pointers are not owned, so they must be cleared or rebound before their buffers go
 * away.
 */
#include "animation/wav_animation.h"

#include <json/value.h>

#include <cmath>

#include "animation/zep_model.h"
#include "storage/data_buffer_time.h"
#include "system/utils_error.h"

int64_t waveform_sample_index(double& t, double dt, int64_t count) {
    // The negated comparison also catches a NaN interval.
    if (!(dt > 0.0) || !std::isfinite(dt) || count <= 0)
        return 0;
    // With dt 0.1 and 10 samples, t = 1.23 gives step 12, index 2 and t = 0.2; t = -0.1 gives step
    // -1, index 9 and t = 0.9.
    const double steps = std::round(t / dt);
    // An infinite step count would make fmod return NaN, whose conversion to an integer is
    // undefined.
    if (!std::isfinite(steps))
        return 0;
    double n = std::fmod(steps, double(count));
    // fmod keeps the sign of its first argument, so times before 0 need one count added.
    if (n < 0.0)
        n += double(count);
    const int64_t index = int64_t(n) % count;
    t = double(index) * dt;
    return index;
}

double waveform_sample_interval(const r6600::DataBuffer& buffer) {
    const r6600::DataCellTypeParam& p = buffer.GetTypeParam();
    int32_t rate = p.GetSignalSampleRate();
    if (rate <= 0)
        rate = p.GetSampleRate();
    return rate > 0 ? 1.0 / rate : 0.0;
}

namespace {

r6600::DataBufferTime* find_waveform(const std::vector<r6600::DataBuffer*>& buffers, int32_t id) {
    // The first buffer with the id decides: if it is not a time waveform the result is null and
    // the search ends.
    for (r6600::DataBuffer* b : buffers)
        if (b && b->GetItemId() == id)
            return dynamic_cast<r6600::DataBufferTime*>(b);
    return nullptr;
}

// Whether the buffer holds a complete reading with samples (the caller holds its lock).
bool has_reading(const r6600::DataBufferTime& buffer) {
    // Sample indexes up to GetLength() - 1, so the length must not pass the stored samples.
    return buffer.IsDataValid() && buffer.IsReadingComplete() && buffer.GetLength() > 0 &&
           size_t(buffer.GetLength()) <= buffer.samples.size();
}

}  // namespace

r6600::DataBufferTime* WavAnimation::ResolvedBuffer(int32_t direction) const {
    const auto it = resolved_.find(direction);
    return it == resolved_.end() ? nullptr : it->second;
}

template <typename Read>
double WavAnimation::ReadReading(int32_t direction, Read read) const {
    r6600::DataBufferTime* buffer = ResolvedBuffer(direction);
    if (!buffer)
        return 0.0;
    // Held through the check and the read, so both see the same reading.
    r6600::BufferLock lock(*buffer);
    return has_reading(*buffer) ? read(*buffer) : 0.0;
}

double WavAnimation::Sample(int32_t direction, double& t) {
    return ReadReading(direction, [&t](const r6600::DataBufferTime& buffer) {
        const double dt = waveform_sample_interval(buffer);
        // Without this test the index function would answer 0 and the first sample would be taken
        // as the deflection, where the direction has to rest at 0.
        if (!(dt > 0.0) || !std::isfinite(dt))
            return 0.0;
        return buffer.samples[size_t(waveform_sample_index(t, dt, buffer.GetLength()))];
    });
}

double WavAnimation::MaxValue(int32_t direction) {
    return ReadReading(direction,
                       [](const r6600::DataBufferTime& buffer) { return buffer.maximum; });
}

// A null buffer still leaves an entry in both maps, with id 0, so the direction is counted and
// saved.
void WavAnimation::BindDirection(int32_t direction, r6600::DataBufferTime* buffer) {
    resolved_[direction] = buffer;
    binding_[direction] = buffer ? buffer->GetItemId() : 0;
}

void WavAnimation::ClearBindings() {
    binding_.clear();
    resolved_.clear();
}

void WavAnimation::ReadJson(const Json::Value& json,
                            const std::vector<r6600::DataBuffer*>& buffers) {
    Animation::ReadJson(json);
    // Cleared before the JSON is checked, so a project without usable bindings does not keep the
    // previous ones.
    ClearBindings();
    if (!json.isObject())
        return;
    const Json::Value& list = json["dirs to buffers"];
    if (!list.isArray())
        return;
    for (const Json::Value& entry : list) {
        if (!entry.isObject())
            continue;
        try {
            // Both ids are parsed before either map is touched, so a bad entry leaves nothing half
            // bound. For a repeated direction the last entry wins.
            const int32_t dir = zep::ParseInt(entry["dir id"]);
            const int32_t buf = zep::ParseInt(entry["buf id"]);
            binding_[dir] = buf;
            resolved_[dir] = find_waveform(buffers, buf);
        } catch (const utils::UtilsError&) {
            // An id of the wrong kind: the entry is left out.
        }
    }
}

Json::Value WavAnimation::WriteJson() const {
    Json::Value out = Animation::WriteJson();
    Json::Value list(Json::arrayValue);
    // An unresolved direction is a null entry here, not a missing one, so it is written too.
    for (const auto& [dir, buffer] : resolved_) {
        (void)buffer;
        const auto it = binding_.find(dir);
        Json::Value entry(Json::objectValue);
        entry["dir id"] = dir;
        entry["buf id"] = it == binding_.end() ? 0 : it->second;
        list.append(entry);
    }
    out["dirs to buffers"] = list;
    return out;
}

// The persistent ids are only read, so going to a set that lacks a waveform and back restores the
// binding.
void WavAnimation::Rebind(const std::vector<r6600::DataBuffer*>& buffers) {
    resolved_.clear();
    for (const auto& [dir, id] : binding_)
        resolved_[dir] = find_waveform(buffers, id);
}

bool WavAnimation::SameBinding(const ChannelTable& channels) const {
    // Equal sizes, together with every table direction being found below, mean that both maps hold
    // the same directions.
    if (channels.size() != resolved_.size())
        return false;
    for (const auto& [dir, channel] : channels) {
        const r6600::DataBufferTime* buffer = ResolvedBuffer(dir);
        if (!buffer)
            return false;
        const uint8_t* c = buffer->GetItemTypeParam().GetFirstChannelPtr();
        if (!c || *c != channel)
            return false;
    }
    return true;
}
