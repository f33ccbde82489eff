/*
 * Builds the rows of a recording's properties from a copied format, a duration and a lost-triggers
 * flag. show_record_properties fills a fresh dialog through Load and then runs it; Load has to
 * come first, because BuildRows reads just what Load stored. The rows only display values, so they
 * share the single id kRowId.
 */
#include "dialogs/rec_properties_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "params/standard_ranges.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/recording_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/status_bar.h"

namespace {

// Converts hertz to the displayed frequency unit; the text is only right beside FreqUnitName().
std::wstring tenths(double hz) {
    return format_tenths_plain(hz * FreqUnitFactor());
}

// "AC B1": the kind, the letter of the board the record was taken on and the channel number.
std::wstring channel_label(const std::wstring& kind, int32_t board, int32_t channel) {
    // Channels count from 0 in the format and from 1 on screen, so index 3 is shown as 4.
    return fmt::sprintf(L"%s %s%d", kind, format_module_letter(board), channel + 1);
}

}  // namespace

void RecPropertiesDlg::Load(const r6600::RecordingFormat* format, int64_t durationTicks,
                            int32_t triggersLost) {
    SetViewOnly(true);
    // Without a format the earlier one stays, which in a fresh dialog is the default format.
    if (format)
        format_ = *format;
    durationTicks_ = durationTicks;
    triggersLost_ = triggersLost;
}

void RecPropertiesDlg::BuildRows() {
    const texts::RecordDlgSection& t = texts::RecordDlg();
    // A duration of 0 decides alone that there is no data; the format is not consulted, so its
    // defaults never appear as if they were recorded.
    if (durationTicks_ == 0) {
        AddPlainRow(t.NoData, L"", kRowId);
        return;
    }
    const int32_t rate = format_.GetSampleRate();
    float range = 0.0f;
    // Fills in the frequency range that belongs to the sampling rate. It is shown as the row's
    // extra text, in the same unit as the rate.
    r6600::standard_sample_rate(&rate, &range, nullptr);
    const std::wstring unit = FreqUnitName();
    AddPlainRow(fmt::sprintf(r6600::kLabelWithUnitFormat, texts::MeasDlg().SamplingFreq, unit),
                tenths(rate), kRowId, true, L"", 0,
                fmt::sprintf(L"%s=%s%s", t.FrequencyRange, tenths(range), unit));
    // A start time of 0 means none is known, and both the date and the time row are left out.
    if (format_.startTime != 0) {
        AddPlainRow(t.Date, format_filetime_date(format_.startTime), kRowId);
        AddPlainRow(t.Time, format_filetime_clock(format_.startTime), kRowId);
    }
    AddPlainRow(t.Length, format_duration_hms(durationTicks_), kRowId);
    const std::wstring& on = texts::Common().on;
    const std::wstring& off = texts::Common().off;
    for (int32_t n = 0; n < 4; ++n) {
        const r6600::AcSensorSettings& s = format_.acSensors[size_t(n)];
        // An enabled channel reads like "on/100 [mV / g]"; a disabled one shows only "off",
        // whatever its sensor settings hold.
        AddPlainRow(channel_label(texts::MenuSensors().Ac, format_.selection.board, n),
                    format_.IsAcEnabled(n)
                        ? fmt::sprintf(L"%s/%s [mV / %s]", on, format_param_number5(&s.sensitivity),
                                       unit_text_copy(&s.unit))
                        : off,
                    kRowId);
    }
    for (int32_t n = 0; n < 4; ++n) {
        // DC channels also show the sensor's offset, in mV, after the sensitivity.
        const r6600::DcSensorSettings& s = format_.dcSensors[size_t(n)];
        AddPlainRow(channel_label(texts::MenuSensors().Dc, format_.selection.board, n),
                    format_.IsDcEnabled(n)
                        ? fmt::sprintf(L"%s/%s [mV / %s], %s [mV]", on,
                                       format_param_number5(&s.sensitivity), unit_text_copy(&s.unit),
                                       format_param_number5(&s.offset))
                        : off,
                    kRowId);
    }
    AddPlainRow(texts::Common().Speed, format_.HasTacho() != 0 ? on : off, kRowId);
    if (triggersLost_ != 0)
        AddPlainRow(t.TrigsLost, L"", kRowId);
}

void show_record_properties(const r6600::ProjectRecorder* record, const std::wstring& name) {
    if (record == nullptr || !record->IsOpen())
        return;
    // Set only after the checks above, so that every path that shows the name also reaches the
    // call that hides it.
    show_status_message(name);
    RecPropertiesDlg dialog;
    dialog.Load(&record->GetHeader().format, record->GetDurationTicks(), record->GetTail().flag);
    dialog.DoModal(true);
    hide_status_message();
}
