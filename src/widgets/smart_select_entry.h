#pragma once
// smart::SelectEntry: a touch field whose value is one of a list of options. A tap opens
// the pick-list dialog titled with the field's title, one row per option in the list
// formatter's text (the value formatter's when there is no list formatter), the current
// value preselected when the field has one. A picked row becomes the value, sets the
// has-value flag and shows the value formatter's text; a cancel, or OK without a picked
// row, changes nothing. Without options nothing opens.
//
// The options are the owner's (not copied) and must outlive the field. Used over bool,
// unsigned char, int (unit type codes among them) and Unit. UI thread only.

#include <functional>
#include <string>

#include "widgets/select_dlg.h"
#include "widgets/smart_entry.h"

namespace smart {

template <typename T>
class SelectEntry : public Entry {
  public:
    using Formatter = std::function<std::wstring(const T&)>;

    void SetOptions(const T* options, int count) {
        options_ = options;
        optionCount_ = count;
    }
    void SetFormatters(Formatter valueFormatter, Formatter listFormatter = {}) {
        valueFormatter_ = std::move(valueFormatter);
        listFormatter_ = std::move(listFormatter);
    }
    int OptionCount() const { return options_ ? optionCount_ : 0; }

    // Stores the value, sets the has-value flag and, with a value formatter, shows its text.
    void SetValue(const T& value) {
        value_ = value;
        hasValue_ = true;
        if (valueFormatter_)
            SetText(valueFormatter_(value_), true);
    }
    const T& Value() const { return value_; }
    bool HasValue() const { return hasValue_; }
    // No value any more: the flag goes off and the field shows nothing.
    void ClearValue() {
        value_ = T{};
        hasValue_ = false;
        SetText(L"", true);
    }

    bool Edit(Display& display) override {
        (void)display;
        if (OptionCount() <= 0)
            return false;
        const Formatter& rowText = listFormatter_ ? listFormatter_ : valueFormatter_;
        auto toText = [&rowText](const T& option) {
            return rowText ? rowText(option) : std::wstring();
        };
        widgets::DlgSelectValue<const T*, decltype(toText)> dialog(
            Title(), options_, options_ + optionCount_, toText, false);
        dialog.selection = -1;
        if (hasValue_) {
            for (int i = 0; i < optionCount_; ++i) {
                if (options_[i] == value_) {
                    dialog.selection = i;
                    break;
                }
            }
        }
        if (dialog.DoModal() != widgets::kDialogAccepted)
            return false;
        if (dialog.selection < 0 || dialog.selection >= optionCount_)
            return false;
        SetValue(options_[dialog.selection]);
        return true;
    }

  private:
    const T* options_ = nullptr;  // the owner's
    int optionCount_ = 0;
    T value_{};
    bool hasValue_ = false;
    Formatter valueFormatter_;
    Formatter listFormatter_;
};

}  // namespace smart
