#include "core/whole_file.h"

#include <cerrno>
#include <limits>
#include <string>

#include "core/stream_file.h"
#include "platform/last_error.h"

namespace r6600 {

WholeFile read_whole_file(std::wstring_view path) {
    WholeFile result;
    const std::wstring name(path);
    StreamFile file;
    if (!file.OpenRead(name.c_str())) {
        // Only a missing entry is known not to hold a save; anything else may be passing.
        const bool missing = platform::last_error().errno_value == ENOENT;
        result.state = missing ? FileRead::Missing : FileRead::Unreadable;
        result.code = file.lastError;
        return result;
    }
    result.state = FileRead::Unreadable;
    result.code = Read;
    const int64_t size = file.GetSize();
    if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
        platform::set_last_error(size < 0 ? EIO : EFBIG, false);
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !file.Read(bytes.data(), static_cast<int32_t>(size))) {
        // A file that shrank while it was read counts as an input/output error.
        if (file.lastError == Read)
            platform::record_last_error(false);
        else
            platform::set_last_error(EIO, false);
        return result;
    }
    result.state = FileRead::Read;
    result.code = NoError;
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace r6600
