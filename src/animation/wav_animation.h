#pragma once
// WavAnimation: the Animation whose directions move with recorded time waveforms, one
// waveform buffer of the project per direction. Playing loops over each waveform: a time
// t falls on sample n = round(t / dt) (halves away from zero) reduced modulo the sample
// count N into 0 .. N - 1, and t is moved onto that sample's time.
//
// Two bindings: the persistent one (direction id -> buffer id, what the project keeps in
// its "wav animation" extra as "dirs to buffers") and the resolved one (direction id ->
// the waveform buffer of the data set shown, absent when that set has no such waveform).
// A direction without a resolved buffer, or whose buffer holds no complete reading, rests
// at 0; such a direction keeps its buffer id, so a save writes it again.
//
// Buffers are filled by the measurement threads; Sample and MaxValue read them under their
// lock. Everything else runs on the UI thread.

#include <json/forwards.h>

#include <cstdint>
#include <map>
#include <vector>

#include "animation/animation.h"

namespace r6600 {
class DataBuffer;
class DataBufferTime;
}  // namespace r6600

// The sample a time falls on in a waveform of count samples at interval dt, the time moved
// onto it. An interval that is not a finite number above 0 (a buffer without a sample
// rate), or an empty waveform, gives 0 and leaves t as it is. The remainder is taken in
// floating point before any integer conversion, since t / dt may pass 64 bits.
int64_t waveform_sample_index(double& t, double dt, int64_t count);
// The sample interval of a buffer's current reading: 1 / its signal sample rate (else its
// sample rate); 0 without one. The caller holds the buffer's lock.
double waveform_sample_interval(const r6600::DataBuffer& buffer);

class WavAnimation : public Animation {
  public:
    // direction id -> input channel (255: none), the set-up's choice.
    using ChannelTable = std::map<int32_t, uint8_t>;

    double Sample(int32_t direction, double& t) override;
    double MaxValue(int32_t direction) override;
    void ClearData() override { resolved_.clear(); }
    void OnModelChanged() override {}

    void BindDirection(int32_t direction, r6600::DataBufferTime* buffer);
    void ClearBindings();
    // The Animation's JSON, then the bindings of "dirs to buffers" resolved against the
    // buffers of the set (an id that names no waveform buffer there stays unresolved).
    void ReadJson(const Json::Value& json, const std::vector<r6600::DataBuffer*>& buffers);
    using Animation::ReadJson;
    // The Animation's JSON plus "dirs to buffers", in ascending direction id, for every
    // direction of the resolved binding with its persistent buffer id.
    Json::Value WriteJson() const override;
    // The resolved binding again from the persistent one, with the buffers of another set.
    void Rebind(const std::vector<r6600::DataBuffer*>& buffers);
    // The table has as many entries as the resolved binding, and each entry's direction has
    // a resolved buffer whose data cell measures that channel.
    bool SameBinding(const ChannelTable& channels) const;

    const std::map<int32_t, int32_t>& Binding() const { return binding_; }
    // The resolved buffer of a direction; null when none.
    r6600::DataBufferTime* ResolvedBuffer(int32_t direction) const;

  private:
    // read(buffer) under the buffer's lock when the direction's buffer holds a complete
    // reading with samples; else 0.
    template <typename Read>
    double ReadReading(int32_t direction, Read read) const;

    std::map<int32_t, int32_t> binding_;                  // direction -> buffer id
    std::map<int32_t, r6600::DataBufferTime*> resolved_;  // not owned; null: unresolved
};
