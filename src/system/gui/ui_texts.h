#pragma once
// The translated texts of this library, each with its section, key and English default
// (system/section_texts.h), read at the time of use. Only this library's sources include
// this header.

#include <string>

#include "system/section_texts.h"

namespace utils::ui_texts {

// Section "Messages".
inline std::wstring image_storage_dest_fmt() {
    return section_text(L"Messages", L"ImageStorageDestFmt",
                        L"The image will be stored in the %s directory on KT7_DISC");
}
inline std::wstring enter_new_name() {
    return section_text(L"Messages", L"EnterNewName", L"Enter the name.");
}
inline std::wstring invalid_name() {
    return section_text(L"Messages", L"InvalidName", L"Invalid name.");
}
inline std::wstring err_save_image() {
    return section_text(L"Messages", L"ErrSaveImage", L"Error while saving image");
}

// Section "BalancerBasicDlg".
inline std::wstring rotation_label() {
    return section_text(L"BalancerBasicDlg", L"Rot", L"Rot.");
}

}  // namespace utils::ui_texts
