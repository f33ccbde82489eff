#pragma once
// Rows of the generic parameters dialog over a JSON node (the limits setup is its one
// user, params/limits_setup.h).
//
// A row (Ex::Param) knows its member key in the node, the values it offers, how to show a
// value and read a typed text, how to validate, and which commands it offers. A refused
// value raises Ex::Error and leaves the node unchanged; a value stored with a remark raises
// Ex::Warning after storing it. An error validator lists what is allowed, a warning
// validator what earns the remark. Rows keep no state beyond their construction data: the
// values live in the node. Texts shown to the user are wide; JSON strings are UTF-8.
//
// Rows are created with std::make_shared of their concrete class (or as locals of it) and
// used by one thread (the user interface).

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/unit.h"

namespace r6600::Ex {

// Member names and values of the limits JSON.
inline constexpr char kType[] = "type";
inline constexpr char kCoef[] = "coef";
inline constexpr char kMachGrp[] = "mach_grp";
inline constexpr char kMachFnd[] = "mach_fnd";
inline constexpr char kLimUnit[] = "lim_unit";
inline constexpr char kLimVals[] = "lim_vals";
inline constexpr char kAlarmIds[] = "alarm_ids";
inline constexpr char kId[] = "id";
inline constexpr char kSeverity[] = "severity";
inline constexpr char kColor[] = "color";
inline constexpr char kName[] = "name";
inline constexpr char kNone[] = "none";
inline constexpr char kVorla[] = "vorla";
inline constexpr char kIso10816[] = "iso10816";
inline constexpr char kUser[] = "user";
inline constexpr char kRigid[] = "rigid";
inline constexpr char kFlexible[] = "flexible";
inline constexpr char kAddLimit[] = "add_limit";
inline constexpr char kDeleteLimit[] = "delete_limit";
inline constexpr char kEditLimit[] = "edit_limit";

// --- Exceptions ---------------------------------------------------------------------

class Exception {
  public:
    explicit Exception(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& GetMessage() const { return message_; }

  private:
    std::wstring message_;
};
// The value was refused; the node is unchanged.
class Error : public Exception {
  public:
    using Exception::Exception;
};
// The value was stored; the message is a remark for the user.
class Warning : public Exception {
  public:
    using Exception::Exception;
};

// --- Validators -----------------------------------------------------------------------

template <typename T>
class ValidElement {
  public:
    virtual ~ValidElement() = default;
    virtual bool Accepts(const T& value) const = 0;
};

template <typename T>
class ValidIntervalOpenedOpened;
// lower < x < upper; a NaN is never accepted.
template <>
class ValidIntervalOpenedOpened<float> : public ValidElement<float> {
  public:
    ValidIntervalOpenedOpened(float lower, float upper) : lower(lower), upper(upper) {}
    bool Accepts(const float& x) const override { return lower < x && x < upper; }
    float lower;
    float upper;
};

template <typename T>
class ValidValues;
// One of the values (exact byte comparison).
template <>
class ValidValues<std::string> : public ValidElement<std::string> {
  public:
    explicit ValidValues(std::set<std::string> values) : values(std::move(values)) {}
    bool Accepts(const std::string& x) const override { return values.count(x) != 0; }
    std::set<std::string> values;
};

template <typename T>
struct Validator {
    std::wstring message;
    std::vector<std::shared_ptr<ValidElement<T>>> elements;

    bool AnyAccepts(const T& value) const {
        for (const auto& element : elements)
            if (element && element->Accepts(value))
                return true;
        return false;
    }
};

// --- Rows -----------------------------------------------------------------------------

struct ParamAction {
    std::wstring label;
    std::function<void(Json::Value& node)> run;
};

class Param {
  public:
    virtual std::string GetKey() const = 0;
    virtual Json::Value GetDefault() const = 0;
    virtual std::vector<Json::Value> GetAllowedValues() const = 0;
    virtual std::wstring GetValueText(const Json::Value& v) const = 0;
    virtual Json::Value ParseText(const std::wstring& text) const = 0;
    virtual bool IsValid(const Json::Value& v) const = 0;
    // Throws Error when the value is refused.
    virtual void Validate(const Json::Value& v) const = 0;
    // Throws Warning when the value earns a remark.
    virtual void CheckWarnings(const Json::Value& v) const = 0;
    // get_text (GetKey ()).
    virtual std::wstring GetLabel() const;
    // The member GetKey () of node; the null value when absent.
    virtual const Json::Value& GetRef(const Json::Value& node) const;
    // Validate (v); node[GetKey ()] := v; CheckWarnings (v).
    virtual void SetValue(Json::Value& node, const Json::Value& v) const;
    // SetValue (node, ParseText (text)).
    virtual void SetText(Json::Value& node, const std::wstring& text) const;
    // a == b as JSON.
    virtual bool IsSameValue(const Json::Value& a, const Json::Value& b) const;

