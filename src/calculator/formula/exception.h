#pragma once
// The errors of the expression module. Every failure of tokenizing, parsing, evaluating,
// simplifying, differentiating or compiling an expression is thrown as one of these three
// classes with an English text; nothing inside the module catches them.
//
// The class says how bad the text is, and the calculator acts on it: ExceptionCritical
// marks a text that no further typing can repair (the key that made it is refused),
// ExceptionUncomplete a text that is only unfinished (an open group, a trailing operator),
// and the plain Exception everything else (an unknown function, a variable without value).

#include <exception>
#include <string>

namespace Formula {

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

// The text cannot become an expression by appending to it.
class ExceptionCritical : public Exception {
  public:
    using Exception::Exception;
};

// The text ends before the expression does.
class ExceptionUncomplete : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace Formula
