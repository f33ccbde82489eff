#include "shell/disc_imports.h"

#include <algorithm>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/file_operations.h"
#include "system/text_helpers.h"
#include "system/utils_error.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr wchar_t kSkinPattern[] = L"SKIN*";
constexpr wchar_t kSkinDir[] = L"Bmp";
constexpr wchar_t kNewSuffix[] = L".new";
constexpr wchar_t kOldSuffix[] = L".old";

// Listings in case-insensitive name order, so that "the first" is the same on every disc.
void sort_no_case(std::vector<r6600::FindData>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const r6600::FindData& a, const r6600::FindData& b) {
                  return utils::less_no_case(a.name, b.name);
              });
}

struct CopyFailure {
    std::wstring source;
    std::wstring target;
};

// Copies the tree below source into the existing target; the first entry that is not a
// directory or a regular file, or that cannot be copied, stops it.
bool copy_skin_tree(const std::wstring& source, const std::wstring& target,
                    const SkinFileCopy& copy, CopyFailure& failure) {
    r6600::DirIterator it(source);
    while (it.Next()) {
        const std::wstring to = r6600::path_join(target, it.GetName());
        const r6600::EntryType type = it.GetFindData().type;
        bool ok = false;
        if (type == r6600::EntryType::Directory)
            ok = r6600::create_dirs(to) == r6600::NoError &&
                 copy_skin_tree(it.GetPath(), to, copy, failure);
        else if (type == r6600::EntryType::File)
            ok = copy(it.GetPath(), to) == r6600::NoError;
        if (!ok) {
            if (failure.source.empty())
                failure = {it.GetPath(), to};
            return false;
        }
    }
    if (it.Failed()) {
        failure = {source, target};
        return false;
    }
    return true;
}

void show_import_ok(const std::vector<std::wstring>& names) {
    widgets::show_message_list(texts::Messages().ImportOk, names);
}

std::wstring importing_title(const std::wstring& name) {
    return fmt::sprintf(L"Error while importing file %s", name);
}

// Creates the directory when it is missing; a failure is shown.
bool make_target(const std::wstring& target) {
    try {
        utils::create_directory(target);
        return true;
    } catch (const utils::UtilsError& e) {
        e.Show();
        return false;
    }
}

// Deletes the target's file of a 0-byte request; a missing one is no failure.
r6600::Ret delete_requested(const std::wstring& path) {
    return r6600::path_exists(path) ? r6600::remove_file(path, nullptr) : r6600::NoError;
}

// Only a regular file is copied: a link or another entry fails as a copy would.
r6600::Ret copy_regular(const r6600::FindData& entry, const std::wstring& source,
                        const std::wstring& target) {
    // A directory in the file's place is never replaced.
    if (entry.type != r6600::EntryType::File || r6600::is_directory(target))
        return r6600::Ret(24);
    return r6600::replace_file_safe(source, target, nullptr);
}

void show_copy_failure(const CopyFailure& f) {
    utils::log_format(L"Skin import failed (%s)", f.source);
    widgets::show_message(texts::Messages().Error,
                          fmt::sprintf(L"Could not copy file\n%s\nto\n%s", f.source, f.target));
}

}  // namespace

bool import_skin_from_disc(const std::wstring& disc, const std::wstring& dataDir,
                           const SkinFileCopy& copy) {
    if (disc.empty())
        return false;
    std::vector<r6600::FindData> skins;
    if (r6600::list_valid_subdirs(skins, disc, {}, kSkinPattern) != r6600::NoError ||
        skins.empty())
        return false;
    sort_no_case(skins);
    const std::wstring source = r6600::path_join(disc, skins.front().name);
    const std::wstring current = r6600::path_join(dataDir, kSkinDir);
    const std::wstring fresh = current + kNewSuffix;
    const std::wstring old = current + kOldSuffix;

    const SkinFileCopy copyFile = copy ? copy : [](const std::wstring& from, const std::wstring& to) {
        r6600::FsError err;
        return r6600::copy_file_counted(from, to, nullptr, &err);
    };
    // Leftovers of an interrupted import go first.
    r6600::remove_path_plain(fresh);
    r6600::remove_path_plain(old);
    CopyFailure failure;
    if (r6600::create_dirs(fresh) != r6600::NoError) {
        show_copy_failure({source, fresh});
        return false;
    }
    if (!copy_skin_tree(source, fresh, copyFile, failure)) {
        r6600::remove_path_plain(fresh);
        show_copy_failure(failure);
        return false;
    }
    // Swap: the old skin steps aside, the new one takes its name, then the old one goes.
    r6600::FsError err;
    const bool hadSkin = r6600::path_exists(current);
    if (hadSkin && !r6600::move_file(&err, current, old)) {
        r6600::remove_path_plain(fresh);
        show_copy_failure({fresh, current});
        return false;
    }
    if (!r6600::move_file(&err, fresh, current)) {
        if (hadSkin)
            r6600::move_file(&err, old, current);
        r6600::remove_path_plain(fresh);
        show_copy_failure({fresh, current});
        return false;
    }
    r6600::remove_path_plain(old);
    r6600::remove_path_plain(source);
    utils::log_format(L"Skin imported (%s)", skins.front().name);
    return true;
}

