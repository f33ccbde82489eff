#pragma once
// Value holders: the choices that a parameter offers and takes back.
//
// A parameter (params/param.h) hands out its allowed values as a list of holders, built
// afresh on every request and owned by the caller. A holder either carries one value of the
// parameter's value type (VariableTemplate<T>) or stands for a value the operator types in
// (VariableUser, the free-entry choice). A parameter takes a holder as its own only when the
// holder's dynamic type is exactly VariableTemplate<T> for its own T; parameters format the
// value themselves and never ask a value holder for its text.
//
// Holders are created shared (std::make_shared) and never change after construction; they
// own nothing but their copy of the value, so a list may be kept or dropped freely and from
// any thread once built.

#include <string>

namespace r6600 {

class Variable {
  public:
    virtual ~Variable();
    // True for the free-entry choice.
    virtual bool IsUser() const { return false; }
    // The current text of "user" (a language file may have translated it).
    virtual std::wstring GetText() const;
};

// The free-entry choice: choosing it lets the operator type a value.
class VariableUser : public Variable {
  public:
    bool IsUser() const override { return true; }
};

// One value of type T, copied at construction.
template <typename T>
class VariableTemplate : public Variable {
  public:
    explicit VariableTemplate(T v) : value(v) {}

    const T value;
};

}  // namespace r6600
