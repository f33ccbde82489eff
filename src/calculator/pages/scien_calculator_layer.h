#pragma once
// ScienCalculatorLayer: the scientific keypad page: the standard page's lines and keys,
// with the memory keys and the memory line above five columns of function keys and the
// angle-mode key. UI thread only.

#include "calculator/pages/std_calculator_layer.h"

class ScienCalculatorLayer : public StdCalculatorLayer {
  public:
    ScienCalculatorLayer() = default;

    const smart::Display& MemoryLine() const { return memoryLine; }

  protected:
    void BuildKeys(float& keysTop) override;

  private:
    void OnAngleMode();

    widgets::CalcKey* angleKey = nullptr;  // not owned: an entry of keys
    FtionVoid<ScienCalculatorLayer> angleAction{this, &ScienCalculatorLayer::OnAngleMode};
};
