#pragma once
// Makes a text usable as a file name: every "/", "\", ":", "*", "?", '"', "<", ">" and "|"
// becomes "_", in place. Nothing else changes.

#include <string>

namespace r6600 {

void clean_file_name(std::string& text);
void clean_file_name(std::wstring& text);

}  // namespace r6600
