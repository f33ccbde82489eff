#include "widgets/value_checker.h"

#include "platform/code_page.h"

ValueCheckerException::ValueCheckerException(std::wstring message)
    : std::runtime_error(platform::to_utf8(message)), message_(std::move(message)) {}

template class ValueCheckerCompound<double>;
template class ValueCheckerCompound<int>;
