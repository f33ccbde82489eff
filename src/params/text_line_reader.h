#pragma once
// Reads a narrow text stream line by line, each line split at "\n" and offered as a stream
// of its own with ";" appended, so that the last field of a line ends at a separator like
// the others. A "\r" before the "\n" (CRLF files) stays in the line. Used by the band-file
// loader; one reader per parse, on one thread.

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>

namespace r6600 {

class TextLineReader {
  public:
    // Binds the source (not owned); line counter 0, no line yet.
    explicit TextLineReader(std::istream& source);

    // Reads the next line. False (ok false) when the read fails; otherwise the line with
    // ";" appended becomes the current line stream, the counter goes up and ok is true.
    bool ReadLine();
    // The current line's stream; null before the first line. Extraction uses the classic
    // "C" locale.
    std::stringstream* Line() { return line_.get(); }

    bool IsOk() const { return ok_; }
    void SetOk(bool ok) { ok_ = ok; }
    // Lines read so far (1-based number of the current line).
    int32_t LineNumber() const { return lineCount_; }
    // The source has reached its end.
    bool AtEnd() const { return source_->eof(); }

  private:
    std::istream* source_;  // not owned
    std::string buffer_;    // the current line's text
    std::unique_ptr<std::stringstream> line_;
    bool ok_ = false;
    int32_t lineCount_ = 0;
};

}  // namespace r6600
