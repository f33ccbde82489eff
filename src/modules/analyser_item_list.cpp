// The analyser screen's item list of the open project: its rows, the events and keys of the
// list, the item commands (new, copy, delete), the route preview and gallery beside it and
// the list of stored basic measurements.

#include "modules/analyser_item_list.h"
#include "core/app_constants.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/filesystem.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "dialogs/meas_params_dlg.h"
#include "engine/measurement_set.h"
#include "engine/set_copier.h"
#include "graphs/graph_page.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/analyser_project_list.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "modules/name_entry.h"
#include "modules/route_galery.h"
#include "modules/route_preview_wnd.h"
#include "params/project_paths.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "storage/data_buffer.h"
#include "system/app_paths.h"
#include "system/quick_template.h"
#include "texts/analyzer_texts.h"
#include "texts/button_texts.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/setting_texts.h"
#include "texts/subtype_texts.h"
#include "texts/unit_factors.h"
#include "widgets/msg_dlg.h"
#include "widgets/processors_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/status_bar.h"

namespace {

// The distinct inputs (AC and DC apart) that the measurements of a set use.
int used_input_count(const std::vector<r6600::ProjectItem*>& measurements) {
    // An input is keyed by a pair: 0 for AC or 1 for DC, then its channel. The set drops repeats,
    // so one measurement on AC 0 and 1 and another on AC 1 and DC 0 give {0,0}, {0,1} and {1,0},
    // which counts as 3.
    std::set<std::pair<int, int>> inputs;
    for (const r6600::ProjectItem* m : measurements) {
        // The cell's channel lists are read for measurement nodes alone; children of another type
        // add nothing to the count.
        if (m->body.nodeType != r6600::NodeMeasurement)
            continue;
        for (uint8_t c : m->body.cell.typeParam.GetAcChannels())
            inputs.insert({0, c});
        for (uint8_t c : m->body.cell.typeParam.GetDcChannels())
            inputs.insert({1, c});
    }
    return int(inputs.size());
}

// The row label: a one-channel AC measurement shows its input number first ("3.Spectrum").
std::wstring row_label(const r6600::ProjectItem& item) {
    const std::wstring name = item_name_text(&item);
    if (item.body.nodeType != r6600::NodeMeasurement)
        return name;
    const r6600::DataCellTypeParam& definition = item.body.cell.typeParam;
    if (!definition.UsesAcInputs())
        return name;
    const std::vector<uint8_t> channels = definition.GetAcChannels();
    // With no channel, or with two or more, no single number would describe the row, so the plain
    // name stays.
    if (channels.size() != 1)
        return name;
    // Channels count from zero and the label from one, so channel 2 gives "3.". The width argument
    // of 1 means that no zeros are put in front, and channel 11 gives "12.".
    return fmt::sprintf(L"%0*d.%s", 1, int(channels.front()) + 1, name);
}

}  // namespace

namespace {

// The length limit handed to ask_name for the names of new and copied items.
constexpr int kNameLimit = 49;

}  // namespace

// The screen, session, port and projects are kept by reference and must outlive this object. The
// editCell callback is moved in; CopyItem calls it to let the user change a copied measurement's
// definition.
AnalyserItemList::AnalyserItemList(Screen& screen, AnalyserSession& session,
                                   AnalyserScreenPort& port, const AnalyserProjects& projects,
                                   EditCell editCell)
    : screen_(screen),
      session_(session),
      port_(port),
      projects_(projects),
      editCell_(std::move(editCell)) {}

// Defined in this file because the preview and gallery headers are included here, so both window
// types are complete where their owning pointers are destroyed.
AnalyserItemList::~AnalyserItemList() = default;

// One non-zero field is enough. In route mode DeleteItems refuses to delete such items.
bool AnalyserItemList::IsFromDatabase(const r6600::ProjectItem& item) {
    return item.referenceA != 0 || item.cellId != 0;
}

// --- The list --------------------------------------------------------------------------------

bool AnalyserItemList::IsItemListShown() const {
    // The main list may be absent or may be another list of the screen, so the control id decides.
    // Commands test this before they treat rows as project items.
    return screen_.MainList() != nullptr && screen_.MainList()->GetDlgCtrlID() == kItemListId;
}

int32_t AnalyserItemList::CurrentLevel() const {
    // The level is the node type of the current node, that is, of the parent of the listed rows
    // and not of the rows themselves. It is -1 when there is no current node.
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    return node != nullptr ? node->body.nodeType : -1;
}

