#pragma once
// Result codes of the core library and the file-system error record.
//
// Every file, stream and project operation reports its outcome as a Ret, passed
// upwards unchanged; 0 is success and any other value a failure. Each value has a key
// (its name) and an English text; the text registry lists them in the section
// "InterfaceError" so that a language file can replace the texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

enum Ret : int32_t {
    NoError = 0,
    SystError = 1,
    Eof = 2,
    BadVersion = 3,
    BadVersionConvertable = 4,
    BadArg = 5,
    UnknownLevel = 6,
    UnknownDatacell = 7,
    UnknownSpecWindow = 8,
    ItemExists = 9,
    InvalidItem = 10,
    InvalidPath = 11,
    InvalidName = 12,
    Unknown = 13,
    DirNotCreated = 14,
    DirNotDeleted = 15,
    ParrentNotFound = 16,
    ParrentBadLevel = 17,
    FileNotSpecified = 18,
    ValidityError = 19,
    StructSizeError = 20,
    EmptyProject = 21,
    Conversion = 22,
    NoSpace = 23,
    Write = 24,
    Read = 25,
    FileDescriptor = 26,
    CompatibilityError = 27,
    InvalidArgument = 28,
    NoData = 29,
    CorruptedData = 30,
    ItemNotFound = 31,
    ItemBadLevel = 32,
    ProjectLocked = 33,
};

constexpr int32_t kRetCount = 34;

struct RetText {
    const wchar_t* key;
    const wchar_t* english;
};

// Key and English text of every value 0 to 33, in order.
extern const RetText kRetTexts[kRetCount];

// The key and English text of a value; values outside 0 to 33 give those of Unknown.
const RetText& ret_text(int32_t code);

// The error record of the file-system operations. Owned by the caller, passed by
// pointer (null when not wanted), written only when an operation fails.
struct FsError {
    uint32_t code = 0;          // errno at the failure (or an operation's fixed code)
    std::string function;       // "r6600::copy_file", ...
    int32_t line = 0;           // source line of the failing system call
    const char* file = nullptr; // the file-system layer's source file
    std::wstring paths;         // the path, or "source -> target"
};

// Maps the thread's last recorded system error (platform::last_error) to a Ret:
// path not found 11, exists 9, disk full 23, invalid name 12, anything else the
// fallback (24 in the core library). Call it right after the failing call.
Ret last_error_to_ret(int32_t fallback);

}  // namespace r6600
