#pragma once
// Ticks in degrees of rotation for a time axis over revolution-synchronous samples: a major
// "0" at every revolution mark and, where a revolution is wide enough, angle labels at a
// round step inside it (1, 5, 10, 15, 30, 45, 90, 180 or 360 degrees). Angles are written
// negative unless the record counts against the rotation.
//
// The axis's raw values are sample indices; the labels are placed through its data pixel
// transform. The list is rebuilt only when the axis's pixel ends, the visible window or the
// rebuild mark changed.
//
// The marks (one byte per sample, non-zero where a revolution starts, covering the window's
// valid indices), the sample window and the buffer are not owned; the graph that creates the
// object keeps them alive while the axis holds it, and uses the object under the buffer's
// lock. UI thread.

#include <cstdint>
#include <vector>

#include "graphs/axe_values.h"

namespace r6600 {
class DataBuffer;
class SampleWindow;
}  // namespace r6600

class AxeValuesCreatorDegrees final : public AxeValuesCreator {
  public:
    AxeValuesCreatorDegrees(const uint8_t* marks, const r6600::SampleWindow* window,
                            const r6600::DataBuffer* buffer);

    std::vector<AxeValue> Create(LabelMeasure& dc, const Axe& axis, double min,
                                 double max) override;
    // The angle of a sample within its revolution: 360 x (sample - a) / (b - a) with a the
    // mark at or before it (or the first after it) and b the next; INVALID_VALUE without b.
    double ToAxisValue(double x) override;
    double FromAxisValue(double x) override { return x; }

    // The next Create rebuilds (new marks or a new record).
    void MarkForRebuild() { rebuild_ = true; }

  private:
    // The mark at or before the index, else the first after it; -1 when none.
    int32_t MarkAtOrBefore(int32_t index) const;
    // The first mark after the index; -1 when none up to the last valid sample.
    int32_t NextMark(int32_t index) const;
    void Rebuild(LabelMeasure& dc, const Axe& axis);

    const uint8_t* marks_;               // not owned
    const r6600::SampleWindow* window_;  // not owned
    const r6600::DataBuffer* buffer_;    // not owned
    std::vector<AxeValue> ticks_;
    int32_t firstPixel_ = 0;
    int32_t lastPixel_ = 0;
    int32_t firstVisible_ = 0;
    int32_t lastVisible_ = 0;
    bool rebuild_ = true;
    int32_t width8888_ = 0;
    int32_t widthZero_ = 0;
};
