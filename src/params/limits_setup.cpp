/*
 * Turns a JSON limits node into dialog rows and adjusts the node along the way. The constructor
 * copies the node and brings user limits into the cell's unit; GetParams then fits the copy to its
 * current type and builds the rows that show it. The rows for user limits carry callbacks into
 * AddLimit and DeleteLimit, which edit the limit values and the alarm ids together by index. Since
 * the delete indexes are fixed when the rows are built, GetParams has to run again after each
 * edit.
 */
#include "params/limits_setup.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <set>

#include "core/unit_conversion.h"
#include "params/ex_texts.h"
#include "params/vorla_limits.h"

namespace r6600::Ex {
namespace {

// Open bounds for the first and the last limit, which lack a neighbour on one side; the lower one
// keeps zero and negative limits out.
constexpr float kSmallestNormalFloat = 1.1754944e-38f;
constexpr float kLargestFloat = 3.4028235e38f;

bool has_elements(const Json::Value& value) {
    return value.isArray() && value.size() > 0;
}

// The unit stored in the node, read over the empty unit.
Unit stored_unit(const Json::Value& node) {
    Unit unit = kUnitEmpty;
    ParamTemplate<Unit>::FromJson(find_member(node, kLimUnit), unit);
    return unit;
}

// Element i of an array read as float; def when it does not convert.
float element_float(const Json::Value& array, uint32_t i, float def) {
    float value = def;
    if (array.isArray() && i < array.size())
        ParamTemplate<float>::FromJson(array[i], value);
    return value;
}

}  // namespace

const std::vector<Unit>& limit_unit_candidates() {
    static const std::vector<Unit> candidates = {
        Unit::Sized(14, PrefixNone),  Unit::Sized(13, PrefixNone), Unit::Sized(24, PrefixNone),
        Unit::Sized(25, PrefixNone),  Unit::Sized(8, PrefixNone),  Unit::Sized(7, PrefixNone),
        Unit::Sized(5, PrefixMilli),  Unit::Sized(5, PrefixNone),  Unit::Sized(6, PrefixNone),
        Unit::Sized(2, PrefixMicro),  Unit::Sized(2, PrefixMilli), Unit::Sized(4, PrefixNone),
        Unit::Sized(10, PrefixNone),  Unit::Sized(27, PrefixNone), Unit::Sized(11, PrefixNone),
        Unit::Sized(21, PrefixNone),  Unit::Sized(20, PrefixNone), Unit::Sized(22, PrefixNone),
        Unit::Sized(23, PrefixMilli), Unit::Sized(23, PrefixNone), Unit::Sized(12, PrefixMilli),
        Unit::Sized(12, PrefixNone)};
    return candidates;
}

LimitsSetup::LimitsSetup(const Json::Value& node, const Json::Value& alarms,
                         const DataCellTypeParam& cellParam, const IsoMachineClass* channelIso)
    : node_(node),
      alarm_(std::make_shared<ParamAlarm>(alarms)),
      cellParam_(cellParam),
      cellUnit_(kUnitEmpty),
      channelIso_(channelIso) {
    cellParam_.CopyUnit(cellUnit_);
    if (ParamLimitsType().GetCurrent(node_) != kUser)
        return;
    // While a "user" node is edited its values are in the cell's unit.
    if (!cellUnit_.IsEmpty()) {
        const Unit stored = stored_unit(node_);
        double factor = 1.0, offset = 0.0;
        // Values change only when the stored unit converts to the cell's unit: with factor 1000
        // and offset 0, 0.5 becomes 500. An element that does not read as a number stays as it is.
        if (unit_conversion(&stored, &cellUnit_, factor, offset) &&
            has_elements(find_member(node_, kLimVals))) {
            for (Json::Value& element : node_[kLimVals]) {
                float x = 0.0f;
                if (ParamLimVal::FromJson(element, x))
                    element = ParamLimVal::ToJson(static_cast<float>(x * factor + offset));
            }
        }
    }
    ParamLimUnit().SetValue(node_, ParamLimUnit::ToJson(cellUnit_));
}

std::vector<std::shared_ptr<Param>> LimitsSetup::GetParams(bool readOnly) {
    std::vector<std::shared_ptr<Param>> rows;
    const ParamLimitsType current;
    std::string t = current.GetCurrent(node_);
    // Only user limits own values and alarm ids. Once rows have been built for another type, a
    // switch back to user starts without the old values.
    if (t != kUser && node_.isObject()) {
        node_.removeMember(kLimVals);
        node_.removeMember(kAlarmIds);
    }

    std::set<std::string> enabled = {kNone, kUser};
    if (cellParam_.IsIso10816Velocity())
        enabled.insert(kIso10816);
    if (SuitsVorlaLimits(cellParam_))
        enabled.insert(kVorla);
    auto typeRow = std::make_shared<ParamLimitsType>();
    typeRow->errorValidator = std::make_unique<Validator<std::string>>();
    typeRow->errorValidator->message = get_text("invalid_value");
    typeRow->errorValidator->elements.push_back(
        std::make_shared<ValidValues<std::string>>(enabled));
    // This is a warning validator only: for a channel of group 0 the other enabled types still
    // pass the error check.
    if (channelIso_ != nullptr && channelIso_->group == 0) {
        typeRow->warningValidator = std::make_unique<Validator<std::string>>();
        typeRow->warningValidator->message = get_text("MsgIsoSelGrpWrn");
        typeRow->warningValidator->elements.push_back(
            std::make_shared<ValidValues<std::string>>(std::set<std::string>{kIso10816}));
    }
    // The set that guards the choice also checks the stored type: an iso10816 node on a cell that
    // is not an ISO velocity falls back to none, and the branches below then add no rows. User is
    // in the set for every cell, so user limits survive this step.
    if (!typeRow->errorValidator->AnyAccepts(t)) {
        t = kNone;
        typeRow->SetValue(node_, ParamLimitsType::ToJson(t));
    }
    rows.push_back(typeRow);

    if (t == kVorla) {
        rows.push_back(std::make_shared<ParamVorlaLimitsCoef>());
    } else if (t == kIso10816) {
        auto group = std::make_shared<ParamMachineGroup>();
        auto foundation = std::make_shared<ParamMachineFoundation>();
        const bool hasGroup = node_.isMember(kMachGrp);
        const bool hasFoundation = node_.isMember(kMachFnd);
        // The machine rows appear only when the node holds both settings itself or has no channel
        // settings behind it. With channel settings present and a member missing, neither row is
        // added and the node is left alone.
        if (hasGroup && hasFoundation) {
            rows.push_back(group);
            rows.push_back(foundation);
        } else if (channelIso_ == nullptr) {
            // No channel settings to fall back on: the node gets its own.
            if (!hasGroup)
                group->SetValue(node_, ParamMachineGroup::ToJson(1));
            if (!hasFoundation)
                foundation->SetValue(node_, ParamMachineFoundation::ToJson(kRigid));
            rows.push_back(group);
            rows.push_back(foundation);
        }
    } else if (t == kUser) {
        // Even without any limit value there is one zone, so the first id must exist before the
        // rows are built; AddLimit later inserts behind it.
        if (!has_elements(find_member(node_, kAlarmIds))) {
            Json::Value ids(Json::arrayValue);
            ids.append(ParamAlarm::ToJson(alarm_->defaultValue));
            node_[kAlarmIds] = ids;
        }
        if (!cellUnit_.IsEmpty()) {
            auto unitRow = std::make_shared<ParamLimUnit>();
            for (const Unit& candidate : limit_unit_candidates())
                if (units_compatible(&candidate, &cellUnit_, false, false))
                    unitRow->allowed.push_back(candidate);
            // When no candidate fits, the cell's own unit keeps the choice list from being empty.
            if (unitRow->allowed.empty())
                unitRow->allowed.push_back(cellUnit_);
            const Unit stored = stored_unit(node_);
            // There is no conversion between incompatible units, so only the unit is replaced and
            // the numbers stay.
            if (!units_compatible(&stored, &cellUnit_, false, false))
                unitRow->SetValue(node_, ParamLimUnit::ToJson(cellUnit_));
            rows.push_back(unitRow);
        }
        // Zones and limits alternate: two values give the rows id 0, value 0, id 1, value 1, id 2.
        // The id rows share alarm_ and differ only in their index.
        rows.push_back(std::make_shared<ParamInArray>(alarm_, 0));
        const Json::Value& values = find_member(node_, kLimVals);
        const uint32_t n = values.isArray() ? values.size() : 0;
        for (uint32_t i = 0; i < n; ++i) {
            auto limit = std::make_shared<ParamLimVal>();
            // Each limit must lie strictly between its neighbours, which keeps the list ascending
            // without duplicates. For the values 2, 5, 9 the middle one may move between 2 and 9,
            // the first must stay below 5 and the last above 5.
            const float lower = i == 0 ? kSmallestNormalFloat : element_float(values, i - 1, 0.0f);
            const float upper = i + 1 == n ? kLargestFloat : element_float(values, i + 1, 0.0f);
            limit->errorValidator = std::make_unique<Validator<float>>();
            limit->errorValidator->message = get_text("MsgNotSortLimits");
            limit->errorValidator->elements.push_back(
                std::make_shared<ValidIntervalOpenedOpened<float>>(lower, upper));
            auto row = std::make_shared<ParamInArray>(limit, i);
            row->textEntry = true;
            row->entryLabel = get_text(kEditLimit);
            // The callback captures the index as it is now; after an insertion or a deletion the
            // same index may name another limit.
            row->actions.push_back(ParamAction{
                get_text(kDeleteLimit), [this, i](Json::Value& node) { DeleteLimit(node, i); }});
            rows.push_back(row);
            rows.push_back(std::make_shared<ParamInArray>(alarm_, i + 1));
        }
        if (!readOnly)
            rows.push_back(std::make_shared<ActionOnUserEntry>(
                kAddLimit,
                [this](Json::Value& node, const std::wstring& text) { AddLimit(node, text); }));
    }
    return rows;
}

void LimitsSetup::AddLimit(Json::Value& node, const std::wstring& text) {
    const ParamLimVal row;
    const Json::Value parsed = row.ParseText(text);
    row.Validate(parsed);  // a text without a number is refused, nothing inserted
    float x = 0.0f;
    ParamLimVal::FromJson(parsed, x);

    const Json::Value& values = find_member(node, kLimVals);
    // Starting from the end keeps a value that nothing exceeds last. The comparison is strict, so
    // an equal value goes behind its duplicates: 5 added to 2, 5, 9 gets index 2.
    uint32_t i = values.isArray() ? values.size() : 0;
    for (uint32_t k = 0; values.isArray() && k < values.size(); ++k) {
        float v = 0.0f;
        if (ParamLimVal::FromJson(values[k], v) && v > x) {
            i = k;
            break;
        }
    }
    // Returning before the ids are touched keeps the two arrays in step when the value was not
    // inserted.
    if (!node[kLimVals].insert(i, ParamLimVal::ToJson(x)))
        return;

    // The new limit splits zone i: the lower part keeps its id and the upper part gets the one
    // that follows in the allowed list. With 10, 20, 30 allowed, a zone of 20 yields 30, and a
    // zone of 30 yields 30 again, as does an id that is not in the list.
    const std::vector<uint32_t>& ids = alarm_->allowed;
    uint32_t newId = 0;
    const Json::Value& alarmIds = find_member(node, kAlarmIds);
    if (has_elements(alarmIds)) {
        uint32_t a = 0;
        const bool known =
            alarmIds.isArray() && i < alarmIds.size() && ParamAlarm::FromJson(alarmIds[i], a);
        const auto it = known ? std::find(ids.begin(), ids.end(), a) : ids.end();
        if (it != ids.end() && it + 1 != ids.end())
            newId = *(it + 1);
        else if (!ids.empty())
            newId = ids.back();
    } else if (!ids.empty()) {
        newId = ids.front();
    }
    node[kAlarmIds].insert(i + 1, ParamAlarm::ToJson(newId));
}

// Removing a limit merges the two zones beside it under the id of the lower one: for 2, 5, 9 and
// index 1, the value 5 and id 2 go, and id 1 now covers 2 to 9.
void LimitsSetup::DeleteLimit(Json::Value& node, uint32_t index) {
    Json::Value removed;
    if (node.isObject() && node.isMember(kLimVals))
        node[kLimVals].removeIndex(index, &removed);
    // For the largest index, index + 1 would wrap to 0 and remove the first zone's id.
    if (node.isObject() && node.isMember(kAlarmIds) && index < UINT32_MAX)
        node[kAlarmIds].removeIndex(index + 1, &removed);
}

}  // namespace r6600::Ex
