#pragma once
// Param: the uniform face of one setting of a record owned elsewhere (a measurement
// definition, graph settings, instrument or recorder settings).
//
// A parameter does not hold its setting: it is bound to one field of a record that outlives
// it and gives that field a label, a symbol and a settings key, text conversion, a list of
// choices (params/variable.h), validation that raises the exceptions of
// params/param_exceptions.h, a default, a repair step and a change protocol that lets other
// parameters of the same list veto or follow a change (params/param_dst_template.h).
//
// Parameters are always created with std::make_shared: the exceptions a parameter raises
// keep it alive through shared_from_this(), so that their message can still be built after
// the parameter list that raised them is gone. The bound record is not kept alive; code that
// destroys it first turns the exception into text while it lives.
//
// A parameter list (std::vector<std::shared_ptr<Param>>) is used by one thread at a time,
// normally the user-interface thread; nothing here locks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace r6600 {

class Stream;
class Variable;

class Param;
using ParamList = std::vector<std::shared_ptr<Param>>;

// Input kinds (GetInputKind): how a typed value is entered.
enum ParamInputKind : int32_t {
    InputChoiceOnly = 0,       // chosen from the choice list only
    InputSigned = 2,           // a signed whole number
    InputDecimal = 3,          // a decimal number
    InputUnsigned = 4,         // an unsigned whole number
    InputDurationSeconds = 5,  // hours and minutes
};

class Param : public std::enable_shared_from_this<Param> {
  public:
    Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;
    virtual ~Param();

    // False when the setting does not apply now; such a parameter gets no dialog row and is
    // not found by symbol.
    virtual bool IsShown() const = 0;
    // Whether the choice may be selected.
    virtual bool IsAcceptable(const Variable& choice) const = 0;
    // False when the value may not be changed now (the row is shown read-only).
    virtual bool IsEditable() const = 0;
    virtual int32_t GetInputKind() const = 0;
    virtual std::wstring GetLabel() const = 0;
    // The title of the value entry opened from the choice.
    virtual std::wstring GetEntryLabel(const Variable& choice) const = 0;
    // A second text shown with the value (a quantity that follows from the setting).
    virtual std::wstring GetHint() const = 0;
    virtual std::wstring GetValueText() const = 0;
    virtual std::wstring GetUnitText() const = 0;
    // Parameters shown as indented rows below this one.
    virtual ParamList GetSubParams() const = 0;
    // The value typed into the entry opened from the choice.
    virtual void SetEntryText(const std::wstring& text, const Variable& choice) = 0;
    // A short language-independent symbol ("Bmin", "FS") by which a list is searched.
    virtual std::wstring GetSymbol() const = 0;
    virtual void Validate(const Variable& choice) const = 0;
    // Validates the bound field's value.
    virtual void Validate() const = 0;
    // Replaces an invalid value by the nearest valid one; never raises.
    virtual void Repair() = 0;
    virtual void SetValue(const Variable& choice) = 0;
    virtual void SetDefault() = 0;
    // Whether the choice holds the current value; false on any error.
    virtual bool Equals(const Variable& choice) const = 0;
    virtual bool IsCurrent(const Variable& choice) const = 0;
    virtual std::wstring ToText(const Variable& choice) const = 0;
    virtual void SetText(const std::wstring& text) = 0;
    // A new list on every call, owned by the caller.
    virtual std::vector<std::shared_ptr<Variable>> GetChoices() const = 0;
    // The key under which the settings store keeps the value.
    virtual std::wstring GetConfigKey() const = 0;
    virtual std::wstring GetConfigText() const = 0;
    virtual void SetConfigText(const std::wstring& text) = 0;
    // The bound field's bytes, field by field, little-endian.
    virtual bool Write(Stream& stream) const = 0;
    // Reads the field's bytes into the bound field; no validation, no callbacks.
    virtual bool Read(Stream& stream) = 0;
};

}  // namespace r6600
