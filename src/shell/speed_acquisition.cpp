#include "shell/speed_acquisition.h"

#include <fmt/printf.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "core/app_constants.h"
#include "dsp/spectrum_peaks.h"
#include "graphs/record_status_message.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "texts/common_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/sensor_texts.h"
#include "texts/unit_factors.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

using r6600::DataCellTypeParam;
using r6600::Unit;
using r6600::ValueWithUnit;

constexpr float kDetectionRangeHz = 800.0f;
constexpr int32_t kDetectionLines = 800;
constexpr int32_t kSpeedValueId = 1;
constexpr int32_t kLineFrequencyValueId = 2;
constexpr double kFrequencyLimitHz = 50000.0;
constexpr double kLinearLimitMPerS = 1000.0;
// Bit 7 of a record's status: no (or too low a) speed.
constexpr int32_t kStatusNoSpeed = 0x80;

bool imperial() {
    return instrument_globals().unitsType == 1;
}

Unit velocity_unit() {
    return imperial() ? r6600::kUnitIps : r6600::kUnitMmPerS;
}

Unit displacement_unit() {
    return imperial() ? r6600::kUnitMil : r6600::kUnitMicrometre;
}

const DataCellTypeParam& params_of(const r6600::DataBuffer* item) {
    return item->GetItemTypeParam();
}

bool needs_speed_measurement(const DataCellTypeParam& p) {
    return p.GetEffectiveType() == r6600::DataTypeMcsa && p.IsMcaValue2Unset();
}

bool needs_line_frequency(const DataCellTypeParam& p) {
    return p.GetEffectiveType() == r6600::DataTypeMcsa && p.IsMcaValue1Unset();
}

bool is_tevra(const DataCellTypeParam& p) {
    return p.GetEffectiveType() == r6600::DataTypeTevra;
}

// A unit that states a speed: a velocity for a linear speed, else a frequency.
bool is_speed_unit(const Unit& unit, bool linearSpeed) {
    if (unit.IsEmpty())
        return false;
    return linearSpeed ? unit.IsVelocity() : unit.IsFrequency();
}

// The spectrum block of a detection: 800 lines up to 800 Hz from 0 Hz, channel 0.
DataCellTypeParam detection_spectrum(const Unit& unit) {
    DataCellTypeParam p;
    p.SetDataType(r6600::DataTypeSpec, imperial() ? 1 : 0, true);
    if (auto* s = p.GetSettings<r6600::SpectrumSettings>()) {
        s->highpass = 0.0f;
        s->range = kDetectionRangeHz;
        s->lines = kDetectionLines;
        s->channel = 0;
        s->unit = unit;
    }
    return p;
}

struct UsableChannel {
    bool found = false;
    uint8_t channel = 0;
    int32_t order = 0;
};

bool usable_channel(uint8_t channel, int32_t wantedKind, int32_t& order) {
    Instrument& inst = instrument();
    int32_t kind = 0;
    return inst.IsInputEnabled(channel) && inst.GetVibrationKind(channel, order, kind) &&
           kind == wantedKind;
}

bool build_speed_block(const SpeedAcquisition::Items& items, DataCellTypeParam& block,
                       std::vector<std::wstring>& errors) {
    block = detection_spectrum(velocity_unit());
    std::set<uint8_t> candidates;
    for (const r6600::DataBuffer* item : items) {
        const DataCellTypeParam& p = params_of(item);
        std::vector<uint8_t> channels = p.GetAcChannels();
        if (is_tevra(p) && !channels.empty()) {
            bool anyUsable = false;
            int32_t order = 0;
            for (uint8_t c : channels)
                anyUsable = anyUsable || usable_channel(c, 0, order) || usable_channel(c, 1, order);
            if (!anyUsable) {
                try {
                    const uint32_t found = instrument().FindVibrationChannelOfModule(channels[0]);
                    channels.assign(1, uint8_t(found));
                } catch (const std::runtime_error&) {
                    // The module has no vibration input: the item's own channels stay.
                }
            }
        }
        candidates.insert(channels.begin(), channels.end());
    }
    UsableChannel chosen;
    bool displacement = false;
    for (int32_t kind : {0, 1}) {
        for (uint8_t c : candidates) {
            int32_t order = 0;
            if (usable_channel(c, kind, order)) {
                chosen = {true, c, order};
                break;
            }
        }
        if (chosen.found) {
            displacement = kind == 1;
            break;
        }
    }
    if (!chosen.found) {
        errors.push_back(texts::SpeedDetection().ImproperSensor);
        return false;
    }
    auto* s = block.GetSettings<r6600::SpectrumSettings>();
    s->channel = chosen.channel;
    if (chosen.order >= 1)
        s->highpass = 1.0f;
    if (displacement)
        s->unit = displacement_unit();
    return true;
}

