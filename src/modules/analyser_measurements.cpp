// The analyser screen's measurements of a set: adding them (stored basic measurements, the
// settings dialog, one per channel), copying, editing, showing and deleting them, their
// alarm limits, and the name entries of items and measurements.

#include "modules/analyser_measurements.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/data_type_codes.h"
#include "core/meas_param_limits.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "dialogs/meas_params_dlg.h"
#include "dialogs/params_dlg.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "modules/name_entry.h"
#include "params/data_cell.h"
#include "params/ex_rows.h"
#include "params/limits_setup.h"
#include "shell/screen.h"
#include "system/quick_template.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/interface_error_texts.h"
#include "texts/limits_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/unit_factors.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Adds, edits, shows and removes the measurements of one set, which is present either as the open
// graph page or as the item list of a place. The adding commands prepare a cell and a proposed
// name, and InsertMeasurement asks the name, runs the settings dialog and hands each result to
// AddMeasurementItem. Where both could serve, the page comes before the list. Names are asked in
// route mode only; otherwise they stay empty. A change made through the list is followed by a
// rebuild and a new selection by id, while the page updates itself.
constexpr int kNameLimit = 49;
// The ordinate scale kind of a new octave measurement's graph: dB.
constexpr int32_t kOctaveOrdinateDb = 2;

// The status message for the length of a dialog.
class StatusMessage {
  public:
    // Tied to the scope, so the message goes away on every way out of a dialog method, a cancelled
    // dialog included.
    explicit StatusMessage(const std::wstring& text) { show_status_message(text); }
    ~StatusMessage() { hide_status_message(); }
    StatusMessage(const StatusMessage&) = delete;
    StatusMessage& operator=(const StatusMessage&) = delete;
};

}  // namespace

// --- Names -----------------------------------------------------------------------------------

bool AnalyserMeasurements::EnterMeasName(std::wstring& name, const std::wstring& initial) {
    // Whatever the caller had in the name is replaced by the proposal. After a clash the loop
    // keeps the typed text, so the user can correct it.
    name = initial;
    for (;;) {
        if (!ask_name(texts::Messages().EnterMeasName, name, kNameLimit))
            return false;
        // Stays false when there is neither an actual set nor a place's list, so any name entered
        // is then accepted.
        bool exists = false;
        if (session_.Project().GetActualSet() != nullptr)
            exists = session_.Project().MeasurementNameExists(name);
        else if (itemList_.IsItemListShown() && itemList_.CurrentLevel() == r6600::NodePlace)
            exists = session_.Project().ChildNameExists(name);
        if (!exists)
            return true;
        widgets::show_message(fmt::sprintf(texts::Common().Exists, name), L"");
    }
}

// Looks for a free name in the same order as EnterMeasName, the actual set first and then the
// place's children, so that a proposal is tested against the same names it was made unique among.
// Without either it is empty.
std::wstring AnalyserMeasurements::MakeMeasName(const std::wstring& proposed) const {
    if (session_.Project().GetActualSet() != nullptr)
        return session_.Project().UniqueMeasurementName(proposed);
    if (itemList_.IsItemListShown() && itemList_.CurrentLevel() == r6600::NodePlace)
        return session_.Project().UniqueChildName(proposed);
    return {};
}

// --- Adding measurements ---------------------------------------------------------------------

bool AnalyserMeasurements::IsOnSet() const {
    // Rows can be added as measurements only below a place; on the levels above, the list alone is
    // not enough.
    return session_.Page() != nullptr ||
           (itemList_.IsItemListShown() && itemList_.CurrentLevel() == r6600::NodePlace);
}

// Edits the cell in the settings dialog. A null allChannels means that the caller wants exactly
// one definition, and the dialog is told not to offer one for all channels. The cell is written
// only on acceptance, so a cancel leaves the caller's values as they were.
bool AnalyserMeasurements::EditMeasurementSettings(r6600::DataCell& cell, bool* allChannels) {
    StatusMessage status(texts::MeasDlg().EditMeasurement);
    // The dialog offers what the modules measure as the next run sets them up.
    port_.UpdateInstrument();
    MeasParamsDlg dialog;
    dialog.SetCell(cell, false, allChannels != nullptr, session_.IsOctaveMode(), true);
    if (!dialog.DoModal(false))
        return false;
    dialog.GetCell(cell, allChannels);
    return true;
}

