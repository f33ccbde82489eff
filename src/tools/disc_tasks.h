#pragma once
// The remaining tasks of the instrument disc: its subdirectories, renaming and safe
// deletion on it, imports of files, conversions of records onto it under a progress dialog,
// the start-up housekeeping (old update packages, old projects when the disc runs full),
// command files found on it, and the pruning of mirrored directories.
//
// Every operation that needs the disc waits for it (wait_for_instrument_disc) unless said
// otherwise; when the user gives the wait up, nothing is done. Failures are shown in OK
// boxes with the text of the code. The boxes go through one prompt function (set_disc_prompt)
// so that the start-up housekeeping can be driven without windows.
//
// Names that come from the disc or from the user and are joined to a directory must be
// single plain names; listings never follow links (an entry is a directory by lstat).
//
// UI thread; the jobs run on the worker of their progress dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "core/long_process.h"
#include "tools/record_csv_converter.h"

struct WavExportSettings;

// A box: main text, caption, answer flags (0x80000 the extra answer, captioned extra); the
// flag of the answer pressed.
using DiscPrompt = uint32_t (*)(const std::wstring& text, const std::wstring& caption,
                                uint32_t flags, const std::wstring& extra);
// Installs the prompt (null: the program's message box) and returns the previous one.
DiscPrompt set_disc_prompt(DiscPrompt prompt);

// <disc>/<name>, created when missing; empty without a disc or when it cannot be made.
std::wstring FlashSubdirectory(const std::wstring& name);
// The same, answering only whether the directory is there.
bool EnsureDiscSubdirectory(const std::wstring& name);
// <disc>/<name> (or empty without a disc); nothing created.
std::wstring DiscPath(const std::wstring& name);
// The disc is there now (no waiting) and <disc>/<name> exists.
bool DiscFileExists(const std::wstring& name);
// The directory exists or was created; otherwise an error box and false.
bool EnsureDirectory(const std::wstring& path);
// False without a disc; true when <disc>/<module>/<project> is free or holds "script.kt7".
bool IsOwnOrFreeDiscProject(const std::wstring& module, const std::wstring& project);
// Imports every "*.import" file of <disc>/<subdirectory> into destination.
void ImportFilesFromDisc(const std::wstring& subdirectory, const std::wstring& destination);
// Converts the named records of source_dir into <disc>/<subdirectory> under a progress
// dialog ("Exporting to KT9_DISC..."); the record converters' overwrite questions are asked
// from there.
void ConvertToDiscWithProgress(const std::wstring& source_dir,
                               const std::vector<std::wstring>& names,
                               const std::wstring& subdirectory,
                               Tools::RecordConverterCreator& creator);
// Converts the named records to WAV files in <disc>/"wav"; "Wav overload" when clipped.
void ConvertRecordsToWavOnDisc(const std::wstring& source_dir,
                               const std::vector<std::wstring>& names,
                               const WavExportSettings& settings, int32_t encoding);
// Moves <disc>/<subdirectory>/<old> to .../<new> when the old entry exists; an existing new
// entry is never replaced (false, both stay). True when there was nothing to move.
bool RenameOnDisc(const std::wstring& subdirectory, const std::wstring& old_name,
                  const std::wstring& new_name);
// Safe removal of <disc>/<subdirectory>/<name>, a directory or a file.
bool DeleteDirectoryOnDisc(const std::wstring& subdirectory, const std::wstring& name);
bool DeleteFileOnDisc(const std::wstring& subdirectory, const std::wstring& name);
// For each regular file of the disc root matching the pattern (sorted by name): asks
// "Execute \"%s\"?" and on Yes runs it without a shell, with the arguments disc root, data
// directory and base directory and the disc root as working directory, waiting for its
// end; then asks "Delete \"%s\"?". No disc (no waiting): nothing.
void RunFlashCommandFile(const std::wstring& pattern);
// Start-up housekeeping: the update packages beyond "max update files" (the ones that sort
// first) are deleted; when the disc's free space falls below "obsolete project space"
// percent, projects older than "obsolete project days" are deleted from the analyser, route
// and run-up directories (asked for one by one on a disc above 20 GiB; "Skip All" stops).
void ClearUpdates();
// "update path" when set, else the disc.
std::wstring UpdateDirectory();
// The names of the "*.up3" files of UpdateDirectory, sorted.
void ListUpdateFiles(std::vector<std::wstring>& names);
// Deletes the subdirectories of a without a namesake in b that do not hold "script.kbx".
void PruneMirrorDirectories(const std::wstring& a, const std::wstring& b);
// Deletes each plain file of a without a namesake in b.
void PruneMirrorFiles(const std::wstring& a, const std::wstring& b);
// Deletes the plain files modified more than age_seconds ago.
void DeleteFilesOlderThan(const std::wstring& directory, int64_t age_seconds);
// False when the status cannot be read; else now - modification time > age (seconds).
bool IsFileOlderThan(const std::wstring& path, int64_t now, int64_t age);
