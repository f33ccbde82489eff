// The screens' sensor services: the take-over of a measurement set's sensors before a run,
// the F6 sensor menu with its single-input and group actions, and the transfer of changed
// channel settings to the boards.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "acquisition/board/ftdi_api.h"
#include "core/app_constants.h"
#include "core/text_utils.h"
#include "instrument/instrument.h"
#include "instrument/port_settings.h"
#include "params/bearing_definition.h"
#include "params/sensor_setup_block.h"
#include "shell/screen.h"
#include "shell/sensor_dialog_runners.h"
#include "shell/sensor_services.h"
#include "system/settings_store.h"
#include "system/stream_number.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

#include <fmt/printf.h>

namespace {

using r6600::AcSensorSettings;
using r6600::DcSensorSettings;

constexpr uint32_t kSlots = 4;
// The states of a group action's selection (one per field the dialogs may mark).
constexpr uint32_t kSelectionSize = 198;

// The row actions of the sensor menu (the low byte of a row id).
enum SensorAction : int {
    kAcInput = 1,
    kAllAc = 2,
    kAllBearings = 3,
    kAllIso = 4,
    kDcInput = 5,
    kAllDc = 6,
    kTachoInput = 7,
    kAllTacho = 8,
    kSettling = 9,
};

int row_id(uint32_t input, int action) {
    return int(input) * 256 + action;
}

// A named sensor of the set is the same sensor when the instrument's has its name; an
// unnamed one when the records are alike (the sensitivity within 10 % of the set's).
template <typename Record>
bool same_sensor(const Record& set, const Record* own) {
    if (own == nullptr)
        return false;
    if (!set.GetName().empty())
        return set.SameName(*own);
    return set.IsSimilar(*own);
}

template <typename Record>
bool same_named_sensor(const Record& set, const Record* own) {
    return own != nullptr && !set.GetName().empty() && set.SameName(*own);
}

std::wstring name_suffix(std::string_view name) {
    return name.empty() ? std::wstring() : L" - " + r6600::from_utf8(std::string(name));
}

std::wstring describe(const AcSensorSettings& r) {
    return r6600::from_utf8(r.GetText());
}

std::wstring describe(const DcSensorSettings& r) {
    return r6600::from_utf8(r.GetText());
}

// "The new values will be used only for analysing. ...": the instrument replays a record.
void show_record_source_notice() {
    widgets::CMsgDlg box(texts::Messages().VirtualSensorEditing, widgets::kMsgOk, 0, L"");
    box.DoModal();
}

void add_recent_bearing(const r6600::BearingDefinition& bearing) {
    if (is_database_bearing(bearing))
        instrument().bearings.Add(bearing);
}

// Shows the caption as the status text while an action runs.
class StatusText {
  public:
    explicit StatusText(const std::wstring& text) { show_status_message(text); }
    ~StatusText() { hide_status_message(); }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;
};

}  // namespace

SensorServices& sensor_services() {
    static SensorServices services;
    return services;
}

bool is_database_bearing(const r6600::BearingDefinition& b) {
    const std::array<double, 8> values{b.rollingElements, b.elementDiameter, b.pitchDiameter,
                                       b.contactAngle,    b.userFtf,         b.userBsf,
                                       b.userBpfo,        b.userBpfi};
    for (double v : values) {
        if (!(v == 0.0))
            return b.kind == 0;
    }
    return false;
}

// --- Take-over before a run ---------------------------------------------------------------

