#pragma once
// smart::NumEntry: a touch field holding a number (int or double). A tap opens the number
// entry dialog titled with the field's title; the typed text is read in the classic
// locale whatever the user's language (leading white space, optional sign, digits,
// fraction and exponent; reading stops at the first character that cannot continue the
// number, so "12abc" is 12). A text that does not begin with a number, and a number out of
// the type's range, leave everything as it was; so does a value that a check refuses,
// after a box "Error" with "title: message" (the message alone without a title).
//
// An accepted number becomes the value and its text is shown (the int field shows the
// number formatted again, the double field the text as typed). The has-value flag is the
// owner's: an accepted edit does not set it, and while it is off the dialog starts empty.
// UI thread only.

#include <optional>
#include <string>

#include "widgets/smart_entry.h"
#include "widgets/value_checker.h"

namespace smart {

// The number at the start of the text as the field reads it; none when there is none.
std::optional<double> read_number_text(const std::wstring& text);
std::optional<int> read_int_text(const std::wstring& text);
// The box of a refused number: "Error" with "title: message" (the message alone without a
// title).
void show_check_failure(const std::wstring& title, const ValueCheckerException& failure);

template <typename T>
class NumEntry : public Entry {
  public:
    static constexpr int kMaxLength = 32;

    // Stores the value and sets the has-value flag; the shown text is the owner's.
    void SetValue(T value) {
        value_ = value;
        hasValue_ = true;
    }
    void SetHasValue(bool hasValue) { hasValue_ = hasValue; }
    T Value() const { return value_; }
    bool HasValue() const { return hasValue_; }
    ValueCheckerCompound<T>& Checks() { return checks_; }

    bool Edit(Display& display) override;

  private:
    T value_{};
    bool hasValue_ = false;
    ValueCheckerCompound<T> checks_;
};

extern template class NumEntry<double>;
extern template class NumEntry<int>;

}  // namespace smart
