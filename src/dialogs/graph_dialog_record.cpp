// CGraphDialog: the rows of a recording (type 25): rate, group, the inputs to record, the
// recording time, how it starts, the amplitude trigger and the pretrigger.
#include <algorithm>
#include <cfloat>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "dialogs/graph_dialog.h"
#include "params/params_conditions.h"
#include "params/standard_ranges.h"
#include "system/stream_number.h"
#include "texts/cell_param_labels.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/frequency_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/message_texts.h"
#include "texts/recording_texts.h"
#include "texts/setting_texts.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/msg_dlg.h"

namespace {

// The inputs of one board the recording may use (at most the four flags each).
uint32_t ac_inputs() {
    // The result also bounds the loops in AddRecordRows that index acEnabled: a board with 8 AC
    // inputs gives 4 rows, a board with 2 gives 2.
    return std::min<uint32_t>(instrument().acPerModule, 4);
}
uint32_t dc_inputs() {
    return std::min<uint32_t>(instrument().dcPerModule, 4);
}

}  // namespace

void CGraphDialog::AddRecordRows() {
    // The pointer leads into working_, so the rows below are bound to the dialog's working copy.
    // When typeParam yields no recording settings, the method returns without adding a row.
    r6600::RecordingSettings* rec = working_.typeParam.GetSettings<r6600::RecordingSettings>();
    if (rec == nullptr)
        return;
    r6600::BoardChannelSelection& source = rec->source;
    r6600::RecordTrigger& trigger = rec->trigger;
    const int32_t board = source.board;

    // Derived from the sample rate for display only. It sits in a local because the formatter
    // takes a pointer, and it is worked out again whenever the rows are built.
    const int32_t range = r6600::range_for_sample_rate(source.sampleRate);
    AddFieldRow(rec_param_label_text(kRecRate), format_int_frequency(&source.sampleRate), kRecRate,
                source.sampleRate, true,
                fmt::sprintf(L"%s=%s%s", texts::RecordDlg().FrequencyRange,
                             format_int_frequency(&range), FreqUnitName()));
    // With one module the group row is left out, unless the stored board is not 0. A setup that
    // names board 2 on a one-module instrument therefore still shows the row, and
    // FillRecordOptions offers board 0 to go back to.
    if (instrument().moduleCount > 1 || board != 0)
        AddFieldRow(texts::RecordDlg().Group, format_module_letter(board), kRecGroup, source.board);
    for (uint32_t i = 0; i < ac_inputs(); ++i)
        AddFieldRow(format_ac_channel_name(int32_t(i), board), on_off_text(&source.acEnabled[i]),
                    kRecAc, source.acEnabled[i]);
    for (uint32_t i = 0; i < dc_inputs(); ++i)
        AddFieldRow(format_dc_channel_name(int32_t(i), board), on_off_text(&source.dcEnabled[i]),
                    kRecDc, source.dcEnabled[i]);
    AddFieldRow(texts::Common().Speed, on_off_text(&source.tachoEnabled), kRecSpeed,
                source.tachoEnabled);
    AddFieldRow(rec_param_label_text(kRecTime), rec_time_text(&trigger.length), kRecTime,
                trigger.length);
    // rec_trigger_text reads an int32_t through a pointer, so the enum is copied into one for the
    // text while the row itself is bound to the enum field.
    const int32_t start = trigger.startKind;
    AddFieldRow(rec_param_label_text(kRecStart), rec_trigger_text(&start), kRecStart,
                trigger.startKind);
    if (trigger.startKind == r6600::RecordStartAmplitude) {
        AddFieldRow(rec_param_label_text(kRecTriggerChannel),
                    format_ac_channel_code(trigger.channel, board), kRecTriggerChannel,
                    trigger.channel);
        // The trigger channel counts from 0 within its board, but input records are numbered
        // across the instrument. With 8 AC inputs per module, board 1 and channel 2 give record
        // 10. The factor is the real acPerModule, not the capped ac_inputs(), which would give 6
        // here.
        const r6600::AcSensorSettings* sensor = instrument().GetInputRecord(
            uint32_t(board) * instrument().acPerModule + trigger.channel);
        std::wstring levelLabel;
        label_with_unit_text(levelLabel, rec_param_label_text(kRecLevel),
                             sensor ? &sensor->unit : nullptr);
        AddFieldRow(levelLabel, float_param_text(&trigger.level), kRecLevel, trigger.level);
    }
    // A free-running start has no trigger event to record ahead of, so the pretrigger row appears
    // for the other start kinds only.
    if (trigger.startKind != r6600::RecordStartFreerun)
        AddFieldRow(rec_param_label_text(kRecPretrigger), float_param_text(&trigger.pretrigger),
                    kRecPretrigger, trigger.pretrigger);
}