// The common path of new, stored and copied measurements. The cell is taken by value, so resetting
// and editing it does not reach the caller's copy. The graph settings, when given, are applied
// only after the dialog.
void AnalyserMeasurements::InsertMeasurement(r6600::DataCell cell, bool askName,
                                             const std::wstring& baseName,
                                             const r6600::DataCellGraphSettings* graphSettings) {
    if (!IsOnSet())
        return;
    std::wstring name;
    if (askName && !EnterMeasName(name, baseName))
        return;
    // A copied measurement arrives with the whole cell of its source, so the state is reset before
    // it becomes a new one.
    cell.ResetState();
    bool allChannels = false;
    if (!EditMeasurementSettings(cell, &allChannels))
        return;
    if (!allChannels) {
        AddMeasurementItem(cell, name, graphSettings);
        return;
    }
    // One measurement per channel (per pair of channels for a two-channel definition).
    const uint32_t count = instrument().GetDefinitionChannelCount(cell.typeParam);
    // A second channel in the definition makes it a two-channel one, and the loop then moves on by
    // two channels.
    const bool pairs = cell.typeParam.SecondChannel() != nullptr;
    const uint32_t step = pairs ? 2 : 1;
    // With four channels, pairs are 0 and 1, then 2 and 3. With three, only 0 and 1 are made,
    // since 2 has no partner. Adding the step on the left also keeps a count of 0 from wrapping
    // around, as an unsigned subtraction would.
    for (uint32_t c = 0; c + step <= count; c += step) {
        r6600::DataCell one = cell;
        if (uint8_t* first = one.typeParam.FirstChannel())
            *first = uint8_t(c);
        // The pointer must come from the copy: the one tested above points into the original cell.
        if (pairs)
            *one.typeParam.SecondChannel() = uint8_t(c + 1);
        std::wstring channelName;
        if (askName) {
            // Names count channels from 1 while the definition counts from 0: "Vel" becomes
            // "Vel_1" for channel 0, or "Vel_1_2" for the pair 0 and 1. The name entered first
            // serves only as this base.
            const std::wstring proposal = pairs ? fmt::sprintf(L"%s_%d_%d", name, c + 1, c + 2)
                                                : fmt::sprintf(L"%s_%d", name, c + 1);
            // Cancelling here ends the series, but the measurements already added for earlier
            // channels stay.
            if (!EnterMeasName(channelName, proposal))
                return;
        }
        AddMeasurementItem(one, channelName, graphSettings);
    }
}

// Stores one finished measurement on the page if there is one, otherwise under the listed place. A
// null graphSettings keeps those in the cell.
void AnalyserMeasurements::AddMeasurementItem(const r6600::DataCell& cell, const std::wstring& name,
                                              const r6600::DataCellGraphSettings* graphSettings) {
    r6600::DataCell added = cell;
    if (graphSettings != nullptr)
        added.graphSettings = *graphSettings;
    if (session_.Page()) {
        session_.Page()->AddMeasurement(added, name);
        return;
    }
    if (!itemList_.IsItemListShown() || itemList_.CurrentLevel() != r6600::NodePlace)
        return;
    // The selected row's id goes along with the new item, or 0 when the list is empty. A negative
    // id is raised to 0 because the cast would turn -1 into 4294967295.
    const int selected = screen_.MainList()->Count() > 0 ? screen_.MainList()->GetSelectedId() : 0;
    std::vector<std::wstring> errors;
    const r6600::ProjectItem* item =
        session_.Project().AddItem(name, uint32_t(std::max(selected, 0)), &added, errors);
    if (item == nullptr) {
        widgets::show_message_lines(texts::Messages().CannotAddItem, errors);
        return;
    }
    // Taken before the rebuild, after which the holder's pointer should not be relied on.
    const int32_t id = item->id;
    itemList_.BuildItemList();
    itemList_.SelectItemRow(id);
}

void AnalyserMeasurements::InsertBasicMeasurement(int rowId) {
    if (!IsOnSet())
        return;
    try {
        QuickTemplateList& stored = quick_templates();
        // The sign is tested before the cast, so a negative row cannot pass as a large index.
        if (rowId < 0 || uint32_t(rowId) >= stored.Count())
            return;
        const QuickTemplate& basic = stored.At(uint32_t(rowId));
        r6600::DataCell cell = r6600::default_data_cell();
        cell.typeParam = basic.GetParams(SpeedUnitRecord(), instrument_globals().unitsType == 1);
        std::wstring name;
        // The proposal uses the name the list shows for this template, made unique in the set.
        if (session_.IsRouteMode())
            name = MakeMeasName(quick_template_name(basic.params.subtype, basic.name));
        InsertMeasurement(cell, session_.IsRouteMode(), name, nullptr);
    } catch (const std::exception&) {
        // A stored definition that cannot be used ends the command.
    }
}

