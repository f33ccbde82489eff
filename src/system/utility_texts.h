#pragma once
// The translated texts of the utility layer, each with its section, key and English
// default (see section_texts.h). Read at the time of use, so a change of language reaches
// them. Only this library's sources include this header.

#include <string>

#include "system/section_texts.h"

namespace utils::texts {

// Section "Messages".
inline std::wstring err_creat_dir() {
    return section_text(L"Messages", L"ErrCreatDir", L"Error while creating directory");
}
inline std::wstring err_open_file() {
    return section_text(L"Messages", L"ErrOpenFile", L"Error while opening file");
}
inline std::wstring err_read_file() {
    return section_text(L"Messages", L"ErrReadFile", L"Error while reading file");
}
inline std::wstring err_write_file() {
    return section_text(L"Messages", L"ErrWriteFile", L"Error while writing file");
}
inline std::wstring err_move_file() {
    return section_text(L"Messages", L"ErrMoveFile", L"Error while moving file");
}
inline std::wstring err_delete() {
    return section_text(L"Messages", L"ErrDelete", L"Error while deleting");
}
inline std::wstring kt7_disc_not_found() {
    return section_text(L"Messages", L"KT7DiscNotFound", L"KT7_DISC not found");
}
inline std::wstring err_saving() {
    return section_text(L"Messages", L"ErrSaving", L"Error while saving");
}
inline std::wstring err_loading() {
    return section_text(L"Messages", L"ErrLoading", L"Error while loading");
}
inline std::wstring loading_backup() {
    return section_text(L"Messages", L"LoadingBackup", L"Loading backup");
}
inline std::wstring err_loading_backup() {
    return section_text(L"Messages", L"ErrLoadingBackup", L"Error while loading backup");
}

// Section "SensorDlg".
inline std::wstring err_reading_sensors_list() {
    return section_text(L"SensorDlg", L"ErrReadingSensorsList",
                        L"Error while reading sensors list.");
}
inline std::wstring err_writing_sensors_list() {
    return section_text(L"SensorDlg", L"ErrWritingSensorsList",
                        L"Error while writing sensors list.");
}

}  // namespace utils::texts
