// Removing the instrument disc over a fixture mount table and sysfs tree and udisks2 in
// memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/volume_eject.h"
#include "system/app_paths.h"
#include "system/eject_usb_volume.h"
#include "system/program_log_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kDrive[] = "/org/freedesktop/UDisks2/drives/Stick_0815";

class EjectUsbVolumeTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        fs::create_directories(dir_ / "prog");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/vantri"));
        const std::string fallback = (dir_ / "work/KT9_DISC").string();
        test::write_bytes(dir_ / "mountinfo",
                          "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                          "40 22 8:17 / /media/user/KT7\\040DISC rw,nosuid shared:9 - vfat "
                          "/dev/sdb1 rw\n"
                          "41 22 8:18 /sub /mnt/bind rw - ext4 /dev/sdb2 rw\n"
                          "42 22 8:33 / /mnt/nodrive rw - vfat /dev/sdc1 rw\n"
                          "43 22 8:49 / /mnt/nosysfs rw - vfat /dev/sdd1 rw\n"
                          "44 22 8:17 / " +
                              fallback + " rw - vfat /dev/sdb1 rw\n");
        fs::create_directories(dir_ / "sys/dev/block");
        fs::create_directories(dir_ / "sys/devices/usb1/block/sdb/sdb1");
        fs::create_directories(dir_ / "sys/devices/usb2/block/sdc/sdc1");
        fs::create_symlink("../../devices/usb1/block/sdb/sdb1", dir_ / "sys/dev/block/8:17");
        fs::create_symlink("../../devices/usb2/block/sdc/sdc1", dir_ / "sys/dev/block/8:33");
        paths_.mountinfo = (dir_ / "mountinfo").string();
        paths_.sysfs = (dir_ / "sys").string();
        udisks_.drives["sdb1"] = kDrive;
    }
    int Eject(const std::wstring& point) { return EjectUsbVolume(point, paths_, udisks_); }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> lines = ProgramMessages();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    platform::VolumeEjectPaths paths_;
    platform::FakeUdisks udisks_;
};

TEST_F(EjectUsbVolumeTest, MountPointLeadsToItsBlockDeviceAndDrive) {
    EXPECT_EQ(platform::mounted_device(paths_.mountinfo, "/media/user/KT7 DISC/"), "8:17");
    EXPECT_EQ(platform::block_device_name(paths_.sysfs, "8:17"), "sdb1");
    EXPECT_EQ(GetDrivesDevInstByDeviceNumber("sdb1", udisks_), kDrive);
    EXPECT_EQ(Eject(L"/media/user/KT7 DISC"), 1);
    EXPECT_EQ(udisks_.calls,
              std::vector<std::string>({"unmount sdb1", std::string("poweroff ") + kDrive}));
}

TEST_F(EjectUsbVolumeTest, EachMissingStepIsLoggedAndGivesZero) {
    struct Case {
        std::wstring point;
        const char* line;
    };
    for (const Case& c : {Case{L"/media/none", "Error while opening volume"},
                          Case{L"/mnt/bind", "Error while opening volume"},  // not a whole volume
                          Case{dir_.Wide("work/KT9_DISC"), "Error while opening volume"},
                          Case{L"/mnt/nosysfs", "Error while getting device number"},
                          Case{L"/mnt/nodrive", "Error while GetDrivesDevInstByDeviceNumber"}}) {
        EXPECT_EQ(Eject(c.point), 0);
        EXPECT_TRUE(Logged(c.line)) << c.line;
    }
    EXPECT_TRUE(udisks_.calls.empty());
}

TEST_F(EjectUsbVolumeTest, RefusalIsLoggedWithItsErrorAndGivesZero) {
    udisks_.unmountRefusal = {"org.freedesktop.UDisks2.Error.DeviceBusy", "target is busy", EBUSY};
    EXPECT_EQ(Eject(L"/media/user/KT7 DISC"), 0);
    EXPECT_TRUE(
        Logged("Unable remove volume res = 0x10, VetoType = 1, "
               "VetoName = org.freedesktop.UDisks2.Error.DeviceBusy"));
    EXPECT_EQ(udisks_.calls, std::vector<std::string>({"unmount sdb1"}));

    udisks_.unmountRefusal = {};
    udisks_.powerOffRefusal = {"org.freedesktop.UDisks2.Error.NotAuthorized", "", EACCES};
    EXPECT_EQ(Eject(L"/media/user/KT7 DISC"), 0);
    EXPECT_TRUE(
        Logged("Unable remove volume res = 0xd, VetoType = 0, "
               "VetoName = org.freedesktop.UDisks2.Error.NotAuthorized"));
}

TEST(UdisksObject, BlockNamesAreEscapedAsUdisksNamesItsObjects) {
    EXPECT_EQ(platform::udisks_block_object("sdb1"), "sdb1");
    EXPECT_EQ(platform::udisks_block_object("dm-0"), "dm_2d0");
}

}  // namespace
