/*
 * Edits a copy of one DC sensor record, for a single channel or for all of them. Setup must run
 * before the dialog, since it stores the record, creates the placement picture and loads the
 * named-sensor list. The sensitivity, unit, name and position rows lean on helpers of the base
 * class, while the offset row and the link between unit and sensitivity are handled here. The
 * picture follows the option list: opening the position options shows it, closing any list hides
 * it.
 */
#include "dialogs/sensor_dc_dialog.h"

#include <optional>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/unit_conversion.h"
#include "system/stream_number.h"
#include "texts/composite_names.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"

namespace {

// The units a DC sensor may measure in.
const std::vector<r6600::Unit>& dc_units() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<r6600::Unit> units{
        r6600::kUnitGAcceleration, r6600::kUnitMPerS2,      r6600::kUnitMmPerS,
        r6600::kUnitMPerS,         r6600::kUnitIps,         r6600::kUnitMicrometre,
        r6600::kUnitMillimetre,    r6600::kUnitMil,         r6600::kUnitCelsius,
        r6600::kUnitFahrenheit,    r6600::kUnitKelvin,      r6600::kUnitNewton,
        r6600::kUnitPascal,        r6600::kUnitWatt,        r6600::kUnitMilliampere,
        r6600::kUnitAmpere,        r6600::kUnitRpm,         r6600::kUnitHz,
        r6600::kUnitCpm,           r6600::kUnitCps,         r6600::kUnitMillivolt,
        r6600::kUnitVolt};
    return units;
}

// The longest user text of a unit.
constexpr int kUnitTextLength = 19;

}  // namespace

void CSensorDCDialog::Setup(const r6600::DcSensorSettings& sensor, bool allChannels,
                            bool viewOnly) {
    sensor_ = sensor;
    allChannels_ = allChannels;
    SetViewOnly(viewOnly);
    // A picture left from an earlier Setup is destroyed first; a view-only dialog then stays
    // without one.
    placementHelp_.reset();
    if (!viewOnly) {
        placementHelp_ = std::make_unique<SensorHelperWindow>();
        // Failure to create the window is not fatal: the pointer goes back to null, and the open
        // and close handlers test for that.
        if (!placementHelp_->Create())
            placementHelp_.reset();
    }
    LoadSensorList();
}

void CSensorDCDialog::OnOptionsOpened() {
    // Only the position row has a use for the picture; the other option lists open without it.
    if (GetSelectedId() == kPosition && placementHelp_)
        placementHelp_->ShowWindow(true);
}

void CSensorDCDialog::OnOptionsClosed() {
    // Does not ask which row was open, since hiding a picture that is already hidden changes
    // nothing.
    if (placementHelp_)
        placementHelp_->ShowWindow(false);
}

void CSensorDCDialog::BuildRows() {
    AddSensitivityRow(true);
    AddFieldRow(dc_offset_label(),
                FormatMixedValue(kOffset, format_param_number5(&sensor_.offset)), kOffset,
                sensor_.offset);
    AddUnitRow();
    AddNameRow();
    // A mounting position belongs to one input, so it is not offered when all channels are edited
    // together.
    if (!allChannels_)
        AddPositionRow();
}

void CSensorDCDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kSensitivity:
            FillSensitivityOptions();
            break;
        case kOffset: {
            // The offered offset is 0, formatted like the row itself; other offsets are typed
            // through the user entry.
            const float zero = 0.0f;
            AddOption(format_param_number5(&zero), zero);
            AddUserOption(texts::MeasDlg().user);
            break;
        }
        case kPosition:
            FillPositionOptions();
            break;
        case kUnit:
            FillUnitOptions(dc_units());
            break;
        case kName:
            FillNameOptions();
            break;
        default:
            break;
    }
}

void CSensorDCDialog::SelectCurrentOption(int rowId) {
    // The current unit is looked up by SelectUnitOption among the unit choices; the other rows use
    // the base class's matching.
    if (rowId == kUnit)
        SelectUnitOption(sensor_.unit);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

void CSensorDCDialog::ApplyOption() {
    const int row = GetSelectedId();
    // A name is not copied as plain option bytes but goes through its own helper, so this row
    // leaves before ApplyOptionBytes.
    if (row == kName) {
        ApplyNameOption();
        return;
    }
    // Has to run before the conversion below, which reads the unit that this call has just
    // written.
    ApplyOptionBytes();
    if (row != kUnit)
        return;
    // A unit of the input's own quantity: the sensor gives it directly.
    const r6600::Unit electrical = GetDcInputUnit();
    double factor = 0.0;
    double offset = 0.0;
    int32_t order = 0;
    // Volts on a voltage input convert to mV with factor 1000 and offset 0, and these replace the
    // sensitivity and offset. A unit such as Celsius has no conversion to mV, so both values stay
    // as they were.
    if (r6600::unit_conversion_ex(&sensor_.unit, &electrical, factor, offset, order)) {
        sensor_.sensitivity = static_cast<float>(factor);
        sensor_.offset = static_cast<float>(offset);
    }
}

void CSensorDCDialog::ApplyText(const std::wstring& text, int rowId) {
    switch (rowId) {
        case kSensitivity:
            ApplySensitivityText(text);
            break;
        case kOffset: {
            // Unreadable text leaves the offset unchanged and sets keepState instead; a typed 0 is
            // a valid offset and is stored.
            const std::optional<float> read = read_stream_float<float>(text);
            if (read)
                sensor_.offset = *read;
            else
                keepState = true;
            break;
        }
        case kPosition:
            ApplyPositionText(text);
            break;
        case kUnit:
            ApplyUnitText(text);
            break;
        case kName:
            ApplyNameText(text);
            break;
        default:
            break;
    }
}

std::wstring CSensorDCDialog::GetEditText() {
    // The unit row needs its own starting text, because its field holds a unit and not a number.
    return GetSelectedId() == kUnit ? UnitEditText() : ModalParamDlg::GetEditText();
}

int CSensorDCDialog::GetEditNumberMode() {
    const int row = GetSelectedId();
    // Unit and name are entered as free text, mode 0; the other rows take mode 1.
    return row == kUnit || row == kName ? 0 : 1;
}

int CSensorDCDialog::GetEditMaxLength(int rowId) {
    return rowId == kUnit ? kUnitTextLength : 0;
}
