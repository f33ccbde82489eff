#pragma once
// The texts of the status word of a measurement record and of COM result codes. (The texts
// of the core library's result codes are fs_error_text and fs_error_default_text,
// texts/interface_error_texts.h.)
//
// Callable from any thread.

#include <cstdint>
#include <string>

// The first problem of a record's status word, tested in this order: ICP error (bits 2, 3,
// 5), overload (bits 0, 1, 4), high speed (8), low speed (7), line frequency error (12),
// unstable line frequency (14), unstable amplitude (9), phase (10), speed (11). Empty for
// 0; the missing text "???" when only other bits are set.
std::wstring meas_status_text(int32_t status);

// The message of a COM result code. This system has no message table for them, so the text
// is the one the platform gives for codes without a message: "IDispatch error #n" for the
// codes 0x80040200 to 0x8004FFFF, with n = (code - 0x200) mod 65536 not 0, else
// "Unknown error 0x%0lX" ("Unknown error 0x80070005").
void hresult_text(std::wstring& out, uint32_t code);
