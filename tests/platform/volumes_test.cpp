/*
 * Checks how mounted volumes are found from a mount table and a folder of label links. The first
 * test feeds text straight to the parser and the label decoder. The second builds both inputs in a
 * temporary folder, so the result does not depend on the machine's own drives.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fs_test_util.h"
#include "platform/volumes.h"

namespace {

namespace stdfs = std::filesystem;

TEST(Volumes, MountTableLinesAreParsedWithTheirEscapes) {
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / /media/user/KT7\\040DISC rw,nosuid shared:9 master:2 - vfat /dev/sdb1 "
        "rw,fmask=0022\n"
        "41 22 8:18 /sub /mnt/bind rw - ext4 /dev/sdb2 rw\n"
        "broken line\n";
    auto entries = platform::parse_mountinfo(text);
    // Four lines give three entries: the broken one is skipped without losing the others.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].mount_point, "/media/user/KT7 DISC");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_EQ(entries[1].fs_type, "vfat");  // after the optional fields and the "-"
    EXPECT_EQ(entries[1].root, "/");
    EXPECT_EQ(entries[2].root, "/sub");
    // Labels use hexadecimal escapes, mount points octal ones. The decoded backslash and the x
    // after it are not read as a new escape.
    EXPECT_EQ(platform::decode_udev_label("KT7\\x20DISC\\x5cx"), "KT7 DISC\\x");
}

TEST(Volumes, SystemTablePairsLabelsWithWholeVolumeMounts) {
    fs_test::TempDir t;
    stdfs::create_directories(t.p("dev/disk/by-label"));
    for (const char* d : {"sdb1", "sdc1", "sdd1"})
        fs_test::write_file(t.p("dev") / d, "");
    // The link's name is the label, and its relative target leads to the device file that the
    // mount table names as source.
    stdfs::create_symlink("../../sdb1", t.p("dev/disk/by-label/KTX_DISC"));
    stdfs::create_symlink("../../sdc1", t.p("dev/disk/by-label/USB\\x20STICK"));
    stdfs::create_symlink("../../sdd1", t.p("dev/disk/by-label/HIDDEN"));
    const std::string dev = t.p("dev").native();
    // Entry 32 mounts only /part of its device, and entry 34 covers the mount point of entry 33,
    // so HIDDEN finds no drive.
    fs_test::write_file(t.p("mountinfo"), "30 1 8:17 / /media/b rw - vfat " + dev +
                                              "/sdb1 rw\n"
                                              "31 1 8:33 / /media/a\\040stick rw - vfat " +
                                              dev +
                                              "/sdc1 rw\n"
                                              "32 1 8:49 /part /media/bind rw - ext4 " +
                                              dev +
                                              "/sdd1 rw\n"
                                              "33 1 8:49 / /media/c rw - ext4 " +
                                              dev +
                                              "/sdd1 rw\n"
                                              "34 1 0:5 / /media/c rw - tmpfs tmpfs rw\n");
    platform::SystemVolumeTable table(t.p("mountinfo").native(), t.p("dev/disk/by-label").native());
    auto volumes = table.List();
    ASSERT_EQ(volumes.size(), 2u);  // a bind mount and a hidden mount are no drives
    // The table lists this mount second, so the result does not keep the table's order.
    EXPECT_EQ(volumes[0], (platform::Volume{L"/media/a stick", L"USB STICK"}));
    EXPECT_EQ(volumes[1], (platform::Volume{L"/media/b", L"KTX_DISC"}));
}

}  // namespace