// Selects by item id and not by row index, because a rebuild can change the order and number of
// the rows.
void AnalyserItemList::SelectItemRow(int32_t id) {
    if (IsItemListShown() && screen_.MainList()->Count() > 0)
        screen_.MainList()->SelectById(id);
}

void AnalyserItemList::SelectMainRowAt(int index) {
    // A negative index is raised to 0 before the cast; -1 would otherwise turn into the largest
    // unsigned value and no longer mean the start of the list.
    if (screen_.MainList() != nullptr && screen_.MainList()->Count() > 0)
        screen_.MainList()->SelectClamped(unsigned(std::max(index, 0)));
}

// Rebuilds the whole list from the children of the current node. If the user refuses to leave the
// readings, nothing is touched. Past that point the page and all content are closed first, so an
// early return below leaves the screen without a list. Callers that want a certain row selected do
// so after this call.
void AnalyserItemList::BuildItemList() {
    if (!session_.ConfirmLeaveReadings(true))
        return;
    // The preview and the gallery follow the list: they go before it.
    EndListWindows();
    session_.ClosePage();
    screen_.CloseAllContent();
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    const int32_t level = CurrentLevel();
    if (node == nullptr || level < r6600::NodeRoot || level >= r6600::NodeMeasurement)
        return;
    if (!screen_.ReplaceContentWithList(kItemListId) || screen_.MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *screen_.MainList();
    const bool route = session_.IsRouteMode();
    const texts::AnalyzerSection& a = texts::Analyzer();
    const texts::MenuSection& m = texts::Menu();
    const std::wstring* kind = nullptr;
    // Each branch sets both the title and kind, which is dereferenced for the F5 caption below.
    // The title names the rows, which lie one level under the current node: in route mode under a
    // machine it is the point list, and F5 reads Point.
    switch (level) {
        case r6600::NodeRoot:
            list.title = route ? a.MachineList : a.Level1List;
            kind = route ? &m.Machine : &m.Level1;
            break;
        case r6600::NodeMachine:
            list.title = route ? a.PointList : a.SetList;
            kind = route ? &m.Point : &m.Set;
            break;
        default:
            list.title = a.MeasList;
            kind = &m.Meas;
            break;
    }
    // In route mode below the root, the rows are points or measurements, and ENTER on one can
    // begin a run (see OnItemListEvent and OpenSelectedSet). The caption then says Start, and F2
    // is offered with the same word.
    const bool start = route && level != r6600::NodeRoot;
    list.enterCaption = start ? texts::Buttons().Start : texts::Buttons().Ok;
    // The caption follows what the leave codes do in OnItemListEvent: at the top level they close
    // the project, elsewhere they go one level up.
    list.escCaption = session_.Project().IsAtTopLevel() ? m.CloseProject : texts::Buttons().Back;
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_LEFT, ui::VK_RIGHT};
    list.SetCheckOnSelect(true);
    list.page = 1;
    list.findKey = 1;
    if (start) {
        list.ownKeys[widgets::MySelectDlg::kOwnF2] = 1;
        list.ownCaptions[widgets::MySelectDlg::kOwnF2] = texts::Buttons().Start;
    }
    list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
    list.ownCaptions[widgets::MySelectDlg::kOwnF5] = *kind;

    const std::wstring folder = session_.Project().GetProjectPath();
    for (const r6600::ProjectItem* child : session_.Project().GetChildren()) {
        const auto id = uint32_t(child->id);
        ListRowSpec row;
        // The row id is the project item's id; the event handler and the item commands use it to
        // find the child again.
        row.id = int(child->id);
        row.label = row_label(*child);
        if (route)
            row.mark = project_mark(uint8_t(session_.Project().GetCheckState(id)));
        // Just the children of a machine have measurements below them to count. Three distinct
        // inputs give the note "3ch"; a set without inputs gets no note.
        if (level == r6600::NodeMachine) {
            const int inputs = used_input_count(session_.Project().GetChildrenOf(id));
            if (inputs > 0)
                row.note = fmt::sprintf(L"%dch", inputs);
        }
        // The marker depends on whether the item's notices file exists in the project folder,
        // which is looked up for each row at every rebuild.
        row.suffix = notices_marker(
            r6600::path_exists(r6600::project_notices_file_path(folder, int32_t(id))));
        list.AddRow(row);
    }
    if (list.Count() > 0)
        list.SelectClamped(0);
    screen_.RefreshLayout();
    // The preview is made below the root only. If its window cannot be created, the object is
    // dropped and the list works without it.
    if (level > r6600::NodeRoot) {
        routePreview_ = std::make_unique<RoutePreviewWnd>(list, session_.Project().GetActualTree());
        if (!routePreview_->Create())
            routePreview_.reset();
    }
    UpdateRouteGallery();
}

