#pragma once
// The feedback objects that apply a range proposed by one axis (drag or wheel zoom) to every
// axis that moves with it: the same axis of several plot areas (AxeFeedback,
// AxeFeedbackOrdinate), the abscissa together with the visible sample window of the data
// (AxeFeedbackAbscissa), or the time range of a trend graph (AxeFeedbackTrend).
//
// Graphs hold their feedback objects by value and link their axes in their configure step
// (AxeFeedbackI::SetAxes). The sample window belongs to the graph's data buffer; it is
// changed here without the buffer's lock, which the graph holds around mouse handling.
// Nothing is owned. UI thread only.

#include <cstdint>

#include "graphs/axe.h"

namespace r6600 {
class SampleWindow;
}

// Every linked axis takes the proposed view (the originating axis too when linked).
class AxeFeedback : public AxeFeedbackI {
  public:
    void OnNewRange(Axe& axis, double low, double high) override;
};

class AxeFeedbackOrdinate : public AxeFeedback {};

// The proposed range through the originating axis's display chain back to indices: the
// visible window of the samples (clamped into the valid range), then every linked axis
// fixed to it.
class AxeFeedbackAbscissa : public AxeFeedback {
  public:
    void SetCursor(r6600::SampleWindow* sampleWindow, bool roundMax);
    void OnNewRange(Axe& axis, double low, double high) override;

  private:
    r6600::SampleWindow* sampleWindow_ = nullptr;  // not owned
    bool roundMax_ = false;
};

// The trend graph whose time range a trend abscissa drives.
class TrendTimeRangeTarget {
  public:
    virtual ~TrendTimeRangeTarget() = default;
    virtual void SetTimeRange(double low, double high) = 0;
};

class AxeFeedbackTrend : public AxeFeedback {
  public:
    void SetGraph(TrendTimeRangeTarget* graph) { graph_ = graph; }
    void OnNewRange(Axe& axis, double low, double high) override;

  private:
    TrendTimeRangeTarget* graph_ = nullptr;  // not owned
};
