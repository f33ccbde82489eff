#pragma once
// Paths that a client names, confined to the unit's install tree.
//
// A client's path is Windows-shaped: "SERVERPATH" at its start names the program directory
// (the install tree, which holds the data directory), "\" separates components, and names
// match existing entries without regard to case. Resolving replaces the placeholder, turns
// "\" into "/", and walks the components from the program directory with openat and
// O_NOFOLLOW, so a symbolic link anywhere on the way is refused; each component is matched
// to an existing entry (exact first, else without regard to ASCII case). Refused: a path
// that does not begin with the placeholder (an absolute path, a drive letter, a relative
// path), an empty, "." or ".." component, a link, a component that is not a directory.
//
// Threads: any; no state beyond the path table.

#include <string>

struct UnitPath {
    UnitPath() = default;
    ~UnitPath();
    UnitPath(const UnitPath&) = delete;
    UnitPath& operator=(const UnitPath&) = delete;

    int dir = -1;      // the directory that holds the last component (owned)
    std::string leaf;  // the last component, matched to an existing entry when one is
    std::string path;  // the whole resolved path (UTF-8), for logs and path-based calls
};

// False when the path is refused. An empty last component (the path ends in a separator)
// names the directory itself: leaf is then ".".
bool resolve_unit_path(const std::string& clientPath, const std::string& programDir, UnitPath& out);
