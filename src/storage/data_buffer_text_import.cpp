// The text import of a measurement buffer: each file of a folder becomes one record of the
// buffer's item (storage/data_buffer_text_import.h for the file format).

#include "storage/data_buffer_text_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "params/project_paths.h"
#include "platform/calendar.h"
#include "platform/path_codec.h"
#include "storage/data_buffer.h"
#include "storage/project.h"

namespace r6600 {

namespace {

constexpr std::string_view kDateKey = "date:";
// "YYYY-MM-DD hh:mm:ss.mmm" after the key: 'd' a digit, anything else itself.
constexpr std::string_view kDateShape = "dddd-dd-dd dd:dd:dd.ddd";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The blanks a classic-locale extraction skips.
bool is_classic_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool matches_shape(std::string_view text) {
    if (text.size() < kDateShape.size())
        return false;
    for (size_t i = 0; i < kDateShape.size(); ++i) {
        const char want = kDateShape[i];
        if (want == 'd' ? !is_digit(text[i]) : text[i] != want)
            return false;
    }
    return true;
}

int64_t digits_value(std::string_view text, size_t from, size_t count) {
    int64_t value = 0;
    for (size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Reads a file's lines without ever holding more of a line than the caller keeps.
class ImportLineReader {
  public:
    explicit ImportLineReader(int fd) : fd_(fd), buffer_(65536) {}

    // The next line (without its line feed), of which the first `keep` bytes are kept.
    // False at the end of the file with nothing read; a read error counts as the end.
    bool ReadLine(std::string& line, size_t keep) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == end_ && !Fill())
                return any;
            any = true;
            const char* start = buffer_.data() + pos_;
            const size_t available = end_ - pos_;
            const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
            const size_t length = feed != nullptr ? static_cast<size_t>(feed - start) : available;
            if (line.size() < keep)
                line.append(start, std::min(length, keep - line.size()));
            pos_ += length;
            if (feed != nullptr) {
                ++pos_;
                return true;
            }
        }
    }

    // The next line split into at most maxFields fields (see the header for the rules).
    // False at the end of the file with nothing read.
    bool ReadFields(std::vector<std::string>& fields, size_t maxFields) {
        fields.clear();
        std::string field;
        size_t rawLength = 0;  // of the current field, blanks included
        bool any = false;
        for (;;) {
            if (pos_ == end_ && !Fill()) {
                if (!any)
                    return false;
                break;
            }
            any = true;
            const char c = buffer_[pos_++];
            if (c == '\n')
                break;
            if (c == ';') {
                if (fields.size() < maxFields)
                    fields.push_back(field);
                field.clear();
                rawLength = 0;
                continue;
            }
            ++rawLength;
            if (field.empty() && is_classic_space(c))
                continue;
            if (field.size() < kImportFieldChars)
                field.push_back(c);
        }
        // Text after the last ";" is a field; nothing after it is none.
        if (rawLength > 0 && fields.size() < maxFields)
            fields.push_back(field);
        return true;
    }

  private:
    bool Fill() {
        if (atEnd_)
            return false;
        ssize_t got;
        do {
            got = ::read(fd_, buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            atEnd_ = true;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        return true;
    }

    int fd_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
};

// A regular file opened for reading; -1 for anything else. The import folder is the user's
// choice: a FIFO or a device there must not block or disturb the import, so the entry is
// checked before it is opened (without blocking) and again once it is open.
int open_regular_file(const std::wstring& path) {
    std::string native;
    if (!platform::path_to_native(path, native))
        return -1;
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool find_import_date(std::string_view line, FILETIME& time) {
    line = line.substr(0, std::min(line.size(), kImportDateSearchBytes));
    for (size_t at = line.find(kDateKey); at != std::string_view::npos;
         at = line.find(kDateKey, at + 1)) {
        const std::string_view rest = line.substr(at + kDateKey.size());
        if (!matches_shape(rest))
            continue;
        uint64_t value = 0;
        if (!platform::calendar_to_filetime(digits_value(rest, 0, 4), digits_value(rest, 5, 2),
                                            digits_value(rest, 8, 2), digits_value(rest, 11, 2),
                                            digits_value(rest, 14, 2), digits_value(rest, 17, 2),
                                            digits_value(rest, 20, 3), value))
            return false;
        time = value;
        return true;
    }
    return false;
}

double read_import_number(std::string_view field) {
    std::istringstream stream{std::string(field)};
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    return stream.fail() ? 0.0 : value;
}

void DataBuffer::ImportText(std::wstring_view projectFolder, std::wstring_view importFolder) {
    std::lock_guard guard(lock_);
    std::vector<FindData> entries;
    list_dir(entries, importFolder, L"*");
    sort_by_name(entries);
    for (const FindData& entry : entries)
        ImportTextFile(projectFolder, importFolder, entry.name);
}

void DataBuffer::ImportTextFile(std::wstring_view projectFolder, std::wstring_view importFolder,
                                std::wstring_view fileName) {
    std::lock_guard guard(lock_);
    const std::wstring dataFolder = data_dir(projectFolder);
    if (ensure_dir(dataFolder) != NoError)
        return;

    // The record follows the buffer's definition, which the caller has set. A stored record
    // selected now could carry any length from its file, while the value classes' arrays
    // are single members sized for their definition.
    const DataCellTypeParam& params = item_.body.cell.typeParam;
    const int32_t n = std::max(params.GetDataLength(), 0);
    DataRecordHeader header;
    header.SetItemId(item_.id);
    const uint32_t* averages = params.GetAveragesPtr();
    header.SetAverages(averages != nullptr ? static_cast<int32_t>(*averages) : 0);
    header.SetDataLength(n);

    // An entry that is no plain name or no readable regular file reads as an empty file.
    const int fd = is_single_name_component(fileName)
                       ? open_regular_file(path_join(importFolder, fileName))
                       : -1;
    ImportLineReader reader(fd);
    const bool readable = fd >= 0;
    std::string line;
    FILETIME time = 0;
    if (readable && reader.ReadLine(line, kImportDateSearchBytes))
        find_import_date(line, time);
    header.SetRecordTime(time);
    header.SetStartTime(time);
    SetLength(n);

    // Array k as GetArrayPointer numbers them. The values before the first element (the
    // octave's overall values) are not part of the file and become 0; behind it only indices
    // below n are written.
    std::vector<double*> targets;
    for (const std::vector<double*>* list : {&channelArrays_, &secondChannelArrays_})
        for (double* array : *list) {
            if (array != nullptr)
                std::fill(array, array + firstElementOffset_, 0.0);
            targets.push_back(array != nullptr ? array + firstElementOffset_ : nullptr);
        }
    const size_t arrays = targets.size();
    int32_t i = 0;
    if (readable && reader.ReadLine(line, 0)) {
        std::vector<std::string> fields;
        for (; i < n && reader.ReadFields(fields, arrays + 1); ++i)
            for (size_t k = 0; k < arrays; ++k)
                if (targets[k] != nullptr)
                    targets[k][i] = k + 1 < fields.size() ? read_import_number(fields[k + 1]) : 0.0;
    }
    for (; i < n; ++i)
        for (double* values : targets)
            if (values != nullptr)
                values[i] = 0.0;
    if (fd >= 0)
        ::close(fd);

    AppendRecord(header, true, true);
    SaveCurrentRecord(dataFolder, time, projectFolder);
}

}  // namespace r6600
