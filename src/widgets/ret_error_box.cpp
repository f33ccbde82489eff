/*
 * Passes success through silently; for a failure it joins detail and code text into one message
 * before returning false.
 */
#include "widgets/ret_error_box.h"

#include "texts/interface_error_texts.h"
#include "widgets/msg_dlg.h"

namespace widgets {

bool report_ret_error(int32_t code, const std::wstring& title, const std::wstring& detail) {
    if (code == 0)
        return true;
    show_message(title, detail + L"\n" + fs_error_text(code));
    return false;
}

}  // namespace widgets