// Both windows were built on a reference to the list, so this must run before the list is closed.
// The gallery's visibility is stored in galleryResult_ for the next gallery to start with; when
// there is no gallery, the earlier value stays.
void AnalyserItemList::EndListWindows() {
    routePreview_.reset();
    if (routeGallery_) {
        galleryResult_ = routeGallery_->IsVisible() ? 1 : 0;
        routeGallery_.reset();
    }
}

void AnalyserItemList::UpdateRouteGallery() {
    if (IsItemListShown()) {
        // The gallery is bound to one list and one node, so it is replaced and not updated. It
        // takes its starting visibility from galleryResult_, and -1 as the node id when there is
        // no current node.
        routeGallery_.reset();
        const std::wstring base = r6600::path_join(
            r6600::path_join(session_.Project().GetProjectPath(), L"notices"), L"images");
        const r6600::ProjectItem* node = session_.Project().GetActualNode();
        routeGallery_ = std::make_unique<RouteGalery>(
            base, *screen_.MainList(), galleryResult_ != 0, node != nullptr ? node->id : -1);
        routeGallery_->Start();
        return;
    }
    EndListWindows();
}

// --- Navigation ------------------------------------------------------------------------------

bool AnalyserItemList::EnterItem(uint32_t id) {
    if (!session_.ConfirmLeaveReadings(true))
        return false;
    // Success is judged by comparing the current node before and after. If EnterNode hands back
    // the same node, nothing was entered, and the caller does not rebuild the list.
    const r6600::ProjectItem* before = session_.Project().GetActualNode();
    return session_.Project().EnterNode(id) != before;
}

bool AnalyserItemList::LevelUp() {
    if (!session_.ConfirmLeaveReadings(true))
        return false;
    // As in EnterItem, an unchanged node means that no level was left and the result is false.
    const r6600::ProjectItem* before = session_.Project().GetActualNode();
    return session_.Project().LeaveNode() != before;
}

bool AnalyserItemList::SelectSet(uint32_t placeId) {
    // The set of a run stays while it goes: its engine holds the set's buffers.
    if (screen_.IsBusy() || !session_.ConfirmLeaveReadings(true))
        return false;
    // The page of the former set is closed before the project changes its set. The sensor check
    // belongs to one set, so its done flag is cleared for the new one. Both steps have taken
    // effect even if the selection then returns false.
    session_.ClosePage();
    session_.SetSensorCheckDone(false);
    return session_.Project().SelectSet(placeId);
}

bool AnalyserItemList::SelectSingleMeasurement(uint32_t placeId, uint32_t itemId) {
    // The conditions and steps match SelectSet, but the set holds one measurement: itemId is the
    // measurement and placeId the place it lies under.
    if (screen_.IsBusy() || !session_.ConfirmLeaveReadings(true))
        return false;
    session_.ClosePage();
    session_.SetSensorCheckDone(false);
    return session_.Project().SelectSingleMeasurement(placeId, itemId);
}

void AnalyserItemList::ShowRunRows(bool running) {
    if (!IsItemListShown())
        return;
    widgets::MySelectDlg& list = *screen_.MainList();
    const r6600::MeasurementSet* set = session_.Project().GetActualSet();
    // A row belongs to the run if it is the set's place or the item of one of its buffers. That
    // covers both kinds of list: a machine's list has the place as a row, a place's list has the
    // measurements. Without a set no row matches.
    auto of_run = [set](int id) {
        if (set == nullptr)
            return false;
        if (set->GetPlace() != nullptr && set->GetPlace()->id == id)
            return true;
        for (const r6600::DataBuffer* buffer : set->GetBuffers())
            if (buffer != nullptr && buffer->GetItemId() == id)
                return true;
        return false;
    };
    // The row count serves as the mark for "no run row found yet", since no index can equal it.
    // The loop replaces it with the first enabled row during a run.
    unsigned runRow = list.Count();
    for (unsigned i = 0; i < list.Count(); ++i) {
        MyListBoxCell& row = *list.GetRow(i);
        const bool enabled = !running || of_run(row.id);
        if (enabled && running && runRow == list.Count())
            runRow = i;
        // Only rows whose state changes are redrawn. When running is false every row becomes
        // enabled again.
        if (row.enabled != enabled) {
            row.enabled = enabled;
            list.InvalidateCell(i);
        }
    }
    // The selection moves only if there is none or if it sits on a row that was just disabled.
    // Then it goes to the first row of the run; if the list shows no such row, it stays where it
    // is.
    const unsigned current = list.CurrentIndex();
    if (running && runRow < list.Count() &&
        (current >= list.Count() || !list.GetRow(current)->enabled))
        list.Select(runRow, true);
}

