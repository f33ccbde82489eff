// The settings of "Serfin.ini": defaults, the kept values and those read on every call, the
// clamp of the update rate and the switches that depend on each other.

#include "server/server_settings.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

class ServerSettingsTest : public ::testing::Test {
  protected:
    // Writes the one settings file of the test and returns its path. A second call overwrites that
    // file under an existing ServerSettings, which is how the tests tell kept values from those
    // read again.
    std::wstring Ini(const std::string& text) {
        test::write_bytes(dir_ / "Serfin.ini", text);
        return dir_.Wide("Serfin.ini");
    }

    test::TempDir dir_;
};

// The file is never written here, so each value shown is what the getter gives when neither file
// nor key exists.
TEST_F(ServerSettingsTest, MissingFileGivesTheDefaults) {
    ServerSettings s(dir_.Wide("Serfin.ini"));
    EXPECT_EQ(s.GetMinimalTimeDiffMSec(), 500);
    EXPECT_FALSE(s.IsLogBadBinary());
    EXPECT_FALSE(s.IsLogComm());
    EXPECT_FALSE(s.IsRestartOnConfig());
    EXPECT_FALSE(s.IsRestartEnabled());
    EXPECT_EQ(s.GetRestartMin(), 0);
    EXPECT_EQ(s.GetUpdateRateMS(), 500);
    EXPECT_EQ(s.GetUaPort(), 51802);
    EXPECT_FALSE(s.IsUaOldBehaviour());
    EXPECT_TRUE(s.IsUaTransferSubscriptionsAllowed());
    EXPECT_FALSE(s.IsUaFloat());
    EXPECT_EQ(s.GetUaScalarRank(), -2);
    EXPECT_FALSE(s.IsLogUaSpeed());
    EXPECT_EQ(s.GetUaCustomId(), 1);
    EXPECT_EQ(s.GetUaGlobPrefix(), "");
    EXPECT_FALSE(s.IsUlmexAdditInfo());
    EXPECT_EQ(s.GetSocketIdleTimeoutSec(), 3600);
}

TEST_F(ServerSettingsTest, FileValuesWithTheirRules) {
    // The update rate has a floor of 50: 10 and -5 both give 50, while 50 and 75 stay. A set
    // `oldbehaviour` turns the subscription transfer off even where its own key says 1. The last
    // row shows that the case of the section name does not matter.
    const struct {
        const char* ini;
        int updateRate;
        bool transfer;
        int scalarRank;
    } cases[] = {
        {"[ua]\r\nUpdateRateMS=10\r\n", 50, true, -2},
        {"[ua]\r\nUpdateRateMS=50\r\n", 50, true, -2},
        {"[ua]\r\nUpdateRateMS=75\r\n", 75, true, -2},
        {"[ua]\r\nUpdateRateMS=-5\r\n", 50, true, -2},
        {"[ua]\r\noldbehaviour=1\r\nuaserverallowtransfersubscriptions=1\r\n", 500, false, -2},
        {"[ua]\r\nuaserverallowtransfersubscriptions=0\r\n", 500, false, -2},
        {"[UA]\r\nscalarRank=-1\r\n", 500, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        ServerSettings s(Ini(c.ini));
        EXPECT_EQ(s.GetUpdateRateMS(), c.updateRate);
        EXPECT_EQ(s.IsUaTransferSubscriptionsAllowed(), c.transfer);
        EXPECT_EQ(s.GetUaScalarRank(), c.scalarRank);
    }
}

TEST_F(ServerSettingsTest, KeptValuesIgnoreLaterChangesAndRestartOnConfigFollowsThem) {
    // These first reads matter: they show that the file's values were in use before it changes.
    ServerSettings s(
        Ini("[General]\r\nRestartMin=5\r\nRestartOnConfig=1\r\n"
            "MinimalTimeDiffMSec=700\r\n[Socket]\r\nSocketIdleTimeoutSec=60\r\n"));
    EXPECT_TRUE(s.IsRestartEnabled());
    EXPECT_EQ(s.GetRestartMin(), 5);
    EXPECT_TRUE(s.IsRestartOnConfig());
    EXPECT_EQ(s.GetMinimalTimeDiffMSec(), 700);
    EXPECT_EQ(s.GetSocketIdleTimeoutSec(), 60);

    // Rewrites the file while `s` lives. RestartMin and MinimalTimeDiffMSec keep 5 and 700,
    // whereas RestartOnConfig and the idle timeout are looked up again and follow the file to off
    // and 90.
    Ini("[General]\r\nRestartMin=0\r\nRestartOnConfig=0\r\nMinimalTimeDiffMSec=1\r\n"
        "[Socket]\r\nSocketIdleTimeoutSec=90\r\n");
    EXPECT_TRUE(s.IsRestartEnabled());
    EXPECT_EQ(s.GetRestartMin(), 5);
    EXPECT_EQ(s.GetMinimalTimeDiffMSec(), 700);
    EXPECT_FALSE(s.IsRestartOnConfig());
    EXPECT_EQ(s.GetSocketIdleTimeoutSec(), 90);
}

TEST_F(ServerSettingsTest, GlobalPrefixIsCutTo255CharactersAndReadOnEveryCall) {
    // A prefix of 300 characters goes in and 255 come out.
    ServerSettings s(Ini("[ua]\r\nglob_prefix=" + std::string(300, 'p') + "\r\n"));
    EXPECT_EQ(s.GetUaGlobPrefix(), std::string(255, 'p'));
    // The same object sees the new text at once, and the two-byte character comes back unchanged
    // as UTF-8.
    Ini("[ua]\r\nglob_prefix=Unit\xC3\xA9\r\n");
    EXPECT_EQ(s.GetUaGlobPrefix(), "Unit\xC3\xA9");
}

TEST_F(ServerSettingsTest, TheProcessReadsTheFileItsStartNames) {
    // The free functions read one settings object of the process, which this call replaces.
    use_server_settings_file(Ini("[General]\r\nRestartMin=3\r\n"));
    EXPECT_EQ(GetRestartMin(), 3);
    EXPECT_TRUE(IsRestartEnabled());
    // Drops the scratch file again, so its RestartMin of 3 does not reach later tests in the same
    // process.
    use_server_settings_file(L"");
    EXPECT_EQ(GetRestartMin(), 0);
}

}  // namespace
