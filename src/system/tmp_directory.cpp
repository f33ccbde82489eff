#include "system/tmp_directory.h"

#include <sys/stat.h>

#include <vector>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/path_codec.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace {

// Whether the directory holds an entry of that name, whatever it is (a link included).
bool has_entry(const std::wstring& directory, const wchar_t* name) {
    std::string native;
    struct stat st {};
    return platform::path_to_native(r6600::path_join(directory, name), native) &&
           ::lstat(native.c_str(), &st) == 0;
}

}  // namespace

void DeleteTmpDirectory(const std::wstring& directory) {
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    for (const r6600::FindData& entry : entries) {
        if (!entry.IsDirectory())
            continue;
        const std::wstring sub = r6600::path_join(directory, entry.name);
        if (!has_entry(sub, L"tmp"))
            continue;
        ProgramLog().Log(0, L"Deleting tmp directory %s...", sub);
        if (r6600::remove_dir(sub, nullptr) != r6600::NoError)
            ProgramLog().Log(0, L"Deleting tmp directory %s...ERROR (%s)", sub,
                             utils::last_error_text());
        else
            ProgramLog().Log(0, L"Deleting tmp directory %s...OK", sub);
    }
}
