/*
 * Turns a refused number into the exception text shown to the user. Both limit checks send a
 * failure to the base's Fail with a relation word; Fail appends the bound and throws, so a Check
 * that returns has accepted the value. The explicit instantiations compile the bodies for the
 * number types in use.
 */
#include "widgets/value_checker.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <type_traits>

#include "platform/code_page.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"

ValueCheckerException::ValueCheckerException(std::wstring message)
    : std::runtime_error(platform::to_utf8(message)), message_(std::move(message)) {}

template class ValueCheckerCompound<double>;
template class ValueCheckerCompound<int>;

template <typename T>
void ValueCheckerLimit<T>::Fail(const std::wstring& relation) const {
    // A limit of 12345 appears in full for int, while double is shortened to three digits.
    std::wstring bound = message_;
    if (bound.empty()) {
        if constexpr (std::is_same_v<T, int>)
            bound = std::to_wstring(limit_);
        else
            bound = format_number_text(double(limit_), 3, true, false, false, false);
    }
    throw ValueCheckerException(fmt::sprintf(L"%s %s", relation, bound));
}

template <typename T>
void ValueCheckerLowLimitExcl<T>::Check(T value) const {
    // Written as a negation so that NaN, for which every comparison is false, is refused as well.
    if (!(value > this->Limit()))
        this->Fail(texts::Messages().MustBeGreater);
}

template <typename T>
void ValueCheckerHighLimitExcl<T>::Check(T value) const {
    if (!(value < this->Limit()))
        this->Fail(texts::Messages().MustBeLess);
}

template class ValueCheckerLimit<double>;
template class ValueCheckerLimit<int>;
template class ValueCheckerLowLimitExcl<double>;
template class ValueCheckerLowLimitExcl<int>;
template class ValueCheckerHighLimitExcl<double>;
