/*
 * Builds the paths of a project's per-item files and folders as text, without touching the disk.
 * The functions stack: a folder function adds a fixed name to the project directory, an item
 * function adds the numbered name, and the time variants add a sub-directory from time_dir_name.
 * The names identify stored data, so changing a format makes existing files unreachable.
 */
#include "params/project_paths.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/paths.h"

namespace r6600 {

namespace {

// The format must hold exactly one conversion for an int32_t. Id 7 gives Data_00007.bin, and
// 123456 is printed in full as Data_123456.bin.
std::wstring numbered(const wchar_t* format, int32_t itemId) {
    return fmt::sprintf(format, itemId);
}

}  // namespace

std::wstring borders_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"borders");
}

std::wstring data_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"data");
}

std::wstring project_data_file_path(std::wstring_view projectDir, int32_t itemId) {
    return data_file_path(data_dir(projectDir), itemId);
}

// Takes the data folder itself, not the project directory; project_data_file_path is the variant
// that starts from the project.
std::wstring data_file_path(std::wstring_view dataDir, int32_t itemId) {
    return path_join(dataDir, numbered(L"Data_%05d.bin", itemId));
}

std::wstring images_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"images");
}

std::wstring images_dir_path(std::wstring_view projectDir, int32_t itemId) {
    return path_join(images_dir(projectDir), numbered(L"Images_%05d", itemId));
}

std::wstring images_time_dir_path(std::wstring_view projectDir, int32_t itemId, FILETIME time) {
    return path_join(images_dir_path(projectDir, itemId), time_dir_name(time));
}

std::wstring notices_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"notices");
}

std::wstring project_notices_file_path(std::wstring_view projectDir, int32_t itemId) {
    return notices_file_path(notices_dir(projectDir), itemId);
}

std::wstring notices_file_path(std::wstring_view noticesDir, int32_t itemId) {
    return path_join(noticesDir, numbered(L"Notices_%05d.txt", itemId));
}

std::wstring records_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"records");
}

std::wstring records_dir_path(std::wstring_view projectDir, int32_t itemId) {
    return path_join(records_dir(projectDir), numbered(L"Records_%05d", itemId));
}

std::wstring records_time_dir_path(std::wstring_view projectDir, int32_t itemId, FILETIME time) {
    return path_join(records_dir_path(projectDir, itemId), time_dir_name(time));
}

std::wstring ref_dir(std::wstring_view projectDir) {
    return path_join(projectDir, L"ref");
}

std::wstring project_ref_file_path(std::wstring_view projectDir, int32_t itemId) {
    return ref_file_path(ref_dir(projectDir), itemId);
}

std::wstring ref_file_path(std::wstring_view refDir, int32_t itemId) {
    return path_join(refDir, numbered(L"Ref_%05d.bin", itemId));
}

// The fields run from year to millisecond with fixed widths, so sorting the names as text also
// sorts them by time. Two stamps within the same millisecond give the same name.
std::wstring time_dir_name(FILETIME time) {
    DateTimeFields fields;
    int32_t milliseconds = 0;
    // The milliseconds come from the stamp itself, which counts 100 ns units: 12345670000 / 10000
    // = 1234567, and the remainder by 1000 is 567. They stay 0 when the stamp does not convert.
    if (filetime_to_fields(time, fields))
        milliseconds = static_cast<int32_t>(time / kFiletimeUnitsPerMillisecond % 1000);
    return fmt::sprintf(L"%04d_%02d_%02d_%02d_%02d_%02d_%03d", fields.year, fields.month,
                        fields.day, fields.hour, fields.minute, fields.second, milliseconds);
}

}  // namespace r6600
