#pragma once
// The lines of a language file, as the text registry reads them.
//
// A language file is UTF-16 little-endian, read as raw 16-bit units: no byte-order mark is
// interpreted and no code page applied, so a file in another encoding yields nothing a
// reader recognises. Lines are handed out in pieces of at most 1023 units, the line end
// included: a longer line comes as several pieces, each of which the reader treats as a
// line of its own (a CR LF cut between two pieces gives a piece holding only the line
// feed). Pieces are cut on the unit stream before decoding, so a surrogate pair counts two
// units, and half a pair left at either side of a cut becomes U+FFFD.
//
// The file is read in blocks, never whole, so its size does not matter; a file held in
// memory is read through a stream the caller owns. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream_file.h"

class LanguageLineReader {
  public:
    static constexpr std::size_t kMaxPieceUnits = 1023;

    LanguageLineReader() = default;
    LanguageLineReader(const LanguageLineReader&) = delete;
    LanguageLineReader& operator=(const LanguageLineReader&) = delete;

    // Opens the file for reading; false when it cannot be opened.
    bool Open(const std::wstring& path);
    // Reads the stream (not owned; it must outlive the reading) from its current position.
    void Attach(r6600::Stream& stream);
    void Close();

    // The next piece, line end included and not trimmed; false at the end of the file.
    bool ReadLine(std::wstring& line);

  private:
    // Refills the buffer; false when the file holds no further whole unit.
    bool Fill();

    r6600::StreamFile file_;
    r6600::Stream* stream_ = nullptr;  // file_ or an attached stream; not owned
    bool open_ = false;
    std::vector<uint16_t> units_;  // units read and not yet handed out, from next_
    std::size_t next_ = 0;
};