void Screen::TakeOverSensors(const r6600::SensorSetupBlock& set, std::set<uint8_t>& acChannels,
                             std::set<uint8_t>& dcChannels, uint8_t& changed) {
    const std::vector<const r6600::SensorSetupBlock*> chain = set.GetChain();
    if (chain.empty())
        return;
    Instrument& inst = instrument();
    auto hasAc = [&](const r6600::SensorSetupBlock& b, uint32_t m, uint32_t ch) {
        return acChannels.count(uint8_t(m * kSlots + ch)) != 0 && int32_t(ch) < b.acCount;
    };
    auto hasDc = [&](const r6600::SensorSetupBlock& b, uint32_t m, uint32_t ch) {
        return dcChannels.count(uint8_t(m * kSlots + ch)) != 0 && int32_t(ch) < b.dcCount;
    };

    bool allSame = true;
    for (uint32_t m = 0; m < chain.size(); ++m) {
        InstrumentModule* module = inst.GetModule(m);
        if (module == nullptr)
            break;
        const r6600::SensorSetupBlock& b = *chain[m];
        module->setup.settlingProlongation = b.settlingProlongation;
        for (uint32_t ch = 0; ch < kSlots; ++ch) {
            const AcSensorSettings& r = b.acSensors[ch];
            if (acChannels.count(uint8_t(m * kSlots + ch)) != 0 &&
                r.unit.GetQuantity() == r6600::QuantityLength && r.gapChannel < kSlots)
                dcChannels.insert(uint8_t(m * kSlots + r.gapChannel));
        }
        for (uint32_t ch = 0; ch < kSlots; ++ch) {
            if (!hasAc(b, m, ch))
                continue;
            const bool unchanged = allSame && module->acChannelUse[ch] != 0;
            module->acChannelUse[ch] = 1;
            allSame = unchanged && same_sensor(b.acSensors[ch], module->GetInputRecord(ch));
        }
        for (uint32_t ch = 0; ch < kSlots; ++ch) {
            if (!hasDc(b, m, ch))
                continue;
            const bool unchanged = allSame && module->dcChannelUse[ch] != 0;
            module->dcChannelUse[ch] = 1;
            allSame = unchanged && same_sensor(b.dcSensors[ch], module->GetDcRecord(ch));
        }
    }
    if (allSame)
        return;

    changed = 1;
    std::vector<std::wstring> lines;
    // The records carry no point name, so each line starts with the preposition "on" of
    // a sensor on its channel.
    const std::wstring on = texts::Common().PrepositionOn_OnChannel + L" ";
    for (uint32_t m = 0; m < chain.size(); ++m) {
        const r6600::SensorSetupBlock& b = *chain[m];
        for (uint32_t ch = 0; ch < kSlots; ++ch) {
            if (hasAc(b, m, ch))
                lines.push_back(on + format_channel_label(int32_t(m * kSlots + ch)) + L": " +
                                describe(b.acSensors[ch]));
        }
    }
    for (uint32_t m = 0; m < chain.size(); ++m) {
        const r6600::SensorSetupBlock& b = *chain[m];
        for (uint32_t ch = 0; ch < kSlots; ++ch) {
            if (hasDc(b, m, ch))
                lines.push_back(on + format_dc_channel_label(int32_t(m * kSlots + ch)) +
                                L": " + describe(b.dcSensors[ch]));
        }
    }
    if (!SuppressesUsedSensorsMessage()) {
        UpdateInfoLine();
        const texts::CommonSection& c = texts::Common();
        widgets::CMsgDlg box(lines.size() < 2 ? c.UsedSensor : c.UsedSensors, widgets::kMsgOk, 0,
                             L"");
        box.SetTexts(lines);
        box.DoModal();
    }

    inst.SaveIcpSnapshots();
    for (uint32_t m = 0; m < chain.size(); ++m) {
        InstrumentModule* module = inst.GetModule(m);
        if (module == nullptr)
            break;
        const r6600::SensorSetupBlock& b = *chain[m];
        for (uint32_t ch = 0; ch < kSlots && ch < inst.acPerModule; ++ch) {
            if (hasAc(b, m, ch) && !same_named_sensor(b.acSensors[ch], module->GetInputRecord(ch)))
                inst.SetInputRecord(m * inst.acPerModule + ch, &b.acSensors[ch]);
        }
        for (uint32_t ch = 0; ch < kSlots && ch < inst.dcPerModule; ++ch) {
            if (hasDc(b, m, ch) && !same_named_sensor(b.dcSensors[ch], module->GetDcRecord(ch)))
                inst.SetDcRecord(m * inst.dcPerModule + ch, &b.dcSensors[ch]);
        }
    }
    ApplyChannelSettings();
    inst.DiscardIcpSnapshots();
}

