#pragma once
// The command line of the programs: "workdir:", "record:", "proj:" and "id:".
//
// Each argument after the program's name that begins with "/" or "-" is a flag: that one
// character is removed and the rest compared with the prefixes "workdir:", "record:",
// "proj:" (in this order) and, only when none of them matches, "id:". A prefix matches the
// first characters exactly, case included. The rest of the flag behind the prefix becomes
// the option's value (possibly empty); a later occurrence of an option overwrites an
// earlier one. Arguments without "/" or "-", and flags that match no prefix (a plain
// absolute path among them), are ignored.
//
// "id:" is read as printf's "%u" reads: blanks skipped, an optional sign, decimal digits
// (text after them ignored), a negative number taken modulo 2^32 ("-1" gives 4294967295).
// Text without digits, and a number of more than 32 bits, leave the id unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KT7CCommandLineInfo {
  public:
    std::wstring pathWorkdir;  // "workdir:": the work directory
    std::wstring pathRecord;   // "record:": the record folder to replay
    std::wstring pathProject;  // "proj:": runs the record into this project, headless
    uint32_t id = 0xFFFFFFFF;  // "id:": the measurement set of the headless run
    // The arguments after the program's name, joined by blanks.
    std::wstring commandLine;

    // Parses the arguments after the program's name.
    void Parse(const std::vector<std::wstring>& arguments);
    // One argument, with its leading "/" or "-" already removed when isFlag.
    void ParseParam(std::wstring_view param, bool isFlag);
    // Logs "args = %s" when the command line is not empty, "pathWorkdir = %s" and
    // "pathRecord = %s" each when set, and with a project "pathProject = %s" and "id = %u".
    void LogOptions() const;
};

// Reads "%u" as the file comment says; false (value untouched) when nothing was read.
bool read_unsigned_like_scanf(std::wstring_view text, uint32_t& value);