// Stores a definition for later use. The name is settled first and the settings are asked
// afterwards; cancelling either leaves the stored list untouched.
void AnalyserMeasurements::SaveAsBasicMeasurement() {
    QuickTemplateList& stored = quick_templates();
    std::wstring name;
    for (;;) {
        if (!ask_name(texts::Messages().EnterName, name, kNameLimit))
            return;
        const std::string text = r6600::to_utf8(name);
        // The names the list shows: a built-in template shows its sub-type's text, whatever
        // it stores.
        bool taken = text.empty();
        for (uint32_t i = 0; i < stored.Count() && !taken; ++i)
            taken = quick_template_name(stored.At(i).params.subtype, stored.At(i).name) == name;
        if (taken) {
            widgets::show_message(fs_error_text(r6600::ItemExists), L"");
            continue;
        }
        r6600::DataCell cell = r6600::default_data_cell();
        if (!EditMeasurementSettings(cell, nullptr))
            return;
        // The new entry goes directly below the current row: index 2 gives position 3. With the
        // list hidden or empty it goes to the front.
        const uint32_t position = itemList_.IsBasicListShown() && screen_.SecondList()->Count() > 0
                                      ? screen_.SecondList()->CurrentIndex() + 1
                                      : 0;
        // Only the measuring definition is kept; the cell's graph settings are not part of a
        // stored basic measurement.
        stored.Insert(QuickTemplate(text, cell.typeParam), position);
        save_quick_templates();
        // Runs after the insertion, so the count already includes the new entry. The position is
        // held to the last row: with four entries, 3 is the highest passed on.
        itemList_.NewBasicMeasurement(int(std::min(position, stored.Count() - 1)));
        return;
    }
}

void AnalyserMeasurements::NewAdvancedMeasurement() {
    if (!IsOnSet())
        return;
    r6600::DataCell cell = r6600::default_data_cell();
    // The data type is set before the definition is fitted, so that the fitting works on the
    // octave definition and not on the default one.
    if (session_.IsOctaveMode())
        cell.typeParam.SetDataType(r6600::DataTypeOctaveSpectrum,
                                   uint32_t(instrument_globals().unitsType), true);
    // The new definition starts as the instrument's channels allow: a unit their sensors
    // can give.
    instrument().FitDefinitionToChannels(cell.typeParam, &r6600::meas_param_limits());
    std::wstring name;
    if (session_.IsRouteMode())
        name = MakeMeasName(texts::Menu().Meas);
    if (!session_.IsOctaveMode()) {
        InsertMeasurement(cell, session_.IsRouteMode(), name, nullptr);
        return;
    }
    // Octave bands are shown on a dB ordinate.
    r6600::DataCellGraphSettings octaveGraph = cell.graphSettings;
    // The rest of the settings stay at the cell's defaults. Passing them separately lets the dB
    // scale replace the graph settings in the cell that comes back from the dialog.
    octaveGraph.axeY = kOctaveOrdinateDb;
    InsertMeasurement(cell, session_.IsRouteMode(), name, &octaveGraph);
}

void AnalyserMeasurements::CopyMeasurement() {
    if (!session_.Page())
        return;
    const r6600::ProjectItem* item = session_.Page()->GetSelectedItemRecord();
    if (item == nullptr)
        return;
    std::wstring name;
    if (session_.IsRouteMode())
        name = MakeMeasName(r6600::copy_name(item_name_text(item)));
    // A copy of the source's cell, held here because its graph settings are passed by pointer and
    // must last until the whole insertion is over.
    const r6600::DataCell cell = item->body.cell;
    InsertMeasurement(cell, session_.IsRouteMode(), name, &cell.graphSettings);
}

// --- Editing, showing and deleting -----------------------------------------------------------

const r6600::ProjectItem* AnalyserMeasurements::EditedItem() const {
    // With a page open its selection decides alone, even when nothing is selected; the list is
    // consulted only without a page.
    if (session_.Page())
        return session_.Page()->GetSelectedItemRecord();
    if (itemList_.IsItemListShown() && itemList_.CurrentLevel() == r6600::NodePlace &&
        screen_.MainList()->Count() > 0) {
        const r6600::ProjectItem* item =
            session_.Project().FindChild(uint32_t(screen_.MainList()->GetSelectedId()));
        // A place can list children of other kinds, and those have no measurement settings to
        // edit.
        if (item != nullptr && item->body.nodeType == r6600::NodeMeasurement)
            return item;
    }
    return nullptr;
}

