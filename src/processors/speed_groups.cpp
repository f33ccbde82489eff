/*
 * Both groups here are lazy caches over borrowed buffers, one giving a speed and the other a
 * status word. A new buffer or Invalidate normally makes the result stale, and the next getter
 * then runs Compute, which holds one buffer's lock at a time. The sets order buffers by address,
 * so insertion order doesn't decide which buffer is looked at first.
 */
#include "processors/speed_groups.h"

#include <cfloat>
#include <memory>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "dsp/spectrum_peaks.h"
#include "params/data_cell.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_spec.h"

namespace SignalAnalysis {

namespace {

// A record whose status has no bits beyond the ignorable ones (the ICP faults too while
// "save icp values" is on).
bool status_ok(int32_t status) {
    const InstrumentGlobals& globals = instrument_globals();
    return !r6600::status_has_other_bits(globals.GetStartConditionFlag(),
                                         globals.GetStartConditionFlag2(), true, status);
}

// Peak windows of three lines.
constexpr int32_t kPeakWidth = 3;

}  // namespace

// --- Speed detection ------------------------------------------------------------------------

SpeedDetectionGroup::SpeedDetectionGroup(intptr_t k, bool alwaysRecompute, bool engine)
    : key(k), keepAfterCompute(!alwaysRecompute), engineGroup(engine) {}

void SpeedDetectionGroup::AddBuffer(r6600::DataBuffer* buffer) {
    if (buffer != nullptr)
        buffers.insert(buffer);
    fresh = false;
}

double SpeedDetectionGroup::GetSpeed() {
    if (!fresh)
        Compute();
    return speed;
}

void SpeedDetectionGroup::Compute() {
    ++computeCount;
    // With alwaysRecompute the result stays stale and the next GetSpeed computes again; otherwise
    // it holds until AddBuffer or Invalidate.
    fresh = keepAfterCompute;
    speed = 0.0;
    double bestEnergy = 0.0;
    const double tolerance = instrument_globals().speedDetectionToleranceHz;
    for (r6600::DataBuffer* b : buffers) {
        b->Lock();
        const r6600::DataRecordHeader& h = b->GetHeader();
        const double reported = h.GetSpeed();
        if (reported > 0.0) {
            auto* spec = dynamic_cast<r6600::DataBufferSpec*>(b);
            const bool qualifies = spec != nullptr && b->IsDataValid() && h.GetAverages() > 0 &&
                                   status_ok(h.GetStatus());
            if (qualifies) {
                const int32_t lines = std::min<int32_t>(
                    h.GetDataLength(), static_cast<int32_t>(spec->amplitude.size()));
                const double step = b->GetTypeParam().GetAbscissaStep();
                SpectrumPeaks peaks(spec->amplitude.data(), lines,
                                    std::make_shared<AbscissaForPeakByParams>(0.0, step));
                PeakCandidate candidate;
                // The search covers the reported speed plus or minus the tolerance: 50 Hz with a
                // tolerance of 2 Hz searches 48 to 52 Hz.
                peaks.BestPeak(candidate, kPeakWidth, 0.0, reported - tolerance,
                               reported + tolerance);
                if (peaks.IsPeak(candidate)) {
                    const double energy = peaks.Energy(candidate);
                    // The strongest peak over the buffers wins; on equal energy the earlier one
                    // stays. As bestEnergy starts at 0, the first peak with positive energy also
                    // replaces a reported speed taken from an earlier buffer.
                    if (energy > bestEnergy) {
                        bestEnergy = energy;
                        const double factor = b->GetDataCell().speedCoefficient;
                        // A peak at 50 Hz with coefficient 2 gives 25 Hz; a coefficient of 0
                        // counts as 1.
                        speed = peaks.PeakAbscissa(candidate) / (factor != 0.0 ? factor : 1.0);
                    }
                } else if (speed == 0.0) {
                    // The reported speed is used only while no speed is set, so it can't displace
                    // a peak already found in another buffer.
                    speed = reported;
                }
            } else if (speed == 0.0) {
                speed = reported;
            }
        }
        b->Unlock();
    }
}

// --- Treshold ---------------------------------------------------------------------------------

TresholdGroup::TresholdGroup(intptr_t k, bool alwaysRecompute, bool engine)
    : key(k), keepAfterCompute(!alwaysRecompute), engineGroup(engine) {}

void TresholdGroup::AddBuffer(r6600::DataBuffer* buffer) {
    if (disabled || buffer == nullptr)
        return;
    if (buffer->GetDataCell().threshold == 0.0) {
        disabled = true;
        buffers.clear();
        // Fresh stays true from here on, since Invalidate and AddBuffer ignore a disabled group;
        // GetStatus therefore returns 0 without computing.
        fresh = true;
        status = 0;
        return;
    }
    fresh = false;
    buffers.insert(buffer);
}

int32_t TresholdGroup::GetStatus() {
    if (!fresh)
        Compute();
    return status;
}

void TresholdGroup::Compute() {
    fresh = keepAfterCompute;
    int32_t result = kStatusBelowTreshold;
    for (r6600::DataBuffer* b : buffers) {
        // A level of DBL_MAX takes the buffer out of the decision. If that holds for all buffers,
        // the result stays 0x20000.
        if (b->GetDataCell().threshold == DBL_MAX)
            continue;
        b->Lock();
        const r6600::DataRecordHeader& h = b->GetHeader();
        // -1 means the reading is valid and below its treshold, so the loop goes on to the next
        // buffer.
        int32_t decided = -1;
        if (!b->IsDataValid())
            decided = kStatusNoReading;
        else if (h.GetAverages() == 0 || !status_ok(h.GetStatus()))
            decided = kStatusNotValid;
        else if ((h.GetStatus() & kStatusBelowTreshold) == 0)
            decided = 0;
        b->Unlock();
        if (decided >= 0) {
            result = decided;
            break;
        }
    }
    status = result;
}

}  // namespace SignalAnalysis
