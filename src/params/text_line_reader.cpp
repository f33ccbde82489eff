/*
 * Turns each source line into its own stream, replacing the previous one.
 */
#include "params/text_line_reader.h"

#include <locale>

namespace r6600 {

TextLineReader::TextLineReader(std::istream& source) : source_(&source) {}

bool TextLineReader::ReadLine() {
    if (!std::getline(*source_, buffer_, '\n')) {
        ok_ = false;
        return false;
    }
    buffer_ += ';';
    // A fresh stream carries over no end-of-file state; pointers from an earlier Line() become
    // invalid.
    line_ = std::make_unique<std::stringstream>(buffer_, std::ios::in | std::ios::out);
    line_->imbue(std::locale::classic());
    ++lineCount_;
    ok_ = true;
    return true;
}

}  // namespace r6600
