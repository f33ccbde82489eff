#include "dialogs/appearance_dlg.h"

#include "core/filesystem.h"
#include "core/paths.h"
#include "dialogs/setting_file_lists.h"
#include "platform/file_replace.h"
#include "start/display_settings_fill.h"
#include "system/instrument_disc.h"
#include "system/text_helpers.h"
#include "texts/common_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/setting_texts.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style.h"
#include "widgets/layout_record.h"
#include "widgets/msg_dlg.h"

namespace {

constexpr int32_t kBlackText = 0;
constexpr int32_t kWhiteText = 0xFFFFFF;
// The first named scheme's option: black and white come before.
constexpr unsigned kFirstNamedOption = 2;

bool classic_layout() {
    return !layout_record().IsSoftKeyLayout();
}

bool is_scheme(const InstrumentGlobals& g, const std::wstring& name) {
    return g.colorScheme == CAppearanceDlg::kSchemeNamed &&
           utils::equal_no_case(g.colorSchemeName, name);
}

void make_black(InstrumentGlobals& g) {
    g.colorScheme = CAppearanceDlg::kSchemeBlack;
    g.colorSchemeName.clear();
}

}  // namespace

bool write_color_scheme_copy(const std::wstring& folder) {
    const InstrumentGlobals& g = instrument_globals();
    // The scheme's name comes from the settings: it becomes part of a path only as one
    // valid file name.
    const std::wstring name = color_scheme_text(&g.colorScheme, g.colorSchemeName);
    if (folder.empty() || !r6600::is_valid_file_name(name))
        return false;
    const std::wstring target = r6600::path_join(folder, name + L".col.cpy");
    const std::wstring temp = target + L".tmp";
    r6600::remove_file(temp, nullptr);
    if (!save_color_scheme_file(temp, current_graph_colours())) {
        r6600::remove_file(temp, nullptr);
        return false;
    }
    const platform::Replaced replaced = platform::replace_file(temp, target);
    if (replaced != platform::Replaced::Done && replaced != platform::Replaced::FolderNotFlushed) {
        r6600::remove_file(temp, nullptr);
        return false;
    }
    return true;
}

void CAppearanceDlg::Load(const InstrumentGlobals& globals, int32_t interfaceStyle,
                          bool useRightButtons) {
    globals_ = globals;
    interfaceStyle_ = interfaceStyle;
    useRightButtons_ = useRightButtons;
    loadedRightButtons_ = useRightButtons;
    schemes_ = list_color_scheme_names();
}

bool CAppearanceDlg::GetUseRightButtons() const {
    return interfaceStyle_ >= 2 ? useRightButtons_ : loadedRightButtons_;
}

void CAppearanceDlg::BuildRows() {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    AddFieldRow(t.InterfaceStyle, interface_style_text(&interfaceStyle_), kInterfaceStyle,
                interfaceStyle_);
    if (!globals_.virtualUseWindow && interfaceStyle_ >= 2)
        AddFieldRow(t.UseRightButtons, yes_no_text(&useRightButtons_), kRightButtons,
                    useRightButtons_);
    AddFieldRow(t.ColorScheme, color_scheme_text(&globals_.colorScheme, globals_.colorSchemeName),
                kColorScheme, globals_.colorScheme);
    if (classic_layout())
        AddFieldRow(t.ButtonTextColor, button_text_color_text(uint32_t(globals_.buttonTextColor)),
                    kButtonTextColor, globals_.buttonTextColor);
}

void CAppearanceDlg::FillOptions(int rowId) {
    const texts::GlobalDlgSection& t = texts::GlobalDlg();
    switch (rowId) {
        case kInterfaceStyle:
            for (int32_t style = 0; style <= 2; ++style)
                AddOption(interface_style_text(&style), style);
            break;
        case kRightButtons:
            AddOption(texts::Common().yes, true);
            AddOption(texts::Common().no, false);
            break;
        case kColorScheme:
            AddOption(t.ColorSchemeBlack, kSchemeBlack);
            AddOption(t.ColorSchemeWhite, kSchemeWhite);
            for (const std::wstring& name : schemes_)
                AddOption(name, kSchemeNamed);
            if (classic_layout())
                AddOption(t.ColorSchemeCreate, kSchemeCreate);
            break;
        case kButtonTextColor:
            AddOption(t.ButtonTextColorBlack, kBlackText);
            AddOption(t.ButtonTextColorWhite, kWhiteText);
            break;
        default:
            break;
    }
}

void CAppearanceDlg::SelectCurrentOption(int rowId) {
    ModalParamSubmenu* list = OptionList();
    if (rowId != kColorScheme || globals_.colorScheme != kSchemeNamed || !list) {
        ModalParamDlg::SelectCurrentOption(rowId);
        return;
    }
    for (unsigned i = kFirstNamedOption; i < list->Count(); ++i) {
        if (list->GetValueText(i) == globals_.colorSchemeName) {
            list->Select(i, true);
            return;
        }
    }
    list->Select(0, true);
}

const std::wstring* CAppearanceDlg::ChosenSchemeName() const {
    int32_t value = 0;
    if (GetSelectedId() != kColorScheme || !ChosenOptionValue(value) || value != kSchemeNamed)
        return nullptr;
    const MyListBoxCell* option = OptionList()->GetRow(OptionList()->CurrentIndex());
    return option ? &option->value : nullptr;
}

void CAppearanceDlg::OnOptionMoved() {
    if (GetSelectedId() == kColorScheme)
        SetDeleteKey(ChosenSchemeName() != nullptr);
}

void CAppearanceDlg::ApplyOption() {
    if (GetSelectedId() != kColorScheme) {
        ApplyOptionBytes();
        return;
    }
    int32_t value = 0;
    if (!ChosenOptionValue(value)) {
        keepState = true;
        return;
    }
    if (value == kSchemeCreate) {
        // The edited scheme stays.
        CreateSchemeFile();
        keepState = true;
        return;
    }
    const std::wstring* name = ChosenSchemeName();
    globals_.colorScheme = value;
    if (name)
        globals_.colorSchemeName = *name;
    else
        globals_.colorSchemeName.clear();
}

void CAppearanceDlg::CreateSchemeFile() {
    const std::wstring disc = wait_for_instrument_disc();
    if (!disc.empty())
        write_color_scheme_copy(disc);
}

void CAppearanceDlg::OnOptionsF3() {
    const std::wstring* chosen = ChosenSchemeName();
    if (!chosen)
        return;
    const std::wstring name = *chosen;
    if (!widgets::confirm_delete(name))
        return;
    if (is_scheme(globals_, name))
        make_black(globals_);
    // The program stops using the scheme at once, whatever the dialog's end.
    if (is_scheme(instrument_globals(), name)) {
        make_black(instrument_globals());
        fill_display_settings();
    }
    delete_color_scheme(name);
    schemes_ = list_color_scheme_names();
    ReopenRow();
}
