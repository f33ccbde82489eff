#pragma once
// The notes file of a measurement item ("notices/Notices_%05d.txt" in the project folder):
// time-stamped notes the operator writes in the notes editor. Despite its name the file
// holds JSON (UTF-8, no byte-order mark):
//
//   {"notes": [{"time": "2021-03-05-14-07-09", "text": "first line\nsecond line"}, ...]}
//
// ("notes" null or missing: no notes). Older files are UTF-16 LE text with a byte-order
// mark: a line that reads as a date line starts a note, the other lines are its text.
// Those are still read; saving always writes JSON, through a temporary file so that a
// failed save keeps the old notes. One object per load or save; one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace r6600 {

// Calendar fields of a note, no time zone.
struct NoteTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    bool operator==(const NoteTime&) const = default;
};

struct NoteEntry {
    NoteTime time;
    std::string text;  // UTF-8, lines separated by "\n"
};

class NotesFile {
  public:
    enum Status : int32_t {
        NoError = 0,
        FileError = 1,  // open, size, read, write or close failed
        JsonError = 2,  // the content is not valid JSON
    };

    // Appends the file's notes to the vector. False with status 1 or 2 (nothing appended
    // then). Notes with empty text are never stored.
    bool Load(std::wstring_view path, std::vector<NoteEntry>& notes);
    // Writes the notes as JSON in place of the file (through path + ".tmp").
    bool Save(std::wstring_view path, const std::vector<NoteEntry>& notes);

    Status GetStatus() const { return status_; }
    // The system's message of the error number the failure left (status 1), the parser's
    // messages (status 2), else "no error".
    std::string LoadErrorText() const;
    std::string SaveErrorText() const;

  private:
    void Fail(Status status);

    Status status_ = NoError;
    int errorNumber_ = 0;       // errno at the failure
    std::string parserErrors_;  // of the last JSON error
};

// "YYYY-MM-DD-hh-mm-ss", the fields after the year two digits.
std::string NoteTimeText(const NoteTime& time);
// Year, then after each "-" month, day, hour, minute, second; fields missing at the end
// keep 2000-01-01 00:00:00.
NoteTime ParseNoteTime(std::string_view text);
// A date line of the older text form: "d.m.y h:m:s", "y/m/d h:m:s" (year above 1600), or
// "m/d/y h:m:s word" (year above 1600) where the word "a.m." or "p.m." gives 12-hour time.
bool ParseNoteDateLine(std::string_view line, NoteTime& time);

}  // namespace r6600
