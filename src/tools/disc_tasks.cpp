#include "tools/disc_tasks.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/data_tree_names.h"
#include "core/drives.h"
#include "core/file_processes.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "core/stream_file.h"
#include "core/text_utils.h"
#include "engine/record_converter.h"
#include "instrument/instrument_globals.h"
#include "platform/clock.h"
#include "system/app_paths.h"
#include "system/command_file_runner.h"
#include "system/current_module.h"
#include "system/display_text_helpers.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "system/processor.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"
#include "system/text_helpers.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "texts/module_names.h"
#include "texts/recording_texts.h"
#include "tools/progress_run.h"
#include "widgets/msg_dlg.h"
#include "widgets/processors_dlg.h"

namespace {

using r6600::Ret;

constexpr uint32_t kYes = 0x8;
constexpr uint32_t kNo = 0x4;
constexpr uint32_t kOk = 0x20;
constexpr uint32_t kExtra = 0x80000;
constexpr wchar_t kDiscMarker[] = L"script.kt7";
constexpr wchar_t kImportMarker[] = L"script.kbx";
// Above this size (5 x 2^32 bytes) each old project is asked for before it goes.
constexpr uint64_t kAskAboveBytes = 21'474'836'480ULL;

void log(const std::wstring& line) {
    ProgramLog().Log(0, L"%s", line);
}

uint32_t program_box(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                     const std::wstring& extra) {
    widgets::CMsgDlg box(text, flags, 0, caption);
    if ((flags & kExtra) != 0)
        box.customF4Caption = &extra;
    return static_cast<uint32_t>(box.DoModal());
}

DiscPrompt g_prompt = nullptr;

uint32_t prompt(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                const std::wstring& extra = std::wstring()) {
    return (g_prompt != nullptr ? g_prompt : program_box)(text, caption, flags, extra);
}

void show_code(Ret code, const std::wstring& caption = std::wstring()) {
    prompt(fs_error_text(static_cast<int>(code)), caption, kOk);
}

// disc/subdirectory, created when missing; empty (after an error box) when it cannot be, or
// when there is no disc.
std::wstring disc_folder(const std::wstring& subdirectory) {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return {};
    const std::wstring folder = r6600::path_join(disc, subdirectory);
    if (Ret r = r6600::ensure_dir(folder); r != r6600::NoError) {
        show_code(r);
        return {};
    }
    return folder;
}

int64_t now_unix_seconds() {
    const uint64_t utc = platform::clock().utc_filetime();
    return static_cast<int64_t>((utc - platform::kFiletimeUnixEpoch) /
                                platform::kFiletimeUnitsPerSecond);
}

// The modification time in seconds since 1970, by lstat (a link is not followed).
bool modification_time(const std::wstring& path, int64_t& seconds) {
    std::string name;
    struct stat st {};
    if (!r6600::native_path(path.c_str(), name) || ::lstat(name.c_str(), &st) != 0)
        return false;
    seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    return true;
}

bool is_plain_directory(const r6600::FindData& entry) {
    return entry.type == r6600::EntryType::Directory;
}

bool is_plain_file(const r6600::FindData& entry) {
    return entry.type == r6600::EntryType::File;
}

// Deletes the old projects of one module directory; the stop flag ends the clearing.
void delete_obsolete_projects(const std::wstring& directory, int64_t age,
                              const std::wstring& module_text, bool ask, bool& stop) {
    const int64_t now = now_unix_seconds();
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    r6600::sort_by_name(entries);
    for (const r6600::FindData& entry : entries) {
        if (!is_plain_directory(entry) || !r6600::is_valid_name(entry.name))
            continue;
        const std::wstring project = r6600::path_join(directory, entry.name);
        const std::wstring marker = r6600::path_join(project, r6600::kScriptFile);
        int64_t modified = 0;
        if (!r6600::path_exists(marker) || !modification_time(marker, modified) ||
            now - modified <= age)
            continue;
        if (ask) {
            const std::wstring question =
                fmt::sprintf(utils::to_next_generation_name(texts::Messages().DeleteFromFlashQuestion),
                             L"\"" + module_text + L"/" + entry.name + L"\"");
            const uint32_t answer =
                prompt(question, utils::to_next_generation_name(texts::Messages().DeleteFromFlashNotification),
                       kYes | kNo | kExtra, texts::Buttons().SkipAll);
            if (answer == kNo)
                continue;
            if (answer == kExtra) {
                stop = true;
                return;
            }
        }
        log(fmt::sprintf(L"Deleting %s...", project));
        r6600::remove_dir_safe(project, nullptr);
        log(fmt::sprintf(L"%s deleted", project));
    }
}

// Runs the command file without a shell, with the disc root, the data directory and the
// base directory as its arguments and the disc root as its working directory. The exit
// code, or -1 when it could not be started.
int run_disc_command_file(const std::wstring& path, const std::wstring& disc) {
    const AppPaths& paths = app_paths();
    return run_command_file(path, disc, {disc, paths.data_dir, paths.base_dir});
}

// The conversion of records as a job of the processor dialog, so that the converters'
// questions reach the UI thread through Processor::Ask.
class ConversionJob final : public Processor, public r6600::ILongProcessListener {
  public:
    explicit ConversionJob(r6600::LongProcess& conversion) : conversion_(conversion) {}
    ~ConversionJob() override { StopAndWake(); }

