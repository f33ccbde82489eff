/*
 * Shows the items of a setup model as rows and writes chosen or typed values back into the JSON
 * node. BuildRows fetches the items, FillOptions keeps the open row's values in values_, and
 * ApplyOption finds the choice again by its index, so list and values_ must stay in step. Calls
 * that may refuse a value run through Guarded, whose result decides keepState.
 */
#include "dialogs/params_dlg.h"

#include <exception>

#include "dialogs/params_new_dlg.h"
#include "params/ex_texts.h"
#include "params/param_exceptions.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"

ParamsDlg::ParamsDlg(r6600::Ex::Setup& setup, Json::Value& data, bool viewOnly)
    : setup_(setup), data_(data) {
    SetViewOnly(viewOnly);
}

r6600::Ex::Param* ParamsDlg::ItemOf(int rowId) const {
    // Row ids start at 1: with three items, id 3 is items_[2] and id 4 gives null. The test for
    // ids below 1 comes before the cast, which would turn a negative id into a huge index. The
    // pointer is good only until BuildRows clears items_.
    if (rowId < 1 || size_t(rowId) > items_.size())
        return nullptr;
    return items_[size_t(rowId) - 1].get();
}

bool ParamsDlg::Guarded(const std::function<void()>& work) {
    const texts::MessagesSection& messages = texts::Messages();
    // The first matching handler wins, so std::exception and the catch-all must stay behind the
    // specific types.
    try {
        work();
        return true;
    } catch (const r6600::Ex::Warning& warning) {
        // The value was stored; the remark is only shown.
        widgets::show_message(messages.Warning, warning.GetMessage());
        return true;
    } catch (const r6600::Ex::Error& error) {
        widgets::show_message(messages.Error, error.GetMessage());
    } catch (const r6600::Exceptions::Exception& exception) {
        show_parameter_exception(exception);
    } catch (const std::exception& exception) {
        widgets::show_message(r6600::Ex::utf8_to_wide(exception.what()), L"");
    } catch (...) {
        widgets::show_message(messages.Error, L"");
    }
    return false;
}

void ParamsDlg::BuildRows() {
    items_.clear();
    values_.clear();
    Guarded([this] {
        // An exception here leaves the dialog without rows; one from a value text below keeps the
        // rows added before it.
        items_ = setup_.GetParams(IsViewOnly());
        for (size_t i = 0; i < items_.size(); ++i) {
            const r6600::Ex::Param& item = *items_[i];
            AddPlainRow(item.GetLabel(), item.GetValueText(item.GetRef(data_)), int(i + 1));
        }
    });
}

void ParamsDlg::FillOptions(int rowId) {
    const r6600::Ex::Param* item = ItemOf(rowId);
    if (!item)
        return;
    Guarded([&] {
        values_ = item->GetAllowedValues();
        // Values and actions share one run of indices: with three values and two actions, the
        // values get 0 to 2 and the actions 3 and 4. ApplyOption relies on this split.
        for (size_t i = 0; i < values_.size(); ++i)
            AddOption(item->GetValueText(values_[i]), int32_t(i), item->IsValid(values_[i]));
        // An item with neither values nor actions gets no text-entry option, so its list stays
        // empty.
        if ((!values_.empty() || !item->actions.empty()) && item->textEntry)
            AddUserOption(item->entryLabel);
        for (size_t a = 0; a < item->actions.size(); ++a)
            AddOption(item->actions[a].label, int32_t(values_.size() + a));
    });
}

void ParamsDlg::ApplyOption() {
    const r6600::Ex::Param* item = ItemOf(GetSelectedId());
    const ModalParamSubmenu* list = OptionList();
    int32_t index = 0;
    if (!item || !list || !OptionIndex(list->CurrentIndex(), index) || index < 0) {
        keepState = true;
        return;
    }
    const size_t n = size_t(index);
    bool taken = false;
    if (n < values_.size()) {
        const Json::Value value = values_[n];
        // SetValue gets a copy, which does not depend on values_ staying unchanged.
        taken = Guarded([&] { item->SetValue(data_, value); });
    } else if (n - values_.size() < item->actions.size()) {
        // The action may change the node the items describe: the rebuild makes new ones.
        const auto run = item->actions[n - values_.size()].run;
        // run was copied out of the item, so it outlives the item if the action leads to new ones.
        // An action without a function counts as not taken.
        taken = run && Guarded([&] { run(data_); });
    }
    // A value stored with a warning counts as taken, since Guarded returns true for it.
    keepState = !taken;
}

void ParamsDlg::ApplyText(const std::wstring& text, int rowId) {
    const r6600::Ex::Param* item = ItemOf(rowId);
    if (!item || !Guarded([&] { item->SetText(data_, text); }))
        keepState = true;
}

void ParamsDlg::SelectCurrentOption(int rowId) {
    ModalParamSubmenu* list = OptionList();
    if (!list || list->Count() == 0)
        return;
    if (const r6600::Ex::Param* item = ItemOf(rowId)) {
        const Json::Value& current = item->GetRef(data_);
        for (unsigned i = 0; i < list->Count(); ++i) {
            int32_t index = 0;
            // Rows with another id are passed over, and the bound on values_ leaves out the
            // actions, whose indices begin at values_.size().
            if (list->GetId(i) == 0 && OptionIndex(i, index) && index >= 0 &&
                size_t(index) < values_.size() &&
                item->IsSameValue(values_[size_t(index)], current)) {
                list->Select(i, true);
                return;
            }
        }
    }
    // Reached when no listed value equals the current one, or the row has no item.
    SelectLastUserOption();
}
