/*
 * Composes and takes apart "/"-joined wide paths, and checks or invents the names that go into
 * them. path_join_into holds the join rule for a directory and a name; path_join wraps it, and
 * exists_in, the module directories and unique_name build on path_join, so a change there reaches
 * all of them. The disk is consulted through path_exists alone. No state is kept between calls.
 */
#include "core/paths.h"

#include <fmt/xchar.h>

#include <cwctype>

#include "core/data_tree_names.h"
#include "core/filesystem.h"

namespace r6600 {

std::wstring path_join(std::wstring_view directory, std::wstring_view name) {
    std::wstring out;
    path_join_into(directory, name, out);
    return out;
}

// Neither view may point into out: reserve can move its buffer, and assign overwrites it before
// name is read. An empty name after a directory leaves a trailing "/".
void path_join_into(std::wstring_view directory, std::wstring_view name, std::wstring& out) {
    if (directory.empty()) {
        out.assign(name);
        return;
    }
    out.reserve(directory.size() + 1 + name.size());
    out.assign(directory);
    out += L'/';
    out += name;
}

std::wstring path_join3(std::wstring_view a, std::wstring_view b, std::wstring_view c) {
    std::wstring out;
    for (std::wstring_view part : {a, b}) {
        if (part.empty())
            continue;
        out += part;
        out += L'/';
    }
    out += c;
    return out;
}

std::wstring path_join4(std::wstring_view a, std::wstring_view b, std::wstring_view c,
                        std::wstring_view d) {
    std::wstring out;
    for (std::wstring_view part : {a, b, c}) {
        if (part.empty())
            continue;
        out += part;
        out += L'/';
    }
    out += d;
    return out;
}

// Unlike path_join, this adds the "/" even to an empty path: "" and "x" give "/x". The name must
// not view path itself, whose buffer can move when the "/" is added.
void path_append(std::wstring& path, std::wstring_view name) {
    path += L'/';
    path += name;
}

void path_append(std::wstring& path, std::wstring_view name, std::wstring_view second_name) {
    path_append(path, name);
    path_append(path, second_name);
}

std::wstring parent_path(std::wstring_view path) {
    size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return {};
    return std::wstring(path.substr(0, slash));
}

std::wstring file_name(std::wstring_view path) {
    size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return std::wstring(path);
    return std::wstring(path.substr(slash + 1));
}

// The folder part is cut first, so a dot in it does not count: "a.b/c" gives "c". "x.1.dat" gives
// "x.1", and ".dat" gives an empty name.
std::wstring base_name(std::wstring_view path) {
    std::wstring name = file_name(path);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

std::wstring with_suffix(std::wstring_view text, std::wstring_view suffix) {
    // Without a match find gives npos, and substr then takes the whole text. "x_copy2" with
    // "_copy" becomes "x_copy"; an empty suffix matches at 0 and gives an empty result.
    size_t at = text.find(suffix);
    std::wstring out(text.substr(0, at));
    out += suffix;
    return out;
}

std::wstring copy_name(std::wstring_view name) {
    return with_suffix(name, kCopySuffix);
}

bool has_suffix(std::wstring_view path, std::wstring_view suffix) {
    // A true result therefore does not prove that the text ends with the suffix.
    if (!path_exists(path))
        return true;
    return path.ends_with(suffix);
}

bool exists_in(std::wstring_view directory, std::wstring_view name) {
    return path_exists(path_join(directory, name));
}

std::wstring analyser_dir_path(std::wstring_view d) {
    return path_join(d, kAnalyserDir);
}
std::wstring balancer_dir_path(std::wstring_view d) {
    return path_join(d, kBalancerDir);
}
std::wstring recorder_dir_path(std::wstring_view d) {
    return path_join(d, kRecorderDir);
}
std::wstring route_dir_path(std::wstring_view d) {
    return path_join(d, kRouteDir);
}
std::wstring runup_dir_path(std::wstring_view d) {
    return path_join(d, kRunupDir);
}

bool is_blank(const wchar_t* characters, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::iswspace(static_cast<wint_t>(characters[i])))
            return false;
    }
    return true;
}

bool starts_with_char(const wchar_t* characters, size_t count, wchar_t c) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::iswspace(static_cast<wint_t>(characters[i])))
            return characters[i] == c;
    }
    return false;
}

bool is_valid_name(std::wstring_view name) {
    if (is_blank(name.data(), name.size()))
        return false;
    return name.find_first_of(kInvalidNameChars) == std::wstring_view::npos;
}

bool is_valid_file_name(std::wstring_view name) {
    if (is_blank(name.data(), name.size()))
        return false;
    // The test skips leading blanks, so " .x" is refused like ".x", "." and "..", while "a.b"
    // passes.
    if (starts_with_char(name.data(), name.size(), L'.'))
        return false;
    return name.find_first_of(kInvalidFileNameChars) == std::wstring_view::npos;
}

std::wstring unique_name(std::wstring_view directory, std::wstring_view base) {
    return unique_name(directory, base,
                       [directory](std::wstring_view name) { return exists_in(directory, name); });
}

std::wstring unique_name(std::wstring_view directory, std::wstring_view base,
                         const std::function<bool(std::wstring_view name)>& taken) {
    // The loop ends only when taken answers false. The width pads but does not cut: n = 7 gives
    // "07" and n = 100 gives "100", so no two rounds test the same name.
    for (uint64_t n = 1;; ++n) {
        const std::wstring name = fmt::format(L"{}{:02d}", base, n);
        if (!taken(name))
            return path_join(directory, name);
    }
}

}  // namespace r6600
