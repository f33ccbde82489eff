#include "system/text_file.h"

#include <climits>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/text_utils.h"
#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"
#include "system/text_helpers.h"

namespace {

namespace fs = std::filesystem;

// Stream reads and writes take a 32-bit count.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

const wchar_t kTempSuffix[] = L".tmp";

// Code page 0 is UTF-8 for text files; numbers beyond the int range are no page at all
// (the core conversion then falls back to the ANSI page).
int32_t resolve_code_page(uint32_t code_page) {
    if (code_page == 0)
        return platform::kCodePageUtf8;
    return code_page > INT32_MAX ? -1 : static_cast<int32_t>(code_page);
}

// 8-bit text to wide text; the bytes end at their first NUL.
bool decode_narrow(std::string_view bytes, uint32_t code_page, std::wstring& text) {
    bytes = bytes.substr(0, bytes.find('\0'));
    int32_t page = resolve_code_page(code_page);
    if (page == platform::kCodePageUtf8) {
        static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
        if (bytes.substr(0, 3) == kUtf8Mark) {
            // The mark says UTF-8: invalid bytes become U+FFFD.
            text = platform::from_utf8(bytes.substr(3));
            return true;
        }
        if (!platform::is_valid_utf8(bytes))
            page = platform::ansi_code_page();
    }
    return r6600::to_wide(std::string(bytes).c_str(), page, text);
}

bool encode_narrow(const std::wstring& text, uint32_t code_page, std::string& bytes) {
    return r6600::to_narrow(text.c_str(), resolve_code_page(code_page), bytes);
}

void cut_at_nul(std::wstring& text) {
    std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
}

// The text of the bytes that follow a file's mark (0 for none); false, text unchanged, when
// 8-bit text cannot be converted.
bool decode_after_mark(std::string bytes, uint16_t mark, uint32_t code_page, std::wstring& text) {
    std::wstring decoded;
    if (mark == TextFile::kMarkLittleEndian) {
        decoded =
            platform::decode_utf16le(bytes.data(), bytes.size(), platform::LoneSurrogate::Replace);
    } else if (mark == TextFile::kMarkBigEndian) {
        decoded =
            platform::decode_utf16be(bytes.data(), bytes.size(), platform::LoneSurrogate::Replace);
    } else if (!decode_narrow(bytes, code_page, decoded)) {
        return false;
    }
    cut_at_nul(decoded);
    text = std::move(decoded);
    return true;
}

bool native(const std::wstring& path, fs::path& out) {
    std::string bytes;
    if (!platform::path_to_native(path, bytes))
        return false;
    out = fs::path(bytes);
    return true;
}

// Rewrites an existing file as UTF-16LE with FF FE, from the given code page; a file that
// already has FF FE is left alone. Nothing is replaced unless the whole file was read.
bool rewrite_as_utf16(const std::wstring& path, uint32_t code_page) {
    TextFile file;
    if (!file.OpenRead(path, code_page))
        return false;
    if (file.Mark() == TextFile::kMarkLittleEndian)
        return true;
    std::wstring text;
    if (!file.ReadAll(text))
        return false;
    file.Close();
    if (!file.OpenWrite(path, 0) || !file.WriteUtf16(text))
        return false;
    return file.Close();
}

}  // namespace

TextFile::~TextFile() {
    Close();
}

bool TextFile::Close() {
    bool ok = true;
    if (!target_.empty()) {
        const std::wstring temp = target_ + kTempSuffix;
        fs::path temp_path;
        fs::path target_path;
        std::error_code ec;
        stream_.Close();
        if (native(temp, temp_path) && native(target_, target_path)) {
            if (!write_failed_) {
                // The new file keeps the permissions of the one it replaces.
                fs::file_status old = fs::status(target_path, ec);
                if (!ec && fs::exists(old))
                    fs::permissions(temp_path, old.permissions(), ec);
                if (platform::replace_file(temp_path.native(), target_path.native()) !=
                    platform::Replaced::Done) {
                    last_error_ = r6600::Write;
                    ok = false;
                }
            }
            if (write_failed_ || !ok)
                fs::remove(temp_path, ec);
        }
        ok = ok && !write_failed_;
        target_.clear();
        write_failed_ = false;
    } else {
        stream_.Close();
    }
    code_page_ = 0;
    mark_ = 0;
    return ok;
}

bool TextFile::OpenRead(const std::wstring& path, uint32_t code_page) {
    Close();
    code_page_ = code_page;
    stream_.lastError = r6600::NoError;
    if (stream_.OpenRead(path.c_str())) {
        uint8_t bytes[2];
        bool have_mark = stream_.Read(bytes, 2);
        if (have_mark || stream_.lastError == r6600::Eof) {
            mark_ = have_mark ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : 0;
            if (mark_ != kMarkLittleEndian && mark_ != kMarkBigEndian)
                mark_ = 0;
            stream_.lastError = r6600::NoError;
            if (mark_ != 0 || stream_.Rewind()) {
                last_error_ = r6600::NoError;
                return true;
            }
        }
    }
    last_error_ = stream_.lastError;
    Close();
    return false;
}

