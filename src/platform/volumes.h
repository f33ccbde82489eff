#pragma once
// The mounted volumes and their labels, in place of GetLogicalDrives and
// GetVolumeInformationW: a "drive" is a mounted volume, named by its mount point.
//
// The system table reads the mount table (/proc/self/mountinfo) and udev's by-label
// links (/dev/disk/by-label, names with "\xHH" escapes decoded) and pairs them by the
// device they resolve to. Only whole volumes (mount root "/") that have a label and
// are the top mount at their mount point are listed, sorted by mount point (byte
// order), so that searches are deterministic. Reading it costs one small file and one
// small directory, cheap enough to poll once a second. Replaceable for tests; the table
// in force may be read from any thread, set_volume_table is for test set-up only.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Volume {
    std::wstring mount_point;  // e.g. "/media/user/KT7_DISC"
    std::wstring label;        // the volume label, exactly as stored
    bool operator==(const Volume&) const = default;
};

class VolumeTable {
  public:
    virtual ~VolumeTable() = default;
    // The labelled volumes, sorted by mount point.
    virtual std::vector<Volume> List() = 0;
};

// The running system's volumes. The two locations can be changed for tests.
class SystemVolumeTable final : public VolumeTable {
  public:
    explicit SystemVolumeTable(std::string mountinfo_path = "/proc/self/mountinfo",
                               std::string by_label_dir = "/dev/disk/by-label");
    std::vector<Volume> List() override;

  private:
    std::string mountinfo_path_;
    std::string by_label_dir_;
};

// A fixed list (sorted by mount point when listed). Thread-safe.
class FixedVolumeTable final : public VolumeTable {
  public:
    explicit FixedVolumeTable(std::vector<Volume> volumes = {});
    std::vector<Volume> List() override;
    void Set(std::vector<Volume> volumes);

  private:
    std::mutex lock_;
    std::vector<Volume> volumes_;
};

// The table in force (the system one unless a test installed another).
VolumeTable& volume_table();
// Installs a table (not owned; must outlive its use); nullptr restores the system one.
void set_volume_table(VolumeTable* replacement);

// Installs a table for the lifetime of a scope (tests).
class ScopedVolumeTable {
  public:
    explicit ScopedVolumeTable(VolumeTable& t) { set_volume_table(&t); }
    ~ScopedVolumeTable() { set_volume_table(nullptr); }
    ScopedVolumeTable(const ScopedVolumeTable&) = delete;
    ScopedVolumeTable& operator=(const ScopedVolumeTable&) = delete;
};

// One line of the mount table, its octal escapes ("\040") decoded.
struct MountEntry {
    std::string device;  // the device number, "major:minor"
    std::string root;  // the volume's directory mounted here ("/" for the whole volume)
    std::string mount_point;
    std::string fs_type;  // e.g. "vfat"
    std::string source;   // e.g. "/dev/sdb1"
};

// Parses the text of /proc/self/mountinfo; malformed lines are passed over.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// Decodes a by-label link name ("KT7\x20DISC") into the label's bytes.
std::string decode_udev_label(std::string_view name);

}  // namespace platform
