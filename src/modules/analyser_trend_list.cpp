// The analyser screen's trend list: the history entries of the open project as the second
// list over the graph page, with the deletion of entries and their copy to the instrument
// disc, and its ENTER and ESC.

#include "modules/analyser_trend_list.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "core/paths.h"
#include "graphs/graph_page.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "system/flash_transfer.h"
#include "texts/analyzer_texts.h"
#include "texts/button_texts.h"
#include "texts/datetime_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "tools/disc_tasks.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"

namespace {

// The row text of a history entry: up to twelve numbers separated by "_" are read; twelve
// give both date-times as "%s (%s)", six to eleven the first (a millisecond field after it
// is ignored), fewer make no row.
std::optional<std::wstring> history_entry_text(const std::wstring& name) {
    int32_t numbers[12] = {};
    int count = 0;
    const wchar_t* p = name.c_str();
    while (count < 12) {
        if (count > 0) {
            if (*p != L'_')
                break;
            ++p;
        }
        wchar_t* end = nullptr;
        errno = 0;
        const long value = std::wcstol(p, &end, 10);
        if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            break;
        numbers[count++] = int32_t(value);
        p = end;
    }
    if (count < 6)
        return std::nullopt;
    int32_t first[6];
    std::copy(numbers, numbers + 6, first);
    if (count < 12)
        return format_datetime_ints(first);
    int32_t second[6];
    std::copy(numbers + 6, numbers + 12, second);
    return fmt::sprintf(L"%s (%s)", format_datetime_ints(first), format_datetime_ints(second));
}

widgets::MySelectDlg* as_pick_list(MyListBox* list) {
    return static_cast<widgets::MySelectDlg*>(list);
}

}  // namespace

bool AnalyserTrendList::IsTrendListShown() const {
    return screen_.SecondList() != nullptr && screen_.SecondList()->GetDlgCtrlID() == kTrendListId;
}

void AnalyserTrendList::ShowTrendList() {
    if (session_.Project().GetActualTree() == nullptr)
        return;
    if (!screen_.ReplaceSecondList(kTrendListId) || screen_.SecondList() == nullptr)
        return;
    widgets::MySelectDlg& list = *as_pick_list(screen_.SecondList());
    list.title = texts::Analyzer().TrendList;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Buttons().Cancel;
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    // "Del" and "Export" take the checked entries, or the selected one.
    list.SetCheckOnSelect(true);
    list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
    list.ownCaptions[widgets::MySelectDlg::kOwnF5] = texts::Menu().Trend;
    // The entry shown is found by its place in the holder's list: the row texts are
    // formatted dates, never the folder name itself.
    const std::wstring shown = session_.Project().GetHistoryName();
    const std::vector<std::wstring>& entries = session_.Project().GetHistoryFolders();
    int selectedId = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::optional<std::wstring> text = history_entry_text(entries[i]);
        if (!text)
            continue;
        list.AddItem(*text, int(i), true);
        if (selectedId < 0 && !shown.empty() && entries[i] == shown)
            selectedId = int(i);
    }
    // With no entry shown (or the one shown no longer listed) the first row is selected:
    // a list without a selected row leaves the arrows, the check marks and "Del" nothing to
    // act on, while ENTER would still open the first entry.
    if (selectedId >= 0)
        list.SelectById(selectedId);
    else if (list.Count() > 0)
        list.SelectClamped(0);
    screen_.RefreshLayout();
    screen_.UpdateSoftKeys();
}

std::vector<std::wstring> AnalyserTrendList::ChosenHistoryEntries(int& first) const {
    std::vector<std::wstring> names;
    first = -1;
    if (!IsTrendListShown() || screen_.SecondList()->Count() == 0)
        return names;
    std::vector<int> ids;
    screen_.SecondList()->GetCheckedIds(ids, first);
    for (int id : ids)
        names.push_back(session_.Project().GetHistoryFolder(size_t(std::max(id, 0))));
    return names;
}

void AnalyserTrendList::DeleteHistoryEntries() {
    int first = -1;
    const std::vector<std::wstring> names = ChosenHistoryEntries(first);
    if (names.empty())
        return;
    if (widgets::ask_yes_no(fmt::sprintf(texts::Messages().DeleteItems, int(names.size())), L"") !=
        widgets::kMsgYes)
        return;
    for (const std::wstring& name : names) {
        if (name.empty())
            continue;
        // The holder does not delete the entry it shows: the actual data go on the page first.
        if (session_.Project().IsHistoryOpen(name))
            port_.ShowGraphs();
        std::vector<std::wstring> errors;
        if (!session_.Project().DeleteHistoryFolder(name, errors)) {
            widgets::show_message_lines(texts::Messages().Error, errors);
            break;
        }
    }
    screen_.CloseSecondList(false);
    session_.Project().ListHistoryFolders();
    ShowTrendList();
    if (IsTrendListShown() && screen_.SecondList()->Count() > 0)
        screen_.SecondList()->SelectClamped(unsigned(std::max(first, 0)));
}

void AnalyserTrendList::ExportHistoryToDisc() {
    if (!IsTrendListShown() || screen_.SecondList()->Count() == 0 || projects_.FolderName().empty())
        return;
    FlashTransfer* transfer = flash_transfer();
    if (transfer == nullptr || FlashSubdirectory(projects_.FolderName()).empty())
        return;
    std::vector<int> ids;
    int first = -1;
    screen_.SecondList()->GetCheckedIds(ids, first);
    const std::wstring projectName = session_.Project().GetProjectName();
    const std::wstring folder = projects_.FolderName() + L"/" + projectName;
    const std::wstring source = r6600::path_join(projects_.Directory(), projectName);
    for (int id : ids) {
        const std::wstring name = session_.Project().GetHistoryFolder(size_t(std::max(id, 0)));
        if (name.empty())
            continue;
        if (transfer->CopyToFlashWithProgress(folder, source, {name}) != r6600::NoError)
            break;
        if (IsTrendListShown())
            screen_.SecondList()->Uncheck(id);
    }
    screen_.UpdateSoftKeys();
}

bool AnalyserTrendList::OnTrendListEvent(int code, int controlId, int rowId) {
    if (controlId != kTrendListId)
        return false;
    // ENTER (1) and a double tap on a row (4) open the entry; every event closes the list.
    const bool open = code == 1 || code == 4;
    const std::wstring name =
        open ? session_.Project().GetHistoryFolder(size_t(std::max(rowId, 0))) : std::wstring();
    screen_.CloseSecondList(true);
    if (open) {
        widgets::NotifyProgress loading;
        loading.Begin(texts::Messages().Loading, false, true, 0, 100);
        platform::clock().sleep_ms(500);
        if (!name.empty()) {
            std::vector<std::wstring> errors;
            if (session_.Project().OpenHistory(name, errors)) {
                port_.ShowTrendPage();
            } else {
                loading.End();
                widgets::show_message_lines(texts::Messages().Error, errors);
            }
        }
        loading.EndAndFlushInput();
    }
    // The rows are the list's only: every way that shows the list again reads the folders
    // anew.
    session_.Project().ClearHistoryFolders();
    screen_.UpdateSoftKeys();
    screen_.UpdateInfoLine();
    return true;
}
