#pragma once
// The temporary recording directories that the recorder leaves behind: every directory of
// the recorder's module directory that holds an entry named "tmp" (a file or a directory)
// is one. The program removes them once at its end.
//
// UI thread, after the main window has closed.

#include <string>

// Removes every temporary recording directory of the directory with everything in it,
// logging "Deleting tmp directory %s..." and then "...OK" or "...ERROR (%s)" with the
// system's text of the error; a failed removal does not stop the others. Symbolic links
// are never followed: a link in the directory is not a recording directory.
void DeleteTmpDirectory(const std::wstring& directory);