// There are two ways on. Outside route mode, or with route graphs switched on, the graphs replace
// the list, and a run begins only in route mode when start is set and ShowGraphs did not ask to
// stop. Otherwise the list stays on screen and the run starts from it after the sensor check.
void AnalyserItemList::OpenSelectedSet(bool start) {
    if (!session_.IsRouteMode() || instrument_globals().routeGraphVisibility) {
        EndListWindows();
        screen_.CloseMainList(true);
        bool stop = false;
        port_.ShowGraphs(stop);
        if (session_.IsRouteMode() && !stop && start)
            port_.StartMeasurement(false);
        return;
    }
    bool stop = false;
    port_.CheckSetSensorsOnce(stop);
    if (stop) {
        // A stop from the sensor check means no run, so the set just selected is closed again and
        // the list is left without one.
        session_.Project().CloseActualSet();
        return;
    }
    port_.StartMeasurement(false);
}

bool AnalyserItemList::SelectRowAsSet(int rowId) {
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    // Negative row ids are sorted out before the cast, which would turn them into large
    // valid-looking ids.
    const r6600::ProjectItem* row =
        rowId >= 0 ? session_.Project().FindChild(uint32_t(rowId)) : nullptr;
    if (node == nullptr || row == nullptr)
        return false;
    // A place row is a set; a measurement row of a place is a set of that one measurement.
    if (row->body.nodeType == r6600::NodePlace)
        return SelectSet(uint32_t(row->id));
    if (row->body.nodeType == r6600::NodeMeasurement)
        return SelectSingleMeasurement(uint32_t(node->id), uint32_t(row->id));
    return false;
}

// Code 1 opens a place or measurement row as a set and, in route mode, starts it; other rows are
// entered. Code 4 shows the graphs without starting a run. Codes 2 and 3 go up one level or, at
// the top, close the project.
void AnalyserItemList::OnItemListEvent(int code, int rowId) {
    // The last run's end steps close its set and move the list on: taken first, so that
    // they never close a set chosen here or start from another level.
    port_.TakeRunEnd();
    const int32_t level = CurrentLevel();
    if (level < r6600::NodeRoot || level >= r6600::NodeMeasurement)
        return;
    // Looked up after TakeRunEnd, because the end steps of a run can change the current node and
    // so the children that rowId refers to.
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    const r6600::ProjectItem* row =
        rowId >= 0 ? session_.Project().FindChild(uint32_t(rowId)) : nullptr;
    auto select = [&]() { return SelectRowAsSet(rowId); };
    auto enter = [&]() {
        if (EnterItem(uint32_t(row->id)))
            BuildItemList();
    };
    switch (code) {
        case 1:
            if (row == nullptr || screen_.MainList()->Count() == 0)
                return;
            if (row->body.nodeType == r6600::NodePlace ||
                row->body.nodeType == r6600::NodeMeasurement) {
                if (select())
                    OpenSelectedSet(true);
            } else {
                enter();
            }
            return;
        case 4:
            if (row == nullptr || screen_.MainList()->Count() == 0)
                return;
            // In route mode a measurement row shows its graphs and a point row is entered to list
            // its measurements. Outside route mode a set row shows its graphs, and a measurement
            // row does nothing on this code.
            if ((session_.IsRouteMode() && row->body.nodeType == r6600::NodeMeasurement) ||
                (!session_.IsRouteMode() && row->body.nodeType == r6600::NodePlace)) {
                if (select()) {
                    EndListWindows();
                    screen_.CloseMainList(true);
                    port_.ShowGraphs();
                }
            } else if (row->body.nodeType != r6600::NodeMeasurement) {
                enter();
            }
            return;
        case 2:
        case 3: {
            if (session_.Project().IsAtTopLevel()) {
                port_.CloseToProjectList();
                return;
            }
            // The id of the node being left is noted first, so that the parent's list can be
            // opened with that same row selected.
            const int32_t was = node->id;
            if (LevelUp()) {
                BuildItemList();
                SelectItemRow(was);
            }
            return;
        }
        default:
            return;
    }
}

