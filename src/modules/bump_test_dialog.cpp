/*
 * Edits a private copy of the bump-test record, row by row. Load fills the copy, BuildRows shows
 * it, and GetSettings hands it back. The row id decides how a row is edited: FillOptions offers
 * fixed choices, while the hits row is typed and ends in ApplyText. The unit choices depend on the
 * sensor of the channel currently in the copy, so they are worked out anew each time they are
 * filled.
 */
#include "modules/bump_test_dialog.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/data_type_codes.h"
#include "dialogs/unit_choices.h"
#include "params/data_type.h"
#include "system/stream_number.h"
#include "texts/calibration_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/sensor_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_texts.h"

void BumpTestDialog::Load(const BumpTestSettings& settings) {
    settings_ = settings;
    // Must follow the copy of the whole record, which would otherwise overwrite the unit again.
    settings_.unit = settings.EffectiveUnit();
}

void BumpTestDialog::BuildRows() {
    const texts::BumpTestDlgSection& t = texts::BumpTestDlg();
    AddFieldRow(t.Channel, format_channel_number(&settings_.channel, 1), kChannel,
                settings_.channel);
    AddFieldRow(t.Hits, fmt::format(L"{}", int(settings_.hits)), kHits, settings_.hits);
    AddFieldRow(band_fmax_caption(r6600::DataTypeSpec), format_fmin(settings_.rangeHz, false),
                kRange, settings_.rangeHz);
    AddFieldRow(texts::MeasDlg().Unit, unit_text_copy(&settings_.unit), kUnit, settings_.unit);
    AddFieldRow(texts::TrigDlg().NegativeAveraging, yes_no_text(&settings_.negAveraging),
                kNegativeAveraging, settings_.negAveraging);
}

void BumpTestDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kChannel:
            // Channels are counted over all modules: 3 modules with 4 AC channels each give 12
            // choices.
            AddChannelOptions(instrument().moduleCount * instrument().acPerModule);
            break;
        case kRange:
            for (float hz : {3200.0f, 1600.0f, 800.0f, 400.0f, 200.0f})
                AddOption(format_fmin(hz, false), hz);
            break;
        case kUnit:
            FillUnitOptions();
            break;
        case kNegativeAveraging:
            AddOption(texts::Common().yes, true);
            AddOption(texts::Common().no, false);
            break;
        default:
            break;
    }
}

// The standard units of the measurement system that a spectrum may show for the sensor of
// the chosen channel, then that sensor's own unit when the user defined it.
void BumpTestDialog::FillUnitOptions() {
    Instrument& inst = instrument();
    const r6600::AcSensorSettings* sensor = inst.GetInputRecord(settings_.channel);
    std::vector<const r6600::Unit*> sensors;
    // Without a sensor record the list stays empty; the standard units are then tested without a
    // sensor, and no user unit is added.
    if (sensor != nullptr)
        sensors.push_back(&sensor->unit);
    const int32_t system = instrument_globals().unitsType;
    for (const r6600::Unit& unit : standard_display_units()) {
        // A unit must pass both tests: belong to the chosen measurement system and be allowed for
        // a spectrum with this input.
        if (unit.IsInSystem(system) &&
            r6600::is_unit_allowed(nullptr, r6600::DataTypeSpec, inst.IsDcInputInMilliamps(),
                                   sensors, &unit))
            AddOption(unit_text_copy(&unit), unit);
    }
    // The user's own unit is added without the two tests above, so it is offered whatever the
    // measurement system.
    if (sensor != nullptr && sensor->unit.IsUser())
        AddOption(unit_text_copy(&sensor->unit), sensor->unit);
}

void BumpTestDialog::SelectCurrentOption(int rowId) {
    // Units are matched by SelectUnitOption; the other rows use the base class's selection.
    if (rowId == kUnit)
        SelectUnitOption(settings_.unit);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

void BumpTestDialog::ApplyText(const std::wstring& text, int rowId) {
    if (rowId != kHits)
        return;
    // A number of hits must be positive; anything else leaves the old one.
    const std::optional<int64_t> hits = read_stream_integer<int64_t>(text);
    // Text without a number, "0" and "-3" all end here, with the stored hits untouched.
    if (!hits || *hits <= 0) {
        keepState = true;
        return;
    }
    // Limited before the narrowing to eight bits: 300 becomes 255, whereas a bare cast would turn
    // it into 44.
    settings_.hits = uint8_t(std::min<int64_t>(*hits, kMaxHits));
}
