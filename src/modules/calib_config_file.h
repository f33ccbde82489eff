#pragma once
// "calib.cfg", the settings file of the calibration module in the data directory: the
// four sections "[connection]", "[device]", "[output]" and "[kt7]", each of lines key path,
// "=" and value (kp_records.h), in that order.
//
// Reading takes the file as text whatever it is (UTF-16 by its mark, UTF-8, else the ANSI
// page); keys that are missing, and a missing file, keep the records' values. Writing puts
// CRLF lines in the ANSI page when every character has its place there, else UTF-8 with its
// mark, through a temporary file (the old file stays whole when writing fails): the text
// lines of system/text_lines.h.
//
// The report: one line appended per run (calib_report_line), in the stream's "%g" format.
//
// Plain functions; UI thread (one caller at a time).

#include <string>

#include "engine/remote/kp_records.h"

// False when the file exists but cannot be read (the records keep their values).
bool load_calib_config(const std::wstring& path, KpConnection& connection, KpConfig& config);
bool save_calib_config(const std::wstring& path, const KpConnection& connection,
                       const KpConfig& config);

// View 1: every frequency followed by ";"; otherwise the median of the frequencies (0 for
// none) and ";", then every value followed by ";". CRLF at the end.
std::string calib_report_line(const KpResults& results, int32_t view);
// Appends the bytes to the file (created when missing); false when that fails.
bool append_to_file(const std::wstring& path, const std::string& bytes);
