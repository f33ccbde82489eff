#include "shell/skin_import.h"

#include <algorithm>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/text_helpers.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr wchar_t kSkinPattern[] = L"SKIN*";
constexpr wchar_t kSkinDir[] = L"Bmp";
constexpr wchar_t kNewSuffix[] = L".new";
constexpr wchar_t kOldSuffix[] = L".old";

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
    std::sort(skins.begin(), skins.end(), [](const r6600::FindData& a, const r6600::FindData& b) {
        return utils::less_no_case(a.name, b.name);
    });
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
