#include "tools/flash_exchange.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/data_tree_names.h"
#include "core/dir_iterator.h"
#include "core/drives.h"
#include "core/file_processes.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/instrument_disc.h"
#include "tools/disc_tasks.h"
#include "tools/progress_run.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

namespace {

using r6600::Ret;

constexpr wchar_t kImportMarker[] = L"script.kbx";
constexpr wchar_t kDiscMarker[] = L"script.kt7";

// disc/name, created when missing; empty after an error box with the code's text.
std::wstring disc_folder(const std::wstring& disc, const std::wstring& name, Ret& code) {
    const std::wstring folder = r6600::path_join(disc, name);
    code = r6600::ensure_dir(folder);
    if (code != r6600::NoError) {
        widgets::show_message(fs_error_text(int(code)), folder);
        return {};
    }
    return folder;
}

// Copies the directories and regular files of source into target (which exists); links,
// devices and pipes from the disc are logged and left out, so nothing outside the tree is
// reached through them.
Ret copy_plain_tree(const std::wstring& source, const std::wstring& target,
                    r6600::ILongProcessListener* listener, r6600::FsError* err) {
    r6600::DirIterator it(source);
    while (it.Next()) {
        if (listener != nullptr && listener->Cancelled())
            return r6600::NoError;
        const std::wstring to = r6600::path_join(target, it.GetName());
        switch (it.GetFindData().type) {
            case r6600::EntryType::Directory:
                if (Ret r = r6600::ensure_dir(to); r != r6600::NoError)
                    return r;
                if (Ret r = copy_plain_tree(it.GetPath(), to, listener, err); r != r6600::NoError)
                    return r;
                break;
            case r6600::EntryType::File:
                if (Ret r = r6600::copy_file_counted(it.GetPath(), to, listener, err, true);
                    r != r6600::NoError)
                    return r;
                break;
            case r6600::EntryType::Missing:
                break;
            default:
                utils::log_line(fmt::sprintf(L"Not imported (no plain file): %s", it.GetPath()));
                break;
        }
    }
    return it.Failed() ? r6600::Read : r6600::NoError;
}

// The import of the prepared project folders of the disc into the module directory.
class FlashImport final : public r6600::LongProcess {
  public:
    FlashImport(std::wstring sourceDir, std::wstring targetDir, std::vector<std::wstring> names)
        : sourceDir_(std::move(sourceDir)),
          targetDir_(std::move(targetDir)),
          names_(std::move(names)) {}

    Ret Run() override {
        if (listener_ != nullptr) {
            uint64_t total = 0;
            for (const std::wstring& name : names_)
                r6600::add_path_size(total, r6600::path_join(sourceDir_, name));
            listener_->Reset(total);
            listener_->OnProgress();
        }
        for (const std::wstring& name : names_) {
            const std::wstring source = r6600::path_join(sourceDir_, name);
            // A project the module directory holds in another letter case is the same
            // project on the disc's side: the import replaces it under its own spelling
            // rather than adding a second folder.
            std::wstring local = utils::entry_named(targetDir_, name);
            if (local.empty())
                local = name;
            const std::wstring target = r6600::path_join(targetDir_, local);
            if (!r6600::has_space_for(source, targetDir_))
                return r6600::NoSpace;
            // Marked and emptied but for the marker: the import replaces the project, and an
            // interrupted one is removed by the next listing.
            if (Ret r = r6600::prepare_dir_safe(target, &error_); r != r6600::NoError)
                return r;
            if (Ret r = copy_plain_tree(source, target, listener_, &error_); r != r6600::NoError)
                return r;
            if (Cancelled())
                return r6600::NoError;
            if (Ret r = r6600::remove_marker_file(source, kImportMarker); r != r6600::NoError)
                return r;
            if (Ret r = r6600::remove_marker_file(target, kImportMarker); r != r6600::NoError)
                return r;
            if (Ret r = r6600::remove_error_marker(target); r != r6600::NoError)
                return r;
        }
        return r6600::NoError;
    }

  private:
    std::wstring sourceDir_, targetDir_;
    std::vector<std::wstring> names_;
};

// Only plain names address something inside a directory.
std::vector<std::wstring> plain_names(const std::vector<std::wstring>& names) {
    std::vector<std::wstring> kept;
    for (const std::wstring& name : names) {
        if (r6600::is_valid_name(name))
            kept.push_back(name);
        else
            utils::log_line(fmt::sprintf(L"Invalid project name left out: %s", name));
    }
    return kept;
}

}  // namespace