    void OnProgress() override {
        const uint64_t t = total.load();
        SetTotal(static_cast<int64_t>(t));
        SetPosition(static_cast<int64_t>(done.load() + current.load()));
    }

    Ret result = r6600::NoError;

  protected:
    void Run() override {
        conversion_.SetListener(this);
        result = conversion_.Run();
        if (result != r6600::NoError)
            Ask(fs_error_text(static_cast<int>(result)), kOk | 1, std::wstring());
        ClearRunning();
    }
    void OnStop() override { cancel = true; }

  private:
    r6600::LongProcess& conversion_;
};

}  // namespace

DiscPrompt set_disc_prompt(DiscPrompt p) {
    DiscPrompt previous = g_prompt;
    g_prompt = p;
    return previous;
}

bool EnsureDirectory(const std::wstring& path) {
    if (r6600::path_exists(path))
        return true;
    const Ret r = r6600::create_dirs(path);
    if (r == r6600::NoError)
        return true;
    prompt(fs_error_text(r6600::DirNotCreated),
           fmt::sprintf(L"%s\n%s", path, fs_error_text(static_cast<int>(r))), kOk);
    return false;
}

std::wstring DiscPath(const std::wstring& name) {
    const std::wstring disc = wait_for_instrument_disc();
    return disc.empty() ? std::wstring() : r6600::path_join(disc, name);
}

std::wstring FlashSubdirectory(const std::wstring& name) {
    const std::wstring path = DiscPath(name);
    if (path.empty() || !EnsureDirectory(path))
        return {};
    return path;
}

bool EnsureDiscSubdirectory(const std::wstring& name) {
    return !FlashSubdirectory(name).empty();
}

bool DiscFileExists(const std::wstring& name) {
    const std::wstring disc = instrument_disc_path();
    return !disc.empty() && r6600::path_exists(r6600::path_join(disc, name));
}

bool IsOwnOrFreeDiscProject(const std::wstring& module, const std::wstring& project) {
    if (!r6600::is_valid_name(project))
        return false;
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return false;
    const std::wstring folder = r6600::path_join3(disc, module, project);
    if (!r6600::path_exists(folder))
        return true;
    return r6600::path_exists(r6600::path_join(folder, kDiscMarker));
}

void ImportFilesFromDisc(const std::wstring& subdirectory, const std::wstring& destination) {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty()) {
        log(L"flash path empty");
        return;
    }
    const std::wstring folder = r6600::path_join(disc, subdirectory);
    if (r6600::ensure_dir(folder) != r6600::NoError)
        return;
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, folder, L"*.import");
    std::vector<std::wstring> names;
    for (const r6600::FindData& entry : entries) {
        if (!is_plain_file(entry))
            continue;
        const std::wstring name = entry.name.substr(0, entry.name.size() - 7);
        if (!r6600::is_valid_name(name))
            continue;
        log(fmt::sprintf(L"To import: %s", name));
        names.push_back(name);
    }
    if (names.empty())
        return;
    r6600::ImporterFiles job(folder, destination, names);
    run_with_progress(utils::to_next_generation_name(texts::Messages().LoadingFromKbx), job);
}

void ConvertToDiscWithProgress(const std::wstring& source_dir,
                               const std::vector<std::wstring>& names,
                               const std::wstring& subdirectory,
                               Tools::RecordConverterCreator& creator) {
    const std::wstring target = disc_folder(subdirectory);
    if (target.empty())
        return;
    std::vector<std::wstring> plain;
    for (const std::wstring& name : names)
        if (r6600::is_valid_name(name))
            plain.push_back(name);
    Processor* asker = nullptr;
    creator.SetAsk([&asker](const std::wstring& text, uint32_t style, const std::wstring& caption) {
        return asker != nullptr ? asker->Ask(text, style, caption) : int32_t(kNo);
    });
    {
        class r6600::Conversion conversion(source_dir, target, plain, creator);
        ConversionJob job(conversion);
        asker = &job;
        widgets::ProcessorsDlg dialog(utils::to_next_generation_name(texts::Messages().SavingToKBx),
                                      &job);
        dialog.DoModal();
        job.StopAndWait();
    }
    creator.SetAsk(nullptr);
}

