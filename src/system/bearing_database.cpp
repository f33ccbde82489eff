/*
 * Moves bearing records between a text table, a list in memory and a binary file. A conversion
 * runs ParseText, Save and Load in that order, and Save itself uses a second object to load back
 * what it wrote. Load and Import change or replace data only through the same checks of magic,
 * version, record names, end position and count. Each failure passes through Fail, which stores
 * the code and returns false, so the code must be read before another operation on the same object
 * resets it. After Import or a conversion has put a new file in place, the shared reader is told
 * to forget its copy.
 */
#include "system/bearing_database.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/byte_order.h"
#include "core/chunk.h"
#include "core/feature_tables.h"
#include "core/safe_change.h"
#include "core/stream_file_buffered.h"
#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/path_codec.h"
#include "system/bear_dtb_reader.h"
#include "system/text_helpers.h"

namespace {

constexpr std::array<char, 4> kMagic{'B', 'E', 'A', 'R'};
constexpr int32_t kCountBlockSize = 8;
// Chunk size, kind and name length: what a record's name check reads.
constexpr int64_t kRecordHead = 12;
// fgets into a buffer of 1023 characters: at most 1022 per read.
constexpr int kLineRead = 1023;
constexpr size_t kTableFields = 11;
constexpr wchar_t kTempSuffix[] = L".tmp";

bool read_int32(r6600::Stream& stream, int32_t& value) {
    uint8_t bytes[4];
    if (!stream.Read(bytes, 4))
        return false;
    value = static_cast<int32_t>(r6600::get_le32(bytes));
    return true;
}

bool write_int32(r6600::Stream& stream, int32_t value) {
    uint8_t bytes[4];
    r6600::put_le32(bytes, static_cast<uint32_t>(value));
    return stream.Write(bytes, 4);
}

// The name length of the record at the stream's position is one the record reader can
// place: not negative, even, and inside the chunk. A record too short to hold the field
// has no name and passes. The position is left where it was.
bool name_length_sound(r6600::Stream& stream, int64_t remaining) {
    if (remaining < kRecordHead)
        return true;  // not a whole record: the end check judges it
    const int64_t start = stream.Tell();
    int32_t size = 0;
    int32_t kind = 0;
    int32_t nameBytes = 0;
    const bool read = read_int32(stream, size) && read_int32(stream, kind) &&
                      read_int32(stream, nameBytes);
    // The record reader starts at the chunk's first byte, so the twelve bytes looked at here must
    // be given back.
    stream.Seek(static_cast<uint64_t>(start));
    if (!read || size < kRecordHead)
        return true;
    // A chunk of size 40 has room for a name of 28 bytes (12 + 28 = 40); 30 bytes fail. The sum is
    // made in 64 bits because kRecordHead is int64_t, so a huge length cannot wrap round and pass.
    return nameBytes >= 0 && nameBytes % 2 == 0 && kRecordHead + nameBytes <= size;
}

// The field as ASCII (a decimal comma as a point); false for any other character.
bool number_text(std::wstring_view field, std::string& out) {
    const std::wstring trimmed = utils::trim(field);
    std::wstring_view text = trimmed;
    // from_chars takes a leading minus but no plus, so one plus is removed here.
    if (!text.empty() && text.front() == L'+')
        text.remove_prefix(1);
    out.clear();
    for (wchar_t c : text) {
        if (c == L',')
            c = L'.';
        // Blanks inside the number are refused too: "7 5" fails instead of reading as 7 or 75.
        if (c < 0x21 || c > 0x7E)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return !out.empty();
}

// Numbers are read whole, independent of the locale: "7.5x" is no number.
bool parse_double(std::wstring_view field, double& value) {
    std::string text;
    if (!number_text(field, text))
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "1,234.5" arrives as "1.234.5", the parse stops at the
    // second point, and the field is refused.
    return result.ec == std::errc() && result.ptr == end;
}

bool parse_int(std::wstring_view field, int32_t& value) {
    std::string text;
    if (!number_text(field, text))
        return false;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // "7.5" stops at the point and fails, and 2147483648 fails as out of range for int32_t.
    return result.ec == std::errc() && result.ptr == end;
}

bool parse_name(std::wstring_view field, std::wstring& name) {
    const std::wstring text = utils::trim(field);
    // The length test comes first because a lone quote is both front and back, and the size - 2
    // below would wrap round.
    if (text.size() < 2 || text.front() != L'"' || text.back() != L'"')
        return false;
    name.clear();
    for (wchar_t c : std::wstring_view(text).substr(1, text.size() - 2)) {
        // Blanks go from inside the name as well: "6205 2RS" is stored as 62052RS.
        if (c != L' ' && c != L'\t')
            name.push_back(c);
    }
    return true;
}

// The first fields of a line, split at ";" outside double quotes.
std::vector<std::wstring_view> split_fields(std::wstring_view line, size_t wanted) {
    std::vector<std::wstring_view> fields;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < line.size() && fields.size() < wanted; ++i) {
        if (line[i] == L'"')
            quoted = !quoted;
        else if (line[i] == L';' && !quoted) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last field usually has no ";" after it, so the rest of the line becomes that field. When
    // the wanted number was already cut at separators, the rest is dropped.
    if (fields.size() < wanted)
        fields.push_back(line.substr(start));
    return fields;
}

std::FILE* open_native(const std::wstring& path, const char* mode) {
    std::string native;
    if (!platform::path_to_native(path, native))
        return nullptr;
    return std::fopen(native.c_str(), mode);
}

void remove_file(const std::wstring& path) {
    std::string native;
    if (platform::path_to_native(path, native))
        std::remove(native.c_str());
}

std::wstring error_line(int32_t code) {
    return fmt::sprintf(L"Bearing database error (%d): %s\n", code,
                        std::wstring(r6600::bearing_database_error_text(code)));
}

}  // namespace

void BearingDatabase::Sort() {
    // Records with equal names keep their order. Save relies on this when it compares two
    // separately sorted lists, and FindByName then returns the one that came first.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const r6600::BearingDefinition& a, const r6600::BearingDefinition& b) {
                         return utils::less_no_case(a.GetName(), b.GetName());
                     });
}

