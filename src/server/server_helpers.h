#pragma once
// Small helpers of the online server, shared by the engine watchdog and the command set:
// file tests and listings, emptying a folder, finding the engine's process, one integer
// into a shared-memory segment, JSON text and joined text lines.
//
// No state; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "system/process_handle.h"

class SharedMemorySegment;

// True when the path names a regular file that opens for reading (it is closed again at
// once); false for an empty path, a directory, a missing file or one without access.
bool FileExists(const std::wstring& path);

// Empties the list and fills it with the names (without folder) of the entries of the folder
// that match the pattern ("*" and "?", without regard to case; "*.*" is every name) and are
// not directories, sorted. True when the folder could be listed and something matched (also
// when only directories did); false when nothing matched or the folder is missing.
bool ListFiles(const std::wstring& folder, const std::wstring& pattern,
               std::vector<std::wstring>& names);

// The longest folder pattern (the folder, one "/" and "*.*") that DeleteFolder takes, in
// UTF-16 units: with its two terminating zeros it fits 256 units.
constexpr std::size_t kMaxDeletePatternUnits = 254;
// Deletes everything inside the folder, hidden entries too; a link is deleted as a link and
// never followed; the folder itself stays. False for an empty path, a pattern longer than
// kMaxDeletePatternUnits, a missing folder or when something could not be deleted.
bool DeleteFolder(const std::wstring& folder);

// Closes what the handle held, then opens the first living process of the own real user
// that runs the program: a name holding "/" must be the program file's full path; a bare
// name is compared with the program file's base name without regard to case. True when the
// handle holds it; false when none matched or it could not be opened. The handle is the same
// whether or not only terminating is asked: it can signal the process and is never inherited
// by a program started later.
bool FindProcessByName(utils::ProcessHandle& handle, const std::wstring& name,
                       bool terminateOnly = true);

// Writes the int32 as the segment's whole data (4 bytes, little-endian), first making the
// segment writable (SharedMemorySegment::WriteMakingWritable). A failure leaves the old
// value and is not reported.
void WriteSegmentInt(SharedMemorySegment& segment, const int32_t* value);

// The value as the JSON writer writes it in its default settings; always 1.
int JsonToString(const Json::Value& value, std::string& text);

// The lines, each followed by one line feed ("a", "bc" gives "a\nbc\n"); empty for no lines.
std::string JoinLines(const std::vector<std::string>& lines);
