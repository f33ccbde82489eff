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

// The import of the prepared project folders of the disc into the module directory. A
// project the module directory holds in another letter case is the same project on the
// disc's side: the import replaces it under its own spelling rather than adding a second
// folder.
class FlashImport final : public r6600::Importer {
  public:
    FlashImport(std::wstring sourceDir, const std::wstring& targetDir,
                std::vector<r6600::FindData> entries)
        : r6600::Importer(std::move(sourceDir), targetDir, kImportMarker, std::move(entries)),
          targetDir_(targetDir) {}

  protected:
    std::wstring TargetName(const r6600::FindData& entry) const override {
        const std::wstring local = utils::entry_named(targetDir_, entry.name);
        return local.empty() ? entry.name : local;
    }

  private:
    std::wstring targetDir_;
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
    std::vector<r6600::FindData> candidates;
    for (const r6600::FindData& entry : found) {
        // The disc is written by other programs: a folder name that is no plain name is
        // not joined to the module directory.
        if (!r6600::is_valid_name(entry.name)) {
            utils::log_line(fmt::sprintf(L"Not imported (invalid name): %s", entry.name));
            continue;
        }
        utils::log_line(fmt::sprintf(L"To import: %s", entry.name));
        candidates.push_back(entry);
    }
    if (candidates.empty())
        return;
    FlashImport job(folder, project_dir, std::move(candidates));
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