bool BearingDatabase::Load(const std::wstring& path) {
    errorCode_ = kNoError;
    records_.clear();
    // An import cut short between its two renames left the old file as ".bck".
    if (!path.empty())
        r6600::recover_replaced_file(path);
    r6600::StreamFileBuffered stream;
    if (!stream.OpenRead(path.c_str()))
        return Fail(kNotFound);
    std::array<char, 4> magic{};
    int32_t version = 0;
    if (!stream.Read(magic.data(), 4))
        return Fail(kReadError);
    if (magic != kMagic)
        return Fail(kInvalidFile);
    if (!read_int32(stream, version))
        return Fail(kReadError);
    if (version != kVersion)
        return Fail(kIncompatible);
    int32_t count = 0;
    r6600::ChunkReader block;
    if (!block.Begin(stream) || !block.ReadInt32(count) || !block.End())
        return Fail(kReadError);

    const int64_t size = stream.GetSize();
    // The file size, not the stored count, bounds the loop, so a wrong count cannot cause reads
    // past the end or a huge allocation.
    for (int64_t position = stream.Tell(); position >= 0 && position < size;
         position = stream.Tell()) {
        // Checked before the record is read, so a bad name length is reported as damage and not as
        // a read error.
        if (!name_length_sound(stream, size - position))
            return Fail(kDamaged);
        r6600::BearingDefinition record;
        if (!record.Read(stream)) {
            // A failed read may have consumed bytes up to the end of the file. Going back to the
            // record's start keeps the position short of the size, so the end check below reports
            // kReadError.
            stream.Seek(static_cast<uint64_t>(position));
            break;
        }
        records_.push_back(record);
    }
    if (stream.Tell() != size)
        return Fail(kReadError);
    // Compared in 64 bits, so a negative stored count never matches. The end check runs first: a
    // file cut inside a record gives kReadError, one cut exactly between two records gives
    // kDamaged.
    if (static_cast<int64_t>(records_.size()) != count)
        return Fail(kDamaged);
    // Reached only on success; after a failure the records read so far stay in file order.
    Sort();
    return true;
}

bool BearingDatabase::Save(const std::wstring& path) const {
    errorCode_ = kNoError;
    const std::wstring temp = path + kTempSuffix;
    {
        r6600::StreamFileBuffered stream;
        if (!stream.Create(temp.c_str()))
            return Fail(kNotFound);
        bool written = stream.Write(kMagic.data(), 4) && write_int32(stream, kVersion) &&
                       write_int32(stream, kCountBlockSize) &&
                       write_int32(stream, static_cast<int32_t>(records_.size()));
        // Stops at the first failed write; the records go out in their present order, sorted or
        // not.
        for (size_t i = 0; written && i < records_.size(); ++i)
            written = records_[i].Write(stream);
        // Buffered bytes may meet a full disc only here.
        if (!written || !stream.Flush()) {
            // The stream is closed before its file is removed, and on the good path before the
            // file is opened again for the comparison.
            stream.Close();
            remove_file(temp);
            return Fail(kWriteError);
        }
        stream.Close();
    }

    // The loaded file is sorted stably, so it must equal this list sorted the same way.
    BearingDatabase expected = *this;
    // Sorting a copy leaves this list's order alone, which a const method must do.
    expected.Sort();
    BearingDatabase check;
    // The code of the inner load is not passed on: whatever goes wrong while reading back is
    // reported as kVerifyReading.
    bool same = check.Load(temp) && check.Count() == expected.Count();
    for (size_t i = 0; same && i < check.Count(); ++i)
        same = check.At(i).Equals(expected.At(i));
    if (!same) {
        remove_file(temp);
        return Fail(kVerifyReading);
    }
    // The old file is replaced only from here on, after the new one has been read back equal.
    if (platform::replace_file(std::wstring_view(temp), std::wstring_view(path)) !=
        platform::Replaced::Done) {
        remove_file(temp);
        return Fail(kWriteError);
    }
    return true;
}

