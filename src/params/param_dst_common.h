#pragma once
// Common bases of the switch and whole-number parameters (never created by themselves).
//
//   ParamDstBoolCommon    every bool is valid; choices true, then false;
//   ParamDstBoolOnOff     shows "on" / "off"; stores the English "on" / "off" whatever
//                         the language;
//   ParamDstBoolYesNo     shows and stores "yes" / "no" in the current language;
//   ParamDstInt32Common   a signed decimal (input kind 2), read by std::stoi's rules;
//   ParamDstUInt32Common  an unsigned decimal (input kind 4), read as a signed 64-bit
//                         number that must lie in 0 to 4294967295.
// Texts that are not values raise InvalidText.

#include <cstdint>
#include <string>

#include "params/param_dst_template.h"
#include "params/variable_lists.h"

namespace r6600 {

class ParamDstBoolCommon : public ParamDstTemplate<bool> {
  public:
    using ParamDstTemplate<bool>::Validate;

    void Validate(const bool&) const override {}
    VariableList GetChoices() const override;

  protected:
    explicit ParamDstBoolCommon(bool* value) : ParamDstTemplate<bool>(value) {}
};

class ParamDstBoolOnOff : public ParamDstBoolCommon {
  public:
    using ParamDstBoolCommon::ToText;

    // The current text of "on" or "off".
    std::wstring ToText(const bool& v) const override;
    // The English "on" or "off": the settings file stays language-independent.
    std::wstring GetConfigText() const override;
    // The English "on" / "off", then "true" / "false", then the current or English text of
    // "on" or "yes" (true), "off" or "no" (false).
    bool FromText(const std::wstring& text) const override;

  protected:
    explicit ParamDstBoolOnOff(bool* value) : ParamDstBoolCommon(value) {}
};

class ParamDstBoolYesNo : public ParamDstBoolCommon {
  public:
    using ParamDstBoolCommon::ToText;

    // The current text of "yes" or "no".
    std::wstring ToText(const bool& v) const override;
    // The current or English text of "yes" / "on" (true), "no" / "off" (false), then
    // "true" / "false".
    bool FromText(const std::wstring& text) const override;

  protected:
    explicit ParamDstBoolYesNo(bool* value) : ParamDstBoolCommon(value) {}
};

class ParamDstInt32Common : public ParamDstTemplate<int32_t> {
  public:
    using ParamDstTemplate<int32_t>::ToText;

    int32_t GetInputKind() const override { return InputSigned; }
    std::wstring ToText(const int32_t& v) const override { return number_to_text(v); }
    int32_t FromText(const std::wstring& text) const override;

  protected:
    explicit ParamDstInt32Common(int32_t* value) : ParamDstTemplate<int32_t>(value) {}
};

class ParamDstUInt32Common : public ParamDstTemplate<uint32_t> {
  public:
    using ParamDstTemplate<uint32_t>::ToText;

    int32_t GetInputKind() const override { return InputUnsigned; }
    std::wstring ToText(const uint32_t& v) const override { return number_to_text(v); }
    uint32_t FromText(const std::wstring& text) const override;

  protected:
    explicit ParamDstUInt32Common(uint32_t* value) : ParamDstTemplate<uint32_t>(value) {}
};

}  // namespace r6600
