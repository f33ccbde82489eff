#pragma once
// BeltLayer: the belt drive page of the calculator, for a two-sheave open belt drive: the
// other sheave's speed from one speed and the two diameters, the belt length from the
// diameters and the centre distance, and the belt frequency from the belt length, the
// given sheave's diameter and its speed. A belt picture ("belt.png" of the program's
// picture folder) stands beside the rows; a missing picture leaves its box empty.
// Nothing is stored. UI thread only.

#include <array>
#include <memory>
#include <vector>

#include "calculator/pages/calculator_layer.h"
#include "platform/gfx/image.h"
#include "widgets/smart_image_box.h"
#include "widgets/smart_value_entry.h"

class BeltLayer : public CalculatorLayer {
  public:
    // The rows: driving and driven speed, driving and driven diameter, belt length,
    // centre distance, belt frequency.
    enum RowId { A, B, C, D, E, F, G, kRows };

    BeltLayer() = default;
    ~BeltLayer() override;

    // Recomputes every output from the fields and the given speed and length.
    void Recalculate();
    // The callbacks of the rows A to F.
    void OnValueChanged(int row);
    void OnUnitChanged(int row);

    smart::ValueEntry<double>& Row(int row) { return rows[size_t(row)]; }

  protected:
    int OnCreate() override;

  private:
    class RowAction;
    // The row's checked number in the unit (empty: its own); none when it cannot be read.
    bool Read(int row, const r6600::Unit& into, double& out);

    std::array<smart::ValueEntry<double>, kRows> rows;
    std::vector<r6600::Unit> speedUnits;
    std::vector<r6600::Unit> lengthUnits;
    int givenSpeed = 0;   // 0: A edited last, 1: B
    int givenLength = 0;  // 0: E edited last, 1: F
    gfx::Image bitmap;    // owned; declared before the box, so it goes after it
    smart::ImageBox picture;
    std::vector<std::unique_ptr<Ftion>> rowActions;
};
