/*
 * Builds the rows of a unit dialog over its own copy of a balancing setup, lists the choices for a
 * row and marks the current one. The row ids tie the three methods together: BuildRows gives each
 * row its id and setup field, and the other two switch on that id. The choice itself is applied by
 * the base class, so no conversion of stored numbers happens here.
 */
#include "balancing/bal_units_dialog.h"

#include <initializer_list>

#include "instrument/instrument_globals.h"
#include "core/unit.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/unit_texts.h"

namespace {

constexpr r6600::Unit kUnitFoot = r6600::Unit::Sized(36, r6600::PrefixNone);

}  // namespace

void BalUnitsDialog::BuildRows() {
    const texts::CommonSection& c = texts::Common();
    // The unit is taken by reference, so AddFieldRow receives the setup_ member itself and not a
    // copy local to the lambda.
    const auto unit_row = [this](const std::wstring& label, int id, r6600::Unit& unit) {
        AddFieldRow(label, unit_text_copy(&unit), id, unit);
    };
    unit_row(c.Amplitude, kAmplitude, setup_.vibrationUnit);
    AddFieldRow(texts::MeasDlg().Detect, detection_mode_text(&setup_.detection), kDetection,
                setup_.detection);
    unit_row(c.Speed, kSpeed, setup_.speedUnit);
    unit_row(c.Mass, kMass, setup_.massUnit);
    // Any value other than 1 leaves these rows out, and their units then stay as they came with
    // the setup.
    if (classic_ == 1) {
        const texts::BalancerRotorDlgSection& r = texts::BalancerRotorDlg();
        unit_row(r.Mass, kRotorMass, setup_.rotorMassUnit);
        unit_row(r.Radius, kRadius, setup_.radiusUnit);
        unit_row(texts::Balancer().Unbalance, kUnbalance, setup_.unbalanceUnit);
    }
}

void BalUnitsDialog::FillOptions(int rowId) {
    using namespace r6600;
    const auto units = [this](std::initializer_list<Unit> list) {
        for (const Unit& unit : list)
            AddOption(unit_text_copy(&unit), unit);
    };
    switch (rowId) {
        case kAmplitude: {
            // Read again on each fill, so the list follows the unit system set at that moment. A
            // current unit of another system gets no entry here.
            const int32_t system = instrument_globals().unitsType;
            for (const Unit& unit : {kUnitGAcceleration, kUnitMPerS2, kUnitMmPerS, kUnitIps,
                                     kUnitMicrometre, kUnitMillimetre, kUnitMil}) {
                if (unit.IsInSystem(system))
                    AddOption(unit_text_copy(&unit), unit);
            }
            break;
        }
        case kDetection:
            // The order 3, 1, 2 is the order of display; the option carries the code itself, so
            // reordering the list does not change what is stored.
            for (int32_t detection : {3, 1, 2})
                AddOption(detection_mode_text(&detection), detection);
            break;
        case kSpeed:
            units({kUnitRpm, kUnitHz, kUnitCpm, kUnitCps});
            break;
        case kMass:
            units({kUnitGram, kUnitOunce});
            break;
        case kRotorMass:
            units({kUnitGram, kUnitKilogram, kUnitOunce, kUnitPound});
            break;
        case kRadius:
            units({kUnitMillimetre, kUnitMetre, kUnitInch, kUnitFoot});
            break;
        case kUnbalance:
            units({kUnitGramMetre, kUnitOunceMetre});
            break;
        default:
            break;
    }
}

// Rows that hold a plain unit are matched through SelectUnitOption; a row without a case here,
// such as the detection code, is left to the base class.
void BalUnitsDialog::SelectCurrentOption(int rowId) {
    switch (rowId) {
        case kAmplitude:
            SelectUnitOption(setup_.vibrationUnit);
            break;
        case kSpeed:
            SelectUnitOption(setup_.speedUnit);
            break;
        case kMass:
            SelectUnitOption(setup_.massUnit);
            break;
        case kRotorMass:
            SelectUnitOption(setup_.rotorMassUnit);
            break;
        case kRadius:
            SelectUnitOption(setup_.radiusUnit);
            break;
        default:
            ModalParamDlg::SelectCurrentOption(rowId);
            break;
    }
}
