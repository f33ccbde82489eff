/*
 * Manages deflection-shape projects on disk and moves their files to and from the instrument disc.
 * Project operations first turn the name into a checked path and then work through a Project, with
 * exceptions converted to result codes where a code is returned. Transfers work in two stages: a
 * list of source and target paths is built when the job is constructed, and the job then runs
 * through an installed runner, which must be set beforehand. The runner is the one piece of state
 * shared by the whole program.
 */
#include "animation/zep_manager.h"

#include <algorithm>
#include <atomic>

#include "animation/zep_exception.h"
#include "animation/zep_project.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/instrument_disc.h"
#include "system/program_log.h"
#include "system/text_helpers.h"
#include "texts/animation_texts.h"
#include "texts/message_texts.h"
#include "texts/translated_format.h"

namespace zep {

namespace {

constexpr int32_t kLogLevel = 0;

std::atomic<TransferRunner> g_runner{nullptr};

fstask::CopyItems export_items(const std::wstring& base, const std::wstring& target,
                               const std::vector<std::wstring>& names) {
    fstask::CopyItems items;
    for (const std::wstring& name : names) {
        const std::wstring data = r6600::path_join3(base, name, L"data");
        std::vector<r6600::FindData> files;
        // A project without a data directory, or one that cannot be listed, adds nothing, and the
        // other projects are still exported.
        if (!r6600::is_directory(data) || r6600::list_files_clean(files, data) != r6600::NoError)
            continue;
        // A listing has no order of its own: sorted, the numbering is the same every time.
        std::sort(files.begin(), files.end(),
                  [](const r6600::FindData& a, const r6600::FindData& b) {
                      return utils::less_no_case(a.name, b.name);
                  });
        for (size_t j = 0; j < files.size(); ++j) {
            // The first file takes the bare project name and the numbers start with the second:
            // three files of project "Pump" become Pump.dsd, Pump_1.dsd and Pump_2.dsd.
            const std::wstring file =
                j == 0 ? name + L".dsd" : name + L"_" + std::to_wstring(j) + L".dsd";
            items.emplace_back(r6600::path_join(data, files[j].name),
                               r6600::path_join(target, file));
        }
    }
    return items;
}

fstask::CopyItems import_items(const std::vector<std::wstring>& sources, const std::wstring& base) {
    fstask::CopyItems items;
    for (const std::wstring& directory : sources) {
        // The plain listing: on a removable volume nothing but the imported files may
        // change, so the cleaning listings (which delete leftovers) are not used here.
        std::vector<r6600::FindData> entries;
        // A directory that cannot be listed is passed over, so a disc without the module directory
        // still delivers the models in its root.
        if (r6600::list_dir(entries, directory, L"*.zep") != r6600::NoError)
            continue;
        for (const r6600::FindData& entry : entries) {
            if (entry.IsDirectory())
                continue;
            const std::wstring path = r6600::path_join(directory, entry.name);
            const std::wstring project = r6600::base_name(entry.name);
            // The file name becomes a directory name under the projects' base, so it has to pass
            // the same kind of check as a project name: "Pump.zep" goes to Pump/mesh.
            if (entry.type != r6600::EntryType::File || !r6600::is_valid_name(project)) {
                ProgramLog().Log(kLogLevel, L"ZEP import: %s skipped", path);
                continue;
            }
            items.emplace_back(path, r6600::path_join3(base, project, L"mesh"));
        }
    }
    return items;
}

void run_transfer(Processor& job, const std::wstring& title) {
    // The pointer is loaded once, so the test and the call below see the same runner even if it is
    // exchanged in between.
    const TransferRunner runner = g_runner.load();
    if (runner == nullptr) {
        ProgramLog().Log(kLogLevel, L"ZEP: no progress window for %s", title);
        return;
    }
    runner(job, title);
}

// The operation's result from what it raised.
template <typename Operation>
r6600::Ret guarded(Operation&& operation) {
    // Nothing thrown by the operation leaves this function. The specific handler must come first,
    // because the catch-all would lose the code.
    try {
        return operation();
    } catch (const Exception& e) {
        return static_cast<r6600::Ret>(e.code);
    } catch (...) {
        return r6600::Unknown;
    }
}

}  // namespace

TransferRunner set_zep_transfer_runner(TransferRunner runner) {
    return g_runner.exchange(runner);
}

// --- Exporter and importer ------------------------------------------------------------

Exporter::Exporter(const std::wstring& base, const std::wstring& target,
                   const std::vector<std::wstring>& names)
    : fstask::Copy(true, false, true, export_items(base, target, names)) {}

Importer::Importer(const std::vector<std::wstring>& sources, const std::wstring& base)
    : fstask::Copy(false, false, false, import_items(sources, base)) {}

void Importer::SetItemName(const std::wstring& destination) {
    // The destination ends in <project>/mesh, and the file name is the same for every model. The
    // parent directory's name is what tells the user which project is meant.
    current_item_name_ = r6600::file_name(r6600::parent_path(destination));
}

std::wstring Importer::ExistsText() {
    return texts::format_translated(texts::ZEP().ProjectExists,
                                    L"\"" + current_item_name_ + L"\"") +
           L"\n" + texts::ZEP().RewriteGeometryQuestion;
}

void Importer::BeforeCopy(const std::wstring&, const std::wstring& destination) {
    // The model may belong to a project that does not exist yet, so its directory is made before
    // the copy needs it; the result goes to Raise.
    Raise(r6600::ensure_dir(r6600::parent_path(destination)));
}

void Importer::AfterCopy(const std::wstring& source, const std::wstring&) {
    // The model has left the disc.
    if (r6600::remove_file(source, nullptr) != r6600::NoError)
        ProgramLog().Log(kLogLevel, L"ZEP import: %s not deleted", source);
}

// --- Manager --------------------------------------------------------------------------

r6600::Ret Manager::Create(const std::wstring& name) {
    std::wstring path;
    if (const r6600::Ret ret = ProjectPath(name, path); ret != r6600::NoError)
        return ret;
    if (const r6600::Ret ret = utils::check_new_name(root_directory_, name); ret != r6600::NoError)
        return ret;
    return guarded([&] {
        Project project;
        project.Create(path);
        return r6600::NoError;
    });
}

r6600::Ret Manager::Copy(const std::wstring& source, const std::wstring& target) {
    std::wstring from;
    std::wstring to;
    if (const r6600::Ret ret = ProjectPath(source, from); ret != r6600::NoError)
        return ret;
    if (const r6600::Ret ret = ProjectPath(target, to); ret != r6600::NoError)
        return ret;
    if (const r6600::Ret ret = utils::check_new_name(root_directory_, target);
        ret != r6600::NoError)
        return ret;
    return guarded([&] {
        Project project;
        // One Project object serves both ends: it reads the source's settings, and Create then
        // sets it up at the new path with them. Swapping the two calls would create the target
        // with default settings.
        project.OpenSettings(from);
        project.Create(to);
        // The source path is built by hand because the object now stands for the target, whose
        // MeshPath is the destination below.
        const std::wstring mesh = r6600::path_join(from, L"mesh");
        if (!r6600::path_exists(mesh))
            return r6600::NoError;  // a project without a model has none to copy
        r6600::FsError err;
        return r6600::copy_file_counted(mesh, project.MeshPath(), nullptr, &err, true);
    });
}

r6600::Ret Manager::ClearData(const std::wstring& name) {
    std::wstring path;
    if (const r6600::Ret ret = ProjectPath(name, path); ret != r6600::NoError)
        return ret;
    return guarded([&] {
        // The settings are read first: deleting the records writes them again.
        Project project;
        project.OpenSettings(path);
        project.DeleteRecords();
        return r6600::NoError;
    });
}

bool Manager::HasData(const std::wstring& name) {
    std::wstring path;
    if (ProjectPath(name, path) != r6600::NoError)
        return false;
    Project project;
    // Setting the path is enough for this question; the settings are not opened, so the answer
    // does not depend on their being readable.
    project.SetPath(path);
    return project.HasData();
}

void Manager::ImportFromDisc() {
    ProjectManagerForDirectories::ImportFromDisc();
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    // Both the disc's root and the module directory are searched. The file list is fixed at this
    // point, and HasItems below avoids opening a progress window for an empty job.
    Importer importer({disc, r6600::path_join(disc, module_dir_name_)}, root_directory_);
    if (importer.HasItems())
        run_transfer(importer, utils::to_next_generation_name(texts::Messages().LoadingFromKbx));
}

void Manager::ExportData(const std::vector<std::wstring>& names) {
    // Names that fail the path check are dropped without a message, before the disc is waited for;
    // the exporter joins names into paths without checking them again.
    std::vector<std::wstring> valid;
    for (const std::wstring& name : names) {
        std::wstring path;
        if (ProjectPath(name, path) == r6600::NoError)
            valid.push_back(name);
    }
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    const std::wstring target = r6600::path_join(disc, module_dir_name_);
    r6600::create_dirs(target);  // an existing directory is what we want
    Exporter exporter(root_directory_, target, valid);
    if (exporter.HasItems())
        run_transfer(exporter, utils::to_next_generation_name(texts::Messages().SavingToKBx));
}

}  // namespace zep
