#pragma once
// The records of the recorder directory replayed one after the other: the analyser's "all
// records" signal source. The list of usable records (a readable header and a "data" file
// that is not empty) is made once, sorted; each Next hands the next record to the instrument
// as its record source, until the list ends or Stop is asked for.
//
// The screen framework owns at most one playlist; the analyser module calls Next when a
// replayed record ends and Stop when it is stopped. One thread at a time (the UI thread).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace online {

class RecordPlaylist {
  public:
    // Opens a record of the directory as the signal source; the result is not examined.
    using SourceOpener =
        std::function<void(const std::wstring& directory, const std::wstring& name)>;

    // Lists the recorder directory's records. Without an opener, Next opens the record
    // through the instrument (Instrument::OpenRecordSource with mode 1).
    explicit RecordPlaylist(SourceOpener opener = {});

    // The names of the usable records of the recorder directory, sorted.
    static void Build(std::vector<std::wstring>& names);

    // Unless a stop was asked for, opens the next record and answers true; at the end of the
    // list, or once after Stop (which it then clears), false.
    bool Next();
    void Stop() { stopRequested = true; }

    const std::vector<std::wstring>& GetNames() const { return names; }

  private:
    std::vector<std::wstring> names;
    uint32_t nextIndex = 0;
    bool stopRequested = false;
    SourceOpener opener;
};

}  // namespace online