    std::vector<ParamAction> actions;  // commands offered with the row
    bool textEntry = false;            // the value may be typed in
    std::wstring entryLabel;           // label of the choice item that opens the entry

  protected:
    Param() = default;
    Param(const Param&) = default;
    // Not virtual: rows are destroyed through their concrete class (make_shared).
    ~Param() = default;
};

// A row of one member of type T: unsigned (32 bits), float, Unit or std::string.
// Conversions from JSON: unsigned only where isUInt holds (integral reals too); float from
// any number and from the strings "Infinity" and "-Infinity"; std::string from a string;
// Unit by Unit::ReadJson over the start value (never fails). Written back as an unsigned
// integer, a real (the float widened), a string, or the unit's object.
template <typename T>
class ParamTemplate : public Param {
  public:
    ParamTemplate(std::string key, T defaultValue, std::vector<T> allowed = {});

    std::string GetKey() const override { return key; }
    Json::Value GetDefault() const override { return ToJson(defaultValue); }
    std::vector<Json::Value> GetAllowedValues() const override;
    std::wstring GetValueText(const Json::Value& v) const override;
    // unsigned, float: a number read by a wide string stream (text after it is ignored);
    // the null value when the text does not start with one. Unit: a user unit of the text.
    // std::string: the text in UTF-8, "???" when that yields nothing.
    Json::Value ParseText(const std::wstring& text) const override;
    bool IsValid(const Json::Value& v) const override;
    void Validate(const Json::Value& v) const override;
    void CheckWarnings(const Json::Value& v) const override;
    bool IsSameValue(const Json::Value& a, const Json::Value& b) const override;

    // defaultValue, replaced by node[key] when that converts.
    T GetCurrent(const Json::Value& node) const;

    // value keeps its start value when v does not convert.
    static bool FromJson(const Json::Value& v, T& value);
    static Json::Value ToJson(const T& value);

    std::string key;
    T defaultValue;
    std::vector<T> allowed;
    std::function<std::wstring(const T&)> formatter;
    std::unique_ptr<Validator<T>> errorValidator;    // null: every convertible value
    std::unique_ptr<Validator<T>> warningValidator;  // null: no remark
};

// The conversions and text readers of each value type.
template <>
bool ParamTemplate<uint32_t>::FromJson(const Json::Value& v, uint32_t& value);
template <>
bool ParamTemplate<float>::FromJson(const Json::Value& v, float& value);
template <>
bool ParamTemplate<Unit>::FromJson(const Json::Value& v, Unit& value);
template <>
bool ParamTemplate<std::string>::FromJson(const Json::Value& v, std::string& value);
template <>
Json::Value ParamTemplate<uint32_t>::ToJson(const uint32_t& value);
template <>
Json::Value ParamTemplate<float>::ToJson(const float& value);
template <>
Json::Value ParamTemplate<Unit>::ToJson(const Unit& value);
template <>
Json::Value ParamTemplate<std::string>::ToJson(const std::string& value);
template <>
Json::Value ParamTemplate<uint32_t>::ParseText(const std::wstring& text) const;
template <>
Json::Value ParamTemplate<float>::ParseText(const std::wstring& text) const;
template <>
Json::Value ParamTemplate<Unit>::ParseText(const std::wstring& text) const;
template <>
Json::Value ParamTemplate<std::string>::ParseText(const std::wstring& text) const;

extern template class ParamTemplate<uint32_t>;
extern template class ParamTemplate<float>;
extern template class ParamTemplate<Unit>;
extern template class ParamTemplate<std::string>;

// The member of an object; the null value when node is not an object or lacks it.
const Json::Value& find_member(const Json::Value& node, const std::string& name);
// Decimal text of an id, as the project's member names write it.
std::string int_to_key(int32_t id);
// The member named by the id in decimal, or the null value.
const Json::Value& find_json_int_key(const Json::Value& object, int32_t id);
// object[decimal text of id] := v.
void set_json_int_key(Json::Value& object, int32_t id, const Json::Value& v);

}  // namespace r6600::Ex
