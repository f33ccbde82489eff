/*
 * Copies a record's images into a folder derived from the record time and finds them again by that
 * time, so the header used for writing and the index entry must agree on it.
 */
#include "storage/data_buffer_image.h"

#include "core/filesystem.h"
#include "params/project_paths.h"

namespace r6600 {

namespace {

// The final component of a path; empty for a path that ends in "/".
std::wstring final_component(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int32_t DataBufferImage::WritePayload(Stream&) {
    // An empty list makes no folder; the result 1 stands for success, not for a byte count.
    if (files.empty())
        return 1;
    const std::wstring folder =
        images_time_dir_path(projectFolder_, item_.id, curHeader_->GetRecordTime());
    // Without the folder the images would be lost while the record counts as written.
    if (ensure_dir(folder) != NoError)
        return 0;
    // One failure does not end the loop: the remaining files are still copied, and only the result
    // becomes 0.
    bool copied = true;
    for (const std::wstring& file : files) {
        const std::wstring name = final_component(file);
        // With "." or ".." the target would be the folder itself or its parent.
        if (name.empty() || name == L"." || name == L"..") {
            copied = false;
            continue;
        }
        if (copy_file_counted(file, folder + L"/" + name, nullptr, nullptr, true) != NoError)
            copied = false;
    }
    return copied ? 1 : 0;
}

bool DataBufferImage::ReadPayload(int32_t n) {
    const DataRecordIndexEntry* entry = index_.GetEntry(n);
    if (entry == nullptr)
        return false;
    // Cleared only once the entry is found, so a failed lookup leaves the list as it was.
    files.clear();
    const std::wstring folder =
        images_time_dir_path(projectFolder_, item_.id, entry->header.GetRecordTime());
    std::vector<FindData> entries;
    if (list_dir(entries, folder, L"*") != NoError)
        return true;
    sort_by_name(entries);
    for (const FindData& found : entries) {
        if (found.type == EntryType::File)
            files.push_back(folder + L"/" + found.name);
    }
    return true;
}

}  // namespace r6600
