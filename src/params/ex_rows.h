#pragma once
// The concrete rows of the limits setup and of the alarm objects (params/ex_param.h), the
// row of one array element, the command row, and the default alarms of a project.
//
// An alarm object is {"id", "severity", "color", "name"}; alarms are ordered by ascending
// severity (the more serious, the higher); "color" is "#" and a hexadecimal Windows colour
// 0x00BBGGRR.

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "params/ex_param.h"

namespace r6600::Ex {

// Base of the fixed-choice string rows.
class ParamEnum : public ParamTemplate<std::string> {
  public:
    ParamEnum(std::string key, std::string defaultValue, std::vector<std::string> allowed)
        : ParamTemplate(std::move(key), std::move(defaultValue), std::move(allowed)) {}
};

// "type": "none", "vorla", "iso10816", "user"; default "none".
class ParamLimitsType final : public ParamEnum {
  public:
    ParamLimitsType() : ParamEnum(kType, kNone, {kNone, kVorla, kIso10816, kUser}) {}
};

// "mach_fnd": "rigid" (default) or "flexible".
class ParamMachineFoundation final : public ParamEnum {
  public:
    ParamMachineFoundation() : ParamEnum(kMachFnd, kRigid, {kRigid, kFlexible}) {}
};

// "mach_grp": 1 (default) to 4.
class ParamMachineGroup final : public ParamTemplate<uint32_t> {
  public:
    ParamMachineGroup() : ParamTemplate(kMachGrp, 1, {1, 2, 3, 4}) {}
};

// "coef": the limits multiplier, typed in; default 1.
class ParamVorlaLimitsCoef final : public ParamTemplate<float> {
  public:
    ParamVorlaLimitsCoef() : ParamTemplate(kCoef, 1.0f) { textEntry = true; }
};

// "lim_unit": the unit of the limit values; default the empty unit.
class ParamLimUnit final : public ParamTemplate<Unit> {
  public:
    ParamLimUnit() : ParamTemplate(kLimUnit, kUnitEmpty) {}
};

// One element of "lim_vals" (inside ParamInArray); default 0.
class ParamLimVal final : public ParamTemplate<float> {
  public:
    ParamLimVal() : ParamTemplate(kLimVals, 0.0f) {}
};

// The fields of an alarm object.
class ParamId : public ParamTemplate<uint32_t> {
  public:
    ParamId() : ParamTemplate(kId, 0) {}
};
class ParamSeverity : public ParamTemplate<uint32_t> {
  public:
    ParamSeverity() : ParamTemplate(kSeverity, 1) {}
};
class ParamColor : public ParamTemplate<std::string> {
  public:
    ParamColor() : ParamTemplate(kColor, "#000000") {}
};
class ParamName : public ParamTemplate<std::string> {
  public:
    ParamName() : ParamTemplate(kName, "") {}
};

// An element of "alarm_ids": the alarm of one zone, chosen from a project's alarms. The
// offered ids are those of the alarms by ascending severity (an alarm whose severity does
// not convert counts as 0; one without a convertible id is not offered); the default is
// the first of them (0 when there is none). An id that two alarms share names the later.
class ParamAlarm final : public ParamTemplate<uint32_t> {
  public:
    explicit ParamAlarm(const Json::Value& alarms);

    // The alarm's translated name; "???" for an id that does not convert, an unknown id or
    // an alarm without a string "name".
    std::wstring GetValueText(const Json::Value& v) const override;
    // The alarm object of the id; null when there is none.
    const Json::Value* FindAlarm(uint32_t id) const;

  private:
    std::vector<Json::Value> sorted_;
    std::map<uint32_t, Json::Value> byId_;
};

// One element of an array member, described by the inner row. Key "<inner key> <n>" and
// label "<inner label> <n>" with n = index + 1.
class ParamInArray final : public Param {
  public:
    ParamInArray(std::shared_ptr<Param> inner, uint32_t index)
        : inner(std::move(inner)), index(index) {}

    std::string GetKey() const override;
    Json::Value GetDefault() const override { return inner->GetDefault(); }
    std::vector<Json::Value> GetAllowedValues() const override { return inner->GetAllowedValues(); }
    std::wstring GetValueText(const Json::Value& v) const override {
        return inner->GetValueText(v);
    }
    Json::Value ParseText(const std::wstring& text) const override {
        return inner->ParseText(text);
    }
    bool IsValid(const Json::Value& v) const override { return inner->IsValid(v); }
    void Validate(const Json::Value& v) const override { inner->Validate(v); }
    void CheckWarnings(const Json::Value& v) const override { inner->CheckWarnings(v); }
    std::wstring GetLabel() const override;
    // Element index of the inner key's member; the null value when either is absent.
    const Json::Value& GetRef(const Json::Value& node) const override;
    // The inner row's checks around node[inner key][index] := v (a null member becomes an
    // array, a short one is extended with nulls).
    void SetValue(Json::Value& node, const Json::Value& v) const override;
    bool IsSameValue(const Json::Value& a, const Json::Value& b) const override {
        return inner->IsSameValue(a, b);
    }

    std::shared_ptr<Param> inner;
    uint32_t index;
};

// A row that only runs a command on a typed text.
class ActionOnUserEntry final : public Param {
  public:
    using OnEntry = std::function<void(Json::Value& node, const std::wstring& text)>;
    ActionOnUserEntry(std::string key, OnEntry onEntry)
        : key(std::move(key)), onEntry(std::move(onEntry)) {
        textEntry = true;
    }

    std::string GetKey() const override { return key; }
    Json::Value GetDefault() const override { return Json::Value(); }
    std::vector<Json::Value> GetAllowedValues() const override { return {}; }
    std::wstring GetValueText(const Json::Value&) const override { return {}; }
    Json::Value ParseText(const std::wstring&) const override { return Json::Value(); }
    bool IsValid(const Json::Value&) const override { return true; }
    void Validate(const Json::Value&) const override {}
    void CheckWarnings(const Json::Value&) const override {}
    // Runs onEntry; an empty one throws std::bad_function_call.
    void SetText(Json::Value& node, const std::wstring& text) const override {
        onEntry(node, text);
    }

    std::string key;
    OnEntry onEntry;
};

}  // namespace r6600::Ex

namespace r6600 {

// An alarm object filled through the rows of its four fields.
Json::Value make_alarm(uint32_t id, uint32_t severity, const std::string& color,
                       const std::string& name);
// The four default alarms: 1 "Ok" "#009900", 2 "Warning" "#00F0FF", 3 "Alert" "#0099FF",
// 4 "Danger" "#0000FF" (id and severity equal).
Json::Value make_default_alarms();

}  // namespace r6600
