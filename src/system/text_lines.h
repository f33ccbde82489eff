#pragma once
// Text files as lists of lines, for the files the program keeps in Windows text form (the
// calibration module's "calib.cfg" among them).
//
// Reading ("rt,ccs=UNICODE"): the byte-order mark decides (UTF-16, UTF-8); a file without
// one is UTF-8 when it is valid UTF-8, else text in the ANSI page (TextFile's rule). Each
// line comes without its CR LF or LF; empty lines are kept and nothing is trimmed; text
// after the last line end is a last line when it is not empty.
//
// Writing: "wt" puts the lines in the ANSI page, each ended by CR LF, and fails with errno
// EILSEQ when a character has no place in that page; "wt,ccs=UTF-8" writes UTF-8 with its
// mark. Both go through a temporary file, so a failed write leaves the old file whole.
// Any other mode fails (errno EINVAL).
//
// Plain functions; one caller per file at a time.

#include <string>
#include <vector>

// Appends the file's lines to lines; false when the mode is not "rt,ccs=UNICODE" or the
// file cannot be opened, read or closed (nothing is appended unless the whole file was read).
bool ReadLinesWithMode(const std::wstring& path, const std::wstring& mode,
                       std::vector<std::wstring>& lines);
bool WriteLinesWithMode(const std::wstring& path, const std::wstring& mode,
                        const std::vector<std::wstring>& lines);

// ReadLinesWithMode with "rt,ccs=UNICODE"; on failure the list is emptied.
bool ReadTextLines(const std::wstring& path, std::vector<std::wstring>& lines);
// "wt", and "wt,ccs=UTF-8" when a character does not fit the ANSI page.
bool WriteTextLines(const std::wstring& path, const std::vector<std::wstring>& lines);
