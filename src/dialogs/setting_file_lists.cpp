/*
 * Turns directory contents into the lists of languages and colour schemes, and deletes a scheme's
 * file. The functions keep no state: a list is read afresh on each call, and an index is valid
 * only for the list it was found in. Schemes are listed and deleted under the same test for a
 * plain regular file.
 */
#include "dialogs/setting_file_lists.h"

#include <filesystem>
#include <system_error>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "platform/path_codec.h"
#include "system/app_paths.h"
#include "system/dir_enumerator.h"
#include "widgets/color_scheme.h"

namespace fs = std::filesystem;

namespace {

// A regular file itself: a link, a device or a folder is not one.
bool is_plain_regular_file(const std::wstring& path) {
    std::string bytes;
    // A path that has no native form counts as no regular file, so it is neither listed nor
    // deleted.
    if (!platform::path_to_native(path, bytes))
        return false;
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it to its target. With
    // the error code a missing file gives another type instead of an exception.
    return fs::symlink_status(fs::path(bytes), ec).type() == fs::file_type::regular;
}

}  // namespace

std::vector<std::wstring> list_language_names() {
    std::vector<std::wstring> names;
    for (DirEnumerator entry(app_paths().lang_dir, L"*"); entry.IsValid(); entry.Next()) {
        if (entry.IsDirectory())
            continue;
        std::wstring name = entry.Name();
        if (name.find(L'_') != std::wstring::npos)
            continue;
        const size_t dot = name.find(L'.');
        // "english.v2.txt" gives "english". Files that differ only after the first dot give the
        // same name twice, and language_index then finds the first.
        if (dot != std::wstring::npos && dot > 0)
            name.resize(dot);
        names.push_back(name);
    }
    return names;
}

int32_t language_index(const std::vector<std::wstring>& names, const std::wstring& language) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == language)
            return int32_t(i);
    }
    return -1;
}

bool choose_language(const std::vector<std::wstring>& names, int32_t index, int32_t& chosenIndex,
                     std::wstring& language) {
    if (index < 0 || size_t(index) >= names.size())
        return false;
    chosenIndex = index;
    language = names[size_t(index)];
    return true;
}

std::vector<std::wstring> list_color_scheme_names() {
    std::vector<std::wstring> names;
    const std::wstring extension = r6600::kColourSchemeExtension;
    for (DirEnumerator entry(app_paths().colors_dir, L"*"); entry.IsValid(); entry.Next()) {
        // In the test below the size comes first: it drops a file named just ".col" and keeps the
        // subtraction from wrapping below zero.
        const std::wstring& file = entry.Name();
        // The exact ending: the scheme is loaded and deleted by that very name.
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        if (!is_plain_regular_file(entry.Path()))
            continue;
        names.push_back(file.substr(0, file.size() - extension.size()));
    }
    return names;
}

bool delete_color_scheme(const std::wstring& name) {
    const std::wstring path = color_scheme_path(name);
    // The file type is checked again here, since the directory may have changed after the list was
    // read.
    if (path.empty() || !is_plain_regular_file(path))
        return false;
    return r6600::remove_file(path, nullptr) == r6600::NoError;
}
