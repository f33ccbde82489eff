/*
 * Runs batches of copy, delete, import and convert jobs over lists of names, one item after
 * another, and stops at the first item that fails. When a listener is set, the sizes are totalled
 * before the items are handled, so progress has something to be measured against. The copy helpers
 * report a code together with the step that failed, which lets the pair copier name that step in
 * its error record. A cancel ends a run with NoError, so a caller that must tell a finished run
 * from a cancelled one has to look at the cancel flag.
 */
#include "core/file_processes.h"

#include "core/data_tree_names.h"
#include "core/drives.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"

namespace r6600 {

namespace {

// The outcome of the file or tree steps: the code and, on failure, the step's name.
struct StepResult {
    Ret code = NoError;
    const wchar_t* step = nullptr;
};

bool cancelled(const ILongProcessListener* listener) {
    return listener != nullptr && listener->Cancelled();
}

// Copies one file over whatever the target holds.
StepResult copy_file_steps(const std::wstring& source, const std::wstring& target,
                           ILongProcessListener* listener, FsError* err) {
    // The old target has to go first: the copy below is called with fail_if_exists set, so an
    // existing file would make it fail.
    if (Ret r = remove_file_safe(target, nullptr); r != NoError)
        return {r, L"DelFileSafe"};
    if (Ret r = copy_file_counted(source, target, listener, err, true); r != NoError) {
        return {r, L"CopyFileSafe"};
    }
    if (Ret r = restore_err_file(target); r != NoError)
        return {r, L"ValidateFile"};
    return {};
}

// Copies one tree into a marked, emptied target; the marker goes only after a complete
// copy.
StepResult copy_dir_steps(const std::wstring& source, const std::wstring& target,
                          ILongProcessListener* listener, FsError* err) {
    // The tree copy needs an existing and empty target: it does not create the top directory, and
    // an entry of the same name left inside would make it fail.
    if (Ret r = prepare_dir_safe(target, err); r != NoError)
        return {r, L"PrepDir"};
    if (Ret r = copy_dir_tree(source, target, listener, err); r != NoError) {
        return {r, L"CopyDirContent"};
    }
    // copy_dir_tree also gives NoError when a cancel stops it between two entries, so the code
    // alone does not prove a complete copy.
    if (cancelled(listener))
        return {};  // interrupted: the marker stays
    if (Ret r = remove_error_marker(target); r != NoError)
        return {r, L"ValidateDir"};
    return {};
}

// is_directory follows links, so a link to a directory takes the tree steps and a link to a file
// takes the file steps.
StepResult copy_steps(const std::wstring& source, const std::wstring& target,
                      ILongProcessListener* listener, FsError* err) {
    if (is_directory(source))
        return copy_dir_steps(source, target, listener, err);
    return copy_file_steps(source, target, listener, err);
}

// Copies the directories and regular files of source into target (which exists); links,
// devices and pipes are logged and left out.
Ret copy_plain_tree(const std::wstring& source, const std::wstring& target,
                    ILongProcessListener* listener) {
    DirIterator it(source);
    while (it.Next()) {
        // A cancelled walk looks like a finished one to the caller, at each level of the
        // recursion. Importer::Run therefore checks the flag before it removes the marker.
        if (cancelled(listener))
            return NoError;
        const std::wstring to = path_join(target, it.GetName());
        switch (it.GetFindData().type) {
            case EntryType::Directory:
                // ensure_dir accepts a directory that is already there, unlike the mkdir of
                // copy_dir.
                if (Ret r = ensure_dir(to); r != NoError)
                    return r;
                if (Ret r = copy_plain_tree(it.GetPath(), to, listener); r != NoError)
                    return r;
                break;
            case EntryType::File:
                // An existing file is refused here. On a target volume that ignores case, "A.txt"
                // and "a.txt" from one source directory collide, and the second ends the import
                // instead of replacing the first.
                if (Ret r = copy_file_counted(it.GetPath(), to, listener, nullptr, true);
                    r != NoError)
                    return r;
                break;
            case EntryType::Missing:
                break;
            default:
                utils::log_line(L"Not imported (no plain file): " + it.GetPath());
                break;
        }
    }
    // Next gives false both at the end and on a listing error; Failed tells them apart, so a
    // half-read directory does not pass for a complete copy.
    return it.Failed() ? Read : NoError;
}

// Errors are ignored here: a missing path counts 0 and an unreadable tree counts what was summed
// up to the failure. The result feeds progress and decides nothing else.
uint64_t path_size(const std::wstring& path) {
    uint64_t size = 0;
    add_path_size(size, path);
    return size;
}

void start(ILongProcessListener* listener, uint64_t total) {
    if (listener == nullptr)
        return;
    listener->Reset(total);
    listener->OnProgress();
}

}  // namespace

// --- Copier ---------------------------------------------------------------------------

Copier::Copier(std::wstring source_dir, std::wstring target_dir, std::vector<std::wstring> names,
               bool size_limit)
    : sourceDir_(std::move(source_dir)),
      targetDir_(std::move(target_dir)),
      names_(std::move(names)),
      sizeLimit_(size_limit) {}

Ret Copier::Run() {
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const std::wstring& name : names_)
            total += path_size(path_join(sourceDir_, name));
        start(listener_, total);
    }
    // Stays Unknown until one item is copied. With names a and b where b alone exists, a is passed
    // over, b sets NoError and the run succeeds.
    Ret result = Unknown;
    for (const std::wstring& name : names_) {
        std::wstring s = path_join(sourceDir_, name);
        std::wstring t = path_join(targetDir_, name);
        if (!path_exists(s))
            continue;
        // Both refusals come before copy_steps, which deletes or empties the target, so a refused
        // item leaves its old target untouched.
        if (sizeLimit_ && !fits_file_size_limit(s))
            return NoSpace;
        // Asked anew for each item, so space taken by earlier copies counts. A source of
        // 50,000,000 bytes needs 150,000,000 free, and the old target's bytes are not yet released
        // at this point.
        if (!has_space_for(s, targetDir_))
            return NoSpace;
        StepResult r = copy_steps(s, t, listener_, &error_);
        // The flag is tested before the code because a file copy broken off by a cancel comes back
        // as a failure.
        if (Cancelled())
            return NoError;
        if (r.code != NoError)
            return r.code;
        result = NoError;
    }
    return result;
}

