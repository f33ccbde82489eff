#include "system/reg_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/last_error.h"
#include "platform/utf16.h"
#include "core/log_sink.h"
#include "system/utils_error.h"

namespace {

bool is_plain_name(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find(L'/') == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string encode_multi_string(const std::wstring& text) {
    std::string bytes;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start) {
            platform::append_utf16le(bytes, std::wstring_view(text).substr(start, end - start));
            bytes.append(2, '\0');
        }
        start = end + 1;
    }
    bytes.append(2, '\0');
    return bytes;
}

RegKey::RegKey(const std::wstring& name, const std::wstring& root, const std::wstring& subKey,
               uint32_t access)
    : name_(name) {
    std::wstring path = root;
    if (!subKey.empty())
        path += L"/" + subKey;
    const int flags = O_DIRECTORY | O_CLOEXEC | O_RDONLY;
    fd_ = ::open(platform::to_utf8(path).c_str(), flags);
    if (fd_ >= 0 && (access & kWrite) != 0 && ::faccessat(fd_, ".", W_OK, 0) != 0) {
        const int code = errno;
        ::close(fd_);
        fd_ = -1;
        errno = code;
    }
    if (fd_ < 0)
        Throw(fmt::sprintf(L"RegKey %s: error while opening", name_), errno);
    utils::log_format(L"RegKey %s: opened", name_);
}

RegKey::RegKey(const std::wstring& name, int directoryFd) : name_(name), fd_(directoryFd) {}

RegKey::~RegKey() {
    if (fd_ >= 0)
        ::close(fd_);
}

void RegKey::Throw(const std::wstring& text, int code) const {
    throw utils::UtilsErrorWinError(text, static_cast<uint32_t>(code));
}

bool RegKey::ValueExists(const std::wstring& valueName) {
    const std::wstring error =
        fmt::sprintf(L"RegKey %s: error while checking value %s exists", name_, valueName);
    if (!is_plain_name(valueName))
        Throw(error, EINVAL);
    struct stat st;
    if (::fstatat(fd_, platform::to_utf8(valueName).c_str(), &st, 0) == 0) {
        utils::log_format(L"RegKey %s: %s value exists", name_, valueName);
        return true;
    }
    if (errno == ENOENT) {
        utils::log_format(L"RegKey %s: %s value doesn't exist", name_, valueName);
        return false;
    }
    Throw(error, errno);
}

std::vector<uint8_t> RegKey::QueryValue(const std::wstring& valueName) {
    const std::wstring error =
        fmt::sprintf(L"RegKey %s: error while queyring value %s", name_, valueName);
    if (!is_plain_name(valueName))
        Throw(error, EINVAL);
    const int fd = ::openat(fd_, platform::to_utf8(valueName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Throw(error, errno);
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            Throw(error, code);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (bytes.empty())
        Throw(error, ENODATA);
    return bytes;
}

void RegKey::SetMultiString(const std::wstring& valueName, const std::wstring& text) {
    const std::wstring error = fmt::sprintf(
        L"RegKey %s: error while writing multistring value %s to %s", name_, text, valueName);
    if (!is_plain_name(valueName))
        Throw(error, EINVAL);
    const std::string bytes = encode_multi_string(text);
    const std::string target = platform::to_utf8(valueName);
    const std::string temporary = target + ".tmp";
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Throw(error, errno);
    if (!write_all(fd, bytes.data(), bytes.size())) {
        const int code = errno;
        ::close(fd);
        ::unlinkat(fd_, temporary.c_str(), 0);
        Throw(error, code);
    }
    ::close(fd);
    if (platform::replace_file_at(fd_, temporary, target) != platform::Replaced::Done) {
        const int code = platform::last_error().errno_value;
        ::unlinkat(fd_, temporary.c_str(), 0);
        Throw(error, code);
    }
    utils::log_format(L"RegKey %s: written multistring value %s to %s", name_, text, valueName);
}
