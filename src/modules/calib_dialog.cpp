/*
 * Shows the calibration configuration as rows and puts each edit into the dialog's own copy, which
 * Load fills and GetSettings returns. Row ids tie the steps together: BuildRows assigns them,
 * FillOptions supplies the choices of the picked rows, and IsTextRow marks the typed ones, whose
 * text ApplyText stores. The report path goes a third way, since filling its options runs the file
 * chooser and changes the copy at once. The free functions format sampling rates and offer to
 * empty an old report.
 */
#include "modules/calib_dialog.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "modules/csv_file_chooser.h"
#include "platform/path_codec.h"
#include "system/stream_number.h"
#include "texts/calibration_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/message_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "widgets/msg_dlg.h"

namespace {

// Any view other than 1 reads as amplitude, in line with calib_report_line, which also tests for 1
// alone.
std::wstring view_text(int32_t view) {
    return view == 1 ? L"frequency" : L"amplitude";
}

// fmt takes the width from the argument's type, so "%d" prints a full 64-bit value here.
std::wstring int_text(int64_t value) {
    return fmt::sprintf(L"%d", value);
}

double read_real(const std::wstring& text) {
    return read_stream_float<double>(text).value_or(0.0);
}

int64_t read_whole(const std::wstring& text) {
    return read_stream_integer<int64_t>(text).value_or(0);
}

}  // namespace

std::wstring trim_decimal_zeros(std::wstring text) {
    // The separator is looked for again before each removal, which protects the zeros of the whole
    // part. "12.50" ends as "12.5"; "300.0" loses "0" and then ".", and stops at "300" because no
    // separator is left.
    while (!text.empty() &&
           (text.find(L'.') != std::wstring::npos || text.find(L',') != std::wstring::npos)) {
        const wchar_t last = text.back();
        if (last != L'0' && last != L'.' && last != L',')
            break;
        text.pop_back();
    }
    return text;
}

std::wstring format_sampling_frequency(int32_t rate) {
    const double factor = FreqUnitFactor();
    // Rates are whole numbers of Hz, so without a conversion there are no decimals to print or
    // trim.
    if (factor == 1.0)
        return int_text(rate);
    return trim_decimal_zeros(fmt::sprintf(L"%.1f", rate * factor));
}