// --- CopierEx -------------------------------------------------------------------------

CopierEx::CopierEx(std::vector<std::pair<std::wstring, std::wstring>> pairs, bool size_limit)
    : pairs_(std::move(pairs)), sizeLimit_(size_limit) {}

Ret CopierEx::OnCopyBegin(const std::wstring&, const std::wstring&) {
    return NoError;
}

Ret CopierEx::OnCopyEnd(const std::wstring&, const std::wstring&) {
    return NoError;
}

Ret CopierEx::Run() {
    // Progress stands at zero while Prepare runs. The sizes are summed after it, so sources that
    // Prepare creates or changes are counted as they then are.
    start(listener_, 0);
    if (Ret r = Prepare(); r != NoError)
        return r;
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const auto& [source, target] : pairs_)
            total += path_size(source);
        start(listener_, total);
    }
    for (const auto& [source, target] : pairs_) {
        if (!path_exists(source))
            continue;
        if (sizeLimit_ && !fits_file_size_limit(source))
            return NoSpace;
        StepResult r;
        r.code = OnCopyBegin(source, target);
        if (r.code != NoError) {
            r.step = L"OnCopyBegin";
        } else if (!has_space_for(source, target)) {
            // This refusal and the size-limit one return directly, without a step in the error
            // record. The hook has already run, so space it freed is taken into account.
            return NoSpace;
        } else {
            r = copy_steps(source, target, listener_, &error_);
            // OnCopyEnd can rely on a complete copy: it is left out after a failed step and after
            // a cancel.
            if (r.code == NoError && !Cancelled()) {
                r.code = OnCopyEnd(source, target);
                if (r.code != NoError)
                    r.step = L"OnCopyEnd";
            }
        }
        if (Cancelled())
            return NoError;
        if (r.code != NoError) {
            // Each non-zero code that gets here must carry a step name, since appending a null
            // step is undefined. Add a name along with any new step.
            error_.paths = source + L"\n" + target + L"\n" + r.step;
            return r.code;
        }
    }
    return NoError;
}

// --- Deleter --------------------------------------------------------------------------

Deleter::Deleter(std::wstring first_dir, std::wstring second_dir, std::vector<std::wstring> names)
    : firstDir_(std::move(first_dir)),
      secondDir_(std::move(second_dir)),
      names_(std::move(names)) {}

Ret Deleter::Run() {
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const std::wstring& name : names_) {
            if (!firstDir_.empty())
                total += path_size(path_join(firstDir_, name));
            if (!secondDir_.empty())
                total += path_size(path_join(secondDir_, name));
        }
        start(listener_, total);
    }
    for (const std::wstring& name : names_) {
        // Both copies of a name go before the next name is touched: names a and b are deleted as
        // first/a, second/a, first/b, second/b.
        for (const std::wstring* dir : {&firstDir_, &secondDir_}) {
            if (dir->empty())
                continue;
            Ret r = remove_path(path_join(*dir, name), listener_);
            if (Cancelled())
                return NoError;
            if (r != NoError)
                return r;
        }
    }
    return NoError;
}

// --- Importer -------------------------------------------------------------------------

