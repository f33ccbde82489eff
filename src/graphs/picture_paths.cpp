/*
 * Joins folder and name, then builds the path from the joined text's native bytes.
 */
#include "graphs/picture_paths.h"

#include "core/paths.h"
#include "platform/path_codec.h"

std::filesystem::path picture_file(std::wstring_view folder, std::wstring_view name) {
    std::string bytes;
    platform::path_to_native(r6600::path_join(folder, name), bytes);
    return bytes;
}
