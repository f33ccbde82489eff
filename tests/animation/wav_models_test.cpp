// The waveform animation's models directory: the listing, names that must stay inside it,
// and the cache that reads each model once.

#include "animation/wav_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "system/message_box.h"

namespace {

namespace fs = std::filesystem;

// Shared by all tests of the file because the hook is a plain function; a test clears it before it
// counts.
std::vector<std::wstring> shown;
// Notes the text and gives back the answer it was handed, so no box waits for a user.
int record_box(const std::wstring& text, const std::wstring&, int answer) {
    shown.push_back(text);
    return answer;
}

constexpr char kCube[] = R"({"vertices": [{"id": "a", "x": 0}, {"id": "b", "x": 1}],
                             "dirs": [{"id": 1, "vert_id": "a"}]})";

TEST(WavModels, ListsModelFilesWithoutRegardToCase) {
    test::TempDir dir;
    // A folder with the right extension must not be listed as a model.
    fs::create_directories(dir / "models" / "folder.model");
    // "Arm" and "arm" differ only in case and both have to be listed, so this needs a file system
    // that tells them apart.
    for (const char* name : {"beam.MODEL", "Arm.model", "arm.model", "notes.txt", "c.model.bak"})
        test::write_bytes(dir / "models" / name, kCube);
    EXPECT_EQ(list_wav_models(dir.Wide("models")),
              (std::vector<std::wstring>{L"Arm", L"arm", L"beam"}));
    EXPECT_TRUE(list_wav_models(dir.Wide("missing")).empty());
}

TEST(WavModels, NamesStayInsideTheDirectoryAndEachModelIsReadOnce) {
    test::TempDir dir;
    fs::create_directories(dir / "models");
    test::write_bytes(dir / "models" / "beam.model", kCube);
    test::write_bytes(dir / "models" / "bad.model", "{ not json");
    // The file exists, so "../x" is refused for its name and not because nothing is there.
    test::write_bytes(dir / "x.model", kCube);  // outside the directory
    const std::wstring models = dir.Wide("models");
    EXPECT_TRUE(wav_model_path(models, L"..").empty());
    EXPECT_TRUE(wav_model_path(models, L"../x").empty());
    EXPECT_TRUE(wav_model_path(models, L"").empty());
    EXPECT_EQ(wav_model_path(models, L"beam"), dir.Wide("models/beam.model"));
    test::write_bytes(dir / "models" / "Arm.MODEL", kCube);
    // The name is given without extension, and the path returned has the extension as the file
    // spells it.
    EXPECT_EQ(wav_model_path(models, L"Arm"), dir.Wide("models/Arm.MODEL"));

    shown.clear();
    const MessageBoxHook previous = set_message_box(&record_box);
    WavModelCache cache(models);
    EXPECT_EQ(cache.Get(L"beam").vertices.size(), 2u);
    EXPECT_EQ(cache.Get(L"Arm").vertices.size(), 2u);
    EXPECT_TRUE(cache.Get(L"../x").vertices.empty());
    EXPECT_TRUE(cache.Get(L"bad").vertices.empty());
    // The second request must come from the cache: a failed read is kept as an empty model, so the
    // count of boxes stays at 1.
    EXPECT_TRUE(cache.Get(L"bad").vertices.empty());
    EXPECT_EQ(shown.size(), 1u);  // the read error once; the unsafe name reads nothing
    // Cached: a later change of the file is not read again.
    test::write_bytes(dir / "models" / "bad.model", kCube);
    EXPECT_TRUE(cache.Get(L"bad").vertices.empty());
    // The hook outlives the test unless put back. The checks above are EXPECTs, so a failed one
    // still gets here.
    set_message_box(previous);
}

}  // namespace