Importer::Importer(std::wstring source_dir, std::wstring target_dir, std::wstring file_name,
                   std::vector<FindData> entries)
    : sourceDir_(std::move(source_dir)),
      targetDir_(std::move(target_dir)),
      fileName_(std::move(file_name)),
      entries_(std::move(entries)) {}

Ret Importer::Run() {
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const FindData& e : entries_)
            total += path_size(path_join(sourceDir_, e.name));
        start(listener_, total);
    }
    if (entries_.empty())
        return Unknown;
    for (const FindData& e : entries_) {
        std::wstring s = path_join(sourceDir_, e.name);
        // TargetName changes the name of the copy alone; the source is still read under the
        // entry's own name.
        std::wstring t = path_join(targetDir_, TargetName(e));
        if (!has_space_for(s, targetDir_))
            return NoSpace;
        // The tree steps over the plain tree: the marker goes only after a complete copy.
        Ret r = prepare_dir_safe(t, nullptr);
        if (r == NoError)
            r = copy_plain_tree(s, t, listener_);
        // Must stand before the marker's removal, because copy_plain_tree returns NoError when
        // cancelled.
        if (Cancelled())
            return NoError;
        if (r == NoError)
            r = remove_error_marker(t);
        // The named file leaves the source after its tree is completely copied, so a failed or
        // cancelled copy keeps it there.
        if (r == NoError && !fileName_.empty()) {
            r = remove_marker_file(s, fileName_);
            if (r == NoError)
                r = remove_marker_file(t, fileName_);
        }
        if (r != NoError)
            return r;
    }
    return NoError;
}

// An override has to give each entry a different name: the target is emptied before each copy, so
// a repeated name would wipe the earlier entry's tree.
std::wstring Importer::TargetName(const FindData& entry) const {
    return entry.name;
}

// --- ImporterFiles --------------------------------------------------------------------

ImporterFiles::ImporterFiles(std::wstring source_dir, std::wstring target_dir,
                             std::vector<std::wstring> names)
    : sourceDir_(std::move(source_dir)),
      targetDir_(std::move(target_dir)),
      names_(std::move(names)) {}

Ret ImporterFiles::Run() {
    if (listener_ != nullptr) {
        uint64_t total = 0;
        for (const std::wstring& name : names_)
            total += path_size(path_join(sourceDir_, name));
        start(listener_, total);
    }
    if (names_.empty())
        return Unknown;
    for (const std::wstring& name : names_) {
        std::wstring s = path_join(sourceDir_, name);
        if (!has_space_for(s, targetDir_))
            return NoSpace;
        // With fail_if_exists off, an existing target is truncated and rewritten in place; if the
        // copy then fails, that target is removed.
        Ret r = copy_file_counted(s, path_join(targetDir_, name), listener_, &error_, false);
        if (Cancelled())
            return NoError;
        if (r != NoError)
            return r;
        // The result is ignored, so a source without a companion file is no error. It is reached
        // after a full copy, never after a failed or cancelled one.
        delete_file(nullptr, s + kImportSuffix);
    }
    return NoError;
}

// --- Conversion -----------------------------------------------------------------------

Conversion::Conversion(const std::wstring& source_dir, const std::wstring& target_dir,
                       const std::vector<std::wstring>& names, ConverterCreator& creator) {
    converters_.reserve(names.size());
    for (const std::wstring& name : names) {
        // The creator gets whatever listener_ holds during construction. Run later hands listener_
        // to converters that have none. A null converter keeps its place in the list and ends the
        // run when its turn comes.
        converters_.push_back(
            creator.Create(path_join(source_dir, name), path_join(target_dir, name), listener_));
    }
}

Ret Conversion::Run() {
    if (listener_ != nullptr) {
        for (const auto& c : converters_) {
            // Sizes are added to the listener's total instead of resetting it, so a total that is
            // already there is kept.
            if (c)
                listener_->AddTotal(c->GetSize());
        }
        listener_->OnProgress();
    }
    for (const auto& c : converters_) {
        if (!c)
            return Ret::Conversion;  // the creator could not make one
        uint64_t end = 0;
        if (listener_ != nullptr) {
            // The end is fixed before the converter runs, because running moves done. With done at
            // 100 and a size of 50 the end is 150; a converter that reports 30 leaves 130, and
            // SetDone lifts it to 150.
            end = listener_->done.load(std::memory_order_relaxed) + c->GetSize();
            if (c->GetListener() == nullptr)
                c->SetListener(listener_);
        }
        Ret r = c->Run();
        if (Cancelled())
            return NoError;
        if (r != NoError)
            return r;
        if (listener_ != nullptr)
            listener_->SetDone(end);
    }
    return NoError;
}

}  // namespace r6600