// --- The sensor menu ------------------------------------------------------------------------

void Screen::FillSensorMenu(MyListBox& list) {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const texts::MenuSensorsSection& t = texts::MenuSensors();
    if (run.acInput) {
        for (uint32_t i = 0; i < inst.GetAcChannelCount(); ++i) {
            if (const AcSensorSettings* r = inst.GetInputRecord(i))
                list.AddItem(format_channel_label(int32_t(i)) + name_suffix(r->GetName()),
                             row_id(i, kAcInput));
        }
    }
    if (run.allAc)
        list.AddItem(t.AllAc, kAllAc);
    if (run.allBearings)
        list.AddItem(t.AllBearings, kAllBearings);
    if (run.allIso)
        list.AddItem(t.AllIso, kAllIso);
    if (run.dcInput) {
        for (uint32_t i = 0; i < inst.GetDcChannelCount(); ++i) {
            if (const DcSensorSettings* r = inst.GetDcRecord(i))
                list.AddItem(format_dc_channel_label(int32_t(i)) + name_suffix(r->GetName()),
                             row_id(i, kDcInput));
        }
        list.AddItem(t.AllDc, kAllDc);
    }
    if (run.tachoInput) {
        const uint32_t n = inst.GetTachoChannelCount();
        if (n == 1) {
            list.AddItem(t.TachoExternal, row_id(0, kTachoInput));
        } else {
            for (uint32_t i = 0; i < n; ++i) {
                if (inst.GetTachoRecord(i) != nullptr)
                    list.AddItem(tacho_input_label(uint16_t(i)), row_id(i, kTachoInput));
            }
            list.AddItem(t.AllTachoExternal, kAllTacho);
        }
    }
    list.AddItem(t.SettlingProlongation, kSettling);
}

void Screen::OnSensorMenuItem(int, int id, const std::wstring&) {
    const uint32_t input = uint32_t(id) >> 8;
    switch (id & 0xFF) {
        case kAcInput:
            EditAcInput(input);
            break;
        case kAllAc:
            EditAllAcSensors();
            break;
        case kAllBearings:
            EditAllBearings();
            break;
        case kAllIso:
            EditAllIsoClasses();
            break;
        case kDcInput:
            EditDcInput(input);
            break;
        case kAllDc:
            EditAllDcSensors();
            break;
        case kTachoInput:
            EditTachoInput(input);
            break;
        case kAllTacho:
            EditAllTachoInputs();
            break;
        case kSettling:
            EditSettlingProlongation();
            break;
        default:
            break;
    }
}

void Screen::EditAcInput(uint32_t i) {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const AcSensorSettings* sensor = inst.GetInputRecord(i);
    const r6600::ChannelBearing* bearing = inst.GetChannelRecord(i);
    const r6600::ChannelOption* iso = inst.GetChannelOptions(i);
    if (sensor == nullptr || bearing == nullptr || iso == nullptr || !run.acInput)
        return;
    StatusText status(format_channel_label(int32_t(i)));
    AcSensorSettings editedSensor = *sensor;
    r6600::ChannelBearing editedBearing = *bearing;
    r6600::ChannelOption editedIso = *iso;
    if (!run.acInput(editedSensor, editedBearing, editedIso))
        return;
    inst.SaveIcpSnapshots();
    const bool sensorChanged = !editedSensor.Equals(*sensor);
    const bool bearingChanged = !editedBearing.Equals(*bearing);
    const bool isoChanged = !editedIso.Equals(*iso);
    inst.SetInputRecord(i, &editedSensor);
    inst.SetChannelRecord(i, &editedBearing);
    inst.SetChannelOptions(i, &editedIso);
    SettingsStore& store = settings_store();
    if (sensorChanged) {
        if (inst.HasRecordModule()) {
            show_record_source_notice();
        } else {
            store.SaveAllSensors();
            ApplyChannelSettings();
        }
    }
    if (bearingChanged) {
        add_recent_bearing(editedBearing.bearing);
        store.SaveBearings();
        store.SaveRecentBearings();
    }
    if (isoChanged)
        store.SaveMachineSettings();
    if (sensorChanged || bearingChanged || isoChanged)
        OnSensorsChanged();
    inst.DiscardIcpSnapshots();
}

