/*
 * Builds fixed-width text records in one line buffer and sends each finished line to the stream.
 * The Put methods place fields from left to right and advance a shared position; EndLine writes
 * what that position covers and blanks the buffer, so a record has to finish with it before the
 * next one starts. Once the stream holds an error code, lines are still composed but no longer
 * written, and callers can check the code once at the end.
 */
#include "tools/uff_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void UffWriter::Create(const std::wstring& path) {
    // The code of an earlier failure stays: a later dataset of the same run writes nothing.
    const r6600::Ret kept = lastError;
    // The older code was read before this call, so it can be put back after a successful create; a
    // failed create replaces it with FileDescriptor.
    if (!StreamFile::Create(path.c_str()))
        lastError = r6600::FileDescriptor;
    else if (kept != r6600::NoError)
        lastError = kept;
    // Drops a half-built line, which would otherwise run into the first record of the new file.
    ClearLine();
}

void UffWriter::ClearLine() {
    std::memset(line_, ' ', sizeof line_);
    position_ = 0;
}

// Copies the least of the width, the room left and the text's length; the rest of the field keeps
// the blanks from ClearLine. At position 75 a full field of 10 gets 5 characters and the position
// stops at 80.
void UffWriter::PutField(const char* text, int32_t width) {
    const int32_t room = kLineWidth - position_;
    const int32_t copied = std::min<int32_t>(std::min<int32_t>(width, room),
                                             static_cast<int32_t>(std::strlen(text)));
    if (copied > 0)
        std::memcpy(line_ + position_, text, static_cast<size_t>(copied));
    // Advances by the width even when the text is shorter, which keeps later columns in place; a
    // negative width moves nothing.
    position_ = std::min(kLineWidth, position_ + std::max(width, 0));
}

void UffWriter::PutInt(int32_t value, int32_t width) {
    char text[96];
    std::snprintf(text, sizeof text, "%*d", static_cast<int>(width), static_cast<int>(value));
    PutField(text, width);
}

void UffWriter::PutReal(double value, int32_t precision, int32_t width) {
    char text[400];
    // With precision 5 and width 13, 1.5 becomes two blanks and 1.50000E+00; a sign and a
    // three-digit exponent still fit exactly.
    std::snprintf(text, sizeof text, "%*.*E", static_cast<int>(width), static_cast<int>(precision),
                  value);
    PutField(text, width);
}

void UffWriter::PutText(std::string_view text, int32_t width) {
    // PutField measures with strlen, and a string_view need not end in a zero, so a terminated
    // copy is made.
    const std::string copy(text.substr(0, static_cast<size_t>(std::max(width, 0))));
    PutField(copy.c_str(), width);
}

void UffWriter::EndLine() {
    if (lastError == r6600::NoError && IsOpen()) {
        // Two bytes beyond the line width leave room for CR LF after a full line.
        char out[kLineWidth + 2];
        std::memcpy(out, line_, static_cast<size_t>(position_));
        out[position_] = '\r';
        out[position_ + 1] = '\n';
        Write(out, position_ + 2);
    }
    ClearLine();
}

void UffWriter::WriteStart(int32_t dataset) {
    WriteDelimiter();
    PutInt(dataset, 6);
    EndLine();
}

void UffWriter::WriteTextLine(std::string_view text) {
    // The field is as wide as the text: a text line is not padded with blanks.
    PutText(text, static_cast<int32_t>(std::min<size_t>(text.size(), kLineWidth)));
    EndLine();
}

void UffWriter::WriteNoneLine() {
    WriteTextLine("NONE");
}

void UffWriter::WriteDateLine(r6600::FILETIME time) {
    r6600::DateTimeFields f;
    r6600::filetime_to_fields(time, f);
    // A month outside 1 to 12 falls back to the first name, so the table is not read out of range.
    const char* month = f.month >= 1 && f.month <= 12 ? kMonths[f.month - 1] : kMonths[0];
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d:%02d", f.day, month, f.year % 100,
                  f.hour, f.minute, f.second);
    WriteTextLine(text);
}

void UffWriter::WriteDofRecord(int32_t functionType) {
    PutInt(functionType, 5);
    PutInt(0, 10);
    PutInt(0, 5);
    PutInt(0, 10);
    // Two blocks of 25 columns (1 + 10 + 10 + 4) follow the first 30, which fills the line to
    // exactly 80.
    for (int i = 0; i < 2; ++i) {
        PutText(" ", 1);
        PutText("NONE", 10);
        PutInt(0, 10);
        PutInt(0, 4);
    }
    EndLine();
}

void UffWriter::WriteDataFormRecord(int32_t ordinateType, int32_t count, int32_t spacing,
                                    double minimum, double increment, double z) {
    PutInt(ordinateType, 10);
    PutInt(count, 10);
    PutInt(spacing, 10);
    // Minimum and increment carry meaning only for spacing 1; otherwise both fields hold zero.
    PutReal(spacing == 1 ? minimum : 0.0, 5, 13);
    PutReal(spacing == 1 ? increment : 0.0, 5, 13);
    PutReal(z, 5, 13);
    EndLine();
}

void UffWriter::WriteAxisRecord(int32_t specificType, std::string_view label,
                                std::string_view units) {
    PutInt(specificType, 10);
    PutInt(0, 5);
    PutInt(0, 5);
    PutInt(0, 5);
    PutText(" ", 1);
    PutText(label, 20);
    PutText(" ", 1);
    PutText(units, 20);
    EndLine();
}

void UffWriter::WriteEmptyAxisRecord() {
    WriteAxisRecord(0, "NONE", "NONE");
}

void UffWriter::WriteValues(const double* values, int32_t n, double factor) {
    for (int32_t i = 0; i < n; ++i) {
        PutReal(values[i] * factor, 5, 13);
        // Six fields of 13 take 78 columns. Eight values give lines of six and two; no values give
        // no line.
        if (i % 6 == 5 || i == n - 1)
            EndLine();
    }
}

void UffWriter::WriteComplexPairs(const double* re, const double* im, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        PutReal(re[i], 5, 13);
        PutReal(im[i], 5, 13);
        if (i % 3 == 2 || i == n - 1)
            EndLine();
    }
}

void UffWriter::WriteDelimiter() {
    // Right-aligned in six columns: four blanks, then -1.
    PutInt(-1, 6);
    EndLine();
}
