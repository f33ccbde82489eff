#pragma once
// The short names of the measurement data types ("spectrum", "orbit", ...), shown in type
// lists, graph settings and file names. Most are texts of section "MeasDlg" and follow the
// loaded language; the three QVMX names without an entry stay English. Callable from any
// thread.

#include <cstdint>
#include <string>

// The name of the data-type code: the missing text "???" for null, the unknown text
// "???" for a code without a name (5, 8, 26, 36 to 46 and codes beyond 52).
std::wstring data_type_name_text(const int32_t* type);
void data_type_name_text_into(std::wstring& out, const int32_t* type);
