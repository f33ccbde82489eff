#pragma once
// The view state of a measurement buffer: the visible index range of its arrays, the index
// range that exists, the x step and offset that map indices to x values, the cursor and an
// extent in indices that follows the x scale (a marker or band width). Graphs zoom, scroll and
// synchronise through it.
//
// x value of index i = offset + i x step. Indices count array elements. "round" below is
// rounding half away from zero, "trunc" truncation toward zero; results beyond the int32 range
// are limited to it. A step that is not a positive finite number maps no x value to an index:
// operations that would divide by it leave the indices as they are.
//
// A plain value with no lock of its own: it is part of a buffer and used under the buffer's
// lock, or by the user-interface thread alone.

#include <cstdint>

namespace r6600 {

class SampleWindow {
  public:
    int32_t first = 0;    // first visible index
    int32_t last = 0;     // last visible index
    int32_t lowest = 0;   // lowest existing index
    int32_t highest = 0;  // highest existing index
    int32_t count = 0;    // number of values
    double step = 0.0;    // x step per index
    double offset = 0.0;  // x value of index 0
    int32_t cursor = 0;   // cursor index
    int32_t span = 0;     // extent in indices; -1 when unset
    int32_t triggerSeen = 0;  // the trigger position a graph last placed the cursor on

    // Shows all n values. A new step or offset moves the cursor to the index of its old x
    // value and scales the span; the cursor is then limited to the values.
    void Reset(int32_t n, double newStep, double newOffset);
    // Keeps the visible x range for a new count, step or offset (Reset when everything was
    // shown), then Clamp.
    void SetScale(int32_t n, double newStep, double newOffset);
    // Moves the visible range inside [lowest, highest] keeping its length where it fits, and
    // limits the cursor to [lowest, highest].
    void Clamp();
    // Scrolls the visible range so that it holds the cursor.
    void FollowCursor();
    // The opposite way: a cursor outside [first, last] moves to the middle of the visible
    // range, first + (last - first) / 2 (truncated); the range stays as it is.
    void CentreCursor();
    // Takes the visible range (when both windows cover the same x range within one step), the
    // span and the cursor of another window, converted to this window's indices.
    void SyncFrom(const SampleWindow& other);
    // Shows the x range x1..x2, then Clamp.
    void SetRange(double x1, double x2);
    // Doubles the visible range around the cursor (already inside it), shifted to stay within
    // [lowest, highest]; a range wider than that becomes exactly [lowest, highest].
    static void ZoomOutAroundCursor(SampleWindow& window);
    int32_t GetLowest() const { return lowest; }
    int32_t GetHighest() const { return highest; }

  private:
    void LimitCursor();
};

}  // namespace r6600
