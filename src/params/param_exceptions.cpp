/*
 * Builds the message texts of the parameter exceptions. Each GetMessage picks its wording and
 * passes it to Compose, or to ComposeWithLimit, which extends the result of Compose by the limit.
 * Nothing is cached, so label and wording are read at the time of the call.
 */
#include "params/param_exceptions.h"

#include "core/param_texts.h"
#include "params/param.h"

namespace r6600::Exceptions {

namespace msg = param_text::Messages;

// Defined out of line, which gives the vtable a single home on platforms that place it with the
// first non-inline virtual function.
Exception::~Exception() = default;

// Without a parameter the label part is empty and the text starts with the colon.
std::wstring ParamException::Compose(const LocalText& wording) const {
    std::wstring text = param ? param->GetLabel() : std::wstring();
    text += L": ";
    text += *wording.Get();
    return text;
}

std::wstring LimitExcess::ComposeWithLimit(const LocalText& wording) const {
    std::wstring text = Compose(wording);
    text += L' ';
    text += limit;
    return text;
}

std::wstring IncompatibleValue::GetMessage() const {
    return Compose(msg::IncompatibleValue());
}

std::wstring InvalidText::GetMessage() const {
    return Compose(msg::InvalidText());
}

std::wstring InvalidValue::GetMessage() const {
    return Compose(msg::InvalidValue());
}

std::wstring UnknownConstrain::GetMessage() const {
    return Compose(msg::UnknownConstrain());
}

std::wstring MustBeGreater::GetMessage() const {
    return ComposeWithLimit(msg::MustBeGreater());
}

std::wstring MustBeGreaterOrEq::GetMessage() const {
    return ComposeWithLimit(msg::MustBeGreaterOrEq());
}

std::wstring MustBeLess::GetMessage() const {
    return ComposeWithLimit(msg::MustBeLess());
}

std::wstring MustBeLessOrEq::GetMessage() const {
    return ComposeWithLimit(msg::MustBeLessOrEq());
}

std::wstring MustBeNotEq::GetMessage() const {
    return ComposeWithLimit(msg::MustBeNotEq());
}

}  // namespace r6600::Exceptions
