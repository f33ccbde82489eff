/*
 * Collects the usable records once, at construction, and opens them one by one on request. The
 * position only moves forward, so records added later are not seen and a finished list stays
 * finished.
 */
#include "online/record_playlist.h"

#include "instrument/instrument.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "storage/project_recorder.h"
#include "system/app_paths.h"
#include "system/text_helpers.h"

namespace online {

RecordPlaylist::RecordPlaylist(SourceOpener sourceOpener) : opener(std::move(sourceOpener)) {
    Build(names);
}

void RecordPlaylist::Build(std::vector<std::wstring>& out) {
    const std::wstring directory = app_paths().recorder_dir;
    out.clear();
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    for (const r6600::FindData& entry : entries) {
        r6600::ProjectRecorder recorder;
        // Opening the recorder is the test for a readable header; a record that fails is left out
        // silently.
        if (recorder.Open(directory, entry.name) != r6600::NoError)
            continue;
        const std::wstring data = directory + L"/" + entry.name + L"/data";
        if (r6600::is_file(data) && r6600::file_size(data) > 0)
            out.push_back(entry.name);
        recorder.Close();
    }
    utils::sort_texts(out);
}

bool RecordPlaylist::Next() {
    if (stopRequested || nextIndex >= names.size()) {
        // The stop request is used up here. After Stop, one call answers false and the following
        // call goes on with the next unplayed name.
        stopRequested = false;
        return false;
    }
    const std::wstring& name = names[nextIndex++];
    const std::wstring directory = app_paths().recorder_dir;
    if (opener)
        opener(directory, name);
    else
        instrument().OpenRecordSource(directory, name, 1);
    return true;
}

}  // namespace online
