// The record playlist over a recorder directory made here.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "online/record_playlist.h"
#include "storage/project_recorder.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace fs = std::filesystem;
using online::RecordPlaylist;

namespace {

// Makes records in a temporary recorder directory and checks which of them a RecordPlaylist lists
// and in what order it opens them. SetUp has to set the application paths first, because Recorder
// and MakeRecord both take the directory from app_paths(). A list from Make reports each opening
// to a callback that appends to opened_, and the tests read the result there.
class Playlist : public ::testing::Test {
  protected:
    void SetUp() override {
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        fs::create_directories(Recorder());
    }
    // Narrows the wide path one character at a time, which keeps it intact only for ASCII paths.
    fs::path Recorder() const {
        const std::wstring d = app_paths().recorder_dir;
        return fs::path(std::string(d.begin(), d.end()));
    }
    // A record with a header and, unless null, a "data" file with the given bytes.
    void MakeRecord(const std::string& name, const char* data) {
        ASSERT_EQ(r6600::ProjectRecorder::Create(app_paths().recorder_dir,
                                                 std::wstring(name.begin(), name.end())),
                  r6600::NoError);
        if (data != nullptr)
            test::write_bytes(Recorder() / name / "data", data);
    }
    RecordPlaylist Make() {
        // The callback holds this, so a list must not outlive its fixture.
        return RecordPlaylist([this](const std::wstring& directory, const std::wstring& name) {
            opened_.emplace_back(directory, name);
        });
    }

    test::TempDir dir_;
    std::vector<std::pair<std::wstring, std::wstring>> opened_;
};

TEST_F(Playlist, NoUsableRecordGivesAFirstNextFalse) {
    MakeRecord("empty", "");
    MakeRecord("nodata", nullptr);
    RecordPlaylist list = Make();
    EXPECT_TRUE(list.GetNames().empty());
    EXPECT_FALSE(list.Next());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(Playlist, UsableRecordsPlaySortedAndStopInterruptsOnce) {
    // Made out of order, so that the sorted names cannot simply follow the order of creation.
    MakeRecord("rec b", "xyz");
    MakeRecord("rec a", "1");
    MakeRecord("rec c", "22");
    MakeRecord("empty", "");
    fs::create_directories(Recorder() / "no header");
    test::write_bytes(Recorder() / "no header" / "data", "abc");
    test::write_bytes(Recorder() / "plain file", "abc");

    RecordPlaylist list = Make();
    EXPECT_EQ(list.GetNames(), (std::vector<std::wstring>{L"rec a", L"rec b", L"rec c"}));
    ASSERT_TRUE(list.Next());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].first, app_paths().recorder_dir);
    EXPECT_EQ(opened_[0].second, L"rec a");
    // Stop makes just one Next return false; the call after it goes on with "rec b" and does not
    // start again at "rec a".
    list.Stop();
    EXPECT_FALSE(list.Next());
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(opened_.back().second, L"rec b");
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(opened_.back().second, L"rec c");
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(opened_.size(), 3u);
}

}  // namespace
