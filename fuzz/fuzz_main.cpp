// The libFuzzer entry points of every target, the seed writer and the shared helpers.

#include <json/json.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/json_file.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"

namespace r6600::fuzz {

namespace {

// The scratch directory of this process, made on first use and removed at a normal exit.
class ScratchDirectory {
  public:
    const std::filesystem::path& Path() {
        if (path_.empty()) {
            // Memory rather than disc where there is a choice: the readers' files are
            // written once per input, and saving ones are synced.
            const char* tmp = std::getenv("TMPDIR");
            std::filesystem::path base = tmp != nullptr && *tmp != '\0'              ? tmp
                                         : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                                     : "/tmp";
            // The process id keeps fuzzers that run side by side from overwriting each other's
            // files.
            path_ = base / ("r6600-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path_);
        }
        return path_;
    }
    // Removal errors are swallowed, since an exception leaving a destructor would end the process.
    // An abort, as in fuzz_fail, does not run this, so the files of the failing input stay on
    // disc.
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path path_;
};

ScratchDirectory& scratch_directory() {
    // Made on the first call and destroyed by the normal exit sequence, which includes std::exit.
    static ScratchDirectory directory;
    return directory;
}

// A dictionary entry: printable ASCII as it is, everything else as \xNN.
std::string dictionary_line(std::string_view token) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line = "\"";
    for (char c : token) {
        // char may be signed, and a negative value would give a negative index into the digits
        // below.
        const auto byte = static_cast<unsigned char>(c);
        // A quote or backslash would end the entry or start an escape, so both are written in hex:
        // a quote becomes \x22.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            line += c;
        } else {
            line += "\\x";
            line += digits[byte >> 4];
            line += digits[byte & 15];
        }
    }
    return line + "\"\n";
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error to light, which the file's destructor would drop.
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Writes the seeds and the dictionary, then feeds every seed to the target once so that
// the build already fails on a seed the reader cannot take.
int write_seeds(const std::filesystem::path& directory) {
    SeedSet set;
    Seeds(set);
    // Everything in the directory is deleted first, so it must hold nothing but seeds.
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    for (const auto& seed : set.Seeds())
        write_file(directory / seed.name, seed.bytes);
    std::string dictionary;
    for (const auto& token : set.Tokens())
        dictionary += dictionary_line(token);
    // The dictionary lies beside the directory, not in it: seeds/json gets seeds/json.dict. With a
    // slash at the end of the name it would land inside, among the seeds.
    write_file(directory.string() + ".dict", dictionary);
    for (const auto& seed : set.Seeds())
        Input(Bytes(reinterpret_cast<const uint8_t*>(seed.bytes.data()), seed.bytes.size()));
    std::printf("%zu seeds, %zu dictionary tokens in %s\n", set.Seeds().size(), set.Tokens().size(),
                directory.c_str());
    return 0;
}

}  // namespace

// The name becomes a file name in the seed directory, so dots and path separators are refused. A
// bad name aborts the run.
void SeedSet::Add(std::string name, std::string bytes) {
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            fuzz_fail("a seed name holds a character other than letters, digits, '-', '_'");
    }
    seeds_.push_back({std::move(name), std::move(bytes)});
}

void SeedSet::Add(std::string name, const std::vector<uint8_t>& bytes) {
    Add(std::move(name), std::string(bytes.begin(), bytes.end()));
}

// Keeps a copy, so the caller's text need not outlive the call.
void SeedSet::Token(std::string_view token) {
    tokens_.emplace_back(token);
}

void fuzz_fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The stream appends to the local vector through the attached pointer. The context is handed to
// the callback untouched, and a callback that returns false fails the check.
std::vector<uint8_t> written_bytes_impl(bool (*call)(void*, StreamMem&), void* context) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    stream.AttachVector(&bytes);
    fuzz_check(call(context, stream), "a writer failed on a record that was read");
    return bytes;
}

// Goes through a real file, so the reader is used as it is for files on disc. Each call overwrites
// the same input.json.
bool parse_json(Bytes data, Json::Value& document) {
    std::string report;
    return read_json_file(report, scratch_file("input.json", data), document, true) == NoError;
}

