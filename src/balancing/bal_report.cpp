/*
 * Turns a Rich Text Format template into the balancing report of one project. Write picks the
 * template and the report name, and ProcessTemplate feeds the template byte by byte to
 * PutTemplateChar, which passes plain bytes on and gathers placeholders in a fixed buffer. A
 * finished placeholder goes to GetFieldText, whose answer PutText writes, while PutEmf writes a
 * picture straight to the output. Output goes through PutRaw, which notes a failed write in
 * writeFailed_ until ProcessTemplate decides whether the temporary file becomes the report.
 */
#include "balancing/bal_report.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <exception>
#include <filesystem>
#include <string>

#include "balancing/balancing_vector_diagram.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/enhanced_metafile.h"
#include "platform/utf16.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/utils_error.h"
#include "texts/menu_texts.h"
#include "widgets/notify_wnd.h"

namespace {

// The vector picture: 4 inches square at 96 pixels per inch, 5760 twips in the document.
constexpr int kPictureDotsPerInch = 96;
constexpr int kPicturePixels = 4 * kPictureDotsPerInch;
constexpr int kPictureTwips = 5760;

std::wstring template_path(const r6600::ProjectBalancer& project) {
    const wchar_t* name = project.GetPlaneCount() == 1 ? L"bal1_templ.rtf" : L"bal2_templ.rtf";
    // The user's directory is tried first, so a template there hides the program's file of the
    // same name. An empty result means that neither directory has one, and Write then returns
    // false.
    for (const std::wstring* dir : {&app_paths().user_template_dir, &app_paths().program_template_dir}) {
        if (dir->empty())
            continue;
        const std::wstring path = r6600::path_join(*dir, name);
        if (r6600::is_file(path))
            return path;
    }
    return {};
}

// Two lower-case hexadecimal digits per byte, no line breaks: picture data in RTF.
std::string lower_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index before the table.
    // Byte 0xAF gives "af".
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

void remove_quietly(const std::wstring& path) {
    std::error_code ec;
    // The error_code form does not throw when the removal fails; the caller is already returning a
    // failure.
    std::filesystem::remove(std::filesystem::path(r6600::to_utf8(path)), ec);
}

}  // namespace

BalReport::~BalReport() {
    if (output_ != nullptr)
        r6600::close_text_file(output_);
}

bool BalReport::Write(const std::wstring& directory, const r6600::ProjectBalancer& project) {
    // The QUALITY key words its first and later uses differently, so each report has to start with
    // the flag cleared.
    qualitySeen_ = false;
    project_ = &project;
    lastRun_ = project.LastCompleteRun();
    bool written = false;
    try {
        if (!r6600::is_directory(directory) && r6600::create_dirs(directory) != r6600::NoError)
            return false;
        if (!is_plain_name_component(project.name))
            return false;  // the name becomes the report's file name
        const std::wstring report = r6600::path_join(directory, project.name) + L".rtf";
        const std::wstring templ = template_path(project);
        if (!templ.empty())
            written = ProcessTemplate(templ, report);
    } catch (const utils::UtilsError&) {
        written = false;  // logged where it was raised
    } catch (const std::exception&) {
        written = false;
    }
    project_ = nullptr;
    return written;
}

bool BalReport::ProcessTemplate(const std::wstring& templatePath, const std::wstring& reportPath) {
    std::string text;
    utils::read_file(templatePath, text);

    // The report goes to a temporary file that replaces the old report only when complete.
    const std::wstring temp = reportPath + L".tmp";
    output_ = r6600::open_text_write(temp);
    if (output_ == nullptr)
        return false;
    writeFailed_ = false;
    ResetScanner();

    widgets::NotifyProgress progress;
    progress.Begin(texts::MenuBalancer().BalancingReport, false, true, 0, 100);
    // Fifty steps of 2 percent: a template of 5000 bytes has a step of 100 bytes and ends at 100.
    const size_t step = text.size() / 50;
    int position = 0;
    size_t sinceStep = 0;
    bool converted = true;
    try {
        for (char b : text) {
            PutTemplateChar(b);
            if (++sinceStep >= step) {
                sinceStep = 0;
                position += 2;
                progress.SetPercent(position);
            }
        }
    } catch (const utils::UtilsError&) {
        converted = false;  // a value that does not convert; logged where it was raised
    } catch (const std::exception&) {
        converted = false;
    }
    // What the scanner still holds (an unfinished placeholder) belongs to the text.
    FlushPlaceholder();
    // Buffered bytes may fail to reach the disk only at the flush or the close, so both count as
    // writes.
    if (std::fflush(output_) != 0)
        writeFailed_ = true;
    if (r6600::close_text_file(output_) != 0)
        writeFailed_ = true;
    // Cleared so that the destructor does not close the same file again and PutRaw ignores later
    // calls.
    output_ = nullptr;
    progress.EndAndFlushInput();

    // A failed write does not stop the loop; it is judged once here, and the old report is still
    // untouched at this point.
    if (!converted || writeFailed_) {
        remove_quietly(temp);
        return false;
    }
    return r6600::commit_replacing(temp, reportPath) == r6600::NoError;
}

void BalReport::ResetScanner() {
    bufferFill_ = 0;
    collecting_ = false;
}

