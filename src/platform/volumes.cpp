/*
 * Lists labelled volumes by joining two sources on the device path: by-label links give device to
 * label, the mount table gives mount point to device. SystemVolumeTable::List reads both afresh on
 * each call and keeps no state between calls, while FixedVolumeTable returns a sorted copy of a
 * list guarded by its mutex. volume_table picks between the system table and an installed
 * replacement through one atomic pointer. The two decoders undo different escapes, octal in the
 * mount table and hexadecimal in link names, and both leave malformed escapes as they are.
 */
#include "platform/volumes.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/path_codec.h"

namespace platform {

namespace {

SystemVolumeTable g_system_volume_table;
// Null means the system table. The pointer is not owned.
std::atomic<VolumeTable*> g_volume_table{nullptr};

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "\ooo" octal escapes of the mount table.
std::string decode_octal_escapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Decoding is a single pass, so decoded text is not read again: "\134040" gives a
        // backslash followed by "040", not a space.
        if (s[i] == '\\' && i + 3 < s.size()) {
            bool octal = true;
            int value = 0;
            for (size_t k = 1; k <= 3; ++k) {
                char c = s[i + k];
                if (c < '0' || c > '7') {
                    octal = false;
                    break;
                }
                value = value * 8 + (c - '0');
            }
            // Three octal digits reach 511; above 255 they fit no byte and stay as text. "\040"
            // gives 4 * 8 + 0 = 32, a space.
            if (octal && value < 256) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// The absolute path with its links followed, or empty on failure, for example for a dangling link.
// PATH_MAX is the buffer size realpath requires.
std::string resolve(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr)
        return {};
    return buffer;
}

// Compares native bytes, not wide characters, so that a fixed table comes out in the same order as
// the system one; the label settles equal mount points.
bool by_mount_point(const Volume& a, const Volume& b) {
    std::string na, nb;
    path_to_native(a.mount_point, na);
    path_to_native(b.mount_point, nb);
    if (na != nb)
        return na < nb;
    return a.label < b.label;
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
    std::vector<MountEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;

        // id parent major:minor root mount-point options [optional...] - fstype source ...
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            f.push_back(w);
        if (f.size() < 6)
            continue;
        // The number of optional fields varies, so the separator is searched for. The search
        // starts after the six fixed fields, which the size check above guarantees to exist.
        auto dash = std::find(f.begin() + 6, f.end(), "-");
        // Counts the dash itself, the type and the source, so dash + 1 and dash + 2 below exist.
        if (dash == f.end() || std::distance(dash, f.end()) < 3)
            continue;
        MountEntry e;
        e.device = f[2];
        e.root = decode_octal_escapes(f[3]);
        e.mount_point = decode_octal_escapes(f[4]);
        e.fs_type = *(dash + 1);
        e.source = decode_octal_escapes(*(dash + 2));
        entries.push_back(std::move(e));
    }
    return entries;
}

// Takes upper and lower case digits: "\x20" gives 2 * 16 + 0 = 32, a space. A backslash without
// "x" and two hex digits is copied unchanged.
std::string decode_udev_label(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            int hi = hex_value(name[i + 2]), lo = hex_value(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

SystemVolumeTable::SystemVolumeTable(std::string mountinfo_path, std::string by_label_dir)
    : mountinfo_path_(std::move(mountinfo_path)), by_label_dir_(std::move(by_label_dir)) {}

std::vector<Volume> SystemVolumeTable::List() {
    std::vector<Volume> volumes;

    // Labels by the device their link resolves to.
    std::map<std::string, std::string> label_of_device;
    if (DIR* dir = opendir(by_label_dir_.c_str())) {
        while (dirent* d = readdir(dir)) {
            std::string name = d->d_name;
            if (name == "." || name == "..")
                continue;
            std::string device = resolve(by_label_dir_ + "/" + name);
            // emplace keeps the first entry: if two links lead to the same device, the one the
            // directory returns first gives the label.
            if (!device.empty())
                label_of_device.emplace(device, decode_udev_label(name));
        }
        closedir(dir);
    }
    // Without labels no volume can be listed, so the mount table is not read at all.
    if (label_of_device.empty())
        return volumes;

    std::ifstream in(mountinfo_path_, std::ios::binary);
    if (!in)
        return volumes;
    std::ostringstream text;
    text << in.rdbuf();

    // A later mount at the same point hides the earlier ones.
    std::map<std::string, MountEntry> top;
    for (MountEntry& e : parse_mountinfo(text.str()))
        top[e.mount_point] = std::move(e);

    for (const auto& [mount_point, e] : top) {
        // This filter has to follow the building of top: a subdirectory or tmpfs mounted over a
        // volume must first replace it there, or the hidden volume would be listed. Sources that
        // are not paths, such as "tmpfs", are dropped.
        if (e.root != "/" || e.source.empty() || e.source[0] != '/')
            continue;
        auto it = label_of_device.find(e.source);
        if (it == label_of_device.end())
            it = label_of_device.find(resolve(e.source));
        if (it == label_of_device.end())
            continue;
        volumes.push_back({path_from_native(mount_point), path_from_native(it->second)});
    }
    // The map already orders by the mount point's bytes.
    return volumes;
}

FixedVolumeTable::FixedVolumeTable(std::vector<Volume> volumes) : volumes_(std::move(volumes)) {}

std::vector<Volume> FixedVolumeTable::List() {
    std::lock_guard<std::mutex> guard(lock_);
    // Sorting works on a copy, so volumes_ keeps the order it was given.
    std::vector<Volume> sorted = volumes_;
    std::sort(sorted.begin(), sorted.end(), by_mount_point);
    return sorted;
}

void FixedVolumeTable::Set(std::vector<Volume> volumes) {
    std::lock_guard<std::mutex> guard(lock_);
    volumes_ = std::move(volumes);
}

VolumeTable& volume_table() {
    // Acquire pairs with the release in set_volume_table, so a thread that sees the new pointer
    // also sees the table built behind it.
    VolumeTable* t = g_volume_table.load(std::memory_order_acquire);
    return t ? *t : g_system_volume_table;
}

void set_volume_table(VolumeTable* replacement) {
    g_volume_table.store(replacement, std::memory_order_release);
}

}  // namespace platform
