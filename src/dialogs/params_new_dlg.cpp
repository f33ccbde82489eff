/*
 * Presents a list of r6600::Param objects, with their sub-parameters indented below them, as
 * dialog rows. BuildRows maps row ids to parameters in params_, and FillOptions stores the open
 * row's choices in options_; the apply, title and selection methods look things up through these
 * two. Parameters report a refused value by throwing, which is shown to the user and sets
 * keepState.
 */
#include "dialogs/params_new_dlg.h"

#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

void show_parameter_exception(const r6600::Exceptions::Exception& exception) {
    const texts::MessagesSection& messages = texts::Messages();
    widgets::show_message(exception.IsError() ? messages.Error : messages.Warning,
                          exception.GetMessage());
}

std::shared_ptr<r6600::Param> ParamsNewDlg::ParamOfRow(int rowId) const {
    // find is used because operator[] would insert a null entry for an unknown id.
    const auto found = params_.find(rowId);
    return found != params_.end() ? found->second : nullptr;
}

std::shared_ptr<r6600::Param> ParamsNewDlg::SelectedParam() const {
    return ParamOfRow(GetSelectedId());
}

void ParamsNewDlg::BuildRows() {
    params_.clear();
    options_.clear();
    r6600::ParamList list;
    try {
        GetParams(list);
        int id = 1;
        for (const std::shared_ptr<r6600::Param>& param : list) {
            if (!param) {
                // A null entry still uses up an id, so ids follow positions in the list. For A
                // with two sub-parameters, a null and then B, A gets 1, its subs 2 and 3, and B
                // gets 5.
                ++id;
                continue;
            }
            AddParam(id++, param, false);
            for (const std::shared_ptr<r6600::Param>& sub : param->GetSubParams()) {
                if (sub)
                    AddParam(id, sub, true);
                ++id;
            }
        }
    } catch (const r6600::Exceptions::Exception& e) {
        // The rows built so far stay.
        show_parameter_exception(e);
    }
}

void ParamsNewDlg::AddParam(int id, const std::shared_ptr<r6600::Param>& param, bool indented) {
    // Entered before the visibility test, so a hidden parameter can be found by its id although it
    // has no row.
    params_[id] = param;
    if (!param->IsShown())
        return;
    const std::wstring label = indented ? L"  " + param->GetLabel() : param->GetLabel();
    // A label that names its unit ("Band fmin [Hz]") has it said: the unit under the value
    // would only repeat it on a second line.
    std::wstring unit = param->GetUnitText();
    // The brackets are part of the match: "Band fmin [Hz]" drops the unit "Hz", while "Band fmin
    // Hz" would keep it.
    if (!unit.empty() && label.ends_with(L"[" + unit + L"]"))
        unit.clear();
    // Runs after the clearing above, so a hint can also take the place of a unit the label already
    // names.
    if (unit.empty() && showHints)
        unit = param->GetHint();
    AddPlainRow(label, param->GetValueText(), id, param->IsEditable(), unit);
}

bool ParamsNewDlg::IsTextRow(int rowId) {
    const std::shared_ptr<r6600::Param> param = ParamOfRow(rowId);
    if (!param)
        return false;
    const std::vector<std::shared_ptr<r6600::Variable>> choices = param->GetChoices();
    // Exactly one choice, and that a user entry, makes a text row; a parameter with no choices is
    // not one.
    return choices.size() == 1 && choices[0] && choices[0]->IsUser();
}

void ParamsNewDlg::FillOptions(int rowId) {
    const std::shared_ptr<r6600::Param> param = ParamOfRow(rowId);
    if (!param)
        return;
    // Stored before the text-row exit, so the choices of the row opened before do not linger.
    options_ = param->GetChoices();
    if (IsTextRow(rowId))
        return;
    try {
        for (size_t i = 0; i < options_.size(); ++i) {
            const r6600::Variable* option = options_[i].get();
            if (!option)
                continue;
            // The option carries its position in options_, not its list row. With a null in the
            // middle of three choices, list rows 0 and 1 carry 0 and 2, and GetChosenOption still
            // finds the right one.
            AddOption(param->ToText(*option), int32_t(i), param->IsAcceptable(*option),
                      option->IsUser() ? kUserOptionId : 0);
        }
    } catch (const r6600::Exceptions::Exception& e) {
        show_parameter_exception(e);
    }
}

std::shared_ptr<r6600::Variable> ParamsNewDlg::GetChosenOption() const {
    const ModalParamSubmenu* list = OptionList();
    int32_t index = 0;
    // The current cell is checked before its index is used, as the list may have no selection.
    if (!list || !list->CurrentCell() || !OptionIndex(list->CurrentIndex(), index))
        return nullptr;
    if (index < 0 || size_t(index) >= options_.size())
        return nullptr;
    return options_[size_t(index)];
}

void ParamsNewDlg::ApplyOption() {
    // Own shares: setting a value may replace the sub-record the list was built over, and
    // the rebuild drops the map; until then these two stay alive.
    const std::shared_ptr<r6600::Param> param = SelectedParam();
    const std::shared_ptr<r6600::Variable> option = GetChosenOption();
    if (!param || !option) {
        keepState = true;
        return;
    }
    try {
        param->SetValue(*option);
    } catch (const r6600::Exceptions::Exception& e) {
        // Each parameter exception keeps the state, even one shown as a warning.
        keepState = true;
        show_parameter_exception(e);
    }
}

void ParamsNewDlg::ApplyText(const std::wstring& text, int rowId) {
    const std::shared_ptr<r6600::Param> param = ParamOfRow(rowId);
    if (!param) {
        keepState = true;
        return;
    }
    const std::shared_ptr<r6600::Variable> option = GetChosenOption();
    try {
        // With a chosen option, the text is entered for that choice; without one, as in a row that
        // has no list, it goes to the parameter itself.
        if (option)
            param->SetEntryText(text, *option);
        else
            param->SetText(text);
    } catch (const r6600::Exceptions::Exception& e) {
        keepState = true;
        show_parameter_exception(e);
    }
}

std::wstring ParamsNewDlg::GetEditTitle() {
    const std::shared_ptr<r6600::Param> param = SelectedParam();
    const std::shared_ptr<r6600::Variable> option = GetChosenOption();
    // The choice's own label is used only when both are known; otherwise the base class gives the
    // title.
    if (param && option)
        return param->GetEntryLabel(*option);
    return ModalParamDlg::GetEditTitle();
}

int ParamsNewDlg::GetEditNumberMode() {
    const std::shared_ptr<r6600::Param> param = SelectedParam();
    if (!param)
        return 1;
    // Kinds without a case share mode 1 with the situation where no parameter is selected.
    switch (param->GetInputKind()) {
        case r6600::InputChoiceOnly:
            return 0;
        case r6600::InputDurationSeconds:
            return 2;
        default:
            return 1;
    }
}

void ParamsNewDlg::SelectCurrentOption(int rowId) {
    ModalParamSubmenu* list = OptionList();
    const std::shared_ptr<r6600::Param> param = ParamOfRow(rowId);
    if (!list || list->Count() == 0)
        return;
    // A null param skips the loop and goes straight to the fallback below. User choices are
    // compared as well, since the option id is not looked at, and the first choice that is current
    // wins.
    for (unsigned i = 0; param && i < list->Count(); ++i) {
        int32_t index = 0;
        if (OptionIndex(i, index) && index >= 0 && size_t(index) < options_.size() &&
            options_[size_t(index)] && param->IsCurrent(*options_[size_t(index)])) {
            list->Select(i, true);
            return;
        }
    }
    SelectLastUserOption();
}
