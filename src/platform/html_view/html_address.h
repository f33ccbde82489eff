#pragma once
// Where a page address leads: the one decision of what the page viewer may open.
//
// The viewer shows only the files below the root directory its owner gives it, and the
// empty page "about:blank". An address is a path (absolute, or relative to the page it
// appears on, or to the root when there is no page) or a "file:" URL, with an optional
// "#fragment" and "?query" (ignored for files). Every other scheme (http, https, ftp,
// mailto, javascript, ...) is refused: the viewer never reaches the network. A path is
// taken after resolving "." and "..", and symbolic links, so neither a "../" climb nor a
// link leads out of the root. An empty root refuses every file.
//
// Stateless; any thread.

#include <filesystem>
#include <string>

namespace html {

struct ResolvedAddress {
    enum class Kind { Blank, File, Refused };
    Kind kind = Kind::Refused;
    std::filesystem::path file;  // Kind::File: the absolute, resolved path
    std::string fragment;        // the part after "#", without it
    std::string reason;          // Kind::Refused: why, for the log
    // The address as the viewer reports it: "about:blank", "file://" + the path, or the
    // refused text as given.
    std::string url;
};

// Resolves address (UTF-8) against the directory of base_file (empty: the root).
ResolvedAddress resolve_address(const std::string& address, const std::filesystem::path& base_file,
                                const std::filesystem::path& root);

// True when path lies in or below root (both absolute, lexically normal).
bool path_is_below(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace html