bool TextFile::OpenWrite(const std::wstring& path, uint32_t code_page) {
    Close();
    if (path.empty() || !stream_.Create((path + kTempSuffix).c_str())) {
        last_error_ = r6600::FileDescriptor;
        return false;
    }
    code_page_ = code_page;
    target_ = path;
    last_error_ = r6600::NoError;
    return true;
}

bool TextFile::ReadRest(std::string& bytes) {
    if (!target_.empty() || !stream_.IsOpen()) {
        last_error_ = r6600::FileDescriptor;
        return false;
    }
    const int64_t size = stream_.GetSize();
    const int64_t position = stream_.Tell();
    if (size < 0 || position < 0) {
        last_error_ = r6600::Read;
        return false;
    }
    const uint64_t rest = size > position ? static_cast<uint64_t>(size - position) : 0;
    try {
        bytes.assign(rest, '\0');
    } catch (const std::exception&) {  // too big for memory or for a string
        last_error_ = r6600::Read;
        return false;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t count = std::min(bytes.size() - done, kMaxTransfer);
        if (!stream_.Read(bytes.data() + done, static_cast<int32_t>(count))) {
            last_error_ = stream_.lastError;
            return false;
        }
        done += count;
    }
    last_error_ = r6600::NoError;
    return true;
}

bool TextFile::ReadAll(std::wstring& text) {
    if (stream_.IsOpen() && target_.empty() && stream_.GetSize() == 0) {
        last_error_ = r6600::NoError;
        return true;
    }
    std::string bytes;
    if (!ReadRest(bytes))
        return false;
    if (!decode_after_mark(std::move(bytes), mark_, code_page_, text)) {
        last_error_ = r6600::Conversion;
        return false;
    }
    return true;
}

bool TextFile::ReadAllNarrow(std::string& text) {
    if (mark_ == 0) {
        if (stream_.IsOpen() && target_.empty() && stream_.GetSize() == 0) {
            last_error_ = r6600::NoError;
            return true;
        }
        std::string bytes;
        if (!ReadRest(bytes))
            return false;
        text = std::move(bytes);
        return true;
    }
    std::wstring wide;
    if (!ReadAll(wide))
        return false;
    std::string bytes;
    if (!encode_narrow(wide, code_page_, bytes)) {
        last_error_ = r6600::Conversion;
        return false;
    }
    text = std::move(bytes);
    return true;
}

bool TextFile::ReadLines(std::vector<std::wstring>& lines) {
    lines.clear();
    std::wstring text;
    if (!ReadAll(text))
        return false;
    utils::split_lines_trimmed(text, lines);
    return true;
}

bool TextFile::WriteBytes(const char* data, std::size_t count) {
    if (target_.empty() || write_failed_) {
        if (target_.empty())
            last_error_ = r6600::FileDescriptor;
        return false;
    }
    for (std::size_t done = 0; done < count;) {
        const std::size_t chunk = std::min(count - done, kMaxTransfer);
        if (!stream_.Write(data + done, static_cast<int32_t>(chunk))) {
            last_error_ = stream_.lastError;
            write_failed_ = true;
            return false;
        }
        done += chunk;
    }
    last_error_ = r6600::NoError;
    return true;
}

bool TextFile::WriteUtf16(const std::wstring& text) {
    static constexpr char kMark[] = {'\xFF', '\xFE'};
    if (!WriteBytes(kMark, sizeof kMark))
        return false;
    std::string bytes;
    platform::append_utf16le(bytes, text);
    return WriteBytes(bytes.data(), bytes.size());
}

bool TextFile::WriteNarrow(const std::string& text) {
    return WriteBytes(text.data(), text.size());
}

bool decode_text_file(std::string_view bytes, uint32_t code_page, std::wstring& text) {
    uint16_t mark = 0;
    if (bytes.size() >= 2)
        mark = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) |
                                     static_cast<uint8_t>(bytes[1]) << 8);
    if (mark != TextFile::kMarkLittleEndian && mark != TextFile::kMarkBigEndian)
        mark = 0;
    if (mark != 0)
        bytes.remove_prefix(2);
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    return decode_after_mark(std::string(bytes), mark, code_page, text);
}

bool ensure_utf16_file(const std::wstring& path) {
    fs::path native_path;
    if (!native(path, native_path))
        return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(native_path, ec)))
        return create_empty_utf16_file(path);
    return rewrite_as_utf16(path, 0);
}

bool convert_text_file_to_utf16(const std::wstring& path, uint32_t code_page) {
    return rewrite_as_utf16(path, code_page);
}

bool convert_text_file_to_narrow(const std::wstring& path, uint32_t code_page) {
    TextFile file;
    if (!file.OpenRead(path, code_page))
        return false;
    if (file.Mark() == 0)
        return true;
    std::string bytes;
    if (!file.ReadAllNarrow(bytes))
        return false;
    file.Close();
    if (!file.OpenWrite(path, code_page) || !file.WriteNarrow(bytes))
        return false;
    return file.Close();
}

bool create_empty_file(const std::wstring& path) {
    TextFile file;
    return file.OpenWrite(path, 0) && file.Close();
}

bool create_empty_utf16_file(const std::wstring& path) {
    TextFile file;
    if (!file.OpenWrite(path, 0) || !file.WriteUtf16(std::wstring()))
        return false;
    return file.Close();
}
