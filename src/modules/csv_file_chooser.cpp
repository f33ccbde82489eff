/*
 * Runs the pick of a CSV path as a loop of modal lists, one per folder view. The constructor reads
 * the folder once into entries_, Fill turns these into list rows in the same order, and OnOK
 * stores the picked row's index, so that index leads straight back to the entry. choose_csv_file
 * acts on the entry's kind: it either returns a path or changes the folder or the filter and
 * builds a new chooser. Folder and filter therefore live in choose_csv_file's locals, not in the
 * dialog.
 */
#include "modules/csv_file_chooser.h"

#include <algorithm>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "system/app_paths.h"
#include "texts/common_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr const wchar_t* kCsvFilter = L"csv files (*.csv)";
constexpr const wchar_t* kAllFilter = L"All Files (*.*)";

// The last four characters are compared in lower case, so "A.CSV" passes; a name shorter than four
// is turned down first because size() - 4 would wrap around.
bool is_csv_name(const std::wstring& name) {
    if (name.size() < 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::towlower);
    return tail == L".csv";
}

// The typed name in the folder, with ".csv" when it has no extension; empty when its folder
// does not exist.
std::wstring typed_path(const std::wstring& folder, std::wstring name) {
    if (name.empty() || name.back() == L'/')
        return {};
    // Only the last part of the name is checked for a dot: "report" becomes "report.csv",
    // "report.txt" stays, and "a.b/report" still gets the extension.
    if (r6600::file_name(name).find(L'.') == std::wstring::npos)
        name += L".csv";
    // A name that starts with "/" is taken as a full path and ignores the listed folder.
    // "sub/report" is joined to the folder, so its parent "sub" must already exist.
    const std::wstring path = name.front() == L'/' ? name : r6600::path_join(folder, name);
    return r6600::is_directory(r6600::parent_path(path)) ? path : std::wstring();
}

}  // namespace

CsvFileChooser::CsvFileChooser(std::wstring title, const std::wstring& folder, bool allFiles)
    : DlgSelect(std::move(title)), folder_(folder), allFiles_(allFiles) {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    r6600::DirIterator it(folder);
    while (it.Next()) {
        const r6600::FindData& d = it.GetFindData();
        if (d.IsDirectory())
            folders.push_back(d.name);
        else if (d.IsFile() && (allFiles || is_csv_name(d.name)))
            files.push_back(d.name);
    }
    // The order is by character code, so "B.csv" comes before "a.csv".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    entries_.push_back({Entry::kParent, L""});
    for (const std::wstring& f : folders)
        entries_.push_back({Entry::kFolder, f});
    for (const std::wstring& f : files)
        entries_.push_back({Entry::kFile, f});
    entries_.push_back({Entry::kFilter, L""});
    entries_.push_back({Entry::kNewName, L""});
}

// Each entry must add exactly one row, in order: the selected row number is used as an index into
// entries_. Skipping or adding a row here would make a choice act on the wrong entry.
void CsvFileChooser::Fill() {
    for (const Entry& e : entries_) {
        switch (e.kind) {
            case Entry::kParent:
                list_.AddItem(L"..", 0, true);
                break;
            case Entry::kFolder:
                list_.AddItem(e.name + L"/", 0, true);
                break;
            case Entry::kFile:
                list_.AddItem(e.name, 0, true);
                break;
            case Entry::kFilter:
                // The row names the filter that choosing it switches to, not the one in force.
                list_.AddItem(allFiles_ ? kCsvFilter : kAllFilter, 0, true);
                break;
            case Entry::kNewName:
                list_.AddItem(texts::Common().ManualEntry, 0, true);
                break;
        }
    }
}

bool choose_csv_file(const std::wstring& title, std::wstring& path) {
    std::wstring folder = r6600::parent_path(path);
    if (folder.empty() || !r6600::is_directory(folder))
        folder = app_paths().data_dir;
    bool allFiles = false;
    for (;;) {
        CsvFileChooser chooser(title, folder, allFiles);
        if (chooser.DoModal() != 1)
            return false;
        const std::vector<CsvFileChooser::Entry>& entries = chooser.Entries();
        // An index outside the entries, such as -1, shows the same folder again instead of reading
        // past the vector.
        if (chooser.selection < 0 || chooser.selection >= int(entries.size()))
            continue;
        const CsvFileChooser::Entry& e = entries[static_cast<size_t>(chooser.selection)];
        switch (e.kind) {
            case CsvFileChooser::Entry::kParent: {
                const std::wstring up = r6600::parent_path(folder);
                // When there is no parent to go to, the folder stays as it is and is listed again.
                if (!up.empty())
                    folder = up;
                break;
            }
            case CsvFileChooser::Entry::kFolder:
                folder = r6600::path_join(folder, e.name);
                break;
            case CsvFileChooser::Entry::kFile:
                path = r6600::path_join(folder, e.name);
                return true;
            case CsvFileChooser::Entry::kFilter:
                allFiles = !allFiles;
                break;
            case CsvFileChooser::Entry::kNewName: {
                widgets::CTextEditDlg edit(title, r6600::file_name(path), 0, L"",
                                           widgets::CTextEditDlg::Text, L"");
                // This break leaves only the switch, so cancelling the name dialog returns to the
                // list and does not cancel the whole choice.
                if (edit.DoModal() != 1)
                    break;
                const std::wstring chosen = typed_path(folder, edit.GetText());
                if (chosen.empty()) {
                    widgets::show_message(L"", texts::Messages().InvalidName);
                    break;
                }
                path = chosen;
                return true;
            }
        }
    }
}