bool build_line_frequency_block(const SpeedAcquisition::Items& items, DataCellTypeParam& block,
                                std::vector<std::wstring>& errors) {
    block = detection_spectrum(r6600::kUnitAmpere);
    for (const r6600::DataBuffer* item : items) {
        const DataCellTypeParam& p = params_of(item);
        if (!needs_line_frequency(p))
            continue;
        const std::vector<uint8_t> channels = p.GetAcChannels();
        if (!channels.empty() && instrument().IsCurrentChannel(channels[0])) {
            block.GetSettings<r6600::SpectrumSettings>()->channel = channels[0];
            return true;
        }
    }
    errors.push_back(texts::SpeedDetection().ImproperSensor);
    return false;
}

DataCellTypeParam speed_measurement_block() {
    DataCellTypeParam p;
    p.SetDataType(r6600::DataTypeSpeed, imperial() ? 1 : 0, true);
    return p;
}

// The label, the prompt and the unit of a typed value.
struct EntryTexts {
    std::wstring label;
    std::wstring prompt;
    Unit unit;
    std::wstring unitText;
};

EntryTexts entry_texts(SpeedKind kind, bool linearSpeed) {
    if (kind == SpeedKind::LineFrequency)
        return {texts::Common().LineFrequency, texts::SpeedDetection().EnterLineFreq,
                FreqUnitRecord(), FreqUnitName()};
    if (linearSpeed)
        return {texts::Common().LinearSpeed, texts::MenuAnalyzer().EnterLinearSpeed, r6600::kUnitMPerS,
                r6600::kUnitMPerS.GetText()};
    return {texts::Common().Speed, texts::MenuAnalyzer().EnterSpeed, SpeedUnitRecord(),
            SpeedUnitName()};
}

// The limit in the entry unit, "%s: %s %s" (named by `name`), in an "Error" box.
void show_limit_error(const std::wstring& name, const ValueWithUnit& limit, const Unit& unit,
                      const std::wstring& unitText) {
    const double shown = limit.ConvertTo(unit).GetValue();
    const std::wstring message =
        fmt::sprintf(L"%s: %s %s", name, std::wstring(texts::Messages().MustBeLessOrEq),
                     fmt::sprintf(L"%.3f %s", shown, unitText));
    widgets::show_message(texts::Messages().Error, message);
}

// Whether v (in the entry unit) lies within the limit of its kind; shows the error when not.
bool within_limits(const ValueWithUnit& v, const EntryTexts& t) {
    try {
        if (v.ConvertTo(r6600::kUnitHz).GetValue() > kFrequencyLimitHz) {
            show_limit_error(t.label, ValueWithUnit(kFrequencyLimitHz, r6600::kUnitHz), t.unit,
                             t.unitText);
            return false;
        }
        return true;
    } catch (const std::runtime_error&) {
    }
    try {
        if (v.ConvertTo(r6600::kUnitMPerS).GetValue() > kLinearLimitMPerS) {
            show_limit_error(t.prompt, ValueWithUnit(kLinearLimitMPerS, r6600::kUnitMPerS), t.unit,
                             t.unitText);
            return false;
        }
    } catch (const std::runtime_error&) {
    }
    return true;
}

}  // namespace

// --- SpeedAcquisition ------------------------------------------------------------------

SpeedAcquisition::SpeedAcquisition() = default;

SpeedAcquisition::~SpeedAcquisition() {
    notice.reset();
    lineFrequencyCell.Release();
    speedCell.Release();
}

