#pragma once
// VibrationsLayer: the vibration units page of the calculator. One harmonic vibration
// amplitude is shown in fourteen units of acceleration, velocity and displacement (metric
// and imperial) at the speed typed in RPM or Hz; typing any amplitude or the speed updates
// the others. Without a usable speed only rows of the edited row's quantity follow.
// Nothing is stored. UI thread only.

#include <array>
#include <memory>
#include <vector>

#include "calculator/pages/calculator_layer.h"
#include "widgets/smart_value_entry.h"

class VibrationsLayer : public CalculatorLayer {
  public:
    static constexpr int kAmplitudeRows = 14;

    VibrationsLayer() = default;
    ~VibrationsLayer() override;

    // The callbacks of the rows' edits.
    void OnRpmChanged();
    void OnHzChanged();
    void OnAmplitudeChanged(int i);

    smart::ValueEntry<double>& RpmRow() { return rpmRow; }
    smart::ValueEntry<double>& HzRow() { return hzRow; }
    smart::ValueEntry<double>& AmplitudeRow(int i) { return amplitudeRows[size_t(i)]; }

  protected:
    int OnCreate() override;

  private:
    class RowAction;
    void RecomputeAmplitudes();
    void Recompute(int j, int i);

    smart::ValueEntry<double> rpmRow;
    smart::ValueEntry<double> hzRow;
    std::array<smart::ValueEntry<double>, kAmplitudeRows> amplitudeRows;
    int lastEdited = -1;
    FtionVoid<VibrationsLayer> rpmChanged{this, &VibrationsLayer::OnRpmChanged};
    FtionVoid<VibrationsLayer> hzChanged{this, &VibrationsLayer::OnHzChanged};
    std::vector<std::unique_ptr<Ftion>> rowActions;
};
