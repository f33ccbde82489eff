/*
 * Moves values between a JSON node, typed C++ values and display text, so that rows of different
 * types share one editing path. A typed text goes through ParseText to JSON, then SetValue checks
 * it, stores it and last looks for a remark. FromJson is the common gate: showing, validating and
 * comparing start from a copy of defaultValue and let it overwrite that copy. The specialisations
 * supply what differs per type, and the instantiations further down emit the shared members.
 */
#include "params/ex_param.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "core/text_utils.h"
#include "params/ex_texts.h"

namespace r6600::Ex {
namespace {

// One shared null with static lifetime, so a lookup that finds nothing can still return a
// reference.
const Json::Value& null_value() {
    return Json::Value::nullSingleton();
}

// A number at the start of the text, by a wide string stream in the classic locale.
template <typename N>
bool read_number(const std::wstring& text, N& value) {
    std::wistringstream in(text);
    // The classic locale keeps the decimal point a dot whatever the program's locale: "2.5" reads
    // as 2.5, while "2,5" stops at the comma and reads as 2.
    in.imbue(std::locale::classic());
    in >> value;
    // Tests fail() rather than eof(), because reading "12" up to its end sets the end flag
    // although the number is good.
    return !in.fail();
}

template <typename T>
std::wstring format_value(const T& value);

template <>
std::wstring format_value(const uint32_t& value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <>
std::wstring format_value(const float& value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // Default stream precision gives six significant digits, so 1234567 shows as 1.23457e+06; the
    // stored value keeps its full precision.
    out << value;
    return out.str();
}

template <>
std::wstring format_value(const Unit& value) {
    return value.GetText();
}

template <>
std::wstring format_value(const std::string& value) {
    return get_text(value);
}

template <typename T>
bool values_equal(const T& a, const T& b) {
    return a == b;
}

}  // namespace

// --- Param ----------------------------------------------------------------------------

std::wstring Param::GetLabel() const {
    return get_text(GetKey());
}

const Json::Value& Param::GetRef(const Json::Value& node) const {
    return find_member(node, GetKey());
}

// Storing before Validate would leave a refused value in the node. The node must be an object or
// null, since access by member name accepts nothing else; a null node becomes an object here.
void Param::SetValue(Json::Value& node, const Json::Value& v) const {
    Validate(v);
    node[GetKey()] = v;
    CheckWarnings(v);
}

// For the number types an unreadable text arrives as null, which Validate refuses, so the old
// value stays.
void Param::SetText(Json::Value& node, const std::wstring& text) const {
    SetValue(node, ParseText(text));
}

bool Param::IsSameValue(const Json::Value& a, const Json::Value& b) const {
    return a == b;
}

// --- Conversions ----------------------------------------------------------------------

template <>
bool ParamTemplate<uint32_t>::FromJson(const Json::Value& v, uint32_t& value) {
    // Tested first because asUInt throws on values out of range: 3.0 converts, while 3.5 and -1 do
    // not.
    if (!v.isUInt())
        return false;
    value = v.asUInt();
    return true;
}

template <>
Json::Value ParamTemplate<uint32_t>::ToJson(const uint32_t& value) {
    return Json::Value(static_cast<Json::UInt>(value));
}

template <>
bool ParamTemplate<float>::FromJson(const Json::Value& v, float& value) {
    if (v.isNumeric()) {
        value = v.asFloat();
        return true;
    }
    if (v.isString()) {
        const std::string text = v.asString();
        // JSON has no number for infinity, hence the two strings. The match is exact, so
        // "infinity" or "inf" does not convert.
        if (text == "Infinity") {
            value = std::numeric_limits<float>::infinity();
            return true;
        }
        if (text == "-Infinity") {
            value = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

template <>
Json::Value ParamTemplate<float>::ToJson(const float& value) {
    // Widening is exact, so reading the value back gives the same float, but 0.1f is written as
    // about 0.100000001, not as 0.1.
    return Json::Value(static_cast<double>(value));
}

template <>
bool ParamTemplate<std::string>::FromJson(const Json::Value& v, std::string& value) {
    if (!v.isString())
        return false;
    value = v.asString();
    return true;
}

template <>
Json::Value ParamTemplate<std::string>::ToJson(const std::string& value) {
    return Json::Value(value);
}

template <>
bool ParamTemplate<Unit>::FromJson(const Json::Value& v, Unit& value) {
    value.ReadJson(v);  // absent members keep the start value
    return true;
}

template <>
Json::Value ParamTemplate<Unit>::ToJson(const Unit& value) {
    Json::Value node(Json::objectValue);
    value.WriteJson(node);
    return node;
}

template <>
Json::Value ParamTemplate<uint32_t>::ParseText(const std::wstring& text) const {
    uint32_t value = 0;
    // Null marks a failed read, so that it cannot be mistaken for a typed 0.
    return read_number(text, value) ? ToJson(value) : Json::Value();
}

template <>
Json::Value ParamTemplate<float>::ParseText(const std::wstring& text) const {
    float value = 0.0f;
    return read_number(text, value) ? ToJson(value) : Json::Value();
}

template <>
Json::Value ParamTemplate<Unit>::ParseText(const std::wstring& text) const {
    Unit unit;
    unit.SetUser(text.c_str());
    return ToJson(unit);
}

template <>
Json::Value ParamTemplate<std::string>::ParseText(const std::wstring& text) const {
    std::string utf8 = to_utf8(text);
    return Json::Value(utf8.empty() ? std::string("???") : utf8);
}

// --- ParamTemplate --------------------------------------------------------------------

template <typename T>
ParamTemplate<T>::ParamTemplate(std::string key, T defaultValue, std::vector<T> allowed)
    : key(std::move(key)),
      defaultValue(std::move(defaultValue)),
      allowed(std::move(allowed)),
      formatter(&format_value<T>) {}

template <typename T>
std::vector<Json::Value> ParamTemplate<T>::GetAllowedValues() const {
    std::vector<Json::Value> out;
    out.reserve(allowed.size());
    for (const T& value : allowed)
        out.push_back(ToJson(value));
    return out;
}

template <typename T>
std::wstring ParamTemplate<T>::GetValueText(const Json::Value& v) const {
    // A value that does not convert is shown as the default's text.
    T value = defaultValue;
    FromJson(v, value);
    return formatter ? formatter(value) : std::wstring();
}

template <typename T>
bool ParamTemplate<T>::IsValid(const Json::Value& v) const {
    T value = defaultValue;
    if (!FromJson(v, value))
        return false;
    // No validator accepts everything convertible, but a validator without elements accepts
    // nothing.
    return !errorValidator || errorValidator->AnyAccepts(value);
}

// Two different refusals: a value that converts but breaks the rule carries the validator's own
// message, while one that does not convert reaches the last throw, which tells null from a wrong
// type.
template <typename T>
void ParamTemplate<T>::Validate(const Json::Value& v) const {
    T value = defaultValue;
    if (FromJson(v, value)) {
        if (!errorValidator || errorValidator->AnyAccepts(value))
            return;
        throw Error(errorValidator->message);
    }
    throw Error(get_text(v.isNull() ? "null_value" : "invalid_value"));
}

template <typename T>
void ParamTemplate<T>::CheckWarnings(const Json::Value& v) const {
    if (!warningValidator)
        return;
    T value = defaultValue;
    // Acceptance has the opposite sense to Validate: a match throws. A value that does not convert
    // passes silently.
    if (FromJson(v, value) && warningValidator->AnyAccepts(value))
        throw Warning(warningValidator->message);
}

template <typename T>
bool ParamTemplate<T>::IsSameValue(const Json::Value& a, const Json::Value& b) const {
    if (a == b)
        return true;
    // JSON equality is too strict for typed values: 0.1 from a text file and the widened 0.1f
    // differ as doubles, yet both convert to the same float and count as equal here. Values that
    // do not convert are equal only as JSON.
    T x = defaultValue;
    T y = defaultValue;
    return FromJson(a, x) && FromJson(b, y) && values_equal(x, y);
}

template <typename T>
T ParamTemplate<T>::GetCurrent(const Json::Value& node) const {
    // Only conversion is checked, so a stored value that the error validator would refuse is still
    // returned.
    T value = defaultValue;
    FromJson(find_member(node, key), value);
    return value;
}

// The header declares these extern, so other files link to the code emitted here; a further value
// type needs its own line and its own conversions.
template class ParamTemplate<uint32_t>;
template class ParamTemplate<float>;
template class ParamTemplate<Unit>;
template class ParamTemplate<std::string>;

// --- JSON helpers ---------------------------------------------------------------------

const Json::Value& find_member(const Json::Value& node, const std::string& name) {
    // Json::Value::find does not accept arrays or scalars, so they are sorted out first.
    if (!node.isObject())
        return null_value();
    // The result refers into node and lasts only until that member is removed or replaced.
    const Json::Value* member = node.find(name.data(), name.data() + name.size());
    return member != nullptr ? *member : null_value();
}

std::string int_to_key(int32_t id) {
    std::ostringstream out;
    // Keeps digit grouping out of the key: 1234 must give "1234", never "1,234", or lookups would
    // miss the member.
    out.imbue(std::locale::classic());
    out << id;
    return out.str();
}

const Json::Value& find_json_int_key(const Json::Value& object, int32_t id) {
    return find_member(object, int_to_key(id));
}

void set_json_int_key(Json::Value& object, int32_t id, const Json::Value& v) {
    object[int_to_key(id)] = v;
}

}  // namespace r6600::Ex
