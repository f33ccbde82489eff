#pragma once
// The user skin taken over from the instrument disc at start, before the skin is loaded:
// the first directory of the disc whose name matches "SKIN*" (any letter case; the first
// in case-insensitive name order) replaces the data directory's "Bmp" and is removed from
// the disc; another one stays for the next start.
//
// The new skin is copied into "Bmp.new" beside "Bmp" first and swapped in only when every
// file arrived: a failed copy keeps the old "Bmp" and the disc's directory, and is shown
// in an "Error" box. Only directories and regular files are taken: a link or any other
// entry counts as a failed copy, so nothing outside the disc's directory comes in.
//
// UI thread (the box is modal).

#include <functional>
#include <string>

#include "core/ret.h"

// Copies one regular file (a seam for tests); the default copies content and times and
// fails on an existing target.
using SkinFileCopy = std::function<r6600::Ret(const std::wstring& source, const std::wstring& target)>;

// True when a disc skin replaced "Bmp". Nothing without a disc or a "SKIN*" directory.
bool import_skin_from_disc(const std::wstring& disc, const std::wstring& dataDir,
                           const SkinFileCopy& copy = {});
