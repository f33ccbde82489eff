/*
 * Loads the bearing list on first demand and hands out one and the same object from then on;
 * Forget only clears the loaded mark, so the following GetDatabase fills that object again.
 */
#include "system/bear_dtb_reader.h"

#include <filesystem>

#include "platform/path_codec.h"
#include "system/app_paths.h"

namespace {

// equivalent can confirm only files that exist; otherwise the normalized spellings decide, so
// "a/./b" matches "a/b".
bool same_file(const std::wstring& a, const std::wstring& b) {
    namespace fs = std::filesystem;
    std::string na;
    std::string nb;
    if (!platform::path_to_native(a, na) || !platform::path_to_native(b, nb))
        return a == b;
    std::error_code ec;
    if (fs::equivalent(na, nb, ec))
        return true;
    return fs::path(na).lexically_normal() == fs::path(nb).lexically_normal();
}

}  // namespace

BearDtbReader::BearDtbReader(std::wstring path) : path_(std::move(path)) {}

BearDtbReader::~BearDtbReader() {
    database_.Clear();
    Join();
}

std::wstring BearDtbReader::FilePath() const {
    return path_.empty() ? app_paths().bearing_db_file : path_;
}

BearingDatabase& BearDtbReader::GetDatabase() {
    if (!loaded_) {
        // Set before the load, so a failed load is not repeated on each call; only Forget allows
        // another try.
        loaded_ = true;
        database_.Load(FilePath());
    }
    return database_;
}

void BearDtbReader::Forget(const std::wstring& path) {
    // The list stays until the next load, so a pointer taken from it stays valid.
    if (loaded_ && same_file(path, FilePath()))
        loaded_ = false;
}

BearDtbReader& bear_dtb_reader() {
    static BearDtbReader reader;
    return reader;
}