std::string json_text(const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    // Without this setting the writer turns NaN into null, and the value would be lost on the way
    // back.
    builder["useSpecialFloats"] = true;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

// Not symmetric: a null in the first document matches anything, a null in the second matches only
// a null. The first {"a":null} equals the second {"a":5}, but not the other way round. The member
// must still exist on both sides.
bool json_same_except_null(const Json::Value& first, const Json::Value& second) {
    if (first.isNull())
        return true;
    // The number types count as well, so an intValue 1 and a uintValue 1 are different.
    if (first.type() != second.type())
        return false;
    if (first.isObject()) {
        // The names come back sorted, so the order of members in the text does not matter.
        if (first.getMemberNames() != second.getMemberNames())
            return false;
        for (const std::string& name : first.getMemberNames()) {
            if (!json_same_except_null(first[name], second[name]))
                return false;
        }
        return true;
    }
    if (first.isArray()) {
        if (first.size() != second.size())
            return false;
        for (Json::ArrayIndex i = 0; i < first.size(); ++i) {
            if (!json_same_except_null(first[i], second[i]))
                return false;
        }
        return true;
    }
    switch (first.type()) {
        case Json::intValue:
            return first.asInt64() == second.asInt64();
        case Json::uintValue:
            return first.asUInt64() == second.asUInt64();
        case Json::realValue:
            // By bits 0.0 and -0.0 differ. Two NaNs are equal whatever bits they hold.
            return same_bits(first.asDouble(), second.asDouble()) ||
                   (std::isnan(first.asDouble()) && std::isnan(second.asDouble()));
        case Json::stringValue:
            return first.asString() == second.asString();
        case Json::booleanValue:
            return first.asBool() == second.asBool();
        // Just null would be left here, and that has returned at the top.
        default:
            return true;
    }
}

// Besides the syntax, these are edge values: the largest 32-bit unsigned number and the next one,
// one step past either end of the signed range, a number too large for a double, an embedded zero
// character and a lone surrogate.
void add_json_tokens(SeedSet& out) {
    for (const char* token : {"{",
                              "}",
                              "[",
                              "]",
                              ":",
                              ",",
                              "\"",
                              "null",
                              "true",
                              "false",
                              "NaN",
                              "Infinity",
                              "-Infinity",
                              "\"Infinity\"",
                              "\"-Infinity\"",
                              "1e309",
                              "-0",
                              "0.5",
                              "4294967295",
                              "4294967296",
                              "2147483648",
                              "-2147483649",
                              "\"\\u0000\"",
                              "\"\\ud800\"",
                              "\"\\u00b5\""})
        out.Token(token);
}

// A second call with the same name replaces the content, so inputs needed at the same time must
// have different names.
std::wstring scratch_file(std::string_view name, Bytes data) {
    const std::filesystem::path path = scratch_directory().Path() / std::string(name);
    write_file(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return platform::path_from_native(path.native());
}

// Does not create the file. One left by an earlier input may still be there.
std::wstring scratch_file_path(std::string_view name) {
    const std::filesystem::path path = scratch_directory().Path() / std::string(name);
    return platform::path_from_native(path.native());
}

std::wstring scratch_folder(std::string_view name) {
    const std::filesystem::path path = scratch_directory().Path() / std::string(name);
    std::error_code error;
    // Emptied first, so that nothing from an earlier input can influence this one. The next call
    // sets the error anew, so only a failure to create the folder counts.
    std::filesystem::remove_all(path, error);
    std::filesystem::create_directories(path, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s\n", path.c_str());
        std::exit(1);
    }
    return platform::path_from_native(path.native());
}

// For parts of 1 or more the result has exactly that many entries. "a|b|c" in two parts at "|"
// gives "a" and "b|c", while "a" in three gives "a" and two empty ones. The entries point into the
// input and are valid as long as it is.
std::vector<Bytes> split_input(Bytes data, std::string_view separator, std::size_t parts) {
    std::vector<Bytes> out;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::size_t start = 0;
    // An empty separator would be found at the start again and again without moving on, so then
    // the whole input is one part. Adding 1 on the left avoids an underflow when parts is 0.
    while (out.size() + 1 < parts && !separator.empty()) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos)
            break;
        out.push_back(data.subspan(start, found - start));
        start = found + separator.size();
    }
    out.push_back(data.subspan(start));
    while (out.size() < parts)
        out.push_back(Bytes());
    return out;
}

// split_input with the same separator and count gives the parts back, provided the separator does
// not also turn up earlier in the joined text.
std::string join_parts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out += parts[i];
    }
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string scratch_file_bytes(std::string_view name) {
    std::ifstream file(scratch_directory().Path() / std::string(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// With the mark, the letter A becomes FF FE 41 00 (hex).
std::string utf16le_bytes(std::wstring_view text, bool mark) {
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    platform::append_utf16le(out, text);
    return out;
}

// Copies the bit pattern, so the sign of a zero is kept. 1.0 is written as the number 0x3F800000.
LeBytes& LeBytes::f32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return u32(bits);
}

LeBytes& LeBytes::f64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return Le(bits, 8);
}

// Overwrites in place and never grows the buffer: bytes past the end are dropped, so offset 2 in a
// 4-byte buffer stores the low two bytes only. -2 is stored as FE FF FF FF.
LeBytes& LeBytes::patch_i32(std::size_t offset, int32_t value) {
    for (int i = 0; i < 4 && offset + i < bytes_.size(); ++i)
        bytes_[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return *this;
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to its own copy.
bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace r6600::fuzz

// libFuzzer calls this once before the first input. With the variable set, the process writes the
// seeds and exits without fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* directory = std::getenv("R6600_FUZZ_WRITE_SEEDS");
    if (directory != nullptr && *directory != '\0')
        std::exit(r6600::fuzz::write_seeds(directory));
    return 0;
}

// A failed check aborts the process and is not reported through the return value. The bytes belong
// to libFuzzer and may be used only during the call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    r6600::fuzz::Input(r6600::fuzz::Bytes(data, size));
    return 0;
}
