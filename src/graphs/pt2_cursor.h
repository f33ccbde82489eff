#pragma once
// Data cursors: what a drawing call of a plot area leaves behind so that a later click
// finds the sample under the pointer.
//
// A cursor holds no copy of the data. Its pointers refer to the graph's value arrays and to
// the plot area or axis it was drawn through; all of them are owned by the graph, which
// redraws (and so replaces the cursor) whenever it replaces its arrays. A plot area owns at
// most one cursor of each family and replaces it at each drawing call.
//
// Distances are squared pixel distances in 32-bit integers (the mapped coordinates are
// clamped to +-10000, so they fit); only a strictly smaller distance replaces the best, so
// ties keep the lower index. Samples that are missing (r6600::is_invalid) are skipped.
// The band kinds may answer indices outside the data: the graph clamps them.
//
// UI thread only.

#include <cstdint>

#include "platform/gfx/geometry.h"

class Axe;
class SignalWindow2D;

class Pt2Cursor {
  public:
    virtual ~Pt2Cursor() = default;
    // The index of the sample nearest to a pixel of the graph window; false (index
    // unchanged) when there is none.
    virtual bool IndexAt(gfx::Point point, int32_t& index) const = 0;
    // The per-point depth values of a cascade cursor; null otherwise.
    virtual const double* DepthValues() const { return nullptr; }
};

// Values against their index (curves, needles, bars).
class Pt2Cursor1D final : public Pt2Cursor {
  public:
    Pt2Cursor1D(const SignalWindow2D& area, const double* values, int32_t first, int32_t last)
        : area_(area), values_(values), first_(first), last_(last) {}
    // Above or below the plot rectangle: the X value under the pointer, rounded, whatever
    // the data; inside: the nearest valid sample.
    bool IndexAt(gfx::Point point, int32_t& index) const override;

  private:
    const SignalWindow2D& area_;  // not owned
    const double* values_;        // not owned
    int32_t first_;
    int32_t last_;
};

// Value pairs (x/y curves, polar curves, trajectories).
class Pt2Cursor2D final : public Pt2Cursor {
  public:
    Pt2Cursor2D(const SignalWindow2D& area, const double* xs, const double* ys, int32_t first,
                int32_t last)
        : area_(area), xs_(xs), ys_(ys), first_(first), last_(last) {}
    bool IndexAt(gfx::Point point, int32_t& index) const override;

  private:
    const SignalWindow2D& area_;  // not owned
    const double* xs_;            // not owned
    const double* ys_;            // not owned
    int32_t first_;
    int32_t last_;
};

// Band bars: the band whose bar holds the X value under the pointer (floor); always true.
class Pt2CursorOctBars final : public Pt2Cursor {
  public:
    explicit Pt2CursorOctBars(const Axe& xAxis) : axis_(xAxis) {}
    bool IndexAt(gfx::Point point, int32_t& index) const override;

  private:
    const Axe& axis_;  // not owned
};

// Min/max bands: the X value under the pointer rounded half away from zero; always true.
class Pt2CursorProporcional final : public Pt2Cursor {
  public:
    explicit Pt2CursorProporcional(const Axe& xAxis) : axis_(xAxis) {}
    bool IndexAt(gfx::Point point, int32_t& index) const override;

  private:
    const Axe& axis_;  // not owned
};

// Cursors that answer an index and a second coordinate (a time in seconds: the cascade
// and spectrogram plots).
class Pt2Cursor2 {
  public:
    virtual ~Pt2Cursor2() = default;
    virtual bool IndexAt(gfx::Point point, int32_t& index, double& second) const = 0;
};
