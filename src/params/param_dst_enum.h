#pragma once
// The enumerated parameters: a setting whose value is one code of an enumeration E
// (enum : int32_t), chosen from a list, shown by the names of a table of translatable texts
// and kept in the settings file as its decimal code, so that a stored setting does not
// depend on the language.
//
//   ParamDstEnum<E>   item texts indexed by code (GetItemTexts);
//   ParamDstEnum2<E>  names made by the concrete class's own ToText;
//   ParamDstEnum3<E>  item texts in a map keyed by code (GetItemTextMap).
//
// The concrete classes supply the tables (constant for the life of the program). Codes are
// validated against GetAllowedValues; a code outside the item table shows as "undef" and
// keeps its value until it is set. FromText matches the current or the English text of an
// item exactly (case-sensitive), so a name typed or stored in English is accepted under
// every language; it does not look at the allowed codes, SetValue's validation does.
//
// Settings-file text: GetConfigText writes the code as an unsigned 32-bit decimal;
// SetConfigText reads a signed 64-bit decimal by std::stoll's rules and raises the standard
// std::invalid_argument (no digits) or std::out_of_range (beyond 64 bits, below 0 or above
// 4294967295), not a parameter exception; the settings store catches every exception and
// falls back to the default.

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/local_text.h"
#include "core/param_texts.h"
#include "core/text_utils.h"
#include "params/param_dst_template.h"
#include "params/variable_lists.h"

namespace r6600 {

namespace enum_param_detail {

// The decimal code as the settings file keeps it.
template <typename E>
std::wstring config_text_of(E code) {
    return std::to_wstring(static_cast<uint32_t>(static_cast<int32_t>(code)));
}

// The code a settings-file text holds (see the header comment for the exceptions).
template <typename E>
E code_of_config_text(const std::wstring& text) {
    const int64_t n = to_int64(text);
    if (n < 0 || n > 4294967295LL)
        throw std::out_of_range("enumeration code out of range");
    return static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(n)));
}

template <typename E>
bool contains(const std::vector<E>& codes, E code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace enum_param_detail

// The common part of the three templates: validation against the allowed codes and the
// settings-file text.
template <typename E>
class ParamDstEnumBase : public ParamDstTemplate<E> {
    static_assert(std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, int32_t>);

  public:
    using ParamDstTemplate<E>::Validate;

    // The codes that validate, in the order offered.
    virtual const std::vector<E>& GetAllowedValues() const = 0;

    void Validate(const E& code) const override {
        if (!enum_param_detail::contains(GetAllowedValues(), code))
            throw Exceptions::InvalidValue(this->Self());
    }
    std::wstring GetConfigText() const override {
        return enum_param_detail::config_text_of(*this->value);
    }
    void SetConfigText(const std::wstring& text) override {
        this->SetValue(enum_param_detail::code_of_config_text<E>(text));
    }

  protected:
    explicit ParamDstEnumBase(E* value) : ParamDstTemplate<E>(value) {}

    // The text of an item, or "undef" for none; current or English by the translate flag.
    std::wstring ItemText(const LocalText* item) const {
        return this->Translated(item != nullptr ? *item : param_text::MeasDlg::undef());
    }
};

template <typename E>
class ParamDstEnum : public ParamDstEnumBase<E> {
  public:
    using ParamDstEnumBase<E>::ToText;

    // The codes offered as choices; the allowed ones unless a class offers fewer.
    virtual const std::vector<E>& GetOfferedValues() const { return this->GetAllowedValues(); }
    // The name of each code, at the index equal to the code.
    virtual const std::vector<const LocalText*>& GetItemTexts() const = 0;

    // The offered codes in order, then the current code when it is not among them, so that
    // the current setting is always selectable.
    VariableList GetChoices() const override {
        const std::vector<E>& offered = GetOfferedValues();
        VariableList list = make_variables(offered.begin(), offered.end(), false);
        if (!enum_param_detail::contains(offered, *this->value))
            list.push_back(make_variable(*this->value));
        return list;
    }
    std::wstring ToText(const E& code) const override {
        const std::vector<const LocalText*>& items = GetItemTexts();
        const auto index = static_cast<uint32_t>(static_cast<int32_t>(code));
        return this->ItemText(index < items.size() ? items[index] : nullptr);
    }
    E FromText(const std::wstring& text) const override {
        const std::vector<const LocalText*>& items = GetItemTexts();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] != nullptr && items[i]->Matches(text))
                return static_cast<E>(static_cast<int32_t>(i));
        throw Exceptions::InvalidText(this->Self());
    }

  protected:
    explicit ParamDstEnum(E* value) : ParamDstEnumBase<E>(value) {}
};

// Names made by the concrete class's ToText; FromText takes the first allowed code whose
// name equals the text.
template <typename E>
class ParamDstEnum2 : public ParamDstEnumBase<E> {
  public:
    using ParamDstEnumBase<E>::ToText;

    VariableList GetChoices() const override {
        const std::vector<E>& allowed = this->GetAllowedValues();
        return make_variables(allowed.begin(), allowed.end(), false);
    }
    E FromText(const std::wstring& text) const override {
        for (E code : this->GetAllowedValues())
            if (this->ToText(code) == text)
                return code;
        throw Exceptions::InvalidText(this->Self());
    }

  protected:
    explicit ParamDstEnum2(E* value) : ParamDstEnumBase<E>(value) {}
};

template <typename E>
class ParamDstEnum3 : public ParamDstEnumBase<E> {
  public:
    using ParamDstEnumBase<E>::ToText;

    // The name of each code.
    virtual const std::map<E, const LocalText*>& GetItemTextMap() const = 0;

    VariableList GetChoices() const override {
        const std::vector<E>& allowed = this->GetAllowedValues();
        return make_variables(allowed.begin(), allowed.end(), false);
    }
    std::wstring ToText(const E& code) const override {
        const std::map<E, const LocalText*>& items = GetItemTextMap();
        const auto it = items.find(code);
        return this->ItemText(it != items.end() ? it->second : nullptr);
    }
    // The first entry in ascending code order whose name matches.
    E FromText(const std::wstring& text) const override {
        for (const auto& [code, item] : GetItemTextMap())
            if (item != nullptr && item->Matches(text))
                return code;
        throw Exceptions::InvalidText(this->Self());
    }

  protected:
    explicit ParamDstEnum3(E* value) : ParamDstEnumBase<E>(value) {}
};

}  // namespace r6600
