#pragma once
// What one fuzz target defines, and the helpers the targets share.
//
// A target is one file, fuzz/targets/<name>.cpp, that defines the two functions below, and
// one line in fuzz/CMakeLists.txt. fuzz_main.cpp turns them into a libFuzzer program:
// Input runs once per generated input; Seeds runs when the program is started with
// R6600_FUZZ_WRITE_SEEDS=<dir> (the build does this right after linking), which writes
// the target's seed corpus into <dir> and its dictionary to <dir>.dict, runs Input once on
// every seed, and exits.
//
// Input drives the reader exactly as the program does and may check what the reader
// promises (a record read back after writing equals the one read, say); a broken promise
// calls fuzz_fail, which aborts, so libFuzzer keeps the input like any crash.

#include <json/value.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace r6600 {
class StreamMem;
}

namespace r6600::fuzz {

using Bytes = std::span<const uint8_t>;

// The seed corpus and the dictionary of a target.
class SeedSet {
  public:
    // One input file; the name is the file name (letters, digits, '-', '_').
    void Add(std::string name, std::string bytes);
    void Add(std::string name, const std::vector<uint8_t>& bytes);
    // One dictionary token (any bytes; escaped when written).
    void Token(std::string_view token);

    struct Seed {
        std::string name;
        std::string bytes;
    };
    const std::vector<Seed>& Seeds() const { return seeds_; }
    const std::vector<std::string>& Tokens() const { return tokens_; }

  private:
    std::vector<Seed> seeds_;
    std::vector<std::string> tokens_;
};

// Defined by each target.
void Seeds(SeedSet& out);
void Input(Bytes data);

// Prints the broken promise and aborts.
[[noreturn]] void fuzz_fail(const char* what);
inline void fuzz_check(bool condition, const char* what) {
    if (!condition)
        fuzz_fail(what);
}

// The bytes that the writer puts into a memory stream over a growable vector; fuzz_fail
// when the writer reports a failure.
std::vector<uint8_t> written_bytes_impl(bool (*call)(void*, StreamMem&), void* context);
template <typename Writer>
std::vector<uint8_t> written_bytes(Writer&& writer) {
    return written_bytes_impl(
        [](void* context, StreamMem& stream) -> bool {
            return (*static_cast<std::remove_reference_t<Writer>*>(context))(stream);
        },
        &writer);
}

// The bytes as a JSON file read by the program's reader (read_json_file, through a scratch
// file). False for a file that the reader refuses.
bool parse_json(Bytes data, Json::Value& document);
// A document as the program writes it (special floats written as such).
std::string json_text(const Json::Value& document);
// Whether the second document holds what the first holds, except where the first has null:
// writers put null for a value JSON has no form for (NaN), and readers skip it, so the
// field read back keeps whatever it had. Numbers compare by kind and value (NaN equals NaN).
bool json_same_except_null(const Json::Value& first, const Json::Value& second);
// Tokens of JSON syntax and of the special floats, for the dictionaries of JSON targets.
void add_json_tokens(SeedSet& out);

// Writes the bytes to a file of this process's scratch directory and returns its path,
// for readers that take a path. The same name gives the same file each time (the bytes
// replace the old content); the directory goes when the process ends normally.
std::wstring scratch_file(std::string_view name, Bytes data);

// The path of a scratch file, without writing it (for files that the reader creates).
std::wstring scratch_file_path(std::string_view name);

// The current bytes of a scratch file (empty when it does not exist).
std::string scratch_file_bytes(std::string_view name);

// An empty folder of the scratch directory (whatever it held is removed), for readers that
// take a folder; the names given to scratch_file may then lead into it ("folder/file").
// Returns its path.
std::wstring scratch_folder(std::string_view name);

// The input cut at each occurrence of the separator, into at most `parts` pieces (the last
// holds the rest, separators included); pieces the input lacks are empty. For targets that
// read several files of one folder: the separator goes into the dictionary.
std::vector<Bytes> split_input(Bytes data, std::string_view separator, std::size_t parts);
// The pieces joined with the separator, for seeds.
std::string join_parts(const std::vector<std::string>& parts, std::string_view separator);

// Bytes of the text as the platform writes UTF-16LE, with or without the mark FF FE.
std::string utf16le_bytes(std::wstring_view text, bool mark);

// Little-endian bytes built field by field, for hand-made edge inputs.
class LeBytes {
  public:
    LeBytes& u8(uint8_t value) { return Le(value, 1); }
    LeBytes& i16(int16_t value) { return Le(static_cast<uint16_t>(value), 2); }
    LeBytes& i32(int32_t value) { return Le(static_cast<uint32_t>(value), 4); }
    LeBytes& u32(uint32_t value) { return Le(value, 4); }
    LeBytes& i64(int64_t value) { return Le(static_cast<uint64_t>(value), 8); }
    LeBytes& f32(float value);
    LeBytes& f64(double value);
    LeBytes& raw(std::string_view bytes) {
        bytes_.append(bytes);
        return *this;
    }
    // Overwrites 4 bytes at the offset with an int32 (a size or count field).
    LeBytes& patch_i32(std::size_t offset, int32_t value);
    std::size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }

  private:
    LeBytes& Le(uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes_ += static_cast<char>(value >> (8 * i));
        return *this;
    }
    std::string bytes_;
};

// Equality of floating-point fields as stored: the same bits (so NaN equals itself).
bool same_bits(float a, float b);
bool same_bits(double a, double b);

}  // namespace r6600::fuzz