// Records are added to those already in the list; a caller that wants the table alone starts with
// an empty object.
bool BearingDatabase::ParseText(std::FILE* file) {
    errorCode_ = kNoError;
    brokenLine_.clear();
    char buffer[kLineRead + 1];
    while (std::fgets(buffer, kLineRead, file) != nullptr) {
        std::string_view bytes(buffer, std::strlen(buffer));
        // Strips "\n" and "\r\n" alike, since the file may be opened in binary mode. An empty line
        // is not skipped: it gives a single field and stops the parse as a broken line.
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.remove_suffix(1);
        std::wstring line;
        platform::decode_code_page(bytes, platform::ansi_code_page(), line);
        r6600::BearingDefinition record;
        if (!parse_bearing_table_line(line, record)) {
            brokenLine_ = line;
            // Returns without sorting; the count of records is what ConvertBearingTable uses to
            // number the broken line.
            return Fail(kDamaged);
        }
        records_.push_back(record);
    }
    // fgets returns null both at the end of the file and on an error; only ferror tells them
    // apart.
    if (std::ferror(file))
        return Fail(kReadError);
    Sort();
    return true;
}

bool BearingDatabase::Import(const std::wstring& source, const std::wstring& target) {
    errorCode_ = kNoError;
    BearingDatabase incoming;
    if (!incoming.Load(source))
        return Fail(incoming.ErrorCode());
    if (r6600::replace_file_safe(source, target, nullptr) != r6600::NoError)
        return Fail(kWriteError);
    // Comes after the replacement, so the next use of the shared reader loads the new content.
    bear_dtb_reader().Forget(target);
    return true;
}

// A plain scan, which also works on records appended by Add and not yet sorted. The pointer is
// good only until the list is changed.
const r6600::BearingDefinition* BearingDatabase::FindByName(std::wstring_view name) const {
    for (const r6600::BearingDefinition& record : records_) {
        if (utils::equal_no_case(record.GetName(), name))
            return &record;
    }
    return nullptr;
}

bool parse_bearing_table_line(std::wstring_view line, r6600::BearingDefinition& out) {
    const std::vector<std::wstring_view> fields = split_fields(line, kTableFields);
    if (fields.size() < kTableFields)
        return false;
    // Parsed into a local record, so a line that fails halfway leaves out untouched.
    r6600::BearingDefinition record = r6600::default_bearing_definition();
    std::wstring name;
    // The order here is the column order of the table: entry 0 takes field 2 and entry 7 takes
    // field 9, between the name in field 1 and the flags in field 10.
    double* const numbers[] = {&record.rollingElements, &record.elementDiameter,
                               &record.pitchDiameter,   &record.contactAngle,
                               &record.userFtf,         &record.userBsf,
                               &record.userBpfo,        &record.userBpfi};
    if (!parse_int(fields[0], record.kind) || !parse_name(fields[1], name))
        return false;
    for (size_t i = 0; i < std::size(numbers); ++i) {
        if (!parse_double(fields[2 + i], *numbers[i]))
            return false;
    }
    if (!parse_int(fields[10], record.flags))
        return false;
    record.SetName(name);
    out = record;
    return true;
}

bool ConvertBearingTable(const std::wstring& textPath, const std::wstring& databasePath,
                         std::wstring& report) {
    report.clear();
    BearingDatabase database;
    std::FILE* file = open_native(textPath, "rb");
    bool parsed = false;
    // Stands when the file cannot be opened, because ParseText then never runs to give a code.
    int32_t code = BearingDatabase::kNotFound;
    if (file != nullptr) {
        parsed = database.ParseText(file);
        code = database.ErrorCode();
        std::fclose(file);
    }
    if (!parsed) {
        report = L"Could not read database\n" + error_line(code);
        if (code == BearingDatabase::kDamaged)
            report += fmt::sprintf(L"Broken line %d: %s\n", int(database.Count()) + 1,
                                   database.BrokenLine());
        return false;
    }
    if (!database.Save(databasePath)) {
        report = L"Could not write database\n" + error_line(database.ErrorCode());
        return false;
    }
    bear_dtb_reader().Forget(databasePath);
    // Load empties the list first, so the number in the report counts the records of the saved
    // file, not the parsed lines.
    if (!database.Load(databasePath)) {
        report = error_line(database.ErrorCode());
        return false;
    }
    report = fmt::sprintf(L"Conversion succesful (%d items)\n", int(database.Count()));
    return true;
}
