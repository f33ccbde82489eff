/*
 * Turns the settings of one data cell into dialog rows and takes an edited copy back only after
 * validation. BuildRows corrects the accepted cell, copies it to the working cell and lets the
 * Add...Rows helpers ask that copy for a pointer to one setting after another. A null pointer
 * means the current type lacks the setting, and its row is left out. The pointed-to field becomes
 * the target of the row, and derived figures such as block time, line spacing or total time are
 * put behind the value. The helpers run in display order, so moving a call moves its rows. Commit
 * closes the loop by validating the working cell and copying it back.
 */
#include "dialogs/graph_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/sampling_tables.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/params_conditions.h"
#include "params/standard_ranges.h"
#include "system/display_text_helpers.h"
#include "texts/cell_param_labels.h"
#include "texts/cell_param_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/message_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_value_texts.h"
#include "texts/setting_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

using r6600::DataCellTypeParam;

namespace {

std::wstring frequency_value(double hz) {
    return format_fmin(hz, true);
}

// The trigger source of the module the definition uses; freerun without one.
int32_t trigger_source_of(const DataCellTypeParam& p) {
    // The 0 returned without a module lies in the range 0 to 2 that AddAveragingRows accepts, so a
    // missing module does not lock the overlap row.
    InstrumentModule* module = instrument().GetModuleOfDefinition(p);
    return module ? module->setup.trigger.trigger : 0;
}

}  // namespace

