#pragma once
// The per-item files and directories inside an analyser project directory, and the name of a
// time-stamped sub-directory. Paths are wide text joined with "/"; item ids are printed with at
// least five digits ("%05d"), so ids of any 32-bit value fit. Pure functions.
//
//   <project>/data/Data_%05d.bin        <project>/notices/Notices_%05d.txt
//   <project>/images/Images_%05d/<time> <project>/records/Records_%05d/<time>
//   <project>/ref/Ref_%05d.bin          <project>/borders

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filetime.h"

namespace r6600 {

std::wstring borders_dir(std::wstring_view projectDir);
std::wstring data_dir(std::wstring_view projectDir);
std::wstring project_data_file_path(std::wstring_view projectDir, int32_t itemId);
std::wstring data_file_path(std::wstring_view dataDir, int32_t itemId);
// The "images" folder of the project.
std::wstring images_dir(std::wstring_view projectDir);
// The images folder of one item: <project>/images/Images_%05d.
std::wstring images_dir_path(std::wstring_view projectDir, int32_t itemId);
std::wstring images_time_dir_path(std::wstring_view projectDir, int32_t itemId, FILETIME time);
std::wstring notices_dir(std::wstring_view projectDir);
std::wstring project_notices_file_path(std::wstring_view projectDir, int32_t itemId);
std::wstring notices_file_path(std::wstring_view noticesDir, int32_t itemId);
std::wstring records_dir(std::wstring_view projectDir);
std::wstring records_dir_path(std::wstring_view projectDir, int32_t itemId);
std::wstring records_time_dir_path(std::wstring_view projectDir, int32_t itemId, FILETIME time);
std::wstring ref_dir(std::wstring_view projectDir);
std::wstring project_ref_file_path(std::wstring_view projectDir, int32_t itemId);
std::wstring ref_file_path(std::wstring_view refDir, int32_t itemId);

// "YYYY_MM_DD_hh_mm_ss_mmm" of the time stamp's calendar fields. The time stamp holds local
// wall time, so no time-zone conversion is made. A value that does not convert gives zeros.
std::wstring time_dir_name(FILETIME time);

}  // namespace r6600
