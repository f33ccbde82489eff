#include "tools/flash_exchange.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/instrument_globals.h"
#include "core/dir_iterator.h"
#include "core/drives.h"
#include "core/file_processes.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/display_text_helpers.h"
#include "system/instrument_disc.h"
#include "system/program_log.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/msg_dlg.h"

namespace {

using r6600::Ret;

constexpr wchar_t kImportMarker[] = L"script.kbx";
constexpr wchar_t kDiscMarker[] = L"script.kt7";

// Runs a job for the progress dialog and keeps its result, which the dialog only shows.
class KeptResult final : public r6600::LongProcess {
  public:
    explicit KeptResult(r6600::LongProcess& job) : job_(job) {}

    Ret Run() override {
        job_.SetListener(GetListener());
        result = job_.Run();
        error_ = job_.GetError();
        return result;
    }

    Ret result = r6600::NoError;

  private:
    r6600::LongProcess& job_;
};

// The job under the progress dialog; its result code.
Ret run_with_progress(const std::wstring& title, r6600::LongProcess& job) {
    KeptResult kept(job);
    widgets::GuiLongProcessDlg dialog;
    dialog.SetProcess(title, &kept);
    dialog.DoModal();
    return kept.result;
}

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
            const std::wstring target = r6600::path_join(targetDir_, name);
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
    // The online unit's engine has a setting for it; the analyser always exchanges.
    return is_engine_build() ? instrument_globals().useFlash : true;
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

void install_flash_exchange() {
    static FlashExchange exchange;
    set_flash_transfer(&exchange);
}