// --- Item commands -----------------------------------------------------------------------------

bool AnalyserItemList::EnterItemName(std::wstring& name, const std::wstring& prompt) {
    // Asks until the name is free among the children of the current node or the user cancels. The
    // typed name stays in name, so after a clash the user edits it and need not start again. A
    // true result means that name is not in use at this level.
    for (;;) {
        if (!ask_name(prompt, name, kNameLimit))
            return false;
        if (!session_.Project().ChildNameExists(name))
            return true;
        widgets::show_message(fmt::sprintf(texts::Common().Exists, name), L"");
    }
}

void AnalyserItemList::NewItem() {
    if (!IsItemListShown())
        return;
    // A new item lies one level below the current node. Only machines and places are made here, so
    // the command does nothing in the list of a place, whose children are measurements.
    const int32_t level = CurrentLevel() + 1;
    if (level != r6600::NodeMachine && level != r6600::NodePlace)
        return;
    const AnalyserProjects::LevelTemplate t = projects_.GetLevelTemplate(level);
    if (t.item == nullptr)
        return;
    // The proposed name is built from the level's kind word and is already unique; the user may
    // change it, and EnterItemName checks it again.
    std::wstring name = session_.Project().UniqueChildName(*t.kindWord);
    if (!EnterItemName(name, *t.prompt))
        return;
    std::vector<std::wstring> errors;
    const r6600::ProjectItem* added = session_.Project().AddItem(name, 0, nullptr, errors);
    if (added == nullptr) {
        widgets::show_message_lines(texts::Messages().CannotAddItem, errors);
        return;
    }
    // The id is taken from the item before the list is rebuilt, and the new row is then found by
    // it.
    const int32_t id = added->id;
    BuildItemList();
    SelectItemRow(id);
}

