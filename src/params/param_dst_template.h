#pragma once
// ParamDstTemplate<T>: the Param interface for one value type T, bound to a field of type T
// in a record that outlives the parameter.
//
// Value types: bool, uint8_t, int32_t, uint32_t, float, double, Unit, OrdersParam and the
// 32-bit enumerations of a measurement definition (enum : int32_t). Equality is the type's
// own == (a float or double NaN never equals, not even itself; units compare as Unit::==;
// order sets by their two order bytes).
//
// Change protocol (SetValue):
//   1. a value equal to the field's returns at once: no validation, no callback, also when
//      the held value would not validate;
//   2. Validate (v): an exception leaves the field unchanged;
//   3. the change guards, in the order added, with (new, old): the first that returns false
//      ends the call silently, the field unchanged; one that raises passes its exception on,
//      the field unchanged; an empty callable raises std::bad_function_call;
//   4. the value is stored;
//   5. the change listeners, in the order added, with (new, old); their results are
//      ignored; an exception from one reaches the caller with the new value already stored
//      and the later listeners skipped.
// Guards and listeners are added only by the constructors of dependent parameters (the
// dependency rules of a parameter list), never while a change runs, and never removed. Such
// a callback points back to its dependent parameter by a plain pointer, so a watched
// parameter is not changed after a parameter that watches it is gone: a list is built and
// dropped as a whole.
//
// The parameter owns its callbacks and whatever they captured; it neither owns nor copies
// the bound field. Destroying it destroys the listeners first, then the guards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/local_text.h"
#include "params/param.h"
#include "params/param_exceptions.h"
#include "params/param_value_io.h"
#include "params/variable.h"

namespace r6600 {

template <typename T>
class ParamDstTemplate : public Param {
  public:
    using ValueType = T;
    // (new value, old value); a guard returns false to refuse, a listener's result is
    // ignored.
    using ChangeCallback = std::function<bool(const T& newValue, const T& oldValue)>;

    ~ParamDstTemplate() override = default;

    // --- Param -----------------------------------------------------------------------

    bool IsShown() const override { return true; }
    bool IsAcceptable(const Variable& choice) const override {
        if (choice.IsUser())
            return AcceptsUser();
        if (const T* v = ValueOf(choice))
            return IsAcceptable(*v);
        return false;
    }
    bool IsEditable() const override { return true; }
    int32_t GetInputKind() const override { return InputChoiceOnly; }
    std::wstring GetEntryLabel(const Variable&) const override { return GetLabel(); }
    std::wstring GetHint() const override { return {}; }
    std::wstring GetValueText() const override { return ToText(*value); }
    std::wstring GetUnitText() const override { return {}; }
    ParamList GetSubParams() const override { return {}; }
    void SetEntryText(const std::wstring& text, const Variable&) override { SetText(text); }
    std::wstring GetSymbol() const override { return {}; }
    void Validate(const Variable& choice) const override {
        const T* v = ValueOf(choice);
        if (v == nullptr)
            throw Exceptions::IncompatibleValue(Self());
        Validate(*v);
    }
    void Validate() const override { Validate(*value); }
    void Repair() override {
        try {
            Validate(*value);
            return;
        } catch (...) {
        }
        try {
            SetValue(GetNearestValid(*value));
        } catch (...) {
            // Repair never raises: a refused replacement leaves the field as it was.
        }
    }
    void SetValue(const Variable& choice) override {
        const T* v = ValueOf(choice);
        if (v == nullptr)
            throw Exceptions::IncompatibleValue(Self());
        SetValue(*v);
    }
    void SetDefault() override { SetValue(GetDefault()); }
    bool Equals(const Variable& choice) const override {
        try {
            const T* v = ValueOf(choice);
            return v != nullptr && Equals(*v);
        } catch (...) {
            return false;
        }
    }
    bool IsCurrent(const Variable& choice) const override { return Equals(choice); }
    std::wstring ToText(const Variable& choice) const override {
        if (choice.IsUser())
            return choice.GetText();
        const T* v = ValueOf(choice);
        if (v == nullptr)
            throw Exceptions::IncompatibleValue(Self());
        return ToText(*v);
    }
    void SetText(const std::wstring& text) override { SetValue(FromText(text)); }
    std::wstring GetConfigKey() const override { return GetLabel(); }
    std::wstring GetConfigText() const override { return GetValueText(); }
    void SetConfigText(const std::wstring& text) override { SetText(text); }
    bool Write(Stream& stream) const override { return write_param_value(stream, *value); }
    bool Read(Stream& stream) override { return read_param_value(stream, *value); }

    // --- Operations on values of T ----------------------------------------------------

    // True when Validate (v) raises nothing.
    virtual bool IsAcceptable(const T& v) const {
        try {
            Validate(v);
            return true;
        } catch (...) {
            return false;
        }
    }
    virtual T GetDefault() const = 0;
    // The replacement Repair stores for an invalid value; the default unless a class knows
    // better.
    virtual T GetNearestValid(const T&) const { return GetDefault(); }
    virtual std::wstring ToText(const T& v) const = 0;
    // Raises InvalidText for a text that is not a value.
    virtual T FromText(const std::wstring& text) const = 0;
    // Returns for a valid v; raises an exception of params/param_exceptions.h otherwise.
    virtual void Validate(const T& v) const = 0;
    // Whether the free-entry choice is acceptable.
    virtual bool AcceptsUser() const { return true; }
    virtual void SetValue(const T& v) {
        const T newValue = v;  // v may alias a field that a callback changes
        if (*value == newValue)
            return;
        Validate(newValue);
        const T oldValue = *value;
        for (std::size_t i = 0; i < changeGuards.size(); ++i) {
            const ChangeCallback guard = changeGuards[i];
            if (!guard(newValue, oldValue))
                return;
        }
        *value = newValue;
        for (std::size_t i = 0; i < changeListeners.size(); ++i) {
            const ChangeCallback listener = changeListeners[i];
            listener(newValue, oldValue);
        }
    }
    virtual bool Equals(const T& v) const { return *value == v; }

    // --- Callbacks and the bound field --------------------------------------------------

    void AddChangeListener(ChangeCallback callback) {
        changeListeners.push_back(std::move(callback));
    }
    void AddChangeGuard(ChangeCallback callback) { changeGuards.push_back(std::move(callback)); }

    // The bound field's current value.
    const T& GetValue() const { return *value; }

  protected:
    explicit ParamDstTemplate(T* value) : value(value) {}

    // This parameter, for the exceptions it raises (it is always created shared).
    std::shared_ptr<const Param> Self() const { return shared_from_this(); }

    // The value of a holder of exactly VariableTemplate<T>; null for any other holder.
    static const T* ValueOf(const Variable& choice) {
        if (typeid(choice) != typeid(VariableTemplate<T>))
            return nullptr;
        return &static_cast<const VariableTemplate<T>&>(choice).value;
    }

    // The current text of a translatable text, or its English default when the translate
    // flag is clear.
    std::wstring Translated(const LocalText& text) const {
        return translate ? *text.Get() : text.GetDefault();
    }

    // Whether texts taken from translatable item lists show the current language (set at
    // construction and never cleared here).
    bool translate = true;
    // Declared before the listeners, so that the listeners are destroyed first.
    std::vector<ChangeCallback> changeGuards;
    std::vector<ChangeCallback> changeListeners;
    // The bound field; not owned.
    T* const value;
};

}  // namespace r6600
