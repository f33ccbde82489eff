/*
 * Cuts and joins wide path texts purely by searching for the last "/" or ".". The functions
 * returning text build new strings, so results never refer to the caller's buffer;
 * change_extension_in_place alone edits its argument. Two rules for the dot coexist:
 * split_extension and its callers ignore a dot preceded only by dots, while the others take the
 * last dot wherever it stands.
 */
#include "system/path_helpers.h"

namespace utils {

namespace {

constexpr wchar_t kSeparator = L'/';

}  // namespace

std::wstring file_name_of(std::wstring_view path) {
    std::size_t slash = path.rfind(kSeparator);
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring directory_of(std::wstring_view path) {
    std::size_t slash = path.rfind(kSeparator);
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash));
}

// The slash stays with the second part, so joining both parts gives the path back: "/a/b.txt"
// gives "/a" and "/b.txt".
std::pair<std::wstring, std::wstring> split_path(std::wstring_view path) {
    std::size_t slash = path.rfind(kSeparator);
    if (slash == std::wstring_view::npos)
        return {std::wstring(), std::wstring(path)};
    return {std::wstring(path.substr(0, slash)), std::wstring(path.substr(slash))};
}

std::pair<std::wstring, std::wstring> split_extension(std::wstring_view name) {
    std::size_t dot = name.rfind(L'.');
    // For ".profile" the part before the dot is empty, so the search finds nothing and the name
    // stays whole.
    if (dot == std::wstring_view::npos ||
        name.substr(0, dot).find_first_not_of(L'.') == std::wstring_view::npos)
        return {std::wstring(name), std::wstring()};
    return {std::wstring(name.substr(0, dot)), std::wstring(name.substr(dot))};
}

std::wstring extension_of(std::wstring_view path) {
    std::size_t dot = path.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot));
}

// Without a dot rfind gives npos, and substr then takes the whole path.
std::wstring remove_extension(std::wstring_view path) {
    return std::wstring(path.substr(0, path.rfind(L'.')));
}

// The directory goes first, so "dir.x/name" gives "name" here, not "dir".
std::wstring file_stem_of(std::wstring_view path) {
    return split_extension(file_name_of(path)).first;
}

std::wstring replace_extension(std::wstring_view path, std::wstring_view extension) {
    std::wstring out = split_extension(path).first;
    out += extension;
    return out;
}

std::wstring change_extension(std::wstring_view path, std::wstring_view extension) {
    std::wstring out(path);
    change_extension_in_place(out, extension);
    return out;
}

void change_extension_in_place(std::wstring& path, std::wstring_view extension) {
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) {
        path += L'.';
    } else {
        // Keeps the dot itself: "a.txt" shrinks to "a." before "log" is added.
        path.resize(dot + 1);
    }
    path += extension;
}

std::wstring join_path(std::wstring_view directory, std::wstring_view name) {
    std::wstring out(directory);
    if (!out.empty() && out.back() != kSeparator)
        out += kSeparator;
    out += name;
    return out;
}

std::wstring join_path3(std::wstring_view first, std::wstring_view second,
                        std::wstring_view third) {
    return join_path(join_path(first, second), third);
}

}  // namespace utils
