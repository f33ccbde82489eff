/*
 * Writes the bytes to a temporary file beside the target, closes it and hands it to the replace
 * step; both stages turn the recorded system error into a Ret.
 */
#include "storage/safe_save.h"

#include <climits>
#include <string>

#include "core/filesystem.h"
#include "core/stream_file.h"
#include "platform/file_replace.h"
#include "platform/last_error.h"

namespace r6600 {

Ret save_file_replacing(std::wstring_view path, std::string_view bytes) {
    const std::wstring temp = std::wstring(path) + L".tmp";
    StreamFile file;
    if (!file.Create(temp.c_str()))
        return last_error_to_ret(FileDescriptor);
    // The size is tested first because Write takes an int32 length; empty content skips Write and
    // gives an empty file.
    if (bytes.size() > static_cast<size_t>(INT_MAX) ||
        (!bytes.empty() && !file.Write(bytes.data(), static_cast<int32_t>(bytes.size())))) {
        if (bytes.size() > static_cast<size_t>(INT_MAX))
            platform::set_last_error(EFBIG, false);
        else
            platform::record_last_error(false);
        // The code is taken before Close and delete_file, which could overwrite the recorded
        // error.
        const Ret code = last_error_to_ret(Write);
        file.Close();
        delete_file(nullptr, temp);
        return code;
    }
    file.Close();
    return commit_replacing(temp, path);
}

Ret commit_replacing(std::wstring_view temp, std::wstring_view target) {
    if (platform::replace_file(temp, target) != platform::Replaced::Done) {
        const Ret code = last_error_to_ret(Write);
        delete_file(nullptr, temp);
        return code;
    }
    return NoError;
}

}  // namespace r6600
