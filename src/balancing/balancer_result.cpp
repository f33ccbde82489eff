/*
 * Draws a correction weight into the window's bitmap. The Show methods differ only in the painter
 * call they wrap in a lambda; DrawPicture supplies the bitmap's context and the client rectangle,
 * then asks for a repaint.
 */
#include "balancing/balancer_result.h"

// Runs draw before returning, which is why the lambdas may capture their caller's arguments by
// reference.
template <typename Draw>
void BalancerResult::DrawPicture(Draw draw) {
    // Without a bitmap the request is dropped, not queued: once the window has a size, the Show
    // method must be called again.
    if (Picture().IsEmpty())
        return;
    const gfx::Rect client = GetClientRect();
    draw(MemDC(), client);
    Invalidate(true);
}

void BalancerResult::ShowSingleWeight(double angle, int rotation, bool flag, double trialAngle,
                                      bool withArc) {
    DrawPicture([&](gfx::DrawContext& dc, const gfx::Rect& rect) {
        painter_.DrawSingleWeight(dc, rect, angle, rotation, flag, trialAngle, withArc);
    });
}

void BalancerResult::ShowTwoWeights(double angle1, double angle2, int rotation, bool flag,
                                    double trialAngle) {
    DrawPicture([&](gfx::DrawContext& dc, const gfx::Rect& rect) {
        painter_.DrawTwoWeights(dc, rect, angle1, angle2, rotation, flag, trialAngle);
    });
}

void BalancerResult::ShowWeightList(const std::vector<double>& angles, int rotation, bool flag) {
    DrawPicture([&](gfx::DrawContext& dc, const gfx::Rect& rect) {
        painter_.DrawWeightList(dc, rect, angles, rotation, flag);
    });
}

void BalancerResult::ShowComponentWeights(int count, int component1, int component2,
                                          int rotation, bool flag, double trialAngle) {
    DrawPicture([&](gfx::DrawContext& dc, const gfx::Rect& rect) {
        painter_.DrawComponentWeights(dc, rect, count, component1, component2, rotation, flag,
                                      trialAngle);
    });
}
