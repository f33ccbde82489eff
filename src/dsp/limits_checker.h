#pragma once
// Alarm-limit checkers: classify one overall value against the alarm limits of its
// measurement item and tell the alarm band it falls into. The overall-value trend graph
// asks make_limits_checker for the checker of its item and evaluates every value it shows.
//
// Limits come from the item's limits setup (JSON: "limits" indexed by the decimal text of
// the limit index, each entry with "type" "vorla", "iso10816" or "user"; or one such entry
// itself, limit 0, as the analyser's limits editor stores it for an item): the maker's
// speed-dependent limits, the ISO 10816 zones, or the user's values. Alarms are the
// project's alarm objects ({"id", "severity", "color", "name"}; the severity is the alarm's
// level), looked up by the ids of "alarm_ids". Without usable limits the checker reports
// nothing (LimitsCheckerNone); the factory never fails.
//
// A checker is immutable after construction; its bands share the alarm objects, so a band
// may outlive the checker. Used by the thread that made it.

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace r6600 {
class DataCellTypeParam;
struct IsoMachineClass;
}  // namespace r6600

// The band a value fell into.
struct LimitBand {
    std::shared_ptr<const Json::Value> alarm;  // the alarm object; null: no alarm
    // "> %s, < %s", "> %s" or "< %s" of the finite bounds (3 significant digits), or empty.
    std::wstring rangeText;
    std::wstring description;  // the ISO zone text, the caller's text, or empty
    char16_t code = 0;         // ' ', or the ISO zone letter 'A', 'B', ...

    // The alarm's "severity"; 0 without an alarm.
    uint32_t Level() const;
};

// A limit and the alarm of the more severe of the two bands it separates.
struct LimitLine {
    double value = 0.0;
    std::shared_ptr<const Json::Value> alarm;
};

class LimitsChecker {
  public:
    virtual ~LimitsChecker() = default;
    // The band of the value (in the item's unit) at the speed (Hz); the description is the
    // caller's text for the checkers that show it.
    virtual LimitBand Evaluate(double value, double speedHz,
                               const std::wstring& description) const = 0;
    virtual std::vector<LimitLine> GetLimitLines() const = 0;
};

// No limits: an empty band (no alarm, empty texts, code 0), no lines.
class LimitsCheckerNone final : public LimitsChecker {
  public:
    LimitBand Evaluate(double, double, const std::wstring&) const override { return {}; }
    std::vector<LimitLine> GetLimitLines() const override { return {}; }
};

// The checker of limit `index` of the setup for the item. machineClass: the channel's ISO
// class when the caller knows it, else null. alarms: the project's alarm list; null or not
// an array gives make_default_alarms (). Anything that prevents a checker (no setup, no
// entry, an unknown type, missing or bad members, too few or unknown alarm ids, an item the
// limits do not fit) gives LimitsCheckerNone.
std::unique_ptr<LimitsChecker> make_limits_checker(const Json::Value* setup, uint32_t index,
                                                   const r6600::DataCellTypeParam& item,
                                                   const r6600::IsoMachineClass* machineClass,
                                                   const Json::Value* alarms);

// The range text of a band's bounds; a bound is finite strictly between -DBL_MAX and DBL_MAX.
std::wstring limit_range_text(double lower, double upper);

// An alarm object's "severity" (its level); 0 when it has none.
uint32_t alarm_severity(const Json::Value& alarm);