bool CGraphDialog::IsOneOf(int32_t code, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// This list is wider than the one in AddAveragingRows: 20, 21 and 26 are value types here but get
// no statistic averaging row there. A new value type has to be considered for both.
bool CGraphDialog::IsValueType(int32_t typeCode) {
    return IsOneOf(typeCode, {1, 6, 12, 15, 17, 20, 21, 26, 50, 51});
}

// Only accepted_ is filled here. working_ keeps its former content until BuildRows copies the
// accepted cell, so nothing may rely on it between Setup and the first rebuild.
void CGraphDialog::Setup(const r6600::DataCell& cell, r6600::MeasParamLimits* limits, bool viewOnly,
                         bool allChannelsRow, bool soundLevel, bool keepInstrumentState) {
    SetViewOnly(viewOnly);
    accepted_ = cell;
    limits_ = limits;
    allChannelsRow_ = allChannelsRow;
    soundLevel_ = soundLevel;
    manualEntry_ = cell.typeParam.subtype == kManualEntrySubtype;
    allChannels_ = false;
    typeFixed_ = false;
    channelsHidden_ = false;
    if (!keepInstrumentState)
        instrument().UpdateModules();
}

// A null allChannels is allowed. The choice can be false although the row was asked for, because
// AddChannelRows clears it when the current type cannot show that row.
void CGraphDialog::GetResult(r6600::DataCell& out, bool* allChannels) const {
    out = accepted_;
    if (allChannels)
        *allChannels = allChannelsRow_ && allChannels_;
}

// Sub-types other than 0 and 1000 keep their rows but show them disabled. In view-only mode the
// answer is true whatever the sub-type, so this tells how rows are enabled and not whether the
// dialog accepts changes.
bool CGraphDialog::ParamsEditable() const {
    const int32_t subtype = working_.typeParam.subtype;
    return subtype == 0 || subtype == kManualEntrySubtype || IsViewOnly();
}

// On refusal working_ still holds the rejected values when this returns; the next BuildRows
// discards them. Code that runs in between must not take working_ for a valid definition.
void CGraphDialog::Commit() {
    const auto conditions = instrument().GetChannelSetup(soundLevel_);
    // A type or channels that the caller fixed are not offered here, so they are not held
    // against what the type and channel lists would offer (the motor-current module's type
    // is in no list).
    conditions->TypeFixed = typeFixed_;
    conditions->ChannelsFixed = channelsHidden_;
    std::vector<std::wstring> reasons;
    if (working_.typeParam.Validate(conditions, &reasons)) {
        accepted_ = working_;
        return;
    }
    // Validate may refuse without giving a reason; the message then appears with an empty text
    // instead of reading past the end of the list.
    widgets::show_message(texts::Messages().Error, reasons.empty() ? std::wstring() : reasons[0]);
}

// The duration is shown as clock text and the unit is no number, so each has an entry mode of its
// own. A recording uses mode 1 for all its rows.
int CGraphDialog::GetEditNumberMode() {
    const int row = GetSelectedId();
    if (working_.typeParam.GetEffectiveType() != r6600::DataTypeRecord) {
        if (row == kDuration)
            return 2;
        if (row == kUnit)
            return 0;
    }
    return 1;
}

// The numbers are Row ids, for example 19 for kCenterFreq and 61 for kBandsPerInterval.
// Renumbering the enum means changing this list as well.
bool CGraphDialog::IsTextRow(int rowId) {
    if (working_.typeParam.GetEffectiveType() == r6600::DataTypeRecord)
        return RecSettingsDlgHelper::IsTextRow(rowId);
    return IsOneOf(rowId, {19, 35, 36, 38, 39, 46, 50, 58, 59, 61});
}

// A unit is an object and is matched by SelectUnitOption. Recordings, other rows and types without
// a unit take the general path, which names ModalParamDlg directly and so bypasses any override in
// the recording helper.
void CGraphDialog::SelectCurrentOption(int rowId) {
    const r6600::Unit* unit = working_.typeParam.GetUnitPtr();
    if (working_.typeParam.GetEffectiveType() != r6600::DataTypeRecord && rowId == kUnit && unit)
        SelectUnitOption(*unit);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

// --- Rows --------------------------------------------------------------------------------

template <typename T>
void CGraphDialog::AddCellRow(int id, T& field, bool enabled, const std::wstring& unit) {
    // The id selects the label and the value text, both read from the working cell; the field
    // serves only as the edit target. The id and the field passed in must therefore belong to the
    // same setting, or the row shows one value and edits another.
    const DataCellTypeParam& p = working_.typeParam;
    AddFieldRow(cell_param_label_text(id, p), cell_param_value_text(id, p, false), id, field,
                enabled, unit);
}

void CGraphDialog::BuildRows() {
    // The corrections below are written to accepted_ because the copy that follows would overwrite
    // them in working_. They bypass Commit and reach the result even when the user changes
    // nothing.
    DataCellTypeParam& accepted = accepted_.typeParam;
    if (!soundLevel_) {
        // Exponential averaging belongs to the sound-level measurements.
        if (r6600::SpecAveragingTypes* mode = accepted.GetSpecAveragingPtr();
            mode && accepted.GetStatAveragingPtr() == nullptr && *mode == 2)
            *mode = r6600::AvgLinear;
        if (r6600::SpecAveragingTypesEx* mode = accepted.GetOldSpectrumModePtr();
            mode && *mode == r6600::SpecAvgExExponential)
            *mode = r6600::SpecAvgExLinear;
    }
    // This has to come before the copy, so that the rows show the adjusted lower frequency.
    // Without limits the value stays as the cell holds it.
    if (limits_)
        limits_->ClampFminForIntegration(accepted.GetEffectiveType(),
                                         accepted.GetLowerFrequencyPtr(), accepted.GetUnitPtr(),
                                         instrument().GetDefinitionUnits(accepted));
    working_ = accepted_;
    DataCellTypeParam& p = working_.typeParam;
    const bool editable = ParamsEditable();

    if (!typeFixed_) {
        // The trigger set-up of the module is shown behind the type and stays empty when the
        // definition has no module. With a fixed type this information disappears together with
        // the row.
        InstrumentModule* module = instrument().GetModuleOfDefinition(p);
        const std::wstring trigger =
            module ? trigger_setup_text(&module->setup.trigger, &module->setup.trigger.triggerMode)
                   : std::wstring();
        AddCellRow(kType, p.type, editable, trigger);
    }
    // The branch comes after the type row, so a recording also offers that row, unless the type is
    // fixed, and can be changed into another type.
    if (p.GetEffectiveType() == r6600::DataTypeRecord) {
        AddRecordRows();
        return;
    }
    AddTypeRows();
}

void CGraphDialog::AddTypeRows() {
    DataCellTypeParam& p = working_.typeParam;
    const bool editable = ParamsEditable();
    const texts::MeasDlgSection& s = texts::MeasDlg();

    if (uint32_t* duration = p.GetWrapperDurationPtr())
        AddFieldRow(cell_param_label_text(kDuration, p), format_clock_seconds(*duration), kDuration,
                    *duration, editable);
    if (r6600::DensityInterval* interval = p.GetDensityIntervalPtr()) {
        // The text helper takes a pointer to a 32-bit code, so the enum value is copied into a
        // local first. The row still edits the original field. The window and averaging rows do
        // the same.
        const int32_t division = *interval;
        AddFieldRow(s.Interval, band_division_text(&division), kInterval, *interval, editable);
    }
    if (uint32_t* bands = p.GetDensityBandsPerIntervalPtr())
        AddFieldRow(cell_param_label_text(kBandsPerInterval, p), format_int(int32_t(*bands)),
                    kBandsPerInterval, *bands, editable);
    // Despite its id, kSubtype edits innerType, the type inside the wrapper. The field named
    // subtype is a different one and holds the 1000 of a manual entry.
    if (r6600::is_wrapper_type(p.type))
        AddCellRow(kSubtype, p.innerType, editable);

    // A DC type shows the manual-entry row whether it is on or off; another value type shows it
    // only while its sub-type is 1000. The row edits the member manualEntry_ and not the cell
    // itself.
    const bool manualOnValue = p.subtype == kManualEntrySubtype && IsValueType(p.type);
    if (manualOnValue || p.type == r6600::DataTypeDc)
        AddFieldRow(s.ManualEntry, yes_no_text(&manualEntry_), kManualEntry, manualEntry_,
                    editable);
    // A value entered by hand is not measured, so apart from its unit no further setting applies,
    // and the channel, band and averaging rows are skipped.
    if (manualOnValue) {
        // For a user unit the value column shows the word for "user" and the unit's own text moves
        // behind it. A standard unit stands in the value column with nothing behind it.
        if (r6600::Unit* unit = p.GetUnitPtr())
            AddFieldRow(s.Unit, unit->IsUser() ? std::wstring(s.user) : unit_text_copy(unit), kUnit,
                        *unit, editable, unit->IsUser() ? unit_text_copy(unit) : std::wstring());
        return;
    }
    const int32_t t = p.GetEffectiveType();
    // The third phase needs a third AC input on the module: with acPerModule at 2 the row is
    // missing, from 3 on it appears.
    if (t == r6600::DataTypeMcsa && instrument().acPerModule > 2)
        if (bool* three = p.GetMcaThirdPhasePtr())
            AddCellRow(kThreePhases, *three, editable);
    AddChannelRows(editable);
    if (r6600::Unit* unit = p.GetUnitPtr())
        AddFieldRow(s.Unit, unit->IsUser() ? std::wstring(s.user) : unit_text_copy(unit), kUnit,
                    *unit, editable, unit->IsUser() ? unit_text_copy(unit) : std::wstring());
    if (r6600::DetectTypes* detect = p.GetDetectTypePtr())
        AddCellRow(kDetect, *detect, editable);
    if (t == r6600::DataTypeQvmxTime)
        if (int32_t* code = p.GetQvmxReservedCodePtr())
            AddFieldRow(s.Detect,
                        *code == 1 ? std::wstring(s.DetectPEAK) : std::wstring(s.DetectRMS),
                        kQvmxDetect, *code, editable);
    if (r6600::FrespSettings* fresp = p.GetSettings<r6600::FrespSettings>())
        AddCellRow(kResultType, fresp->frespResult, editable);
    if (t == r6600::DataTypeOctaveSpectrum)
        if (r6600::OctResolutions* resolution = p.GetOctResolutionPtr())
            AddCellRow(kOctResolution, *resolution, editable);
    if (int32_t* time = p.GetIntegrationTimePtr())
        AddCellRow(kIntegrationTime, *time, editable);
    if (t == r6600::DataTypeOctaveSpectrum)
        if (r6600::OctRanges* range = p.GetOctRangePtr())
            AddCellRow(kOctRange, *range, editable);
    // An octave spectrum offers the weighting only while its range code is 0; with range code 1,
    // for example, the row is hidden although the setting stays in the cell. Other types with a
    // weighting show it regardless of range.
    if (r6600::OctWeightings* weighting = p.GetOctWeightingPtr()) {
        const r6600::OctRanges* range = p.GetOctRangePtr();
        if (t != r6600::DataTypeOctaveSpectrum || (range && int32_t(*range) == 0))
            AddCellRow(kWeighting, *weighting, editable);
    }
    AddBandRows(editable);
    AddBlockRows(editable);
    AddAveragingRows(editable);
    AddOrderRows(editable);
    AddModuleRows(editable);
}

void CGraphDialog::AddChannelRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    // The channel rows depend on the "All Channels" choice and not on editable, so the channels of
    // a locked sub-type can still be selected. Here editable governs only the window rows.
    const bool channelsEnabled = !allChannels_;
    // The sensor on an input of the definition's kind.
    auto sensor_text = [&p](const uint8_t* channel) -> std::wstring {
        // An input that is neither AC nor DC gets no sensor text.
        if (channel == nullptr)
            return {};
        if (p.UsesAcInputs())
            return format_ac_sensor(instrument().GetInputRecord(*channel));
        if (p.IsDcType())
            return format_dc_sensor(instrument().GetDcRecord(*channel));
        return {};
    };

    // Three-channel types cannot be set up for all channels at once. Clearing the flag when the
    // row is left out keeps an earlier choice from reaching GetResult after a change of type.
    if (allChannelsRow_ && !channelsHidden_ && p.GetThirdChannelPtr() == nullptr)
        AddFieldRow(s.AllChannels, yes_no_text(&allChannels_), kAllChannels, allChannels_);
    else
        allChannels_ = false;

    uint8_t* first = p.GetFirstChannelPtr();
    // With one tacho input and channel 0 there is nothing to choose, so the row is dropped. If the
    // cell holds another channel, say 1, the row stays so that the user can see and correct it.
    const bool singleSpeedInput = p.GetEffectiveType() == r6600::DataTypeSpeed && first &&
                                  *first == 0 && instrument().GetTachoChannelCount() == 1;
    if (first && !channelsHidden_ && !singleSpeedInput)
        AddCellRow(kChannel1, *first, channelsEnabled, sensor_text(first));
    // Each window follows the channel it belongs to. It is shown even when the channel rows are
    // hidden, because the caller then fixes the channels but not the windows.
    if (r6600::TimeWindow* window = p.GetWindowPtr())
        AddWindowRows(*window, kWindow, kWindowShift, kWindowLength, editable);
    if (uint8_t* second = p.GetSecondChannelPtr(); second && !channelsHidden_)
        AddCellRow(kChannel2, *second, channelsEnabled, sensor_text(second));
    if (r6600::TimeWindow* window = p.GetSecondWindowPtr())
        AddWindowRows(*window, kWindow2, kWindow2Shift, kWindow2Length, editable);
    if (uint8_t* third = p.GetThirdChannelPtr(); third && !channelsHidden_)
        AddCellRow(kChannel3, *third, channelsEnabled, sensor_text(third));
}

void CGraphDialog::AddWindowRows(r6600::TimeWindow& window, int windowRow, int shiftRow,
                                 int lengthRow, bool enabled) {
    const DataCellTypeParam& p = working_.typeParam;
    const int32_t type = window.type;
    AddFieldRow(cell_param_label_text(windowRow, p), window_text(&type), windowRow, window.type,
                enabled);
    // Only the transient and exponential windows use a shift and a length. For other windows the
    // stored values stay in the cell without being shown.
    if (type != r6600::WindowTransient && type != r6600::WindowExponential)
        return;
    // The leading blanks indent the rows under their window.
    AddFieldRow(L"  " + cell_param_label_text(shiftRow, p), format_float_param(&window.shift),
                shiftRow, window.shift, enabled);
    AddFieldRow(L"  " + cell_param_label_text(lengthRow, p), format_float_param(&window.length),
                lengthRow, window.length, enabled);
}

void CGraphDialog::AddBandRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    const int32_t t = p.GetEffectiveType();
    const std::wstring unitName = FreqUnitName();
    auto rate_text = [&unitName](double hz) {
        return fmt::sprintf(L"fs = %s %s", frequency_value(hz), unitName);
    };

    if (bool* zoom = p.GetZoomModePtr())
        AddCellRow(kZoom, *zoom, editable);
    if (p.GetZoomMode())
        if (float* centre = p.GetZoomCentrePtr())
            AddFieldRow(cell_param_label_text(kCenterFreq, p), frequency_value(p.GetZoomCentre()),
                        kCenterFreq, *centre, editable);
    if (float* fmin = p.GetQvmxLowerBandPtr())
        AddCellRow(kQvmxFmin, *fmin, editable);
    if (float* fmin = p.GetEnvelopeHighpassPtr())
        AddCellRow(kDemodFmin, *fmin, editable);
    if (float* fmin = p.GetLowerFrequencyPtr())
        AddCellRow(kFmin, *fmin, editable);
    if (float* fmax = p.GetEnvelopeRangePtr())
        AddCellRow(kDemodFmax, *fmax, editable, rate_text(p.GetSampleRate()));
    // The text behind the upper frequency depends on how the type samples. A type with its own
    // sampling row gets none, to avoid showing the rate twice; sampling at a fixed rate shows that
    // rate; an order-based block shows the lowest usable speed instead.
    if (float* fmax = p.GetFrequencyRangePtr()) {
        std::wstring unit;
        if (p.GetFsSettingPtr() != nullptr) {
            // The types with a sampling-frequency row of their own.
        } else if (p.GetSampleRate() >= 1 && !p.IsOrderSpectrum()) {
            unit = rate_text(p.GetSampleRate());
        } else if (p.GetOrderBlockSize() >= 1) {
            // The floor is taken from tacho record 0, whichever speed channel the cell names.
            // Without that record the limit is computed with a floor of 0.
            const r6600::TachoSensorSettings* tacho = instrument().GetTachoRecord(0);
            const double floor = tacho ? tacho->minimumSpeed : 0.0;
            const double lowest = p.GetOrderSpectrumLimit(floor, 4194304u, 8);
            unit = fmt::sprintf(L"%s = %s %s", texts::Error().LoSpeed,
                                format_speed(lowest, 3, true), SpeedUnitName());
        }
        AddCellRow(kFmax, *fmax, editable, unit);
    }
    if (r6600::Sampling* sampling = p.GetSamplingModePtr())
        AddFieldRow(s.Sampling,
                    *sampling == r6600::SamplingFast ? std::wstring(s.SamplingFast)
                                                     : std::wstring(s.SamplingStandard),
                    kSampling, *sampling, editable);
    if (float* fs = p.GetFsSettingPtr()) {
        const float* fmax = p.GetFrequencyRangePtr();
        // For the wideband type the sampling frequency can be edited only while no upper frequency
        // is set, that is while fmax is absent or 0. Other types follow editable alone.
        const bool enabled = editable && (t != r6600::DataTypeWideband || !fmax || *fmax == 0.0f);
        std::wstring value;
        std::wstring unit;
        // A stored 0 means that the rate follows from the upper frequency: the row then shows the
        // computed rate with a note saying so, while the field itself remains 0. For a rate of its
        // own the decimation factor is added from 2 on, so a factor of 4 gives "4x" and a factor
        // of 1 gives no note.
        if (*fs != 0.0f) {
            value = frequency_value(*fs);
            const int32_t factor = fmax ? r6600::decimation_for_range(*fs, *fmax) : 1;
            if (factor >= 2)
                unit = fmt::sprintf(L"%s: %dx", s.oversampling, factor);
        } else {
            value = frequency_value(p.GetSampleRate());
            unit = s.byfmax;
        }
        AddFieldRow(cell_param_label_text(kSamplingFreq, p), value, kSamplingFreq, *fs, enabled,
                    unit);
    }
    if (float* range = p.GetEnvelopeSpectrumRangePtr())
        AddCellRow(kDemodRange, *range, editable);
    if (float* fs = p.GetQvmxFsPtr())
        AddCellRow(kQvmxSampling, *fs, editable);
    if (bool* revolutions = p.GetRevolutionFlagPtr())
        AddCellRow(kTriggerControl, *revolutions, editable);
}