void ConvertRecordsToWavOnDisc(const std::wstring& source_dir,
                               const std::vector<std::wstring>& names,
                               const WavExportSettings& settings, int32_t encoding) {
    const std::wstring target = disc_folder(r6600::kWavExtension);
    if (target.empty())
        return;
    RecordConverter converter(source_dir, target, names, nullptr, settings, encoding);
    {
        // A WAV file of that name is never replaced unasked: the converter asks through the
        // job, whose questions reach the user on this thread.
        ConversionJob job(converter);
        converter.SetQuestioner(&job);
        widgets::ProcessorsDlg dialog(utils::to_next_generation_name(texts::Messages().SavingToKBx),
                                      &job);
        dialog.DoModal();
        job.StopAndWait();
        converter.SetQuestioner(nullptr);
    }
    if (converter.HasOverload())
        prompt(texts::Messages().Warning, texts::Recorder().WavOverload, kOk);
}

bool RenameOnDisc(const std::wstring& subdirectory, const std::wstring& old_name,
                  const std::wstring& new_name) {
    const std::wstring dir = disc_folder(subdirectory);
    if (dir.empty())
        return false;
    if (!r6600::is_valid_name(old_name) || !r6600::is_valid_name(new_name)) {
        show_code(r6600::InvalidName);
        return false;
    }
    const std::wstring from = r6600::path_join(dir, old_name);
    if (!r6600::path_exists(from))
        return true;
    std::string a, b;
    const std::wstring to = r6600::path_join(dir, new_name);
    bool moved = r6600::native_path(from.c_str(), a) && r6600::native_path(to.c_str(), b);
    if (moved) {
        // A move never replaces an entry: renameat2 refuses an existing target, and where the
        // volume cannot do that the target is looked for first.
        if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EINVAL || errno == ENOSYS)
                moved = !r6600::path_exists(to) && ::rename(a.c_str(), b.c_str()) == 0;
            else
                moved = false;
        }
    }
    if (!moved) {
        show_code(r6600::Write);
        return false;
    }
    return true;
}

bool DeleteDirectoryOnDisc(const std::wstring& subdirectory, const std::wstring& name) {
    const std::wstring dir = disc_folder(subdirectory);
    if (dir.empty())
        return false;
    const Ret r = r6600::is_valid_name(name)
                      ? r6600::remove_dir_safe(r6600::path_join(dir, name), nullptr)
                      : r6600::InvalidName;
    if (r != r6600::NoError) {
        show_code(r);
        return false;
    }
    return true;
}

bool DeleteFileOnDisc(const std::wstring& subdirectory, const std::wstring& name) {
    const std::wstring dir = disc_folder(subdirectory);
    if (dir.empty())
        return false;
    // A file keeps its extension; a separator or a leading dot would leave the directory.
    const Ret r = r6600::is_valid_file_name(name)
                      ? r6600::remove_file_safe(r6600::path_join(dir, name), nullptr)
                      : r6600::InvalidName;
    if (r != r6600::NoError) {
        show_code(r);
        return false;
    }
    return true;
}

void RunFlashCommandFile(const std::wstring& pattern) {
    const std::wstring disc = instrument_disc_path();
    if (disc.empty()) {
        log(L"Execute cmd flash no found");
        return;
    }
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, disc, pattern);
    r6600::sort_by_name(entries);
    for (const r6600::FindData& entry : entries) {
        const std::wstring path = r6600::path_join(disc, entry.name);
        if (!r6600::path_exists(path))
            continue;
        log(fmt::sprintf(L"\"%s\" found", entry.name));
        if (prompt(fmt::sprintf(L"Execute \"%s\"?", entry.name), std::wstring(), kYes | kNo) == kYes) {
            // Only a regular file runs; a directory, link or device never does.
            const int code = is_plain_file(entry) ? run_disc_command_file(path, disc) : -1;
            const std::wstring line = fmt::sprintf(L"\"%s\" returned %d", entry.name, code);
            log(line);
            prompt(line, std::wstring(), kOk);
        } else {
            log(fmt::sprintf(L"\"%s\" not executed", entry.name));
        }
        if (prompt(fmt::sprintf(L"Delete \"%s\"?", entry.name), std::wstring(), kYes | kNo) == kYes) {
            log(fmt::sprintf(L"Deleting \"%s\"", entry.name));
            std::string name;
            if (r6600::native_path(path.c_str(), name) && ::unlink(name.c_str()) == 0) {
                log(L"Successfully deleted");
            } else {
                const int error = errno;
                const std::wstring text = utils::system_error_text(static_cast<uint32_t>(error));
                log(fmt::sprintf(L"Error while deleting (%d: %s)", error, text));
                prompt(L"Error while deleting", text, kOk);
            }
        }
    }
}

