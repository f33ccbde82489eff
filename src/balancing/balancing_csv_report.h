#pragma once
// The balancing report as a file for table-calculation programs: "<project name>.csv" in
// "KT7balancer_protocol" on the instrument disc, written by the project's own CSV writer
// with Windows line ends (CR LF), then a box "Balancing Report saved" or "... not saved".
//
// The date row is the project file's last-write time in local time (the current time when
// the file is missing). The file is written whole to a temporary file and renamed over the
// old report, so a failed write leaves no partial report. UI thread.

#include <string>

#include "storage/project_balancer.h"

// The report's date text "%04d-%02d-%02d %02d:%02d:%02d" of the file's local last-write
// time; fields that cannot be had are 0 (date) and -1 (time).
std::string balancing_report_date_text(const std::wstring& path);

// Writes the report of the open project and shows the outcome. Nothing (and false) while no
// project is open or without the disc (the wait for the disc shows its own window); false
// when the report could not be written.
bool write_balancing_csv_report(const r6600::ProjectBalancer& project);
