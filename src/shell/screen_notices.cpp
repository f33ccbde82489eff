// The notices editors of the page base: the notices file of a project item or record and
// the instrument's predefined notices text.

#include <string>
#include <vector>

#include "core/filesystem.h"
#include "params/project_paths.h"
#include "platform/code_page.h"
#include "shell/screen.h"
#include "storage/notes_file.h"
#include "system/ret_errors.h"
#include "system/system_error_texts.h"
#include "system/text_file.h"
#include "texts/keyboard_texts.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notes_dlg.h"
#include "widgets/notices_dlg.h"

namespace {

constexpr const wchar_t* kNoticesCaption = L"Notices";

void show_ok_box(const std::wstring& title, const std::wstring& message) {
    widgets::CMsgDlg box(title, widgets::kMsgOk, 0, message);
    box.DoModal();
}

// Whether every character of the text survives the code page (none becomes "?").
bool fits_code_page(const std::wstring& text, int codePage, std::string& bytes) {
    std::wstring back;
    return platform::encode_code_page(text, codePage, bytes) &&
           platform::decode_code_page(bytes, codePage, back) && back == text;
}

}  // namespace

bool Screen::EditItemNotices(const std::wstring& folder, int32_t item, const std::wstring& name,
                             bool& changed, uint32_t timeLow, uint32_t timeHigh) {
    const std::wstring noticesDir = r6600::notices_dir(folder);
    return EditNotices(folder, noticesDir, r6600::notices_file_path(noticesDir, item), name,
                       changed, timeLow, timeHigh);
}

bool Screen::EditNotices(const std::wstring& folder, const std::wstring& noticesDir,
                         const std::wstring& file, const std::wstring& name, bool& changed,
                         uint32_t timeLow, uint32_t timeHigh) {
    changed = false;
    const texts::MessagesSection& messages = texts::Messages();
    std::vector<r6600::NoteEntry> notes;
    if (r6600::path_exists(file) || !r6600::is_directory(folder)) {
        r6600::NotesFile reader;
        if (!reader.Load(file, notes)) {
            widgets::CMsgDlg box(messages.NoticesNotOpened, widgets::kMsgOk | widgets::kMsgCancel,
                                 0, platform::from_utf8(reader.LoadErrorText()));
            if (box.DoModal() == int(widgets::kMsgCancel))
                return false;
        }
    }

    widgets::MyDialogNotes dialog(kNoticesCaption, name, notes, timeLow, timeHigh);
    if (dialog.DoModal() != widgets::kDialogAccepted)
        return true;
    const std::vector<r6600::NoteEntry>& edited = dialog.Notes();
    if (widgets::same_notes(edited, notes))
        return true;

    if (!edited.empty()) {
        if (!noticesDir.empty() && !r6600::is_directory(noticesDir) &&
            !r6600::create_dir(nullptr, noticesDir)) {
            // Taken at once: showing the box may record errors of its own.
            const std::wstring why = utils::last_error_text();
            show_ok_box(messages.ErrCreatDir, why);
            return false;
        }
        r6600::NotesFile writer;
        if (!writer.Save(file, edited)) {
            show_ok_box(messages.NoticesNotSaved, platform::from_utf8(writer.SaveErrorText()));
            return false;
        }
        changed = true;
        return true;
    }

    if (r6600::path_exists(file) && !r6600::delete_file(nullptr, file)) {
        const std::wstring why = utils::last_error_text();
        show_ok_box(messages.NoticesNotSaved, why);
        return false;
    }
    changed = true;
    return true;
}

bool Screen::EditPredefinedNotices(const std::wstring& file, const std::wstring& caption) {
    const texts::MessagesSection& messages = texts::Messages();
    if (file.empty()) {
        show_ok_box(messages.NoticesNotOpened, L"");
        return false;
    }

    const int codePage = texts::Localization().CodePage;
    std::wstring text;
    bool utf16 = false;
    if (r6600::path_exists(file)) {
        TextFile in;
        if (!in.OpenRead(file, uint32_t(codePage)) || !in.ReadAll(text)) {
            // A file that exists but cannot be read must not be replaced unseen.
            show_ok_box(messages.NoticesNotOpened, utils::ret_display_text(in.LastError()));
            return false;
        }
        utf16 = in.Mark() != 0;
    }

    widgets::MyDialogNotices dialog(text, kNoticesCaption, caption, false);
    if (dialog.DoModal() != widgets::kDialogAccepted)
        return true;
    text = dialog.GetText();

    if (text.empty()) {
        if (r6600::path_exists(file) && !r6600::delete_file(nullptr, file)) {
            const std::wstring why = utils::last_error_text();
            show_ok_box(messages.NoticesNotSaved, why);
            return false;
        }
        return true;
    }

    // An 8-bit page would turn characters it lacks into "?": such a text is kept as UTF-16
    // with its mark, which every reader of the file accepts.
    std::string bytes;
    if (!utf16 && !fits_code_page(text, codePage, bytes))
        utf16 = true;
    TextFile out;
    bool written = out.OpenWrite(file, uint32_t(codePage));
    if (written)
        written = utf16 ? out.WriteUtf16(text) : out.WriteNarrow(bytes);
    const r6600::Ret error = out.LastError();
    if (!out.Close())
        written = false;
    if (!written) {
        show_ok_box(messages.NoticesNotSaved,
                    utils::ret_display_text(error != r6600::NoError ? error : out.LastError()));
        return false;
    }
    return true;
}