void SpeedAcquisition::Setup(const Items& items, bool speedRequiredArg, bool askForSpeed,
                             bool linearSpeedArg, const ValueWithUnit& presetSpeed) {
    linearSpeed = linearSpeedArg;
    speedValue = AcquiredValue(presetSpeed, false);
    lineFrequencyValue = AcquiredValue();
    lineFrequencyCell.Release();
    speedCell.Release();
    bool failed = false;
    const texts::SpeedDetectionSection& t = texts::SpeedDetection();

    auto any = [&](bool (*pred)(const DataCellTypeParam&)) {
        for (const r6600::DataBuffer* item : items)
            if (pred(params_of(item)))
                return true;
        return false;
    };

    if (any(needs_speed_measurement)) {
        speedRequired = true;
        speedCell.Reset(speed_measurement_block(), kSpeedValueId);
    } else if (is_speed_unit(presetSpeed.GetUnit(), linearSpeed)) {
        speedRequired = false;
    } else if (speedRequiredArg || any(is_tevra)) {
        speedRequired = true;
        if (askForSpeed) {
            if (!EnterSpeedValue(SpeedKind::Speed, linearSpeed, speedValue, true))
                speedValue = AcquiredValue(
                    ValueWithUnit(0.0, linearSpeed ? r6600::kUnitMPerS : r6600::kUnitHz), false);
        } else {
            DataCellTypeParam block;
            std::vector<std::wstring> errors;
            if (build_speed_block(items, block, errors)) {
                speedCell.Reset(block, kSpeedValueId);
            } else {
                widgets::show_message_lines(t.SpeedCouldNotBeDetected, errors);
                failed = true;
            }
        }
    } else {
        speedRequired = false;
    }

    lineFrequencyRequired = any(needs_line_frequency);
    if (lineFrequencyRequired) {
        DataCellTypeParam block;
        std::vector<std::wstring> errors;
        if (build_line_frequency_block(items, block, errors)) {
            lineFrequencyCell.Reset(block, kLineFrequencyValueId);
        } else {
            widgets::show_message_lines(t.LineFreqCouldNotBeDetected, errors);
            failed = true;
        }
    }

    if (failed) {
        lineFrequencyCell.Release();
        speedCell.Release();
    }

    notice.reset();
    std::wstring text;
    if (lineFrequencyCell)
        text = speedCell ? t.LineFreqAndSpeedDetection : t.LineFreqDetection;
    else if (speedCell)
        text = t.SpeedDetection;
    if (!text.empty())
        notice = std::make_unique<widgets::CNotifyWnd>(text, true, false);
}

std::vector<r6600::DataBuffer*> SpeedAcquisition::GetDetectionCells() const {
    std::vector<r6600::DataBuffer*> cells;
    if (speedCell)
        cells.push_back(speedCell.Get());
    if (lineFrequencyCell)
        cells.push_back(lineFrequencyCell.Get());
    return cells;
}

void SpeedAcquisition::Finish(AcquiredValue& speed, AcquiredValue& lineFrequency) {
    if (Evaluate(SpeedKind::LineFrequency, lineFrequencyValue))
        Evaluate(SpeedKind::Speed, speedValue);
    speed = speedValue;
    lineFrequency = lineFrequencyValue;
}

bool SpeedAcquisition::ValuesValid() const {
    if (speedRequired && !speedValue.HasUnit())
        return false;
    return !(lineFrequencyRequired && !lineFrequencyValue.HasUnit());
}

void SpeedAcquisition::ShowDetectionError(const std::vector<std::wstring>& errors) const {
    const texts::SpeedDetectionSection& t = texts::SpeedDetection();
    std::wstring heading;
    if (speedCell && lineFrequencyCell)
        heading = t.SpeedAndLineFreqCouldNotBeDetected;
    else if (speedCell)
        heading = t.SpeedCouldNotBeDetected;
    else if (lineFrequencyCell)
        heading = t.LineFreqCouldNotBeDetected;
    widgets::show_message_lines(heading, errors);
}

