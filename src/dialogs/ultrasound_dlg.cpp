#include "dialogs/ultrasound_dlg.h"

#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "dialogs/value_entry.h"
#include "texts/sound_texts.h"

void UltrasoundDlg::BuildRows() {
    const texts::UltrasoundSection& t = texts::Ultrasound();
    AddFieldRow(t.ScaleMin, fmt::sprintf(L"%d", settings_.dbMin), kScaleMin, settings_.dbMin);
    AddFieldRow(t.ScaleMax, fmt::sprintf(L"%d", settings_.dbMax), kScaleMax, settings_.dbMax);
}

void UltrasoundDlg::ApplyText(const std::wstring& text, int rowId) {
    int32_t* field = rowId == kScaleMin ? &settings_.dbMin
                     : rowId == kScaleMax ? &settings_.dbMax
                                          : nullptr;
    const std::optional<int32_t> typed = read_int32_text(text);
    if (field && typed)
        *field = *typed;
    else
        keepState = true;
}