void AnalyserItemList::CopyItem() {
    // Copying works on the one selected row. As soon as any row is checked the command does
    // nothing, since it would not be clear which item is meant.
    if (!IsItemListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const r6600::ProjectItem* source =
        session_.Project().FindChild(uint32_t(screen_.MainList()->GetSelectedId()));
    if (source == nullptr)
        return;
    const AnalyserProjects::LevelTemplate t = projects_.GetLevelTemplate(source->body.nodeType);
    if (t.item == nullptr)
        return;
    const auto sourceId = uint32_t(source->id);
    // An item "Pump" is offered as "Pump_copy", altered by UniqueChildName if that name is taken.
    std::wstring name = session_.Project().UniqueChildName(item_name_text(source) + L"_copy");
    if (!EnterItemName(name, *t.prompt))
        return;
    // For a measurement the user edits a copy of its definition, so the source stays as it was,
    // and cancelling ends the command before anything is added. For other items cell stays empty
    // and CopyItem gets a null pointer.
    std::optional<r6600::DataCell> cell;
    if (source->body.nodeType == r6600::NodeMeasurement) {
        cell = source->body.cell;
        if (!editCell_(*cell))
            return;
    }
    std::vector<std::wstring> errors;
    const r6600::ProjectItem* copy =
        session_.Project().CopyItem(sourceId, name, cell ? &*cell : nullptr, errors);
    if (copy == nullptr) {
        widgets::show_message_lines(texts::Messages().CannotCopyItem, errors);
        return;
    }
    const int32_t id = copy->id;
    BuildItemList();
    SelectItemRow(id);
}

void AnalyserItemList::DeleteItems() {
    if (!IsItemListShown() || screen_.MainList()->Count() == 0)
        return;
    std::vector<int> ids;
    int first = 0;
    screen_.MainList()->GetCheckedIds(ids, first);
    std::vector<uint32_t> deletable;
    std::wstring singleName;
    size_t chosen = 0;
    size_t protectedCount = 0;
    for (int id : ids) {
        const r6600::ProjectItem* item =
            id >= 0 ? session_.Project().FindChild(uint32_t(id)) : nullptr;
        // Ids that are not children of the current node are passed over and do not count as
        // chosen.
        if (item == nullptr)
            continue;
        ++chosen;
        singleName = item_name_text(item);
        // In route mode, items from the database are counted but not deleted. With five items
        // checked, two of them from the database, chosen is 5, protectedCount is 2 and deletable
        // holds 3 ids.
        if (session_.IsRouteMode() && IsFromDatabase(*item))
            ++protectedCount;
        else
            deletable.push_back(uint32_t(id));
    }
    if (chosen == 0)
        return;
    const texts::MessagesSection& t = texts::Messages();
    std::wstring question;
    // singleName holds the last item seen, so it is used only when exactly one was chosen. For
    // several items there are three cases: all protected, which ends here with a message; some
    // protected, where the question first says so and then gives the number that will go; none
    // protected, where it gives just the number.
    if (chosen == 1) {
        if (protectedCount == 1) {
            widgets::show_message(t.CannotDeleteItem, t.CannotDeleteKbxItems);
            return;
        }
        question = fmt::sprintf(r6600::kConfirmQuestionFormat, t.Delete, singleName);
    } else if (protectedCount > 0 && deletable.empty()) {
        widgets::show_message(t.CannotDeleteItems, t.CannotDeleteKbxItems);
        return;
    } else if (protectedCount > 0) {
        question =
            t.CannotDeleteKbxItems + L"\n" + fmt::sprintf(t.DeleteItems, int(deletable.size()));
    } else {
        question = fmt::sprintf(t.DeleteItems, int(deletable.size()));
    }
    if (widgets::ask_yes_no(question, L"") != widgets::kMsgYes)
        return;
    // The first failure shows its errors and ends the loop. Items deleted before it stay deleted,
    // and so the list is rebuilt in either case.
    for (uint32_t id : deletable) {
        std::vector<std::wstring> errors;
        if (!session_.Project().DeleteItem(id, errors)) {
            widgets::show_message_lines(t.CannotDeleteItem, errors);
            break;
        }
    }
    BuildItemList();
    // The position comes from GetCheckedIds, before the deletion. The list may now be shorter, so
    // the index is clamped, and an empty list is left alone.
    SelectMainRowAt(first);
}

// --- The item list's pop-up commands ------------------------------------------------------------

bool AnalyserItemList::HasItemMenuOperation(int32_t id) {
    // Tells whether a menu id belongs to the item list. The ids are not one unbroken range: 24 and
    // 29 to 32 fall through to false.
    switch (id) {
        case 15:  // New
        case 16:  // New Basic
        case 17:  // New Advanced
        case 18:  // Info
        case 19:  // Edit
        case 20:  // Copy
        case 21:  // Rename
        case 22:  // Delete
        case 23:  // Clear Data
        case 25:  // Notices
        case 26:  // Export to runup
        case 27:  // View Trend
        case 28:  // View Actual
        case 33:  // Enter speed
        case 34:  // Cancel speed
            return true;
        default:
            return false;
    }
}

// --- The basic-measurement list ----------------------------------------------------------------

bool AnalyserItemList::IsBasicListShown() const {
    return screen_.SecondList() != nullptr && screen_.SecondList()->GetDlgCtrlID() == kBasicListId;
}

// Opens the list of stored templates, or builds it anew after a deletion. row is the row to
// select; a negative or too large value leaves the selection alone. With no templates stored, no
// list is opened.
void AnalyserItemList::NewBasicMeasurement(int row) {
    QuickTemplateList& stored = quick_templates();
    if (stored.Count() == 0)
        return;
    if (!screen_.ReplaceSecondList(kBasicListId))
        return;
    // The second list can be of another type, so the cast is checked; nothing is filled in unless
    // it is a MySelectDlg.
    auto* list = dynamic_cast<widgets::MySelectDlg*>(screen_.SecondList());
    if (list == nullptr)
        return;
    list->title = texts::Subtypes().SelectRequiredMeasurement;
    list->enterCaption = texts::Buttons().Ok;
    list->escCaption = texts::Buttons().Cancel;
    list->allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_RIGHT};
    list->propertiesKey = 1;
    // Insert and Delete are offered on F3 and F4 only while IsVirtualWindowOff() is false; the
    // other keys do not depend on it.
    if (!instrument_globals().IsVirtualWindowOff()) {
        list->ownKeys[widgets::MySelectDlg::kOwnF3] = 1;
        list->ownCaptions[widgets::MySelectDlg::kOwnF3] = texts::Common().Insert;
        list->ownKeys[widgets::MySelectDlg::kOwnF4] = 1;
        list->ownCaptions[widgets::MySelectDlg::kOwnF4] = texts::Buttons().Delete;
    }
    for (uint32_t i = 0; i < stored.Count(); ++i) {
        const QuickTemplate& basic = stored.At(i);
        // The row id is the template's index, and rows are added in stored order. Deleting and
        // showing settings rely on this when they use the current row index as the template index.
        list->AddItem(quick_template_name(basic.params.subtype, basic.name), int(i), true);
    }
    if (row >= 0 && unsigned(row) < list->Count())
        list->SelectClamped(unsigned(row));
    screen_.RefreshLayout();
}