void CGraphDialog::AddBlockRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    const std::wstring unitName = FreqUnitName();
    const double t = p.GetAcquisitionTime();
    if (int32_t* samples = p.GetSampleCountPtr()) {
        // When the block is counted in revolutions its duration depends on the speed, so no time
        // is shown.
        const bool* revolutions = p.GetRevolutionFlagPtr();
        const std::wstring unit = revolutions && *revolutions
                                      ? std::wstring()
                                      : fmt::sprintf(L"t = %s s", format_value_precision(t));
        AddCellRow(kSamples, *samples, editable, unit);
    }
    if (int32_t* lines = p.GetLinesPtr()) {
        std::wstring unit;
        // The line spacing is the reciprocal of the block time, converted to the display unit.
        // With t = 0.5 s and a unit factor of 1 it is 2, with a factor of 60 it is 120. The test
        // also prevents a division by zero.
        if (t > 0.0)
            unit = fmt::sprintf(L"t = %s s,df = %s %s", format_value_precision(t),
                                format_value_precision(FreqUnitFactor() / t), unitName);
        AddCellRow(kLines, *lines, editable, unit);
    }
    if (float* orders = p.GetOrderRangePtr()) {
        // The order range is shown rounded down to a multiple of 5: 47.3 / 5 is 9.46, floored to
        // 9, and shown as 45. The field keeps 47.3, and a value that is not finite appears as 0.
        const double shown = std::isfinite(*orders) ? std::floor(*orders / 5.0) * 5.0 : 0.0;
        AddFieldRow(texts::MeasDlg().Orders, format_fixed_trimmed(shown, 0, true), kOrders, *orders,
                    editable,
                    fmt::sprintf(L"t = %d %s", p.GetOrderBlockSize(), texts::Common().revs));
    }
    if (r6600::OrdersParam* range = p.GetOrderParamsPtr())
        AddCellRow(kOrderRange, *range, editable);
}

