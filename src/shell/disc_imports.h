#pragma once
// What the instrument disc hands over at start. Each file taken is removed from the disc,
// so every import happens once; a file that cannot be copied stays for the next start.
// Only regular files are taken: a link (or any other entry) counts as a failed copy, so
// nothing outside the disc comes in. Names are matched and listed case-insensitively.
//
// The user skin taken over from the instrument disc at start, before the skin is loaded:
// the first directory of the disc whose name matches "SKIN*" (any letter case; the first
// in case-insensitive name order) replaces the data directory's "Bmp" and is removed from
// the disc; another one stays for the next start.
//
// The new skin is copied into "Bmp.new" beside "Bmp" first and swapped in only when every
// file arrived: a failed copy keeps the old "Bmp" and the disc's directory, and is shown
// in an "Error" box.
//
// UI thread (the boxes are modal).

#include <functional>
#include <string>

#include "core/ret.h"

// Copies one regular file (a seam for tests); the default copies content and times and
// fails on an existing target.
using SkinFileCopy = std::function<r6600::Ret(const std::wstring& source, const std::wstring& target)>;

// True when a disc skin replaced "Bmp". Nothing without a disc or a "SKIN*" directory.
bool import_skin_from_disc(const std::wstring& disc, const std::wstring& dataDir,
                           const SkinFileCopy& copy = {});

// source/name into target (created when missing), replacing the target's file safely;
// the disc's file is then deleted and "Import OK" names it. With emptyDeletes a 0-byte
// disc file asks instead for the deletion of the target's file (and goes itself). A
// failed copy shows "Could not copy file\n<source>\nto\n<target>" under "Error". Nothing
// when a text is empty or the disc has no such file.
void import_file_from_disc(const std::wstring& source, const std::wstring& name,
                           const std::wstring& target, bool emptyDeletes);
// Every file "*" + extension of source into target, in case-insensitive name order (0-byte
// files as above with emptyDeletes; clearTarget empties the target first, and a target
// that cannot be cleared imports nothing). A file that fails is shown under "Error while
// importing file <name>" and stays; the names taken are listed in one "Import OK" box.
// First every such file of target that an interrupted import left replaced comes back,
// whether or not the disc holds it. Returns how many were taken.
int import_from_disc(const std::wstring& source, const std::wstring& extension,
                     const std::wstring& target, bool emptyDeletes, bool clearTarget);
