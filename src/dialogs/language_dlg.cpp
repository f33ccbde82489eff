#include "dialogs/language_dlg.h"

#include "dialogs/setting_file_lists.h"
#include "texts/global_settings_texts.h"

void LanguageDlg::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    languages_ = list_language_names();
    languageIndex_ = language_index(languages_, globals_.language);
}

void LanguageDlg::BuildRows() {
    AddPlainRow(texts::GlobalDlg().Language, globals_.language, kLanguage);
}

void LanguageDlg::FillOptions(int rowId) {
    if (rowId != kLanguage)
        return;
    for (size_t i = 0; i < languages_.size(); ++i)
        AddOption(languages_[i], int32_t(i));
}

void LanguageDlg::SelectCurrentOption(int rowId) {
    if (OptionList() && languageIndex_ >= 0 && unsigned(languageIndex_) < OptionList()->Count())
        OptionList()->Select(unsigned(languageIndex_), true);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

void LanguageDlg::ApplyOption() {
    int32_t index = 0;
    if (ChosenOptionValue(index))
        choose_language(languages_, index, languageIndex_, globals_.language);
}
