#pragma once
// GearLayer: the gearbox page of the calculator. From the input speed and the numbers of
// teeth of up to four gear stages it shows each stage's gear mesh frequency and output
// speed; a stage's output speed drives the next stage. A gearbox picture ("gearbox.png" of
// the program's picture folder) stands beside the speed; a missing picture leaves its box
// empty. Nothing is stored. UI thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calculator/pages/calculator_layer.h"
#include "platform/gfx/image.h"
#include "widgets/smart_image_box.h"
#include "widgets/smart_value_entry.h"

class GearLayer : public CalculatorLayer {
  public:
    static constexpr int kStages = 4;

    GearLayer() = default;
    ~GearLayer() override;

    // Recomputes stage k (0..3; others do nothing); the flags ask for a missing or refused
    // first or second number of teeth through its editor.
    void RecomputeStage(int k, bool askFirst, bool askSecond);

    // The callbacks of the rows' edits.
    void OnSpeedChanged();
    void OnFirstTeethChanged(int k);
    void OnSecondTeethChanged(int k);

    smart::ValueEntry<double>& SpeedRow() { return speedRow; }
    smart::ValueEntry<int>& FirstTeeth(int k) { return stages[size_t(k)].z1; }
    smart::ValueEntry<int>& SecondTeeth(int k) { return stages[size_t(k)].z2; }
    smart::ValueEntry<double>& MeshFrequency(int k) { return stages[size_t(k)].mesh; }
    smart::ValueEntry<double>& OutputSpeed(int k) { return stages[size_t(k)].output; }

  protected:
    int OnCreate() override;

  private:
    class StageAction;
    struct Stage {
        smart::Display label;
        smart::ValueEntry<int> z1;
        smart::Display slash;
        smart::ValueEntry<int> z2;
        smart::ValueEntry<double> mesh;
        smart::ValueEntry<double> output;
    };

    smart::ValueEntry<double> speedRow;
    std::array<Stage, kStages> stages;
    std::array<double, kStages> storedOutput{};
    std::vector<r6600::Unit> speedUnits;
    gfx::Image bitmap;  // owned; declared before the box, so it goes after it
    smart::ImageBox picture;
    FtionVoid<GearLayer> speedChanged{this, &GearLayer::OnSpeedChanged};
    std::vector<std::unique_ptr<Ftion>> stageActions;
};

// The significant digits the output speeds show for a speed typed as text: the decimal
// digits of its leading number, at least 3.
int output_speed_digits(const std::wstring& speedText);