void CGraphDialog::AddAveragingRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    const int32_t t = p.GetEffectiveType();
    // The min/max test looks at the cell's own type and not at the effective one, so this wrapper
    // has no averaging rows even if its inner type can average.
    if (p.type == r6600::DataTypeMinMax || !p.CanAverage())
        return;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    // The statistic averaging takes precedence for the listed types. A type outside the list falls
    // through to the spectrum averaging even if it has a statistic field, so at most one of these
    // two rows appears.
    if (r6600::StatAveragingTypes* mode = p.GetStatAveragingPtr();
        mode && IsOneOf(t, {1, 6, 12, 15, 17, 50, 51})) {
        const int32_t code = *mode;
        AddFieldRow(s.AvgType, averaging_statistic_text(&code), kStatAveraging, *mode, editable);
    } else if (r6600::SpecAveragingTypes* mode = p.GetSpecAveragingPtr()) {
        const int32_t code = *mode;
        AddFieldRow(s.AvgType, averaging_text(&code), kSpecAveraging, *mode, editable);
    }
    if (r6600::SpecAveragingTypesEx* mode = p.GetOldSpectrumModePtr()) {
        const int32_t code = *mode;
        AddFieldRow(s.AvgType, averaging_mode_text(&code, true), kSpectrumAveraging, *mode,
                    editable);
    }
    const int32_t mode = p.GetSpecAveragingMode();
    if (uint32_t* count = p.GetAveragesPtr()) {
        const double total = p.GetTotalTime(mode);
        AddCellRow(kAverages, *count, editable,
                   total > 0.0 ? fmt::sprintf(L"total t = %s s", format_value_precision(total))
                               : std::wstring());
    }
    if (uint8_t* overlap = p.GetOverlapPtr()) {
        const r6600::SpecAveragingTypesEx* spectrumMode = p.GetOldSpectrumModePtr();
        // Time-synchronous averaging rules out overlap only for a one-sided spectrum without zoom.
        // With zoom on, the same averaging mode does not lock the row.
        const bool timeSynchro = t == r6600::DataTypeSpec && !p.IsTwoSided() && !p.GetZoomMode() &&
                                 spectrumMode && *spectrumMode == r6600::SpecAvgExTimeSynchro;
        const int32_t source = trigger_source_of(p);
        // Sources 0 to 2 leave the overlap editable; with source 3, for example, the row is a
        // disabled "0%". That plain row has no target, so the overlap stored in the cell survives
        // and shows again when the trigger changes back.
        if (source >= 0 && source <= 2 && !timeSynchro)
            AddCellRow(kOverlap, *overlap, editable);
        else
            AddPlainRow(s.Overlap, L"0%", kOverlap, false);
    }
}