void Screen::EditAllAcSensors() {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const AcSensorSettings* first = inst.GetFirstInputRecord();
    if (first == nullptr || !run.allAc)
        return;
    StatusText status(texts::MenuSensors().AllAc);
    MultiEditMarks marks;
    marks.Resize(kSelectionSize);
    inst.CompareInputRecords(marks);
    AcSensorSettings edited = *first;
    if (!run.allAc(edited, marks) || !marks.AnyChanged())
        return;
    inst.SaveIcpSnapshots();
    inst.ApplyInputRecords(edited, marks);
    if (inst.HasRecordModule()) {
        show_record_source_notice();
    } else if (inst.HasHardwareModule()) {
        settings_store().SaveAllSensors();
        ApplyChannelSettings();
    }
    OnSensorsChanged();
    inst.DiscardIcpSnapshots();
}

void Screen::EditAllBearings() {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const r6600::ChannelBearing* first = inst.GetChannelRecord(0);
    if (first == nullptr || !run.allBearings)
        return;
    StatusText status(texts::MenuSensors().AllBearings);
    MultiEditMarks marks;
    marks.Resize(kSelectionSize);
    inst.CompareChannelRecords(marks);
    r6600::ChannelBearing edited = *first;
    if (!run.allBearings(edited, marks) || !marks.AnyChanged())
        return;
    inst.ApplyChannelRecords(edited, marks);
    add_recent_bearing(edited.bearing);
    settings_store().SaveBearings();
    settings_store().SaveRecentBearings();
    OnSensorsChanged();
}

void Screen::EditAllIsoClasses() {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const r6600::ChannelOption* first = inst.GetChannelOptions(0);
    if (first == nullptr || !run.allIso)
        return;
    StatusText status(texts::MenuSensors().AllIso);
    MultiEditMarks marks;
    marks.Resize(kSelectionSize);
    inst.CompareChannelOptions(marks);
    r6600::ChannelOption edited = *first;
    if (!run.allIso(edited, marks) || !marks.AnyChanged())
        return;
    inst.ApplyChannelOptions(edited, marks);
    settings_store().SaveMachineSettings();
    OnSensorsChanged();
}

void Screen::EditDcInput(uint32_t i) {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const DcSensorSettings* old = inst.GetDcRecord(i);
    if (old == nullptr || !run.dcInput)
        return;
    StatusText status(format_dc_channel_label(int32_t(i)));
    DcSensorSettings edited = *old;
    if (!run.dcInput(edited, nullptr))
        return;
    const bool differs = !edited.Equals(*old);
    inst.SetDcRecord(i, &edited);
    if (!differs)
        return;
    if (inst.HasRecordModule())
        show_record_source_notice();
    else
        settings_store().SaveAllDcSensors();
    OnSensorsChanged();
}

void Screen::EditAllDcSensors() {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const DcSensorSettings* first = inst.GetFirstDcRecord();
    if (first == nullptr || !run.dcInput)
        return;
    StatusText status(texts::MenuSensors().AllDc);
    MultiEditMarks marks;
    marks.Resize(kSelectionSize);
    inst.CompareDcRecords(marks);
    DcSensorSettings edited = *first;
    if (!run.dcInput(edited, &marks) || !marks.AnyChanged())
        return;
    inst.ApplyDcRecords(edited, marks);
    if (inst.HasRecordModule())
        show_record_source_notice();
    else if (inst.HasHardwareModule())
        settings_store().SaveAllDcSensors();
    OnSensorsChanged();
}

