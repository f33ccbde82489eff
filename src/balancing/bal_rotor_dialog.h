#pragma once
// BalRotorDialog: the rotor data of a classic balancing job (operating speed, rotor mass,
// correction radius per plane, balance quality grade) over a copy of the job's setup, with
// the permissible residual unbalance that follows from them beside the quality grade.
//
// The setup keeps Hz, kg and mm; the rows show and take them in the setup's speed, rotor
// mass and radius units through three converters made by Setup. A typed value counts by
// its absolute value; a text that is not a number is refused. The permissible unbalance is
// the project's (grade x mass / (2 pi f), f the operating speed, else the speed measured in
// the first run, else the stored balancing speed) for the edited setup, in its unbalance
// unit.
//
// Built on the caller's stack, set up, run once, read back. UI thread only.

#include <optional>
#include <string>

#include "core/unit_conversion.h"
#include "dialogs/modal_param_dlg.h"
#include "params/balancing_setup.h"
#include "storage/project_balancer.h"

class BalRotorDialog : public ModalParamDlg {
  public:
    enum Row : int {
        kRotorMass = 140,
        kRadius1 = 141,
        kRadius2 = 142,
        kOperatingSpeed = 143,
        kQualityGrade = 144,
    };
    // The balance quality grades offered (mm/s).
    static constexpr double kQualityGrades[] = {0.4, 1, 2.5, 6.3, 16, 40, 100, 250, 630, 1600, 4000};

    // Keeps the project (borrowed for the permissible unbalance), copies its setup and
    // makes the converters into its display units.
    void Setup(const r6600::ProjectBalancer& project);

    const r6600::BalancingSetup& GetSetup() const { return setup_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }
    std::wstring GetEditText() override;

  private:
    // "Perm. Unbalance: <value> <unit>", or empty when it cannot be computed.
    std::wstring PermissibleUnbalanceText() const;
    double Radius2() const { return setup_.radius2 == 0.0 ? setup_.radius1 : setup_.radius2; }

    const r6600::ProjectBalancer* project_ = nullptr;  // borrowed
    r6600::BalancingSetup setup_;
    std::optional<r6600::UnitConverter> mass_;    // kg to the rotor mass unit
    std::optional<r6600::UnitConverter> length_;  // mm to the radius unit
    std::optional<r6600::UnitConverter> speed_;   // Hz to the speed unit
};