void CGraphDialog::AddOrderRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    const texts::MeasDlgSection& s = texts::MeasDlg();
    if (double* frequency = p.GetFixedFrequencyPtr())
        AddCellRow(kFrequency, *frequency, editable);
    // Fetched ahead of its own row because the order row needs it for the nearest possible order.
    uint32_t* resolution = p.GetResolutionPtr();
    if (float* order = p.GetSpeedOrderPtr()) {
        std::wstring unit;
        if (resolution && *resolution > 0) {
            // An order can be resolved only in steps of 1 / resolution. With resolution 8 and
            // order 1.3 the product 10.4 rounds to 10, which gives 10 / 8 = 1.25. A resolution of
            // 0 is excluded above, as it would be the divisor.
            const double nearest = r6600::round_product(*resolution, *order) / double(*resolution);
            const std::wstring nearestText =
                format_number_text(nearest, 6, true, false, false, false);
            // Comparing the texts instead of the numbers suppresses the hint when the two differ
            // only by float rounding that the display does not show.
            if (nearestText != cell_param_value_text(kOrder, p, false))
                unit = fmt::sprintf(r6600::kCaptionEqualsFormat, s.nearestpossible, nearestText);
        }
        AddCellRow(kOrder, *order, editable, unit);
    }
    if (resolution) {
        // The same number is called a frequency or a speed resolution, depending on whether the
        // cell has a fixed frequency. In both cases it is also the block length in revolutions
        // shown behind it.
        const bool fixed = p.HasFixedFrequency();
        const std::wstring word =
            utils::lower_case(fixed ? s.ResolutionFrequency : s.ResolutionSpeed);
        AddFieldRow(s.Resolution, fmt::sprintf(L"%s / %d", word, *resolution), kResolution,
                    *resolution, editable,
                    fmt::sprintf(L"t = %d %s", *resolution, texts::Common().revs));
    }
    if (bool* full = p.GetFullSpectrumFlagPtr())
        AddCellRow(kFullSpectrum, *full, true);
}