// Changes the settings of the selected measurement. Database items are turned away before the
// dialog opens, so no editing is lost at the end.
void AnalyserMeasurements::EditMeasurement() {
    const r6600::ProjectItem* item = EditedItem();
    if (item == nullptr)
        return;
    const texts::MessagesSection& t = texts::Messages();
    if (AnalyserItemList::IsFromDatabase(*item)) {
        widgets::show_message(t.CannotEditItem, t.CannotEditKbxItems);
        return;
    }
    // The id and the cell are copied before the dialog. The edit works on the copy, so a cancel
    // leaves the item unchanged, and the item pointer is not needed afterwards.
    const int32_t id = item->id;
    r6600::DataCell cell = item->body.cell;
    if (!EditMeasurementSettings(cell, nullptr))
        return;
    if (session_.Page()) {
        session_.Page()->ReplaceGraph(id, cell, true);
        return;
    }
    const r6600::Ret r = session_.Project().SetItemCell(uint32_t(id), cell);
    if (r != r6600::NoError)
        widgets::show_message_lines(t.CannotEditItem, {fs_error_text(int(r))});
    // Reached after a failed store too, so the list shows what the project really holds.
    itemList_.BuildItemList();
    itemList_.SelectItemRow(id);
}

void AnalyserMeasurements::ShowMeasurementInfo() {
    const r6600::ProjectItem* item = EditedItem();
    if (item == nullptr)
        return;
    StatusMessage status(texts::MenuMeas().Info);
    MeasParamsDlg dialog;
    // The same dialog as for editing, opened for viewing. Its cell is never read back, so nothing
    // can change, and database items need no refusal here.
    dialog.SetCell(item->body.cell, true, false, session_.IsOctaveMode(), true);
    dialog.DoModal(false);
}

// Works on the page's selected graph only; deleting rows of the item list belongs to the list
// itself. The protection of database items is tested before the question.
void AnalyserMeasurements::DeleteMeasurement() {
    if (!session_.Page())
        return;
    const r6600::ProjectItem* item = session_.Page()->GetSelectedItemRecord();
    if (item == nullptr)
        return;
    const texts::MessagesSection& t = texts::Messages();
    if (AnalyserItemList::IsFromDatabase(*item)) {
        widgets::show_message(t.CannotDeleteItem, t.CannotDeleteKbxItems);
        return;
    }
    if (widgets::ask_yes_no(t.DeleteMeas, L"") == widgets::kMsgYes)
        session_.Page()->RemoveSelectedGraph();
}

// Edits the alarm limits of the selected measurement. The setup object holds the working values,
// the dialog changes them, and they reach the project only after a confirmation.
void AnalyserMeasurements::EditLimits() {
    const r6600::ProjectItem* item = EditedItem();
    if (item == nullptr)
        return;
    // A database item is not turned away as in EditMeasurement: after the message its limits still
    // open, for viewing only.
    const bool viewOnly = AnalyserItemList::IsFromDatabase(*item);
    if (viewOnly)
        widgets::show_message(texts::Messages().CannotEditItem,
                              texts::Messages().CannotEditKbxItems);
    const auto id = uint32_t(item->id);
    // The project's own alarm levels; the default ones only while it has none, and those
    // become the project's with the first limits stored.
    Json::Value alarms = session_.Project().GetAlarms();
    if (alarms.empty())
        alarms = r6600::make_default_alarms();
    // The ISO zones follow the machine class of the measurement's input channel.
    r6600::IsoMachineClass channelIso;
    const bool hasIso = instrument().GetIsoClassOfDefinition(item->body.cell.typeParam, channelIso);
    // The setup converts "user" values stored in another unit into the measurement's unit.
    r6600::Ex::LimitsSetup setup(session_.Project().GetItemExtras(id), alarms,
                                 item->body.cell.typeParam, hasIso ? &channelIso : nullptr);
    bool confirmed = false;
    {
        // The block takes the status message and the dialog down before anything is stored or
        // redrawn.
        StatusMessage status(texts::Limits().Limits);
        ParamsDlg dialog(setup, setup.Node(), viewOnly);
        confirmed = dialog.DoModal(false);
    }
    // The second test matters because a dialog opened for viewing may also be closed by confirming
    // it.
    if (!confirmed || viewOnly)
        return;
    // The alarm levels are stored together with the limits, which is how a project without levels
    // of its own receives the defaults.
    session_.Project().SetItemExtras(id, setup.GetNode(), alarms);
    if (session_.Page())
        session_.Page()->RefreshAll(false);
}

// --- The measurement menu ----------------------------------------------------------------------

bool AnalyserMeasurements::HasMeasMenuOperation(int32_t id) {
    switch (id) {
        case 1:   // New Advanced (octave: New)
        case 2:   // New Basic
        case 3:   // Copy
        case 4:   // Edit
        case 5:   // Delete
        case 6:   // Info
        case 17:  // Limits
            return true;
        default:
            return false;
    }
}
