#pragma once
// A file's last-write time in local time, and change detection on it.

#include <string>

#include "core/filetime.h"

// The file's last-write time as local time at whole seconds (milliseconds 0); false when the
// file does not exist or its time has no local calendar form.
bool file_write_time_local(const std::wstring& path, r6600::FILETIME& out);
// The file's creation time in the same form: its birth time where the file system keeps
// one, else the time of its last status change; false when the file does not exist.
bool file_creation_time_local(const std::wstring& path, r6600::FILETIME& out);

// Takes the file's last-write time as local time at whole seconds (milliseconds 0).
// Returns false when it equals the remembered time; otherwise stores it there and
// returns true. A missing file (or one whose time has no local calendar form) counts as
// changed on every call, and the remembered time becomes the current local time at
// whole seconds.
bool file_time_changed(const std::wstring& path, r6600::FILETIME& remembered);