void Screen::EditTachoInput(uint32_t i) {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const r6600::TachoSensorSettings* old = inst.GetTachoRecord(i);
    if (old == nullptr || !run.tachoInput)
        return;
    StatusText status(inst.GetTachoChannelCount() < 2 ? texts::MenuSensors().TachoExternal
                                                      : tacho_input_label(uint16_t(i)));
    r6600::TachoSensorSettings edited = *old;
    if (!run.tachoInput(edited, nullptr))
        return;
    const bool differs = !edited.Equals(*old);
    inst.SetTachoRecord(i, &edited);
    if (!differs)
        return;
    if (inst.HasRecordModule())
        show_record_source_notice();
    else
        settings_store().SaveAllTachoSensors();
    OnSensorsChanged();
}

void Screen::EditAllTachoInputs() {
    const SensorDialogRunners& run = sensor_dialog_runners();
    Instrument& inst = instrument();
    const r6600::TachoSensorSettings* first = inst.GetFirstTachoRecord();
    if (first == nullptr || !run.tachoInput)
        return;
    StatusText status(texts::MenuSensors().AllTachoExternal);
    MultiEditMarks marks;
    marks.Resize(kSelectionSize);
    inst.CompareTachoRecords(marks);
    r6600::TachoSensorSettings edited = *first;
    if (!run.tachoInput(edited, &marks) || !marks.AnyChanged())
        return;
    inst.ApplyTachoRecords(edited, marks);
    if (inst.HasRecordModule())
        show_record_source_notice();
    else if (inst.HasHardwareModule())
        settings_store().SaveAllTachoSensors();
    OnSensorsChanged();
}

void Screen::EditSettlingProlongation() {
    Instrument& inst = instrument();
    const r6600::SensorSetupBlock* setup = inst.GetModuleSetup(0);
    const int32_t current = setup != nullptr ? setup->settlingProlongation : 0;
    const std::wstring caption = texts::MenuSensors().SettlingProlongation;
    StatusText status(caption);
    const std::wstring title = fmt::sprintf(r6600::kLabelWithUnitFormat, caption,
                                            std::wstring(texts::Common().secondShortcut));
    widgets::CTextEditDlg dialog(title, fmt::sprintf(L"%d", current), -1, L"",
                                 widgets::CTextEditDlg::Number, L"");
    int64_t seconds = 0;
    for (;;) {
        if (dialog.DoModal() != 1)
            return;
        // A classic-locale decimal integer; no number gives 0. Digits too many for any
        // integer are a number too, and past the bound.
        const std::wstring text = dialog.GetText();
        const std::optional<int64_t> typed = read_stream_integer<int64_t>(text);
        seconds = typed.value_or(0);
        const bool tooLong = typed ? seconds > r6600::kMaxSettlingProlongation
                                   : dialog.ReadValue().value_or(0.0) >
                                         double{r6600::kMaxSettlingProlongation};
        if (!tooLong)
            break;
        // Refused, the stored prolongation kept: the entry opens again with the text.
        widgets::show_must_be_less_or_equal(title, text,
                                            std::to_wstring(r6600::kMaxSettlingProlongation));
    }
    const int32_t stored = r6600::held_settling_prolongation(seconds);
    for (uint32_t m = 0; m < inst.moduleCount; ++m) {
        if (InstrumentModule* module = inst.GetModule(m))
            module->setup.settlingProlongation = stored;
    }
    settings_store().SaveModuleSettings();
}

// --- Channel transfer ---------------------------------------------------------------------

void Screen::ApplyChannelSettings() {
    const SensorServices& s = sensor_services();
    if (s.multiplexerConfigured && s.multiplexerConfigured() && !multiplexer_settings().setIcp)
        return;
    Instrument& inst = instrument();
    std::vector<uint32_t> modules;
    for (uint32_t m = 0; m < inst.groupSize && m < inst.moduleCount; ++m) {
        const InstrumentModule* module = inst.GetModule(m);
        if (module != nullptr && module->sourceType == InstrumentModule::kSourceHardware &&
            module->IcpChanged() && IsFtdiDriverLoaded())
            modules.push_back(m);
    }
    if (modules.empty())
        return;
    widgets::NotifyProgress progress;
    progress.Begin(texts::Messages().Saving, false, false, 0, 100);
    for (uint32_t m : modules) {
        if (s.sendChannels)
            s.sendChannels(m);
    }
    progress.EndAndFlushInput();
}
