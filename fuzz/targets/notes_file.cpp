// The notes file of a measurement item (NotesFile::Load) read from disc as the notes editor
// does: the JSON form and the older UTF-16 text form. Notes that loaded save as JSON that
// loads back into the same notes.

#include <string>
#include <vector>

#include "fuzz_target.h"
#include "storage/notes_file.h"

namespace r6600::fuzz {

namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "Notices_00007.txt";
constexpr char kSavedName[] = "saved.txt";

std::string saved_bytes(const std::vector<NoteEntry>& notes) {
    const std::wstring path = scratch_file(kSavedName, {});
    NotesFile file;
    fuzz_check(file.Save(path, notes), "notes that loaded cannot be saved");
    return scratch_file_bytes(kSavedName);
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("saved", saved_bytes({{{2021, 3, 5, 14, 7, 9}, "first line\nsecond line"},
                                  {{2022, 12, 31, 23, 59, 59}, "\xC2\xB5m \xE2\x82\xAC"}}));
    out.Add("empty-list", saved_bytes({}));
    out.Add("null", "{\"notes\": null}\n");
    out.Add("older", utf16le_bytes(L"5.3.2021 14:07:09\r\nfirst line\r\nsecond\r\n"
                                   L"2021/03/06 08:00:00\r\nnext\r\n"
                                   L"3/7/2021 1:02:03 p.m.\r\nafternoon\r\n",
                                   true));
    // Hand-made edges: odd members, a time of other fields, text without a date line, an odd
    // byte count, a lone surrogate.
    out.Add("members",
            "{\"notes\": [{\"time\": 5, \"text\": \"x\"}, {\"text\": \"\"}, 3, "
            "{\"time\": \"99999-99-99-99-99-99-99\", \"text\": [1]}], \"x\": 1}");
    out.Add("older-no-date", utf16le_bytes(L"no date\r\nline\r\n", true));
    out.Add("older-odd",
            "\xFF\xFE"
            "1\0.\0"
            "1\0.\0"
            "2\0"
            "0\0"
            "0\0"
            "1\0 \0"
            "1\0:\0"
            "2\0:\0"
            "3\0"
            "\n"s);
    out.Add("older-lone", "\xFF\xFEx\0\x00\xD8\n\0"s);
    for (const char* token :
         {"\"notes\"", "\"time\"", "\"text\"", "\xFF\xFE", "a.m.", "p.m.", "/", ":", "-"})
        out.Token(token);
    add_json_tokens(out);
}

void Input(Bytes data) {
    const std::wstring path = scratch_file(kFileName, data);
    NotesFile file;
    std::vector<NoteEntry> notes;
    if (!file.Load(path, notes)) {
        fuzz_check(notes.empty(), "a failed load appended notes");
        (void)file.LoadErrorText();
        return;
    }
    const std::string first = saved_bytes(notes);
    NotesFile again;
    std::vector<NoteEntry> reread;
    fuzz_check(
        again.Load(scratch_file(kSavedName, Bytes(reinterpret_cast<const uint8_t*>(first.data()),
                                                  first.size())),
                   reread),
        "saved notes do not load");
    fuzz_check(reread.size() == notes.size(), "saved notes load back a different count");
    fuzz_check(saved_bytes(reread) == first, "saved notes save differently after they load back");
}

}  // namespace r6600::fuzz
