// The analyser screen's item list of the open project: its rows, the events and keys of the
// list, the item commands (new, copy, delete), the route preview and gallery beside it and
// the list of stored basic measurements.

#include "modules/analyser_item_list.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <set>
#include <utility>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "dialogs/meas_params_dlg.h"
#include "engine/set_copier.h"
#include "graphs/graph_page.h"
#include "modules/analyser_project_list.h"
#include "modules/route_galery.h"
#include "modules/route_preview_wnd.h"
#include "modules/screen_modul_analyser.h"
#include "params/project_paths.h"
#include "platform/ui/virtual_keys.h"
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
    std::set<std::pair<int, int>> inputs;
    for (const r6600::ProjectItem* m : measurements) {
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
    if (channels.size() != 1)
        return name;
    return fmt::sprintf(L"%0*d.%s", 1, int(channels.front()) + 1, name);
}

}  // namespace

AnalyserItemList::AnalyserItemList(ScreenModulAnalyser& screen) : screen_(screen) {}

AnalyserItemList::~AnalyserItemList() = default;

bool AnalyserItemList::IsFromDatabase(const r6600::ProjectItem& item) {
    return item.referenceA != 0 || item.cellId != 0;
}

// --- The list --------------------------------------------------------------------------------

bool AnalyserItemList::IsItemListShown() const {
    return screen_.MainList() != nullptr && screen_.MainList()->GetDlgCtrlID() == kItemListId;
}

int32_t AnalyserItemList::CurrentLevel() const {
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    return node != nullptr ? node->body.nodeType : -1;
}

void AnalyserItemList::SelectItemRow(int32_t id) {
    if (IsItemListShown() && screen_.MainList()->Count() > 0)
        screen_.MainList()->SelectById(id);
}

void AnalyserItemList::SelectMainRowAt(int index) {
    if (screen_.MainList() != nullptr && screen_.MainList()->Count() > 0)
        screen_.MainList()->SelectClamped(unsigned(std::max(index, 0)));
}

