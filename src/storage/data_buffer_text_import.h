#pragma once
// The text files that a measurement buffer takes as records (DataBuffer::ImportText and
// DataBuffer::ImportTextFile): one file per record, 8-bit text, lines separated by line
// feeds.
//
//   line 1       any text holding "date:YYYY-MM-DD hh:mm:ss.mmm" (fixed widths, ASCII
//                digits); only its first kImportDateSearchBytes bytes are searched
//   line 2       column titles, ignored
//   line 3 ...   one line per value index from 0: fields separated by ";", the first (the x
//                value) ignored, field k + 1 the value of array k
//
// Arrays are numbered as DataBuffer::GetArrayPointer numbers them. Fields are split as
// std::getline splits a line at ";" (a final ";" starts no further field, an empty line has
// none). A field is read as a classic-locale stream extraction reads a double: leading
// blanks skipped, "." as the decimal point, trailing characters ignored ("1.5\r" is 1.5); a
// field that does not begin with a number, or whose number is out of range, gives 0. Of a
// field at most kImportFieldChars characters after its leading blanks are kept.
//
// The date's calendar fields are converted without any time-zone change and with the
// validity check of the calendar layer: an impossible date (February 30) gives no time,
// never a normalised one.
//
// Pure functions, callable from any thread.

#include <cstddef>
#include <string_view>

#include "core/filetime.h"

namespace r6600 {

// Bytes of a file's first line that are searched for the date; the rest of the line is
// skipped unread into memory, so a binary or one-line file costs no more than this.
inline constexpr size_t kImportDateSearchBytes = 4096;
// Characters of a field that are kept after its leading blanks.
inline constexpr size_t kImportFieldChars = 1024;

// The first "date:" in the first kImportDateSearchBytes bytes of the line that is followed
// by the full date pattern gives the time. False (time unchanged) when there is none or its
// fields are no valid date.
bool find_import_date(std::string_view line, FILETIME& time);

// The number at the start of a field as described above; 0 when there is none.
double read_import_number(std::string_view field);

}  // namespace r6600
