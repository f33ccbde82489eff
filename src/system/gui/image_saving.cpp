/*
 * Saves a screen picture or a thermal image to a file through one shared sequence. Save settles
 * the path, asking the user when it is empty, and then calls the Write of the derived class.
 * Failures gain a more general message on their way up, while a cancelled dialog passes through
 * unchanged. The helpers borrow the image, so it must outlive them.
 */
#include "system/gui/image_saving.h"

#include <filesystem>
#include <memory>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/gfx/picture.h"
#include "platform/path_codec.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/instrument_disc.h"
#include "system/message_box.h"
#include "system/path_helpers.h"
#include "system/ret_errors.h"
#include "system/text_helpers.h"
#include "system/utils_error.h"
#include "system/gui/text_entry_dialog.h"
#include "system/gui/ui_texts.h"

namespace utils {

namespace {

// The COM result of an unspecified failure, which is all the PNG writer reports.
constexpr int32_t kEFail = int32_t(0x80004005u);
// The longest name the dialog takes, in UTF-16 code units.
constexpr int32_t kMaxNameLength = 49;
// The characters no file name may hold; the on-screen keyboard leaves them out.
constexpr wchar_t kWithheldChars[] = L"/\\|?*<>:\"";
constexpr int kAnswerOk = 1;

bool is_png_extension(const std::wstring& path) {
    const std::wstring ext = extension_of(file_name_of(path));
    // The length includes the dot. Testing it first keeps the loop within the text and turns away
    // longer endings such as ".jpeg".
    if (ext.size() != 4)
        return false;
    const wchar_t* png = L".png";
    for (size_t i = 0; i < 4; ++i) {
        if (fold_case(ext[i]) != png[i])
            return false;
    }
    return true;
}

// The first "%s" of the format replaced by the text, as plain text: a translated format
// is never handed to a printf-style function.
std::wstring replace_first_placeholder(const std::wstring& format, const std::wstring& text) {
    std::wstring out = format;
    const size_t at = out.find(L"%s");
    if (at != std::wstring::npos)
        out.replace(at, 2, text);
    return out;
}

}  // namespace

const std::wstring& images_directory_name() {
    // Static because each helper keeps a reference to this string, not a copy.
    static const std::wstring name = L"images";
    return name;
}

SaveImageHelper::SaveImageHelper(std::wstring kind, std::wstring extension)
    : directoryName_(images_directory_name()),
      kind_(std::move(kind)),
      extension_(std::move(extension)),
      promptFormat_(to_next_generation_name(ui_texts::image_storage_dest_fmt())) {}

void SaveImageHelper::Save(std::wstring& path) {
    try {
        // The accepted path is stored in the caller's text before the write, so it remains there
        // even when writing fails.
        if (path.empty())
            path = AskForPath();
        Write(path);
    } catch (const UtilsErrorUserAbort&) {
        // The cancel is rethrown as it is, ahead of the general handler, so a caller can tell it
        // from a failed save.
        throw;
    } catch (const UtilsError& e) {
        throw UtilsError::Wrap(ui_texts::err_save_image(), L"Error while saving image", e);
    }
}

std::wstring SaveImageHelper::AskForPath() {
    // The time first: finding the disc may wait for the user.
    platform::SystemTime now;
    platform::filetime_to_system_time(platform::clock().local_filetime(), now);

    // A copy, because the next call may change it, while directoryName_ refers to the shared name
    // that the dialog's message still shows.
    std::wstring directory = directoryName_;
    instrument_disc_dir(directory);
    create_directory(directory);

    // The zero-padded fields, largest unit first, let names of one kind sort by time.
    std::wstring name = fmt::sprintf(L"%s_%d%02d%02d_%02d_%02d_%02d", kind_, now.year, now.month,
                                     now.day, now.hour, now.minute, now.second);
    // The extension is passed separately because name stays without it: the user edits the bare
    // name, and the extension is added after the dialog.
    unique_file_name(directory, name, extension_);

    TextEntryRequest request;
    request.title = ui_texts::enter_new_name();
    request.initialText = name;
    request.maxLength = kMaxNameLength;
    request.withheldChars = kWithheldChars;
    request.message = replace_first_placeholder(promptFormat_, utils::quoted(directoryName_));
    request.mode = 0;
    std::unique_ptr<TextEntryDialog> dialog = open_text_entry_dialog(request);
    if (!dialog)
        throw UtilsError(L"", L"No text-entry dialog to ask for the image's name");

    // Declared outside the loop, so after a refusal the dialog opens with the user's last entry
    // rather than the proposal.
    std::wstring text = name;
    for (;;) {
        // A false result is treated as a cancel and is the way out of the loop without a name.
        if (!dialog->Run(text))
            throw UtilsErrorUserAbort();
        // Leaving characters off the keyboard does not replace this check, which also covers the
        // proposed name when it is accepted unchanged.
        if (!r6600::is_valid_file_name(text)) {
            show_message(ui_texts::invalid_name(), L"", kAnswerOk);
            continue;
        }
        const std::wstring candidate = r6600::path_join(directory, text + extension_);
        // The test uses the full name with its extension, so "a.thm" does not block "a.png".
        if (r6600::path_exists(candidate)) {
            show_message(ret_display_text(9), L"", kAnswerOk);
            continue;
        }
        return candidate;
    }
}

SaveImageHelperImg::SaveImageHelperImg(const gfx::Image& picture, std::wstring extension)
    : SaveImageHelper(L"IMG", std::move(extension)), picture_(picture) {}

void SaveImageHelperImg::Write(const std::wstring& path) {
    std::string native;
    // The order of the conditions matters: a wrong extension stops before anything is written, and
    // native is used only once the conversion has succeeded. Any of the three failing leads to the
    // same error, which names the path.
    std::string reason;
    const bool written = is_png_extension(path) && platform::path_to_native(path, native) &&
                         gfx::save_png(picture_, std::filesystem::path(native), &reason);
    if (!written)
        throw UtilsErrorHR(fmt::sprintf(L"%s (%s)", ui_texts::err_save_image(), path),
                           fmt::sprintf(L"Error while saving image (%s)", path), kEFail);
}

SaveImageHelperThermo::SaveImageHelperThermo(r6600::ThermalImage& image)
    : SaveImageHelper(L"THM", L".thm"), image_(image) {}

void SaveImageHelperThermo::Write(const std::wstring& path) {
    const auto code = static_cast<int32_t>(image_.WriteFile(path));
    try {
        // WriteFile reports by code; this turns a failing code into an exception, so both kinds of
        // image fail in the same way.
        throw_if_failed(code);
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& e) {
        // Adds the path to the cause. Save then wraps the result once more, so the general message
        // ends up on top, with this one and the cause beneath it. Unlike the picture writer, this
        // one does not check the extension of a given path.
        throw UtilsError::Wrap(fmt::sprintf(L"%s (%s)", ui_texts::err_save_image(), path),
                               fmt::sprintf(L"Error while saving image (%s)", path), e);
    }
}

void save_image(const gfx::Image& picture, const std::wstring& extension) {
    // The empty path is what makes Save ask the user.
    std::wstring path;
    save_image(picture, extension, path);
}

void save_image(const gfx::Image& picture, const std::wstring& extension, std::wstring& path) {
    SaveImageHelperImg helper(picture, extension);
    helper.Save(path);
}

void save_thermal_image(r6600::ThermalImage& image) {
    // Empty again, so the user is asked; the accepted name is dropped on return.
    std::wstring path;
    save_thermal_image(image, path);
}

void save_thermal_image(r6600::ThermalImage& image, std::wstring& path) {
    SaveImageHelperThermo helper(image);
    helper.Save(path);
}

}  // namespace utils