void AnalyserItemList::BuildItemList() {
    if (screen_.IsSavingMode() && !screen_.project.ConfirmOverwrite(true))
        return;
    // The preview and the gallery follow the list: they go before it.
    EndListWindows();
    screen_.graphPage.reset();
    screen_.CloseAllContent();
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    const int32_t level = CurrentLevel();
    if (node == nullptr || level < r6600::NodeRoot || level >= r6600::NodeMeasurement)
        return;
    if (!screen_.ReplaceContentWithList(kItemListId) || screen_.MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *screen_.MainList();
    const bool route = screen_.IsRouteMode();
    const texts::AnalyzerSection& a = texts::Analyzer();
    const texts::MenuSection& m = texts::Menu();
    const std::wstring* kind = nullptr;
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
    const bool start = route && level != r6600::NodeRoot;
    list.enterCaption = start ? texts::Buttons().Start : texts::Buttons().Ok;
    list.escCaption = screen_.project.IsAtTopLevel() ? m.CloseProject : texts::Buttons().Back;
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

    const std::wstring folder = screen_.project.GetProjectPath();
    for (const r6600::ProjectItem* child : screen_.project.GetChildren()) {
        const auto id = uint32_t(child->id);
        ListRowSpec row;
        row.id = int(child->id);
        row.label = row_label(*child);
        if (route)
            row.mark = project_mark(uint8_t(screen_.project.GetCheckState(id)));
        if (level == r6600::NodeMachine) {
            const int inputs = used_input_count(screen_.project.GetChildrenOf(id));
            if (inputs > 0)
                row.note = fmt::sprintf(L"%dch", inputs);
        }
        row.suffix = notices_marker(
            r6600::path_exists(r6600::project_notices_file_path(folder, int32_t(id))));
        list.AddRow(row);
    }
    if (list.Count() > 0)
        list.SelectClamped(0);
    screen_.RefreshLayout();
    if (level > r6600::NodeRoot) {
        routePreview = std::make_unique<RoutePreviewWnd>(list, screen_.project.GetActualTree());
        if (!routePreview->Create())
            routePreview.reset();
    }
    UpdateRouteGallery();
}

void AnalyserItemList::EndListWindows() {
    routePreview.reset();
    if (routeGallery) {
        galleryResult = routeGallery->IsVisible() ? 1 : 0;
        routeGallery.reset();
    }
}

void AnalyserItemList::UpdateRouteGallery() {
    if (IsItemListShown()) {
        routeGallery.reset();
        const std::wstring base = r6600::path_join(
            r6600::path_join(screen_.project.GetProjectPath(), L"notices"), L"images");
        const r6600::ProjectItem* node = screen_.project.GetActualNode();
        routeGallery = std::make_unique<RouteGalery>(base, *screen_.MainList(), galleryResult != 0,
                                                     node != nullptr ? node->id : -1);
        routeGallery->Start();
        return;
    }
    EndListWindows();
}

// --- Navigation ------------------------------------------------------------------------------

bool AnalyserItemList::EnterItem(uint32_t id) {
    if (screen_.IsSavingMode() && !screen_.project.ConfirmOverwrite(true))
        return false;
    const r6600::ProjectItem* before = screen_.project.GetActualNode();
    return screen_.project.EnterNode(id) != before;
}

bool AnalyserItemList::LevelUp() {
    if (screen_.IsSavingMode() && !screen_.project.ConfirmOverwrite(true))
        return false;
    const r6600::ProjectItem* before = screen_.project.GetActualNode();
    return screen_.project.LeaveNode() != before;
}

bool AnalyserItemList::SelectSet(uint32_t placeId) {
    if (screen_.IsSavingMode() && !screen_.project.ConfirmOverwrite(true))
        return false;
    screen_.graphPage.reset();
    screen_.sensorCheckDone = 0;
    return screen_.project.SelectSet(placeId);
}

bool AnalyserItemList::SelectSingleMeasurement(uint32_t placeId, uint32_t itemId) {
    if (screen_.IsSavingMode() && !screen_.project.ConfirmOverwrite(true))
        return false;
    screen_.graphPage.reset();
    screen_.sensorCheckDone = 0;
    return screen_.project.SelectSingleMeasurement(placeId, itemId);
}

void AnalyserItemList::OpenSelectedSet(bool start) {
    if (!screen_.IsRouteMode() || instrument_globals().routeGraphVisibility) {
        EndListWindows();
        screen_.CloseMainList(true);
        bool stop = false;
        screen_.ShowGraphs(stop);
        if (screen_.IsRouteMode() && !stop && start)
            screen_.StartMeasurement(false);
        return;
    }
    bool stop = false;
    screen_.CheckSetSensorsOnce(stop);
    if (stop) {
        screen_.project.CloseActualSet();
        return;
    }
    screen_.StartMeasurement(false);
}

bool AnalyserItemList::SelectRowAsSet(int rowId) {
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    const r6600::ProjectItem* row =
        rowId >= 0 ? screen_.project.FindChild(uint32_t(rowId)) : nullptr;
    if (node == nullptr || row == nullptr)
        return false;
    // A place row is a set; a measurement row of a place is a set of that one measurement.
    if (row->body.nodeType == r6600::NodePlace)
        return SelectSet(uint32_t(row->id));
    if (row->body.nodeType == r6600::NodeMeasurement)
        return SelectSingleMeasurement(uint32_t(node->id), uint32_t(row->id));
    return false;
}

void AnalyserItemList::OnItemListEvent(int code, int rowId) {
    const int32_t level = CurrentLevel();
    if (level < r6600::NodeRoot || level >= r6600::NodeMeasurement)
        return;
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    const r6600::ProjectItem* row =
        rowId >= 0 ? screen_.project.FindChild(uint32_t(rowId)) : nullptr;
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
            if ((screen_.IsRouteMode() && row->body.nodeType == r6600::NodeMeasurement) ||
                (!screen_.IsRouteMode() && row->body.nodeType == r6600::NodePlace)) {
                if (select()) {
                    EndListWindows();
                    screen_.CloseMainList(true);
                    screen_.ShowGraphs();
                }
            } else if (row->body.nodeType != r6600::NodeMeasurement) {
                enter();
            }
            return;
        case 2:
        case 3: {
            if (screen_.project.IsAtTopLevel()) {
                screen_.CloseToProjectList();
                return;
            }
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

void AnalyserItemList::NewItem() {
    if (!IsItemListShown())
        return;
    const int32_t level = CurrentLevel() + 1;
    if (level != r6600::NodeMachine && level != r6600::NodePlace)
        return;
    const AnalyserProjects::LevelTemplate t = screen_.projects.GetLevelTemplate(level);
    if (t.item == nullptr)
        return;
    std::wstring name = screen_.project.UniqueChildName(*t.kindWord);
    if (!screen_.measurements.EnterItemName(name, *t.prompt))
        return;
    std::vector<std::wstring> errors;
    const r6600::ProjectItem* added = screen_.project.AddItem(name, 0, nullptr, errors);
    if (added == nullptr) {
        widgets::show_message_lines(texts::Messages().CannotAddItem, errors);
        return;
    }
    const int32_t id = added->id;
    BuildItemList();
    SelectItemRow(id);
}

void AnalyserItemList::CopyItem() {
    if (!IsItemListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const r6600::ProjectItem* source =
        screen_.project.FindChild(uint32_t(screen_.MainList()->GetSelectedId()));
    if (source == nullptr)
        return;
    const AnalyserProjects::LevelTemplate t =
        screen_.projects.GetLevelTemplate(source->body.nodeType);
    if (t.item == nullptr)
        return;
    const auto sourceId = uint32_t(source->id);
    std::wstring name = screen_.project.UniqueChildName(item_name_text(source) + L"_copy");
    if (!screen_.measurements.EnterItemName(name, *t.prompt))
        return;
    std::optional<r6600::DataCell> cell;
    if (source->body.nodeType == r6600::NodeMeasurement) {
        cell = source->body.cell;
        if (!screen_.measurements.EditMeasurementSettings(*cell, nullptr))
            return;
    }
    std::vector<std::wstring> errors;
    const r6600::ProjectItem* copy =
        screen_.project.CopyItem(sourceId, name, cell ? &*cell : nullptr, errors);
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
            id >= 0 ? screen_.project.FindChild(uint32_t(id)) : nullptr;
        if (item == nullptr)
            continue;
        ++chosen;
        singleName = item_name_text(item);
        if (screen_.IsRouteMode() && IsFromDatabase(*item))
            ++protectedCount;
        else
            deletable.push_back(uint32_t(id));
    }
    if (chosen == 0)
        return;
    const texts::MessagesSection& t = texts::Messages();
    std::wstring question;
    if (chosen == 1) {
        if (protectedCount == 1) {
            widgets::show_message(t.CannotDeleteItem, t.CannotDeleteKbxItems);
            return;
        }
        question = fmt::sprintf(L"%s %s?", t.Delete, singleName);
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
    for (uint32_t id : deletable) {
        std::vector<std::wstring> errors;
        if (!screen_.project.DeleteItem(id, errors)) {
            widgets::show_message_lines(t.CannotDeleteItem, errors);
            break;
        }
    }
    BuildItemList();
    SelectMainRowAt(first);
}

// --- The item list's pop-up commands ------------------------------------------------------------

bool AnalyserItemList::HasItemMenuOperation(int32_t id) const {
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

void AnalyserItemList::RunItemMenuCommand(int32_t id) {
    switch (id) {
        case 15:
            NewItem();
            break;
        case 16:
            NewBasicMeasurement(0);
            break;
        case 17:
            screen_.measurements.NewAdvancedMeasurement();
            break;
        case 18:
            screen_.measurements.ShowMeasurementInfo();
            break;
        case 19:
            screen_.measurements.EditMeasurement();
            break;
        case 20:
            CopyItem();
            break;
        case 21:
            screen_.maintenance.RenameItem();
            break;
        case 22:
            DeleteItems();
            break;
        case 23:
            screen_.maintenance.ClearItemsData();
            break;
        case 25:
            screen_.maintenance.EditItemNotices();
            break;
        case 26:
            CopySetsToRunup();
            break;
        case 27:
            screen_.ShowTrendView();
            break;
        case 28:
            screen_.ShowSelectedSetActual();
            break;
        case 33:
            screen_.EnterSetSpeed();
            break;
        case 34:
            screen_.CancelSetSpeed();
            break;
        default:
            break;
    }
}

// --- The basic-measurement list ----------------------------------------------------------------

bool AnalyserItemList::IsBasicListShown() const {
    return screen_.SecondList() != nullptr && screen_.SecondList()->GetDlgCtrlID() == kBasicListId;
}

void AnalyserItemList::NewBasicMeasurement(int row) {
    QuickTemplateList& stored = quick_templates();
    if (stored.Count() == 0)
        return;
    if (!screen_.ReplaceSecondList(kBasicListId))
        return;
    auto* list = dynamic_cast<widgets::MySelectDlg*>(screen_.SecondList());
    if (list == nullptr)
        return;
    list->title = texts::Subtypes().SelectRequiredMeasurement;
    list->enterCaption = texts::Buttons().Ok;
    list->escCaption = texts::Buttons().Cancel;
    list->allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_RIGHT};
    list->propertiesKey = 1;
    if (!instrument_globals().IsVirtualWindowOff()) {
        list->ownKeys[widgets::MySelectDlg::kOwnF3] = 1;
        list->ownCaptions[widgets::MySelectDlg::kOwnF3] = texts::Common().Insert;
        list->ownKeys[widgets::MySelectDlg::kOwnF4] = 1;
        list->ownCaptions[widgets::MySelectDlg::kOwnF4] = texts::Buttons().Delete;
    }
    for (uint32_t i = 0; i < stored.Count(); ++i) {
        const QuickTemplate& basic = stored.At(i);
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
    const QuickTemplate& basic = stored.At(index);
    const std::wstring question =
        fmt::sprintf(texts::Messages().DeleteBasicMeasurementQuestion,
                     quick_template_name(basic.params.subtype, basic.name));
    if (widgets::ask_yes_no(question, L"") == widgets::kMsgYes) {
        stored.Erase(index);
        save_quick_templates();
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
        r6600::DataCell cell = r6600::default_data_cell();
        cell.typeParam = basic.GetParams(SpeedUnitRecord(), instrument_globals().unitsType == 1);
        show_status_message(quick_template_name(basic.params.subtype, basic.name));
        screen_.UpdateInstrument();
        MeasParamsDlg dialog;
        dialog.SetCell(cell, true, false, screen_.IsOctaveMode(), true);
        dialog.DoModal(false);
        hide_status_message();
    } catch (const std::exception&) {
        // A stored definition the dialog cannot show ends the command.
    }
}

void AnalyserItemList::CopySetsToRunup() {
    r6600::ProjectAnalyser* tree = screen_.project.GetActualTree();
    if (tree == nullptr || !IsItemListShown() || screen_.MainList()->Count() == 0)
        return;
    std::vector<int> chosen;
    int first = 0;
    screen_.MainList()->GetCheckedIds(chosen, first);
    std::vector<uint32_t> ids;
    for (int id : chosen)
        if (id >= 0)
            ids.push_back(uint32_t(id));
    if (ids.empty())
        return;
    const std::wstring target = app_paths().runup_dir;
    SetCopier copier;
    copier.Setup(&ids, tree, &target);
    widgets::ProcessorsDlg dialog(texts::MenuAnalyzer().ExportToRunup, &copier);
    dialog.DoModal();
}
