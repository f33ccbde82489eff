#pragma once
// Two accumulators that draw a trace from its points, already in integer pixel
// coordinates, while dropping the points that cannot change the picture.
//
// PolylineReducer draws a connected line: a run of points with the same x (a vertical
// stroke) or the same y (a horizontal stroke) keeps only its first point, its two extreme
// corners and its last point, and each unbroken piece is drawn with one call. Flush ends
// a piece (at an invalid sample and at the end of the trace); the next point starts a new,
// unconnected line. StemLineReducer draws one vertical line per pixel column, from a
// baseline to the column's topmost point.
//
// Both draw on a LineTarget with the caller's pen and borrow target and pen, which must
// outlive them. A call that fails leaves its status in the target (LastStatus) and the
// reducer goes on. Stack objects of the UI thread; the polyline keeps one growing vector,
// the stems allocate nothing.

#include <climits>
#include <span>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics.h"

namespace widgets {

// The outcome of an anti-aliased drawing call.
enum class DrawStatus { Ok = 0, GenericError = 1, InvalidParameter = 2 };

// What the reducers draw on, at integer coordinates.
class LineTarget {
  public:
    virtual ~LineTarget() = default;
    // One connected line through the points.
    virtual DrawStatus DrawLines(const gfx::AaPen& pen, std::span<const gfx::Point> points) = 0;
    virtual DrawStatus DrawLine(const gfx::AaPen& pen, gfx::Point from, gfx::Point to) = 0;

    // The status of the last call that failed (Ok while none did).
    DrawStatus LastStatus() const { return last_status_; }
    // Keeps a failing status; Ok leaves the kept one.
    void Record(DrawStatus status) {
        if (status != DrawStatus::Ok)
            last_status_ = status;
    }

  private:
    DrawStatus last_status_ = DrawStatus::Ok;
};

// Anti-aliased lines on a drawing context (pixel centres on integers). A measuring
// context, which cannot draw, answers GenericError.
class ContextLineTarget final : public LineTarget {
  public:
    explicit ContextLineTarget(gfx::DrawContext& dc) : dc_(dc) {}
    DrawStatus DrawLines(const gfx::AaPen& pen, std::span<const gfx::Point> points) override;
    DrawStatus DrawLine(const gfx::AaPen& pen, gfx::Point from, gfx::Point to) override;

  private:
    gfx::DrawContext& dc_;  // not owned
};

class PolylineReducer {
  public:
    PolylineReducer(LineTarget& target, const gfx::AaPen& pen) : target_(target), pen_(pen) {}

    void AddPoint(int x, int y);
    // Ends the piece: its last run is added and the piece drawn when it holds two points
    // or more.
    void Flush();

  private:
    void Append(gfx::Point p);
    void AppendRun();

    LineTarget& target_;     // not owned
    const gfx::AaPen& pen_;  // not owned
    std::vector<gfx::Point> points_;
    gfx::Point last_{INT_MAX, INT_MAX};
    gfx::Point runFirst_{INT_MAX, INT_MAX};
    int runMinX_ = INT_MAX;
    int runMaxX_ = INT_MAX;
    int runMinY_ = INT_MAX;
    int runMaxY_ = INT_MAX;
    bool started_ = false;
};

class StemLineReducer {
  public:
    StemLineReducer(LineTarget& target, const gfx::AaPen& pen, int baseline_y)
        : target_(target), pen_(pen), baselineY_(baseline_y) {}

    void AddPoint(int x, int y);
    // Draws the pending column and forgets it.
    void Flush();

  private:
    void DrawColumn();

    LineTarget& target_;     // not owned
    const gfx::AaPen& pen_;  // not owned
    int baselineY_;
    int column_ = INT_MAX;
    int topY_ = INT_MAX;
};

}  // namespace widgets