std::wstring UpdateDirectory() {
    const std::wstring& path = instrument_globals().updatePath;
    return path.empty() ? wait_for_instrument_disc() : path;
}

void ListUpdateFiles(std::vector<std::wstring>& names) {
    names.clear();
    const std::wstring dir = UpdateDirectory();
    if (dir.empty())
        return;
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, dir, fmt::sprintf(L"*.%s", r6600::kFlashFileExtension));
    for (const r6600::FindData& entry : entries)
        names.push_back(entry.name);
    utils::sort_texts(names);
}

void ClearUpdates() {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    const InstrumentGlobals& g = instrument_globals();
    if (g.maxUpdateFiles > 0) {
        std::vector<std::wstring> names;
        ListUpdateFiles(names);
        const size_t keep = static_cast<size_t>(g.maxUpdateFiles);
        if (names.size() > keep) {
            log(L"Clearing updates");
            const std::wstring dir = UpdateDirectory();
            for (size_t i = 0; i < names.size() - keep; ++i)
                r6600::remove_file(r6600::path_join(dir, names[i]), nullptr);
            log(L"Updates cleared");
        }
    }
    uint64_t free_bytes = 0, total_bytes = 0;
    // Without the disc's sizes there is no percentage: nothing is cleared on a guess.
    if (!r6600::disk_space(disc, free_bytes, total_bytes) || total_bytes == 0)
        return;
    const int percent =
        static_cast<int>(static_cast<double>(free_bytes) / static_cast<double>(total_bytes) * 100.0);
    if (percent >= g.obsoleteProjectSpace)
        return;
    log(L"Clearing obsolete projects...");
    const int64_t age = static_cast<int64_t>(g.obsoleteProjectDays) * 24 * 3600;
    const bool ask = total_bytes > kAskAboveBytes;
    bool stop = false;
    delete_obsolete_projects(r6600::path_join(disc, r6600::kAnalyserDir), age,
                             module_display_name(kModuleAnalyser), ask, stop);
    if (!stop)
        delete_obsolete_projects(r6600::path_join(disc, r6600::kRouteDir), age,
                                 module_display_name(kModuleRoute), ask, stop);
    if (!stop)
        delete_obsolete_projects(r6600::path_join(disc, r6600::kRunupDir), age,
                                 module_display_name(kModuleRunup), ask, stop);
}

void PruneMirrorDirectories(const std::wstring& a, const std::wstring& b) {
    std::vector<r6600::FindData> inB, inA;
    if (r6600::list_valid_subdirs(inB, b) != r6600::NoError)
        return;
    r6600::list_valid_subdirs(inA, a);
    for (const r6600::FindData& entry : inA) {
        auto match = std::find_if(inB.begin(), inB.end(), [&](const r6600::FindData& other) {
            return r6600::wtext_equal(entry.name.c_str(), other.name.c_str());
        });
        if (match != inB.end()) {
            inB.erase(match);
            continue;
        }
        const std::wstring dir = r6600::path_join(a, entry.name);
        if (!r6600::path_exists(r6600::path_join(dir, kImportMarker)))
            r6600::remove_dir_safe(dir, nullptr);
    }
}

void PruneMirrorFiles(const std::wstring& a, const std::wstring& b) {
    std::vector<r6600::FindData> inB, inA;
    if (r6600::list_files_clean(inB, b) != r6600::NoError)
        return;
    r6600::list_files_clean(inA, a);
    for (const r6600::FindData& entry : inA) {
        auto match = std::find_if(inB.begin(), inB.end(), [&](const r6600::FindData& other) {
            return r6600::wtext_equal(entry.name.c_str(), other.name.c_str());
        });
        if (match != inB.end()) {
            inB.erase(match);
            continue;
        }
        r6600::remove_file_safe(r6600::path_join(a, entry.name), nullptr);
    }
}

bool IsFileOlderThan(const std::wstring& path, int64_t now, int64_t age) {
    int64_t modified = 0;
    if (!modification_time(path, modified))
        return false;
    return now - modified > age;
}

void DeleteFilesOlderThan(const std::wstring& directory, int64_t age_seconds) {
    const int64_t now = now_unix_seconds();
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    for (const r6600::FindData& entry : entries) {
        if (!is_plain_file(entry))
            continue;
        const std::wstring path = r6600::path_join(directory, entry.name);
        if (!IsFileOlderThan(path, now, age_seconds))
            continue;
        log(fmt::sprintf(L"Deleting %s...", path));
        r6600::remove_file_safe(path, nullptr);
        log(fmt::sprintf(L"%s deleted", path));
    }
}
