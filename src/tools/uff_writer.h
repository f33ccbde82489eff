#pragma once
// UffWriter: the 80-column record writer of universal-file datasets of type 58 (a function
// at a nodal degree of freedom), over a file stream.
//
// A line is built in an 80-byte buffer of blanks and written as its first `position` bytes
// followed by CR LF: lines are not padded, and a field that would pass column 80 is cut
// there. Once a write has failed, every later write is skipped and the stream's code stays.
// One thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filetime.h"
#include "core/stream_file.h"

class UffWriter : public r6600::StreamFile {
  public:
    static constexpr int32_t kLineWidth = 80;

    UffWriter() { ClearLine(); }

    // Closes any open file, then creates or truncates the path; a failure leaves code 26.
    void Create(const std::wstring& path);

    void ClearLine();
    // The value as "%*d" at the width; exactly width characters are copied.
    void PutInt(int32_t value, int32_t width);
    // The value as "%*.*E" (the E13.5 field as the writer uses it).
    void PutReal(double value, int32_t precision, int32_t width);
    // Up to width bytes of the text; the position advances by the width.
    void PutText(std::string_view text, int32_t width);
    void EndLine();

    // Records of dataset 58.
    void WriteStart(int32_t dataset);
    void WriteTextLine(std::string_view text);
    void WriteNoneLine();
    // "05-Mar-24 14:07:09": the time's calendar fields as they are, without a zone.
    void WriteDateLine(r6600::FILETIME time);
    void WriteDofRecord(int32_t functionType);
    void WriteDataFormRecord(int32_t ordinateType, int32_t count, int32_t spacing, double minimum,
                             double increment, double z);
    void WriteAxisRecord(int32_t specificType, std::string_view label, std::string_view units);
    void WriteEmptyAxisRecord();
    // Six values per line, each times the factor.
    void WriteValues(const double* values, int32_t n, double factor);
    // Three (real, imaginary) pairs per line.
    void WriteComplexPairs(const double* re, const double* im, int32_t n);
    void WriteDelimiter();

    // The stream's code (0 while every write succeeded).
    r6600::Ret Code() const { return lastError; }

  private:
    void PutField(const char* text, int32_t width);

    char line_[kLineWidth];
    int32_t position_ = 0;
};
