#pragma once
// The file of a picture in one of the program's picture folders, as a native path for the
// picture loaders.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path picture_file(std::wstring_view folder, std::wstring_view name);
