/*
 * Picks the checker for one limit of an item's setup and turns bounds and alarms into their text
 * and level. The factory finds the entry, reads its type and builds the matching checker with the
 * project's alarms or the default ones. The checkers' constructors throw when the limits do not
 * fit, and the factory answers that, like a missing entry or an unknown type, with a checker that
 * reports nothing.
 */
#include "dsp/limits_checker.h"

#include <cfloat>
#include <exception>
#include <string>

#include "dsp/limits_checkers.h"
#include "params/ex_rows.h"
#include "texts/number_texts.h"

uint32_t alarm_severity(const Json::Value& alarm) {
    uint32_t level = 0;
    if (alarm.isObject())
        r6600::Ex::ParamTemplate<uint32_t>::FromJson(alarm[r6600::Ex::kSeverity], level);
    return level;
}

uint32_t LimitBand::Level() const {
    return alarm ? alarm_severity(*alarm) : 0;
}

std::wstring limit_range_text(double lower, double upper) {
    // The checkers mark an open end with -DBL_MAX or DBL_MAX; both fail these strict tests, as NaN
    // does, so the lowest band shows an upper bound alone and the highest a lower bound alone.
    const bool hasLower = lower > -DBL_MAX && lower < DBL_MAX;
    const bool hasUpper = upper > -DBL_MAX && upper < DBL_MAX;
    std::wstring low, high;
    if (hasLower)
        format_number(low, lower, 3, true, true, true, false);
    if (hasUpper)
        format_number(high, upper, 3, true, true, true, false);
    if (hasLower && hasUpper)
        return L"> " + low + L", < " + high;
    if (hasLower)
        return L"> " + low;
    if (hasUpper)
        return L"< " + high;
    return {};
}

namespace {

// The entry of limit `index`: a member of the setup's "limits" object, or, for limit 0, the
// setup itself when it is one limits node (what the analyser's limits editor stores for an
// item). Null when there is none.
const Json::Value& limit_entry(const Json::Value& setup, uint32_t index) {
    // A "limits" object rules out the setup itself: when limit 0 is missing from it the result is
    // null, even if the setup has a type of its own.
    const Json::Value& limits = setup["limits"];
    if (limits.isObject())
        return limits[std::to_string(index)];
    if (index == 0 && setup.isMember(r6600::Ex::kType))
        return setup;
    return Json::Value::nullSingleton();
}

}  // namespace

std::unique_ptr<LimitsChecker> make_limits_checker(const Json::Value* setup, uint32_t index,
                                                   const r6600::DataCellTypeParam& item,
                                                   const r6600::IsoMachineClass* machineClass,
                                                   const Json::Value* alarms) {
    if (setup == nullptr || !setup->isObject())
        return std::make_unique<LimitsCheckerNone>();
    try {
        const Json::Value& entry = limit_entry(*setup, index);
        if (!entry.isObject() || !entry[r6600::Ex::kType].isString())
            return std::make_unique<LimitsCheckerNone>();
        const std::string type = entry[r6600::Ex::kType].asString();
        // The list makes its own copies of the alarm objects, so the temporary default list may go
        // at the end of this statement.
        const LimitAlarms list(
            alarms != nullptr && alarms->isArray() ? *alarms : r6600::make_default_alarms());
        if (type == r6600::Ex::kVorla)
            return std::make_unique<LimitsCheckerVorla>(item, entry, list);
        if (type == r6600::Ex::kIso10816)
            return std::make_unique<LimitsCheckerIso>(entry, item, machineClass, list);
        if (type == r6600::Ex::kUser)
            return std::make_unique<LimitsCheckerUser>(entry, item, list);
    } catch (const std::exception&) {
        // Limits that do not fit the item: no alarms rather than wrong ones.
    }
    return std::make_unique<LimitsCheckerNone>();
}