// Rows given true here stay enabled even for sub-types whose other settings are locked; only the
// two lower frequencies follow editable.
void CGraphDialog::AddModuleRows(bool editable) {
    DataCellTypeParam& p = working_.typeParam;
    if (uint16_t* poles = p.GetMcaWord1Ptr())
        AddCellRow(kPoles, *poles, true);
    if (uint16_t* bars = p.GetMcaWord2Ptr())
        AddCellRow(kRotorBars, *bars, true);
    if (float* line = p.GetMcaValue1Ptr()) {
        std::wstring unit;
        // A line frequency of 0 or less means that none was entered, so the text behind it names
        // the source: the sensor on the first channel or, if that gives no usable text, "from"
        // with the channel label.
        if (*line <= 0.0f) {
            const uint8_t* first = p.GetFirstChannelPtr();
            unit = first ? format_ac_sensor(instrument().GetInputRecord(*first)) : std::wstring();
            if (unit.empty() || unit == kMissingText)
                unit = fmt::sprintf(L"%s %s", texts::MCADlg().from,
                                    first ? format_channel_label(*first) : std::wstring());
        }
        AddCellRow(kLineFreq, *line, true, unit);
    }
    if (float* speed = p.GetMcaValue2Ptr())
        AddCellRow(kSpeedFreq, *speed, true);
    if (float* fmin = p.GetVelFminPtr())
        AddCellRow(kVelFmin, *fmin, editable);
    if (float* multiplier = p.GetVelLimitsMultiplierPtr())
        AddCellRow(kVelMultiplier, *multiplier, true);
    if (float* fmin = p.GetAccFminPtr())
        AddCellRow(kAccFmin, *fmin, editable);
    if (float* multiplier = p.GetAccLimitsMultiplierPtr())
        AddCellRow(kAccMultiplier, *multiplier, true);
}
