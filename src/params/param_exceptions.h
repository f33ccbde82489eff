#pragma once
// The exceptions a parameter raises when it refuses a value, a text or a choice.
//
// Every class but Text carries the parameter that raised it, and builds its message when
// asked: the parameter's label, ": ", the class's wording in the current language and, for
// the limit classes, " " and the violated limit ("Band fmax [Hz]: must be greater than Band
// fmin [Hz]"). A language loaded after the exception was raised shows in its message.
//
// The parameter is held by a shared pointer, so the message can be built after the
// parameter list that raised it is gone (a validation lets the first exception propagate).
// The record the parameter is bound to is not kept alive: a label that depends on the value
// reads it, so code that destroys the record first takes the message while it lives.
//
// Raised by value, caught by reference to Exception. No class derives from a standard
// exception: a handler for std::exception does not catch them.

#include <memory>
#include <string>

namespace r6600 {

class LocalText;
class Param;

namespace Exceptions {

class Exception {
  public:
    virtual ~Exception();
    // Whether the message is an error (true) or a warning (Text).
    virtual bool IsError() const { return true; }
    virtual std::wstring GetMessage() const = 0;
};

// A ready message, shown as a warning.
class Text : public Exception {
  public:
    explicit Text(std::wstring text) : text(std::move(text)) {}
    bool IsError() const override { return false; }
    std::wstring GetMessage() const override { return text; }

    std::wstring text;
};

class ParamException : public Exception {
  public:
    // The parameter that raised the exception (may be null).
    const std::shared_ptr<const Param>& GetParam() const { return param; }

  protected:
    explicit ParamException(std::shared_ptr<const Param> param) : param(std::move(param)) {}
    // label, ": ", the current text of wording.
    std::wstring Compose(const LocalText& wording) const;

    std::shared_ptr<const Param> param;
};

// A value holder of another type, or the free-entry holder, was handed over.
class IncompatibleValue : public ParamException {
  public:
    explicit IncompatibleValue(std::shared_ptr<const Param> param)
        : ParamException(std::move(param)) {}
    std::wstring GetMessage() const override;
};

// A text that is not a value of the parameter.
class InvalidText : public ParamException {
  public:
    explicit InvalidText(std::shared_ptr<const Param> param) : ParamException(std::move(param)) {}
    std::wstring GetMessage() const override;
};

// A value that is not among the allowed ones.
class InvalidValue : public ParamException {
  public:
    explicit InvalidValue(std::shared_ptr<const Param> param) : ParamException(std::move(param)) {}
    std::wstring GetMessage() const override;
};

// A context, role, kind or selector that the parameter's table does not hold.
class UnknownConstrain : public ParamException {
  public:
    explicit UnknownConstrain(std::shared_ptr<const Param> param)
        : ParamException(std::move(param)) {}
    std::wstring GetMessage() const override;
};

// A value outside a bound; limit is the bound as the parameter writes it (or the label of
// the other setting when the bound is another parameter).
class LimitExcess : public ParamException {
  protected:
    LimitExcess(std::shared_ptr<const Param> param, std::wstring limit)
        : ParamException(std::move(param)), limit(std::move(limit)) {}
    // Compose (wording), " ", limit.
    std::wstring ComposeWithLimit(const LocalText& wording) const;

    std::wstring limit;
};

class MustBeGreater : public LimitExcess {
  public:
    MustBeGreater(std::shared_ptr<const Param> param, std::wstring limit)
        : LimitExcess(std::move(param), std::move(limit)) {}
    std::wstring GetMessage() const override;
};

class MustBeGreaterOrEq : public LimitExcess {
  public:
    MustBeGreaterOrEq(std::shared_ptr<const Param> param, std::wstring limit)
        : LimitExcess(std::move(param), std::move(limit)) {}
    std::wstring GetMessage() const override;
};

class MustBeLess : public LimitExcess {
  public:
    MustBeLess(std::shared_ptr<const Param> param, std::wstring limit)
        : LimitExcess(std::move(param), std::move(limit)) {}
    std::wstring GetMessage() const override;
};

class MustBeLessOrEq : public LimitExcess {
  public:
    MustBeLessOrEq(std::shared_ptr<const Param> param, std::wstring limit)
        : LimitExcess(std::move(param), std::move(limit)) {}
    std::wstring GetMessage() const override;
};

class MustBeNotEq : public LimitExcess {
  public:
    MustBeNotEq(std::shared_ptr<const Param> param, std::wstring limit)
        : LimitExcess(std::move(param), std::move(limit)) {}
    std::wstring GetMessage() const override;
};

}  // namespace Exceptions
}  // namespace r6600
