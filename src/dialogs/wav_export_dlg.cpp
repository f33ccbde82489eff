#include "dialogs/wav_export_dlg.h"

#include <cmath>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "system/stream_number.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "texts/recording_texts.h"
#include "texts/setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

// The ranges the options offer; an option stores its index.
struct RangeChoice {
    int32_t type;
    double value;
};
constexpr RangeChoice kRangeChoices[] = {{0, 1.5}, {1, 1.5}, {2, 1.5}};

std::wstring three_digits(double value) {
    return format_number_text(value, 3, true, true, true, false);
}

std::wstring range_text(int32_t type, double value) {
    const texts::RecorderSection& t = texts::Recorder();
    if (type == 0 && value > 0.0)
        return three_digits(value);
    return type == 1 ? t.RangeMax : t.RangeAuto;
}

std::wstring range_label() {
    return texts::Recorder().Range + L" [V]";
}

}  // namespace

void WavExportDlg::BuildRows() {
    for (size_t n = 0; n < settings_.ac.size(); ++n)
        AddFieldRow(fmt::sprintf(L"%s%d", texts::MenuSensors().Ac, int(n) + 1),
                    three_digits(settings_.ac[n]), kFirstFactor + int(n), settings_.ac[n]);
    AddFieldRow(texts::MenuSensors().TachoExternal, on_off_text(&settings_.tacho), kTacho,
                settings_.tacho);
    AddFieldRow(texts::Recorder().Mixer, on_off_text(&settings_.mixer), kMixer, settings_.mixer);
    AddPlainRow(range_label(), range_text(settings_.rangeType, settings_.rangeValue), kRange);
}

void WavExportDlg::FillOptions(int rowId) {
    switch (rowId) {
        case kRange:
            for (size_t i = 0; i < std::size(kRangeChoices); ++i)
                AddOption(range_text(kRangeChoices[i].type, kRangeChoices[i].value), int32_t(i));
            AddUserOption(texts::MeasDlg().user);
            break;
        case kTacho:
        case kMixer:
            AddOption(texts::Common().on, true);
            AddOption(texts::Common().off, false);
            break;
        default:
            if (rowId >= kFirstFactor) {
                AddOption(three_digits(1.0), 1.0);
                AddOption(three_digits(0.0), 0.0);
                AddUserOption(texts::MeasDlg().user);
            }
            break;
    }
}

void WavExportDlg::SelectCurrentOption(int rowId) {
    if (rowId != kRange) {
        ModalParamDlg::SelectCurrentOption(rowId);
        return;
    }
    // The pair, not its bytes: the options store the index of their range.
    for (size_t i = 0; i < std::size(kRangeChoices); ++i) {
        if (kRangeChoices[i].type == settings_.rangeType &&
            kRangeChoices[i].value == settings_.rangeValue) {
            OptionList()->Select(unsigned(i), true);
            return;
        }
    }
    SelectLastUserOption();
}

void WavExportDlg::ApplyOption() {
    if (GetSelectedId() != kRange) {
        ApplyOptionBytes();
        return;
    }
    int32_t index = 0;
    if (!ChosenOptionValue(index) || index < 0 || size_t(index) >= std::size(kRangeChoices)) {
        keepState = true;
        return;
    }
    settings_.rangeType = kRangeChoices[index].type;
    settings_.rangeValue = kRangeChoices[index].value;
}

void WavExportDlg::ApplyText(const std::wstring& text, int rowId) {
    const std::optional<double> read = read_stream_float<double>(text);
    if (rowId >= kFirstFactor) {
        const size_t n = size_t(rowId - kFirstFactor);
        if (read && n < settings_.ac.size())
            settings_.ac[n] = std::fabs(*read);
        else
            keepState = true;
        return;
    }
    if (rowId != kRange)
        return;
    const double volts = read.value_or(0.0);
    if (!(volts >= kSmallestRange)) {
        widgets::show_must_be_greater_or_equal(range_label(), text, three_digits(kSmallestRange));
        keepState = true;
    } else if (volts > kLargestRange) {
        widgets::show_must_be_less_or_equal(range_label(), text, three_digits(kLargestRange));
        keepState = true;
    } else {
        settings_.rangeValue = volts;
        settings_.rangeType = 0;
    }
}
