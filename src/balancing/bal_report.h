#pragma once
// BalReport: the balancing report as a Rich Text Format document. It copies a template
// prepared outside the program ("bal1_templ.rtf" for one plane, "bal2_templ.rtf" for two,
// from "KT7template" of the data directory, else of the program directory) byte by byte into
// "<project name>.rtf" and replaces every placeholder $&KEY&& by a text, a value or a
// picture of the project. Texts are written as RTF Unicode escapes ("\u%d?" per UTF-16
// unit); the "VECTOR" key embeds the vector diagram of a plane as an enhanced metafile
// that holds the drawn diagram as one bitmap.
//
// Files: the template is read in Windows text mode (CR LF becomes LF) and the report is
// written in Windows text mode (LF becomes CR LF), so template line breaks reach the report
// as CR LF and a picture block's own CR LF as CR CR LF. The report is written to a temporary
// file beside it and renamed over it only when every write, the flush and the close
// succeeded; any failure returns false and leaves no report.
//
// Key numbers come from the template: a run, plane or point outside the project gives the
// key's answer for a run that is not there ("Not used" or nothing) and never reaches the
// project.
//
// One report per object at a time; the project is borrowed for one Write. UI thread.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/gfx/image.h"
#include "storage/project_balancer.h"

class BalReport {
  public:
    // Longest placeholder, markers included.
    static constexpr size_t kMaxPlaceholder = 256;

    BalReport() = default;
    virtual ~BalReport();
    BalReport(const BalReport&) = delete;
    BalReport& operator=(const BalReport&) = delete;

    // Writes the report of the project into the directory (created when missing); true when
    // the report file was written to the end.
    bool Write(const std::wstring& directory, const r6600::ProjectBalancer& project);
    // Streams one template into one report file with progress display.
    bool ProcessTemplate(const std::wstring& templatePath, const std::wstring& reportPath);
    // The placeholder scanner: called once per template byte.
    void PutTemplateChar(char b);
    // The text of one key; false: copy the placeholder unchanged.
    bool GetFieldText(const char* key, size_t length, std::wstring& text);
    // The vector diagram of one plane as a picture (nothing for a plane outside the table).
    void PutEmf(int plane);

    // --- Writers of the report (each notes a failed write) ---
    void PutText(std::wstring_view text);
    // "{\pict\emfblip\picwgoal%d\pichgoal%d", CR LF, the metafile's bytes in lower-case
    // hex, CR LF, "}".
    void PutEmfPicture(const std::string& emf, int goalWidth, int goalHeight);
    // The picture as a 24-bit device-independent bitmap block, rows bottom-up, each padded
    // to 4 bytes.
    void PutDibPicture(const gfx::Image& image, int goalWidth, int goalHeight);
    static std::string DibPictureBlock(const gfx::Image& image, int goalWidth, int goalHeight);

    // Copies the part of a template text from the start key's placeholder up to the end
    // key's, with the start key and the key renamed, and inserts the copy before the start
    // placeholder or at the end placeholder. Nothing when either is missing.
    static void DuplicateSection(std::string& text, std::string_view startKey,
                                 std::string_view newStartKey, std::string_view key,
                                 std::string_view newKey, std::string_view endKey, bool before);

  private:
    void PutRaw(std::string_view bytes);
    void PutByte(char b);
    void FlushPlaceholder();
    void ResetScanner();

    const r6600::ProjectBalancer* project_ = nullptr;  // borrowed for one Write
    int32_t lastRun_ = -1;
    bool qualitySeen_ = false;
    std::FILE* output_ = nullptr;  // owned while a template is processed
    bool writeFailed_ = false;
    char buffer_[kMaxPlaceholder] = {};
    size_t bufferFill_ = 0;
    bool collecting_ = false;
};
