/*
 * Turns a client's path into three results: an open descriptor of the directory that holds the
 * last component, that component's name, and the full path as text. resolve_unit_path first checks
 * the components as text, so a refusal there opens nothing, then walks the directories holding one
 * descriptor at a time and asks match_entry for the spelling on disk at each level. The caller's
 * UnitPath changes only after the last directory has opened; from then on it owns the descriptor,
 * and its destructor closes it.
 */
#include "server/unit_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace {

constexpr char kPlaceholder[] = "SERVERPATH";

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of the directory that the name means: itself when it exists, else the first
// entry equal without regard to case, else the name unchanged (a new file).
std::string match_entry(int dir, const std::string& name) {
    if (::faccessat(dir, name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    // closedir also closes the descriptor given to fdopendir, so the listing runs on a second one
    // and dir stays open for the caller's next openat.
    const int copy = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return name;
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        return name;
    }
    std::string found = name;
    while (const dirent* entry = ::readdir(listing)) {
        if (same_ignoring_case(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

}  // namespace

UnitPath::~UnitPath() {
    if (dir >= 0)
        ::close(dir);
}

bool resolve_unit_path(const std::string& clientPath, const std::string& programDir,
                       UnitPath& out) {
    if (programDir.empty() || clientPath.rfind(kPlaceholder, 0) != 0)
        return false;
    std::string rest = clientPath.substr(sizeof kPlaceholder - 1);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes rest.size(), so a trailing separator still yields an empty last part:
    // "/Data/" splits into "", "Data" and "", and the last one becomes the empty leaf.
    while (start <= rest.size()) {
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        parts.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
    // A leading separator after the placeholder ("SERVERPATH\Data") is the program
    // directory's own; the program directory ends with one already.
    if (parts.size() > 1 && parts.front().empty())
        parts.erase(parts.begin());
    const std::string leaf = parts.back();
    parts.pop_back();
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            return false;
    if (leaf == "." || leaf == ".." || leaf.find('\0') != std::string::npos)
        return false;
    int dir = ::open(programDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    std::string path = programDir;
    for (const std::string& part : parts) {
        const std::string name = match_entry(dir, part);
        const int next =
            ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0)
            return false;
        dir = next;
        path += name + "/";
    }
    // A UnitPath that is used again gives up its earlier directory here, past the last refusal, so
    // a refused path leaves it as it was.
    if (out.dir >= 0)
        ::close(out.dir);
    out.dir = dir;
    if (leaf.empty()) {
        out.leaf.assign(1, '.');
        out.path = path;
        return true;
    }
    out.leaf = match_entry(dir, leaf);
    out.path = path + out.leaf;
    return true;
}