bool SpeedAcquisition::Evaluate(SpeedKind kind, AcquiredValue& value) {
    const r6600::DataBufferPtr& cell = kind == SpeedKind::Speed ? speedCell : lineFrequencyCell;
    if (!cell)
        return true;
    r6600::DataBuffer* buffer = cell.Get();
    const texts::SpeedDetectionSection& t = texts::SpeedDetection();

    buffer->Lock();
    const bool complete = buffer->IsDataValid() && buffer->IsReadingComplete();
    const r6600::DataRecordHeader header = buffer->GetHeader();
    std::vector<double> lines;
    double lineStep = 0.0;
    auto* spectrum = dynamic_cast<r6600::DataBufferSpec*>(buffer);
    if (complete && spectrum != nullptr) {
        const auto* s = buffer->GetTypeParam().GetSettings<r6600::SpectrumSettings>();
        const int32_t n = std::min<int32_t>(spectrum->lineCount, int32_t(spectrum->amplitude.size()));
        if (n > 0)
            lines.assign(spectrum->amplitude.begin(), spectrum->amplitude.begin() + n);
        if (s != nullptr && s->lines > 0)
            lineStep = double(s->range) / s->lines;
    }
    buffer->Unlock();
    if (!complete)
        return false;

    const int32_t status = header.GetStatus();
    const double recordSpeed = header.GetSpeed();
    // A static buffer's speed of exactly 0 is a speed that could not be measured.
    const bool bad = (status & kStatusNoSpeed) != 0 ||
                     (dynamic_cast<r6600::DataBufferStatic*>(buffer) != nullptr && recordSpeed == 0.0);
    bool manual = false;
    if (status != 0) {
        if (bad)
            widgets::show_message(L"", t.SpeedCouldNotBeMeasured);
        else
            widgets::show_message(kind == SpeedKind::Speed ? std::wstring(t.SpeedCouldNotBeDetected)
                                                           : std::wstring(t.LineFreqCouldNotBeDetected),
                                  record_status_message(header, buffer->GetTypeParam()));
        manual = true;
    } else if (bad) {
        widgets::show_message(L"", t.SpeedCouldNotBeMeasured);
        manual = true;
    }
    if (manual) {
        value = AcquiredValue();
        return EnterSpeedValue(kind, linearSpeed, value, !bad);
    }
    if (kind == SpeedKind::Speed && recordSpeed > 0.0 && std::isfinite(recordSpeed)) {
        value = AcquiredValue(ValueWithUnit(recordSpeed, r6600::kUnitHz), true);
        return true;
    }
    if (spectrum == nullptr || lineStep <= 0.0)
        return false;
    std::vector<std::pair<double, double>> found;
    if (!lines.empty())
        list_spectrum_peaks(lines.data(), int32_t(lines.size()), lineStep,
                            instrument_globals().peakSchema, found);
    std::vector<double> peaks;
    peaks.reserve(found.size());
    for (const auto& [hz, energy] : found)
        peaks.push_back(hz);
    return SelectDetectedValue(kind, linearSpeed, value, peaks, buffer);
}

// --- Entry and pick list -----------------------------------------------------------------

bool EnterSpeedValue(SpeedKind kind, bool linearSpeed, AcquiredValue& value, bool showHint) {
    const EntryTexts t = entry_texts(kind, linearSpeed);
    const std::wstring title = fmt::sprintf(r6600::kLabelWithUnitFormat, t.prompt, t.unitText);
    const std::wstring hint = kind == SpeedKind::Speed && showHint
                                  ? std::wstring(texts::SpeedDetection().EnterSpeedWarning)
                                  : std::wstring();
    std::wstring text;
    for (;;) {
        widgets::CTextEditDlg dialog(title, text, -1, L"", widgets::CTextEditDlg::Number, hint);
        if (dialog.DoModal() != 1)
            return false;
        text = dialog.GetText();
        // The entry reads only finite decimal numbers; anything else is 0.
        const ValueWithUnit typed(std::fabs(dialog.GetValue()), t.unit);
        if (!within_limits(typed, t))
            continue;
        value = AcquiredValue(typed, value.detected);
        return true;
    }
}

bool SelectDetectedValue(SpeedKind kind, bool linearSpeed, AcquiredValue& value,
                         const std::vector<double>& peaks, r6600::DataBuffer* spectrum) {
    const texts::SpeedDetectionSection& t = texts::SpeedDetection();
    const bool speed = kind == SpeedKind::Speed;
    const std::wstring title = fmt::sprintf(
        r6600::kLabelWithUnitFormat,
        speed ? std::wstring(t.SpeedEntryRequired) : std::wstring(t.LineFreqEntryRequired),
        speed ? SpeedUnitName() : FreqUnitName());
    const uint32_t flags = 1u | (speed ? 0x100u : 0u);
    widgets::DlgSelectSpeed dialog(peaks.begin(), peaks.end(), 3, flags, title, spectrum);
    if (dialog.DoModal() != 1)
        return false;
    if (dialog.selection >= 0 && size_t(dialog.selection) < peaks.size()) {
        value = AcquiredValue(ValueWithUnit(peaks[size_t(dialog.selection)], r6600::kUnitHz), true);
        return true;
    }
    value = AcquiredValue();
    return EnterSpeedValue(kind, linearSpeed, value, true);
}