void CGraphDialog::FillRecordOptions(int rowId) {
    const r6600::RecordingSettings* rec =
        working_.typeParam.GetSettings<r6600::RecordingSettings>();
    // The board matters here only for the names of the trigger channels. Without recording
    // settings they are formatted for board 0.
    const int32_t board = rec ? rec->source.board : 0;
    const texts::CommonSection& common = texts::Common();
    switch (rowId) {
        case kRecRate:
            for (int32_t rate :
                 {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64})
                AddValueOption(rate, format_int_frequency(&rate));
            break;
        case kRecGroup:
            for (uint32_t b = 0; b < instrument().moduleCount; ++b)
                AddValueOption(int32_t(b), format_module_letter(int32_t(b)));
            break;
        case kRecAc:
        case kRecDc:
        case kRecSpeed:
            AddOption(common.on, uint8_t(1));
            AddOption(common.off, uint8_t(0));
            break;
        // The two fixed times are floats like the stored length. Any other time comes in as text
        // through ApplyRecordText.
        case kRecTime: {
            const float stopped = 0.0f;
            AddOption(rec_time_text(&stopped), stopped);
            const float ten = 10.0f;
            AddOption(rec_time_text(&ten), ten);
            AddUserOption(texts::MeasDlg().user);
            break;
        }
        case kRecStart: {
            // The rows show the kind through an int32_t, and the option carries the enum itself. A
            // changed underlying type of another size stops the build here instead of altering the
            // width of the stored value.
            static_assert(sizeof(r6600::RecordStartKind) == 4, "the start kind is 4 bytes");
            for (int32_t kind = 0; kind <= 2; ++kind)
                AddOption(rec_trigger_text(&kind), r6600::RecordStartKind(kind));
            break;
        }
        case kRecTriggerChannel:
            // The option value is the input's index on its board, the same number AddRecordRows
            // adds to the board's first record to find the sensor.
            for (uint32_t i = 0; i < ac_inputs(); ++i)
                AddOption(format_ac_channel_code(int32_t(i), board), uint8_t(i));
            break;
        case kRecPretrigger: {
            const float none = 0.0f;
            AddOption(float_param_text(&none), none);
            AddUserOption(texts::MeasDlg().user);
            break;
        }
        default:
            break;
    }
}

// Changes one trigger field on a copy, has the whole trigger validated together with the current
// source, and stores the copy only if it passes. A refused text thus leaves the recording as it
// was.
void CGraphDialog::ApplyRecordText(const std::wstring& text, int rowId) {
    r6600::RecordingSettings* rec = working_.typeParam.GetSettings<r6600::RecordingSettings>();
    if (rec == nullptr)
        return;
    r6600::RecordTrigger scratch = rec->trigger;
    // The clamp is done in double because converting a double outside the float range is
    // undefined. A typed 1e300 becomes FLT_MAX, and a text without a number becomes 0; both must
    // still pass the validation below.
    const float number = static_cast<float>(std::clamp(
        read_stream_float<double>(text).value_or(0.0), -double(FLT_MAX), double(FLT_MAX)));
    switch (rowId) {
        case kRecLevel:
            scratch.level = number;
            break;
        case kRecTime:
            scratch.length = number;
            break;
        case kRecPretrigger:
            scratch.pretrigger = number;
            break;
        default:
            return;
    }
    // The limits come from the instrument's channel setup at the moment of typing, not from values
    // kept since the dialog opened.
    r6600::RecordSettings conditions;
    instrument().GetChannelSetup(false)->GetRecordSettings(conditions);
    std::vector<std::wstring> reasons;
    if (r6600::DataCellTypeParam::ValidateRecordingSettings(rec->source, scratch, conditions, false,
                                                            &reasons)) {
        rec->trigger = scratch;
        return;
    }
    // The validator's reasons are shown as the lines of the message. keepState is set on this path
    // only, so an accepted value and a refused one end differently.
    widgets::show_message_lines(texts::Messages().RecordError, reasons);
    keepState = true;
}