void FlashExchange::ImportFromFlash(const std::wstring& project_dir, const std::wstring& dir_name) {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty()) {
        utils::log_line(L"flash path empty");
        return;
    }
    Ret code = r6600::NoError;
    const std::wstring folder = disc_folder(disc, dir_name, code);
    if (folder.empty())
        return;
    std::vector<r6600::FindData> found;
    r6600::list_valid_subdirs(found, folder, kImportMarker, L"*");
    std::vector<std::wstring> names;
    for (const r6600::FindData& entry : found) {
        // The disc is written by other programs: a folder name that is no plain name is
        // not joined to the module directory.
        if (!r6600::is_valid_name(entry.name)) {
            utils::log_line(fmt::sprintf(L"Not imported (invalid name): %s", entry.name));
            continue;
        }
        utils::log_line(fmt::sprintf(L"To import: %s", entry.name));
        names.push_back(entry.name);
    }
    if (names.empty())
        return;
    FlashImport job(folder, project_dir, std::move(names));
    run_with_progress(utils::to_next_generation_name(texts::Messages().LoadingFromKbx), job);
}

Ret FlashExchange::CopyToFlashWithProgress(const std::wstring& dir_name,
                                           const std::wstring& project_dir,
                                           const std::vector<std::wstring>& names) {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return r6600::Unknown;
    Ret code = r6600::NoError;
    const std::wstring folder = disc_folder(disc, dir_name, code);
    if (folder.empty())
        return code;
    r6600::Copier job(project_dir, folder, plain_names(names), true);
    return run_with_progress(utils::to_next_generation_name(texts::Messages().SavingToKBx), job);
}

void FlashExchange::PrepareFlashDirectory(const std::wstring& dir_name, const std::wstring& name) {
    if (!r6600::is_valid_name(name))
        return;
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    const std::wstring folder = r6600::path_join(r6600::path_join(disc, dir_name), name);
    if (r6600::ensure_dir(folder) != r6600::NoError)
        return;
    r6600::create_marker_file(folder, kDiscMarker);
}

bool IsFlashExchangeEnabled() {
    // Only the analyser's screens ask, and the analyser always exchanges: the online
    // unit's engine links no screen (its "use flash" setting goes to instrument_disc_path).
    return true;
}

bool DeleteWithProgress(const std::wstring& dir_name, const std::wstring& directory,
                        const std::vector<std::wstring>& names) {
    std::wstring discFolder;
    if (!dir_name.empty()) {
        const std::wstring disc = wait_for_instrument_disc();
        if (disc.empty())
            return false;
        discFolder = r6600::path_join(disc, dir_name);
        if (!r6600::is_directory(discFolder))
            discFolder.clear();
    }
    r6600::Deleter job(discFolder, directory, plain_names(names));
    return run_with_progress(texts::Messages().Deleting, job) == r6600::NoError;
}

void FlashExchange::ClearUpdates() {
    ::ClearUpdates();
}

void FlashExchange::RunFlashCommandFile(const std::wstring& pattern) {
    ::RunFlashCommandFile(pattern);
}

std::wstring FlashExchange::UpdateDirectory() {
    return ::UpdateDirectory();
}

void FlashExchange::ListUpdateFiles(std::vector<std::wstring>& names) {
    ::ListUpdateFiles(names);
}

std::vector<std::pair<std::wstring, std::wstring>> disc_export_pairs(const std::wstring& disc,
                                                                   const std::wstring& data_dir) {
    static const wchar_t* const kModules[] = {r6600::kAnalyserDir, r6600::kOctaveDir,
                                              r6600::kRouteDir, r6600::kRunupDir};
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const wchar_t* module : kModules) {
        const std::wstring source = r6600::path_join(data_dir, module);
        const std::wstring target = r6600::path_join(disc, module);
        std::vector<r6600::FindData> projects;
        r6600::list_dir(projects, source, L"*");
        r6600::sort_by_name(projects);
        for (const r6600::FindData& project : projects) {
            if (project.type != r6600::EntryType::Directory || !r6600::is_valid_name(project.name))
                continue;
            const std::wstring onDisc = r6600::path_join(target, project.name);
            if (r6600::path_exists(onDisc) &&
                !r6600::path_exists(r6600::path_join(onDisc, kDiscMarker)))
                continue;  // another program's project: left alone
            pairs.emplace_back(r6600::path_join(source, project.name), onDisc);
            if (!r6600::is_directory(target))
                utils::create_directory(target);
        }
    }
    return pairs;
}

bool ExportProjectsToDisc() {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return false;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    try {
        pairs = disc_export_pairs(disc, app_paths().data_dir);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        e.Show();
        return false;
    }
    r6600::CopierEx job(std::move(pairs), true);
    return run_with_progress(utils::to_next_generation_name(texts::Messages().SavingToKBx), job) ==
           r6600::NoError;
}

void install_flash_exchange() {
    static FlashExchange exchange;
    set_flash_transfer(&exchange);
}
