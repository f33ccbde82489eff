#pragma once
// The image savers: a picture of the screen, or a thermal image, written as a file into
// the directory "images" on the instrument disc.
//
// Without a path the saver proposes a name made of a kind prefix and the local time
// ("IMG_20240131_09_05_07", numbered "_(01)" ... when taken), asks the user to accept or
// change it in the text-entry dialog (text_entry_dialog.h), refuses invalid and existing
// names in a message box and asks again, and writes the file. With a path the file is
// written there at once, replacing one that exists. Every failure reaches the caller as a
// utils::UtilsError whose newest message is "Error while saving image" (logged as such);
// a cancelled dialog as utils::UtilsErrorUserAbort (nothing logged, nothing shown). A
// program without a text-entry dialog cannot ask: that is a failure too.
//
// Pictures are written as PNG, the one format the writer knows, chosen by the extension in
// any letter case: 8-bit RGBA for a picture with alpha, 8-bit RGB otherwise. A file is
// written to a temporary name, synced and renamed, so a failed write leaves an old file
// whole and no partial file.
//
// The savers are short-lived objects on the caller's stack; they borrow the picture. UI
// thread (the dialog and the message boxes are modal).

#include <string>

#include "core/thermal_image.h"
#include "platform/gfx/image.h"

namespace utils {

// The target directory's name on the instrument disc: "images".
const std::wstring& images_directory_name();

class SaveImageHelper {
  public:
    // kind: the prefix of proposed names; extension: with its dot.
    SaveImageHelper(std::wstring kind, std::wstring extension);
    virtual ~SaveImageHelper() = default;
    SaveImageHelper(const SaveImageHelper&) = delete;
    SaveImageHelper& operator=(const SaveImageHelper&) = delete;

    // Writes to path; an empty path is first replaced by the name the user accepts (the
    // caller's text changes only then). Throws UtilsErrorUserAbort or UtilsError.
    void Save(std::wstring& path);
    // Writes the file; throws UtilsError on failure.
    virtual void Write(const std::wstring& path) = 0;

    const std::wstring& Kind() const { return kind_; }
    const std::wstring& Extension() const { return extension_; }
    // The dialog's message with one "%s" for the directory name (with "KT9" for "KT7").

  private:
    // Steps up to the accepted path (time, directory, proposal, dialog).
    std::wstring AskForPath();

    const std::wstring& directoryName_;
    std::wstring kind_;
    std::wstring extension_;
    std::wstring promptFormat_;
};

class SaveImageHelperImg : public SaveImageHelper {
  public:
    SaveImageHelperImg(const gfx::Image& picture, std::wstring extension);
    void Write(const std::wstring& path) override;

  private:
    const gfx::Image& picture_;  // not owned
};

class SaveImageHelperThermo : public SaveImageHelper {
  public:
    explicit SaveImageHelperThermo(r6600::ThermalImage& image);
    void Write(const std::wstring& path) override;

  private:
    r6600::ThermalImage& image_;  // not owned
};

// Asks the user for the name (the accepted path is not returned).
void save_image(const gfx::Image& picture, const std::wstring& extension);
// Writes to path, or asks when it is empty and stores the accepted path in it.
void save_image(const gfx::Image& picture, const std::wstring& extension, std::wstring& path);
void save_thermal_image(r6600::ThermalImage& image);
void save_thermal_image(r6600::ThermalImage& image, std::wstring& path);

}  // namespace utils
