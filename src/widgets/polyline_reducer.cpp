/*
 * Thins a trace while it is fed in and passes the remaining lines to a LineTarget, which keeps any
 * failing status. Both reducers hold back their newest run or column until a point outside it
 * arrives, so the caller must end with Flush or lose that last part.
 */
#include "widgets/polyline_reducer.h"

namespace widgets {

namespace {

gfx::PointF to_float(gfx::Point p) {
    return {float(p.x), float(p.y)};
}

}  // namespace

DrawStatus ContextLineTarget::DrawLines(const gfx::AaPen& pen, std::span<const gfx::Point> points) {
    if (points.size() < 2)
        return DrawStatus::InvalidParameter;
    if (dc_.IsMeasuring())
        return DrawStatus::GenericError;
    std::vector<gfx::PointF> floats;
    floats.reserve(points.size());
    for (gfx::Point p : points)
        floats.push_back(to_float(p));
    gfx::Graphics(dc_).DrawLines(pen, floats);
    return DrawStatus::Ok;
}

DrawStatus ContextLineTarget::DrawLine(const gfx::AaPen& pen, gfx::Point from, gfx::Point to) {
    if (dc_.IsMeasuring())
        return DrawStatus::GenericError;
    gfx::Graphics(dc_).DrawLine(pen, to_float(from), to_float(to));
    return DrawStatus::Ok;
}

// --- PolylineReducer ---

void PolylineReducer::Append(gfx::Point p) {
    if (points_.empty() || points_.back() != p)
        points_.push_back(p);
}

// Append drops equal neighbours, so short runs add fewer than four points. Feeding y = 10, 2, 14,
// 8 at x = 5 keeps (5,10), (5,2), (5,14) and (5,8).
void PolylineReducer::AppendRun() {
    Append(runFirst_);
    Append({runMinX_, runMinY_});
    Append({runMaxX_, runMaxY_});
    Append(last_);
}

void PolylineReducer::AddPoint(int x, int y) {
    // Equal bounds in x mean the run has not spread sideways. A run of one point passes both tests
    // and can still turn either way; once it has grown along one axis, a turn starts a new run.
    if (x == last_.x && runMinX_ == runMaxX_) {
        // A vertical run goes on (a repeated point changes nothing).
        if (y == last_.y)
            return;
        runMaxY_ = std::max(runMaxY_, y);
        runMinY_ = std::min(runMinY_, y);
    } else if (y == last_.y && runMinY_ == runMaxY_) {
        runMaxX_ = std::max(runMaxX_, x);
        runMinX_ = std::min(runMinX_, x);
    } else {
        if (started_) {
            AppendRun();
        } else {
            Append({x, y});
            started_ = true;
        }
        runFirst_ = {x, y};
        runMinX_ = runMaxX_ = x;
        runMinY_ = runMaxY_ = y;
    }
    last_ = {x, y};
}

void PolylineReducer::Flush() {
    if (!started_)
        return;
    AppendRun();
    if (points_.size() >= 2)
        target_.Record(target_.DrawLines(pen_, points_));
    points_.clear();
    // Without this reset, a next point sharing x or y with the old end could extend the finished
    // run.
    last_ = {INT_MAX, INT_MAX};
    runFirst_ = {INT_MAX, INT_MAX};
    started_ = false;
}

// --- StemLineReducer ---

void StemLineReducer::DrawColumn() {
    target_.Record(target_.DrawLine(pen_, {column_, baselineY_}, {column_, topY_}));
}

void StemLineReducer::AddPoint(int x, int y) {
    // Only consecutive points share a stem: (3,40), (3,25), (3,30) give one line up to 25, but
    // returning to column 3 later draws it again.
    if (x != column_) {
        if (column_ != INT_MAX)
            DrawColumn();
        topY_ = INT_MAX;
        column_ = x;
    }
    if (y < topY_)
        topY_ = y;
}

void StemLineReducer::Flush() {
    if (column_ != INT_MAX)
        DrawColumn();
    column_ = INT_MAX;
    topY_ = INT_MAX;
}

}  // namespace widgets
