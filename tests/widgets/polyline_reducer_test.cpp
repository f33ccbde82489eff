/*
 * Feeds points into the two line reducers and compares what comes out at the far end, a target
 * that either records the calls or draws on an image. Points enter through AddPoint and may be
 * held back, so a test reads the complete result only after Flush. The target, not the reducer,
 * keeps the drawing status for LastStatus.
 */
#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "widgets/polyline_reducer.h"

namespace {

using gfx::Point;
using widgets::DrawStatus;

// Records every call; answers with a chosen status.
class RecordingTarget final : public widgets::LineTarget {
  public:
    // The points are copied, since a span owns nothing and the calls are compared after this one
    // has returned.
    DrawStatus DrawLines(const gfx::AaPen&, std::span<const Point> points) override {
        calls.emplace_back(points.begin(), points.end());
        return answer;
    }
    // Stored as a call of two points, so expectations do not tell DrawLine from DrawLines.
    DrawStatus DrawLine(const gfx::AaPen&, Point from, Point to) override {
        calls.push_back({from, to});
        return answer;
    }
    std::vector<std::vector<Point>> calls;
    DrawStatus answer = DrawStatus::Ok;
};

std::vector<std::vector<Point>> polyline(std::initializer_list<Point> points) {
    RecordingTarget target;
    const gfx::AaPen pen;
    widgets::PolylineReducer reducer(target, pen);
    for (Point p : points)
        reducer.AddPoint(p.x, p.y);
    reducer.Flush();
    return target.calls;
}

TEST(PolylineReducer, KeepsTheExtentOfRunsAndEveryDiagonalPoint) {
    using Calls = std::vector<std::vector<Point>>;
    // Column 0 gets the y values 0, 5, 2, 9, 3: first and smallest are both 0, the largest is 9,
    // the last is 3, so 5 and 2 are dropped and {1, 4} starts a new column.
    EXPECT_EQ(polyline({{0, 0}, {0, 5}, {0, 2}, {0, 9}, {0, 3}, {1, 4}}),
              (Calls{{{0, 0}, {0, 9}, {0, 3}, {1, 4}}}));
    EXPECT_EQ(polyline({{4, 4}}), Calls{});
    EXPECT_EQ(polyline({{4, 4}, {4, 4}, {4, 4}}), Calls{});
    EXPECT_EQ(polyline({{0, 5}, {3, 5}, {7, 5}}), (Calls{{{0, 5}, {7, 5}}}));
    EXPECT_EQ(polyline({{0, 0}, {1, 1}, {2, 3}, {3, 2}}),
              (Calls{{{0, 0}, {1, 1}, {2, 3}, {3, 2}}}));
    // A row run going left keeps its far end: first, leftmost, rightmost, last.
    EXPECT_EQ(polyline({{5, 1}, {2, 1}, {9, 1}, {6, 1}, {7, 3}}),
              (Calls{{{5, 1}, {2, 1}, {9, 1}, {6, 1}, {7, 3}}}));
}

TEST(PolylineReducer, FlushBreaksTheLineAndAFailureIsKept) {
    RecordingTarget target;
    target.answer = DrawStatus::InvalidParameter;
    const gfx::AaPen pen;
    widgets::PolylineReducer reducer(target, pen);
    reducer.AddPoint(0, 0);
    reducer.AddPoint(1, 1);
    reducer.Flush();
    reducer.Flush();  // nothing pending: no call
    target.answer = DrawStatus::Ok;
    reducer.AddPoint(1, 1);  // not joined to the piece before
    reducer.AddPoint(2, 0);
    reducer.Flush();
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0], (std::vector<Point>{{0, 0}, {1, 1}}));
    EXPECT_EQ(target.calls[1], (std::vector<Point>{{1, 1}, {2, 0}}));
    // The later Ok did not overwrite the first failure.
    EXPECT_EQ(target.LastStatus(), DrawStatus::InvalidParameter);
}

TEST(StemLineReducer, OneLineFromTheBaselineToTheTopOfEachColumn) {
    RecordingTarget target;
    const gfx::AaPen pen;
    widgets::StemLineReducer stems(target, pen, 100);
    // The top of column 10 is 20, the smallest of 50, 20 and 70. The point in column 11 closes
    // column 10, hence one call before Flush.
    for (Point p : {Point{10, 50}, {10, 20}, {10, 70}, {11, 90}})
        stems.AddPoint(p.x, p.y);
    EXPECT_EQ(target.calls.size(), 1u);
    stems.Flush();
    stems.Flush();
    EXPECT_EQ(target.calls,
              (std::vector<std::vector<Point>>{{{10, 100}, {10, 20}}, {{11, 100}, {11, 90}}}));
}

TEST(ContextLineTarget, DrawsOnTheContextAndAMeasuringContextFails) {
    gfx::Image image(20, 20);
    image.Fill({255, 255, 255});
    gfx::DrawContext dc(image);
    widgets::ContextLineTarget target(dc);
    const gfx::AaPen pen(gfx::Argb(255, 0, 0, 0), 1.0f);
    widgets::PolylineReducer reducer(target, pen);
    reducer.AddPoint(2, 10);
    reducer.AddPoint(17, 10);
    reducer.Flush();
    EXPECT_EQ(target.LastStatus(), DrawStatus::Ok);
    // A threshold instead of exact black leaves room for a line blended with the white ground.
    EXPECT_LT(image.GetPixel(10, 10).r, 128);
    EXPECT_EQ(image.GetPixel(10, 3), gfx::Colour(255, 255, 255));

    // This context has no image, and the failure to draw on it must come through to LastStatus.
    gfx::DrawContext measuring;
    widgets::ContextLineTarget none(measuring);
    widgets::StemLineReducer stems(none, pen, 5);
    stems.AddPoint(1, 1);
    stems.Flush();
    EXPECT_EQ(none.LastStatus(), DrawStatus::GenericError);
}

}  // namespace
