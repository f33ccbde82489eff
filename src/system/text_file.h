#pragma once
// Whole text files: UTF-16 with a byte-order mark, or 8-bit text in a code page.
//
// Reading: a file that begins with FF FE is UTF-16 little-endian, one that begins with
// FE FF big-endian; the two mark bytes are not text, an odd last byte is dropped and a
// lone surrogate becomes U+FFFD. Any other file is 8-bit text in the code page given at
// opening, 0 meaning UTF-8. UTF-8 text loses a leading EF BB BF; a file that is not
// valid UTF-8 (and has no such mark) is read through the system ANSI code page instead,
// because older files are ANSI and their accented names must survive; an unknown code
// page also falls back to the ANSI page. Text ends at its first NUL.
//
// Writing never truncates the file in place: OpenWrite writes a temporary file beside it
// (the name followed by ".tmp"), and Close puts it in place (platform::replace_file: fsync,
// rename over the old file, fsync of the folder). After a failed write Close discards the
// temporary file, so the old file stays whole. The destructor closes (and so commits) like
// Close.
//
// Every operation reports by its result and keeps the stream's Ret in LastError; none
// throws. One thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ret.h"
#include "core/stream_file.h"

class TextFile {
  public:
    static constexpr uint16_t kMarkLittleEndian = 0xFEFF;  // bytes FF FE
    static constexpr uint16_t kMarkBigEndian = 0xFFFE;     // bytes FE FF

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Closes the file; a file opened for writing is put in place unless a write failed.
    // Sets code page and mark back to 0. False when putting the file in place failed.
    bool Close();

    // Closes any open file, opens the file read-only and reads its mark. A file shorter
    // than two bytes has no mark and no error. False (file closed, last error set, 26
    // when it cannot be opened) on failure.
    bool OpenRead(const std::wstring& path, uint32_t code_page);
    // Closes any open file and starts writing the file's new content (see above).
    bool OpenWrite(const std::wstring& path, uint32_t code_page);

    // The rest of the file decoded as above. A file of size 0 leaves the text as it was.
    bool ReadAll(std::wstring& text);
    // A file with a mark is read as UTF-16 and converted to the code page; a file without
    // one is copied byte for byte.
    bool ReadAllNarrow(std::string& text);
    // ReadAll, cut at every line feed, empty pieces dropped, each line trimmed of white
    // space. An unreadable file gives an empty list and false.
    bool ReadLines(std::vector<std::wstring>& lines);

    // FF FE, then the text as UTF-16LE without a terminating NUL.
    bool WriteUtf16(const std::wstring& text);
    // The bytes as they are, no mark.
    bool WriteNarrow(const std::string& text);

    uint32_t CodePage() const { return code_page_; }
    uint16_t Mark() const { return mark_; }
    r6600::Ret LastError() const { return last_error_; }

  private:
    bool ReadRest(std::string& bytes);
    bool WriteBytes(const char* data, std::size_t count);

    r6600::StreamFile stream_;
    uint32_t code_page_ = 0;
    uint16_t mark_ = 0;
    r6600::Ret last_error_ = r6600::NoError;
    std::wstring target_;  // the file being written; empty when reading or closed
    bool write_failed_ = false;
};

// The text of a whole file's bytes, decoded as OpenRead and ReadAll decode the file (mark,
// code page, end at the first NUL). False, text unchanged, when 8-bit text cannot be
// converted.
bool decode_text_file(std::string_view bytes, uint32_t code_page, std::wstring& text);

// Makes the file UTF-16LE with FF FE: a missing file is created holding only FF FE; a file
// that begins with FF FE is left alone (not even its time changes); any other file is read
// with code page 0 and rewritten. True when all steps succeeded. The settings files go
// through it before they are first written.
bool ensure_utf16_file(const std::wstring& path);
// The same conversion from the given code page, for an existing file only.
bool convert_text_file_to_utf16(const std::wstring& path, uint32_t code_page);
// A file with either mark is rewritten as 8-bit text in the code page; a file without a
// mark is left alone (true).
bool convert_text_file_to_narrow(const std::wstring& path, uint32_t code_page);
// Creates the file empty (an existing one is replaced).
bool create_empty_file(const std::wstring& path);
// Creates the file holding only FF FE (an existing one is replaced).
bool create_empty_utf16_file(const std::wstring& path);
