#pragma once
// BalancerResult: the small picture of a plane's correction weight in the classic
// balancer's measurement window. Each call draws the rotor-position picture into the
// window's bitmap over its whole client area (the arguments go to RotorPositionPicture
// unchanged: angles in degrees, the plane's rotation code, the angle-direction flag, the
// trial weight's angle) and repaints the window. A window without a size draws nothing.
//
// UI-thread window.

#include <vector>

#include "balancing/rotor_position_picture.h"
#include "widgets/window_bases.h"

class BalancerResult : public widgets::CWndBitmap {
  public:
    // One weight at its angle; with arc, the arc from 0 to it marked.
    void ShowSingleWeight(double angle, int rotation, bool flag, double trialAngle, bool withArc);
    // The two weights of a split correction.
    void ShowTwoWeights(double angle1, double angle2, int rotation, bool flag, double trialAngle);
    // A weight symbol at each sliding-block angle.
    void ShowWeightList(const std::vector<double>& angles, int rotation, bool flag);
    // The count components with weights at the two components, counted from 1.
    void ShowComponentWeights(int count, int component1, int component2, int rotation, bool flag,
                              double trialAngle);

    const RotorPositionPicture& Painter() const { return painter_; }

  private:
    // Draws with the painter on the bitmap over the client area, then repaints.
    template <typename Draw>
    void DrawPicture(Draw draw);

    // A member, so it goes before the bitmap window it draws on.
    RotorPositionPicture painter_;
};