void offer_to_empty_csv(const std::wstring& path) {
    // The size is asked for last, when the path is known to name a file.
    if (path.empty() || !r6600::is_file(path) || r6600::file_size(path) == 0)
        return;
    // Any answer but Yes leaves the data in place, and later report lines are added behind it.
    if (widgets::ask_yes_no(L"", texts::CalibDlg().DeleteOldDataQuestion) != widgets::kMsgYes)
        return;
    std::string native;
    std::ofstream out;
    // Opening with trunc is what empties the file; nothing is written. If the path cannot be
    // converted, the stream stays closed, so the one test below covers both failures.
    if (platform::path_to_native(path, native))
        out.open(native, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        widgets::show_message(texts::Messages().Error, texts::CalibDlg().DataCouldNotBeDeleted);
}

// Picked rows are added with their field, typed rows and the report path as plain rows. A new row
// needs its id in FillOptions, or in both IsTextRow and ApplyText.
void CalibDialog::BuildRows() {
    const texts::CalibDlgSection& t = texts::CalibDlg();
    KpMeasChain& m = config_.meas;
    AddFieldRow(L"View", view_text(config_.kt7.view), kView, config_.kt7.view);
    // Only the display is cut to four significant digits: 10.1234 shows as 10.12 while the copy
    // keeps the full value.
    AddPlainRow(L"Sensor Sensitivity", fmt::sprintf(L"%.4g", m.sensor.sensitivity), kSensitivity);
    AddPlainRow(L"Sensor Unit", m.sensor.unit, kSensorUnit);
    AddPlainRow(L"Meas Unit", config_.output.unit, kMeasUnit);
    AddFieldRow(t.Channel, format_channel_number(&m.board.channel, 1), kChannel, m.board.channel);
    AddFieldRow(fmt::sprintf(t.Fs, FreqUnitName()), format_sampling_frequency(m.board.fsc),
                kSamplingFreq, m.board.fsc);
    AddFieldRow(L"ICP", on_off_text(&m.board.icp), kIcp, m.board.icp);
    AddFieldRow(L"Turn off hp", yes_no_text(&m.board.turnOffHipass), kTurnOffHp,
                m.board.turnOffHipass);
    AddPlainRow(t.SettlingNS, int_text(m.proc.settlingLen), kSettlingLen);
    AddFieldRow(L"Use Settling Hann", int_text(m.proc.useSettlingHann), kSettlingHann,
                m.proc.useSettlingHann);
    AddPlainRow(t.MeasNS, int_text(m.proc.measLen), kMeasLen);
    AddPlainRow(t.NumberOfMeasurements, int_text(m.proc.measCnt), kCount);
    AddFieldRow(t.UseDcCanceler, yes_no_text(&m.filters.useDcCanceler), kDcCanceler,
                m.filters.useDcCanceler);
    AddFieldRow(t.UseFIR, yes_no_text(&m.filters.useFir), kFir, m.filters.useFir);
    // The corners are shown without their fraction, but the copy keeps it: a typed 2.5 shows as 2
    // and stays 2.5. The same holds for the low-pass below.
    AddPlainRow(t.Highpass, int_text(static_cast<int64_t>(std::trunc(m.filters.hp))), kHighPass);
    AddPlainRow(t.Lowpass, int_text(static_cast<int64_t>(std::trunc(m.filters.lp))), kLowPass);
    AddFieldRow(t.Envelope, yes_no_text(&m.filters.useEnvelope), kEnvelope, m.filters.useEnvelope);
    AddFieldRow(t.ExportToCsv, on_off_text(&config_.kt7.exportCsv), kExportCsv,
                config_.kt7.exportCsv);
    AddPlainRow(t.CsvPath, config_.kt7.csvPath, kCsvPath);
}

void CalibDialog::FillOptions(int rowId) {
    const texts::CommonSection& c = texts::Common();
    switch (rowId) {
        case kView:
            AddOption(view_text(0), int32_t{0});
            AddOption(view_text(1), int32_t{1});
            break;
        case kChannel:
            AddChannelOptions(instrument().moduleCount * instrument().acPerModule);
            break;
        case kSamplingFreq:
            // The values are in Hz whatever unit is displayed; only the option's text is
            // converted.
            for (int32_t rate : {196608, 65536, 32768})
                AddOption(format_sampling_frequency(rate), rate);
            break;
        case kIcp:
        case kExportCsv:
            AddOption(c.on, true);
            AddOption(c.off, false);
            break;
        case kTurnOffHp:
        case kDcCanceler:
        case kFir:
        case kEnvelope:
            AddOption(c.yes, true);
            AddOption(c.no, false);
            break;
        case kSettlingHann:
            // The modes are shown as bare numbers, as in the row itself.
            for (int32_t mode : {0, 1, 2})
                AddOption(int_text(mode), mode);
            break;
        case kCsvPath: {
            // An action row: the chooser runs here, the rebuild shows the path.
            std::wstring path = config_.kt7.csvPath;
            // The chooser works on a local path, so a cancelled choice leaves the configured one
            // as it was.
            if (ChooseCsvPath(path)) {
                config_.kt7.csvPath = path;
                // Asked after the path is stored: answering No keeps the new path together with
                // the file's old data.
                offer_to_empty_csv(path);
            }
            break;
        }
        default:
            break;
    }
}

bool CalibDialog::ChooseCsvPath(std::wstring& path) {
    return choose_csv_file(texts::CalibDlg().CsvPath, path);
}

int CalibDialog::GetEditNumberMode() {
    // The mode follows the selected row, as no row id is passed in. Rows other than the two units
    // get the number mode.
    const int id = GetSelectedId();
    return id == kSensorUnit || id == kMeasUnit ? 0 : 1;
}

// These ids must match the cases of ApplyText; a row listed only here could be typed into, but its
// text would be dropped.
bool CalibDialog::IsTextRow(int rowId) {
    switch (rowId) {
        case kSensitivity:
        case kSensorUnit:
        case kMeasUnit:
        case kCount:
        case kMeasLen:
        case kSettlingLen:
        case kHighPass:
        case kLowPass:
            return true;
        default:
            return false;
    }
}

void CalibDialog::ApplyText(const std::wstring& text, int rowId) {
    KpMeasChain& m = config_.meas;
    // A lambda, so the text is read as a whole number only for the rows that need one. "-512"
    // gives 512, and text without a number gives 0.
    const auto whole = [&] { return std::llabs(read_whole(text)); };
    switch (rowId) {
        case kSensitivity:
            // The sensitivity keeps its sign, unlike the lengths, the count and the corners.
            m.sensor.sensitivity = static_cast<float>(read_real(text));
            break;
        case kSensorUnit:
            m.sensor.unit = text;
            break;
        case kMeasUnit:
            config_.output.unit = text;
            break;
        case kSettlingLen:
            m.proc.settlingLen = static_cast<int32_t>(whole());
            break;
        case kMeasLen:
            m.proc.measLen = static_cast<uint32_t>(whole());
            break;
        case kCount:
            m.proc.measCnt = static_cast<uint32_t>(whole());
            break;
        case kHighPass:
            // Read as a real number, so a fraction survives: "-10.5" is stored as 10.5.
            m.filters.hp = std::abs(read_real(text));
            break;
        case kLowPass:
            m.filters.lp = std::abs(read_real(text));
            break;
        default:
            break;
    }
}
