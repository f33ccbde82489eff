#include "server/server_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <json/writer.h>

#include "core/filesystem.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"
#include "system/shared_memory_segment.h"
#include "system/system_queries.h"

bool FileExists(const std::wstring& path) {
    std::string native;
    if (path.empty() || !platform::path_to_native(path, native))
        return false;
    struct stat st {};
    // A regular file first, so that opening never waits on a FIFO or a device.
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool ListFiles(const std::wstring& folder, const std::wstring& pattern,
               std::vector<std::wstring>& names) {
    names.clear();
    std::vector<r6600::FindData> entries;
    if (r6600::list_dir(entries, folder, pattern) != r6600::NoError || entries.empty())
        return false;
    r6600::sort_by_name(entries);
    for (const r6600::FindData& entry : entries) {
        if (!entry.IsDirectory())
            names.push_back(entry.name);
    }
    return true;
}

bool DeleteFolder(const std::wstring& folder) {
    if (folder.empty())
        return false;
    std::wstring directory = folder;
    if (directory.back() != L'/')
        directory += L'/';
    if (platform::utf16_length(directory + L"*.*") > kMaxDeletePatternUnits)
        return false;
    if (!r6600::is_directory(directory))
        return false;
    return r6600::clear_dir(nullptr, directory, nullptr);
}

bool FindProcessByName(utils::ProcessHandle& handle, const std::wstring& name,
                       bool /*terminateOnly*/) {
    return utils::open_own_process(name, handle) == utils::ProcessLookup::Opened;
}

void WriteSegmentInt(SharedMemorySegment& segment, const int32_t* value) {
    if (value == nullptr)
        return;
    const auto v = static_cast<uint32_t>(*value);
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                       static_cast<uint8_t>(v >> 16),
                                       static_cast<uint8_t>(v >> 24)};
    (void)segment.WriteMakingWritable(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int JsonToString(const Json::Value& value, std::string& text) {
    const Json::StreamWriterBuilder builder;
    text = Json::writeString(builder, value);
    return 1;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (const std::string& line : lines) {
        joined += line;
        joined += '\n';
    }
    return joined;
}