void BalReport::PutRaw(std::string_view bytes) {
    if (output_ == nullptr || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), output_) != bytes.size())
        writeFailed_ = true;
}

void BalReport::PutByte(char b) {
    PutRaw(std::string_view(&b, 1));
}

void BalReport::FlushPlaceholder() {
    PutRaw(std::string_view(buffer_, bufferFill_));
    ResetScanner();
}

// Trace for "a$&NAME&&": "a" is written at once, then "$&NAME&&" fills 8 bytes of buffer_, and the
// key is the 8 - 4 = 4 bytes from buffer_ + 2. The length check must come before the byte is
// stored, as it keeps the index inside buffer_.
void BalReport::PutTemplateChar(char b) {
    if (collecting_ && bufferFill_ == kMaxPlaceholder)
        FlushPlaceholder();  // too long for a placeholder: plain text
    if (b == '$') {
        FlushPlaceholder();
        collecting_ = true;  // a "$" always starts a new placeholder
    } else if (!collecting_) {
        PutByte(b);
        return;
    }
    buffer_[bufferFill_++] = b;
    // A "$" without "&" right after it is ordinary text, so "$5" is written back as it came.
    if (bufferFill_ == 2 && !(buffer_[0] == '$' && buffer_[1] == '&')) {
        FlushPlaceholder();
        return;
    }
    // Five bytes are the shortest placeholder, "$&X&&". The minimum also keeps the "&" of the
    // opening marker from being counted as part of the closing one.
    if (bufferFill_ >= 5 && buffer_[bufferFill_ - 2] == '&' && buffer_[bufferFill_ - 1] == '&') {
        std::wstring field;
        if (GetFieldText(buffer_ + 2, bufferFill_ - 4, field)) {
            ResetScanner();
            PutText(field);
        } else {
            FlushPlaceholder();
        }
        ResetScanner();
    }
}

void BalReport::PutText(std::wstring_view text) {
    std::string escaped;
    for (char16_t unit : platform::to_utf16(text))
        escaped += fmt::format("\\u{}?", unsigned(unit));
    PutRaw(escaped);
}

void BalReport::PutEmfPicture(const std::string& emf, int goalWidth, int goalHeight) {
    PutRaw(fmt::sprintf("{\\pict\\emfblip\\picwgoal%d\\pichgoal%d\r\n", goalWidth, goalHeight));
    PutRaw(lower_hex(emf));
    PutRaw("\r\n}");
}

std::string BalReport::DibPictureBlock(const gfx::Image& image, int goalWidth, int goalHeight) {
    const int width = image.Width(), height = image.Height();
    return fmt::sprintf("{\\pict\\dibitmap0\\picw%d\\pich%d\\wbmbitspixel24\\wbmplanes1"
                        "\\wbmwidthbytes%d\\picwgoal%d\\pichgoal%d\r\n",
                        width, height, gfx::dib_row_bytes(width), goalWidth, goalHeight) +
           lower_hex(gfx::device_independent_bitmap(image)) + "\r\n}";
}

void BalReport::PutDibPicture(const gfx::Image& image, int goalWidth, int goalHeight) {
    PutRaw(DibPictureBlock(image, goalWidth, goalHeight));
}

void BalReport::PutEmf(int plane) {
    if (project_ == nullptr)
        return;
    r6600::BalancingVectorTable table;
    project_->FillVectorTable(table);
    if (plane < 0 || plane >= table.GetCount())
        return;
    gfx::Image image(kPicturePixels, kPicturePixels);
    {
        // The inner block ends the drawing context before the image is read for the metafile.
        gfx::DrawContext dc(image);
        BalancingVectorDiagram diagram;
        diagram.Init(&table, project_);
        diagram.DrawPoint(dc, plane, gfx::Rect(0, 0, kPicturePixels, kPicturePixels));
    }
    PutEmfPicture(gfx::enhanced_metafile_of(image, kPictureDotsPerInch), kPictureTwips,
                  kPictureTwips);
}

void BalReport::DuplicateSection(std::string& text, std::string_view startKey,
                                 std::string_view newStartKey, std::string_view key,
                                 std::string_view newKey, std::string_view endKey, bool before) {
    const std::string startMarker = "$&" + std::string(startKey) + "&&";
    const std::string endMarker = "$&" + std::string(endKey) + "&&";
    const size_t start = text.find(startMarker);
    if (start == std::string::npos)
        return;
    const size_t end = text.find(endMarker, start + startMarker.size());
    if (end == std::string::npos)
        return;
    // The copy holds the start placeholder but not the end one, so inserting at either place
    // leaves a single end marker.
    std::string copy = text.substr(start, end - start);
    auto replace_all = [&copy](std::string_view from, std::string_view to) {
        if (from.empty())
            return;
        // The search resumes behind the inserted text, so a replacement that contains the searched
        // name, such as "RUN" to "RUN2", does not loop forever.
        for (size_t at = copy.find(from); at != std::string::npos;
             at = copy.find(from, at + to.size())) {
            copy.replace(at, from.size(), to);
        }
    };
    // Both renames are plain text replacements over the whole copy, not only inside placeholders.
    // The second also sees the result of the first, so the key must not occur in the new start key
    // unless that is wanted.
    replace_all(startKey, newStartKey);
    replace_all(key, newKey);
    text.insert(before ? start : end, copy);
}
