/*
 * Edits the rotor data of a balancing project as rows of a parameter dialog, working on its own
 * copy of the setup. Setup takes that copy and builds the unit converters, so it has to run before
 * the other methods. BuildRows shows the stored values in display units, FillOptions offers the
 * choices of a row, GetEditText supplies the number to edit and ApplyText converts the typed
 * number back. A value of 0 stands for "not given" throughout.
 */
#include "balancing/bal_rotor_dialog.h"

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/unit.h"
#include "system/stream_number.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/composite_names.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"

namespace {

std::wstring three_digits(double value) {
    return format_number_text(value, 3, true, false, false, false);
}

std::wstring with_unit(const std::wstring& label, const r6600::Unit& unit) {
    std::wstring out;
    label_with_unit_text(out, label, &unit);
    return out;
}

// A stored positive value in the display unit; "-" otherwise.
std::wstring positive_text(double stored, const r6600::UnitConverter& converter) {
    return std::isfinite(stored) && stored > 0.0 ? three_digits(converter.Convert(stored))
                                                 : std::wstring(kInvalidText);
}

}  // namespace

void BalRotorDialog::Setup(const r6600::ProjectBalancer& project) {
    project_ = &project;
    setup_ = project.GetSetup();
    // Stored values stay in kilograms, millimetres and hertz whatever units are displayed; these
    // converters serve both directions.
    mass_.emplace(r6600::kUnitKilogram, setup_.rotorMassUnit, true);
    length_.emplace(r6600::kUnitMillimetre, setup_.radiusUnit, true);
    speed_.emplace(r6600::kUnitHz, setup_.speedUnit, true);
}

std::wstring BalRotorDialog::PermissibleUnbalanceText() const {
    double gramMetre = 0.0;
    // The edited copy is passed along, so the limit can follow changes that the project does not
    // have yet.
    if (!project_ || !project_->PermissibleUnbalanceRaw(0, 0, gramMetre, &setup_))
        return {};
    double shown = 0.0;
    // The result arrives in gram metres. A failed conversion or a result that is not finite gives
    // an empty text instead of a misleading number.
    if (!r6600::convert_value(gramMetre, shown, &r6600::kUnitGramMetre, &setup_.unbalanceUnit,
                              nullptr, nullptr) ||
        !std::isfinite(shown))
        return {};
    return fmt::sprintf(L"%s: %s %s", texts::Balancer().PermUnbalance,
                        format_value_trimmed(shown, false), unit_text_copy(&setup_.unbalanceUnit));
}

void BalRotorDialog::BuildRows() {
    if (!mass_ || !length_ || !speed_)
        return;
    const texts::BalancerRotorDlgSection& t = texts::BalancerRotorDlg();
    const bool two = setup_.GetPlaneCount() == 2;
    // The bracket opened here is closed by the plane number added in each radius row, giving a
    // label that ends like "(Plane 1)".
    const std::wstring plane = fmt::sprintf(L" (%s", texts::Balancer().Plane);
    const std::wstring radius = with_unit(t.Radius, setup_.radiusUnit);

    AddFieldRow(with_unit(t.OperatingSpeed, setup_.speedUnit),
                format_balancing_speed(
                    setup_.operatingSpeed > 0.0 ? speed_->Convert(setup_.operatingSpeed) : 0.0),
                kOperatingSpeed, setup_.operatingSpeed);
    AddFieldRow(with_unit(t.Mass, setup_.rotorMassUnit), positive_text(setup_.rotorMass, *mass_),
                kRotorMass, setup_.rotorMass);
    AddFieldRow(two ? radius + plane + L" 1)" : radius, positive_text(setup_.radius1, *length_),
                kRadius1, setup_.radius1);
    // The text shows what Radius2() returns, but the row carries the stored radius2. A stored 0
    // thus equals the value of the "as plane 1" option in FillOptions.
    if (two)
        AddFieldRow(radius + plane + L" 2)", positive_text(Radius2(), *length_), kRadius2,
                    setup_.radius2);
    AddFieldRow(t.QualityGrade, format_balance_grade(&setup_.qualityGrade), kQualityGrade,
                setup_.qualityGrade, true, PermissibleUnbalanceText());
}

void BalRotorDialog::FillOptions(int rowId) {
    const texts::BalancerRotorDlgSection& t = texts::BalancerRotorDlg();
    const double none = 0.0;
    switch (rowId) {
        case kOperatingSpeed:
            AddOption(std::wstring(t.sameasbalancingspeed), none);
            AddUserOption(t.EnterValue);
            break;
        case kRotorMass:
        case kRadius1:
            AddOption(std::wstring(kInvalidText), none);
            AddUserOption(t.EnterValue);
            break;
        case kRadius2:
            AddOption(std::wstring(texts::BalancerBasicDlg().ComponentsAsPlane1), none);
            AddUserOption(t.EnterValue);
            break;
        case kQualityGrade:
            // The grades form a closed list with no entry for a typed value, which is why
            // ApplyText has no case for this row. A grade of 2.5 reads "G 2.5".
            AddOption(std::wstring(kInvalidText), none);
            for (double grade : kQualityGrades)
                AddOption(fmt::sprintf(L"G %.1f", grade), grade);
            break;
        default:
            break;
    }
}

void BalRotorDialog::ApplyText(const std::wstring& text, int rowId) {
    // The number the text starts with, without its sign; a text without one counts as 0,
    // the row's "not given" value.
    const double value = std::fabs(read_stream_float<double>(text).value_or(0.0));
    switch (rowId) {
        case kRotorMass:
            setup_.rotorMass = mass_->ConvertBack(value);
            break;
        case kRadius1:
            setup_.radius1 = length_->ConvertBack(value);
            break;
        case kRadius2:
            setup_.radius2 = length_->ConvertBack(value);
            break;
        case kOperatingSpeed:
            setup_.operatingSpeed = speed_->ConvertBack(value);
            break;
        default:
            // A row without a typed value leaves the setup untouched and only sets keepState.
            keepState = true;
            break;
    }
}

std::wstring BalRotorDialog::GetEditText() {
    // The numbers are in display units and carry no unit text, matching what ApplyText converts
    // back. Rows not handled here fall to the base class.
    switch (GetSelectedId()) {
        case kRotorMass:
            return three_digits(mass_->Convert(setup_.rotorMass));
        case kRadius1:
            return three_digits(length_->Convert(setup_.radius1));
        case kRadius2:
            return three_digits(length_->Convert(Radius2()));
        case kOperatingSpeed:
            return three_digits(speed_->Convert(setup_.operatingSpeed));
        default:
            return ModalParamDlg::GetEditText();
    }
}