void AnalyserItemList::DeleteBasicMeasurement() {
    if (!IsBasicListShown() || screen_.SecondList()->Count() == 0)
        return;
    const unsigned index = screen_.SecondList()->CurrentIndex();
    QuickTemplateList& stored = quick_templates();
    if (index >= stored.Count())
        return;
    show_status_message(texts::Messages().DeleteBasicMeasurement);
    // This is a reference into the stored list. It serves for the question only and must not be
    // used after Erase.
    const QuickTemplate& basic = stored.At(index);
    const std::wstring question =
        fmt::sprintf(texts::Messages().DeleteBasicMeasurementQuestion,
                     quick_template_name(basic.params.subtype, basic.name));
    if (widgets::ask_yes_no(question, L"") == widgets::kMsgYes) {
        stored.Erase(index);
        save_quick_templates();
        // The selection stays at the same index or moves to the new last row: erasing index 3 of
        // four leaves three, and min(3, 2) selects 2. When nothing is left the list is closed
        // here, because NewBasicMeasurement returns at once for an empty store.
        if (stored.Count() > 0)
            NewBasicMeasurement(int(std::min<unsigned>(index, stored.Count() - 1)));
        else
            screen_.CloseSecondList(true);
    }
    hide_status_message();
}

void AnalyserItemList::ShowBasicMeasurementSettings() {
    if (!IsBasicListShown() || screen_.SecondList()->Count() == 0)
        return;
    const unsigned index = screen_.SecondList()->CurrentIndex();
    if (index >= quick_templates().Count())
        return;
    try {
        const QuickTemplate basic = quick_templates().At(index);
        // The dialog needs a whole cell, while the template supplies only typeParam; all else in
        // the cell keeps its default.
        r6600::DataCell cell = r6600::default_data_cell();
        cell.typeParam = basic.GetParams(SpeedUnitRecord(), instrument_globals().unitsType == 1);
        show_status_message(quick_template_name(basic.params.subtype, basic.name));
        port_.UpdateInstrument();
        MeasParamsDlg dialog;
        dialog.SetCell(cell, true, false, session_.IsOctaveMode(), true);
        // Anchored at the right, so the basic list it tells about stays in sight beside it.
        dialog.DoModal(true);
        hide_status_message();
    } catch (const std::exception&) {
        // A stored definition the dialog cannot show ends the command.
    }
}

void AnalyserItemList::CopySetsToRunup() {
    r6600::ProjectAnalyser* tree = session_.Project().GetActualTree();
    if (tree == nullptr || !IsItemListShown() || screen_.MainList()->Count() == 0)
        return;
    std::vector<int> chosen;
    int first = 0;
    screen_.MainList()->GetCheckedIds(chosen, first);
    std::vector<uint32_t> ids;
    // Negative ids stand for no project item and are dropped before the cast to unsigned. If none
    // remain, no dialog opens.
    for (int id : chosen)
        if (id >= 0)
            ids.push_back(uint32_t(id));
    if (ids.empty())
        return;
    const std::wstring target = app_paths().runup_dir;
    SetCopier copier;
    // The copier is given the addresses of ids and target, and the dialog that of the copier. All
    // three are locals of this method, which works because DoModal returns only when the dialog
    // has ended; a dialog that ran on after the return would need them kept elsewhere.
    copier.Setup(&ids, tree, &target);
    widgets::ProcessorsDlg dialog(texts::MenuAnalyzer().ExportToRunup, &copier);
    dialog.DoModal();
}