void import_file_from_disc(const std::wstring& source, const std::wstring& name,
                           const std::wstring& target, bool emptyDeletes) {
    if (name.empty() || target.empty())
        return;
    const std::wstring to = r6600::path_join(target, name);
    // An import cut short between its two renames left the old file as ".bck": it comes
    // back at this start, whether or not the disc brings the file again.
    r6600::recover_replaced_file(to);
    if (source.empty())
        return;
    // The disc's entry of that name in any letter case, as the disc's file system would
    // find it.
    std::vector<r6600::FindData> found;
    if (r6600::list_dir(found, source, name) != r6600::NoError || found.empty())
        return;
    sort_no_case(found);
    const r6600::FindData& entry = found.front();
    const std::wstring from = r6600::path_join(source, entry.name);
    if (emptyDeletes && entry.type == r6600::EntryType::File && entry.size == 0) {
        if (r6600::Ret r = delete_requested(to); r != r6600::NoError) {
            widgets::show_message(texts::Messages().Error, fs_error_text(int(r)));
            return;
        }
        r6600::remove_file(from, nullptr);
        show_import_ok({name});
        return;
    }
    if (!make_target(target))
        return;
    if (copy_regular(entry, from, to) != r6600::NoError) {
        show_copy_failure({from, to});
        return;
    }
    r6600::remove_file(from, nullptr);
    show_import_ok({name});
}

namespace {

// An import cut short between its two renames left a program's file as ".bck" (and the new
// one as ".tmp"): each comes back, whether or not the disc brings that file again.
void recover_replaced_files(const std::wstring& target, const std::wstring& extension) {
    for (const wchar_t* suffix : {L".bck", L".tmp"}) {
        std::vector<r6600::FindData> left;
        if (r6600::list_dir(left, target, L"*" + extension + suffix) != r6600::NoError)
            continue;
        const size_t cut = std::char_traits<wchar_t>::length(suffix);
        for (const r6600::FindData& f : left) {
            if (!f.IsDirectory() && f.name.size() > cut)
                r6600::recover_replaced_file(
                    r6600::path_join(target, f.name.substr(0, f.name.size() - cut)));
        }
    }
}

}  // namespace

int import_from_disc(const std::wstring& source, const std::wstring& extension,
                     const std::wstring& target, bool emptyDeletes, bool clearTarget) {
    if (target.empty())
        return 0;
    recover_replaced_files(target, extension);
    if (source.empty())
        return 0;
    std::vector<r6600::FindData> files;
    if (r6600::list_dir(files, source, L"*" + extension) != r6600::NoError)
        return 0;
    std::erase_if(files, [](const r6600::FindData& f) { return f.IsDirectory(); });
    if (files.empty())
        return 0;
    sort_no_case(files);
    if (!make_target(target))
        return 0;
    if (clearTarget) {
        r6600::FsError err;
        if (!r6600::clear_dir(&err, target, nullptr)) {
            widgets::show_message(importing_title(files.front().name),
                                  L"Destination directory could not be cleared.\n" +
                                      fs_error_text(int(r6600::Ret(24))));
            return 0;
        }
    }
    std::vector<std::wstring> taken;
    for (const r6600::FindData& f : files) {
        const std::wstring from = r6600::path_join(source, f.name);
        const std::wstring to = r6600::path_join(target, f.name);
        r6600::recover_replaced_file(to);
        if (emptyDeletes && f.type == r6600::EntryType::File && f.size == 0) {
            if (r6600::Ret r = delete_requested(to); r != r6600::NoError) {
                widgets::show_message(importing_title(f.name), fs_error_text(int(r)));
                continue;
            }
        } else if (r6600::Ret r = copy_regular(f, from, to); r != r6600::NoError) {
            widgets::show_message(importing_title(f.name), fs_error_text(int(r)));
            continue;
        }
        taken.push_back(f.name);
        r6600::remove_file(from, nullptr);
    }
    if (!taken.empty())
        show_import_ok(taken);
    return int(taken.size());
}
