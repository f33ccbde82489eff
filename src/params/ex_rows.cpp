/*
 * Builds the rows that need more than one plain member, a choice among alarms and a single slot of
 * an array, and makes the default alarm list. The alarm row copies, sorts and indexes its alarms
 * at construction, so later changes to the source array do not reach it. The array row leaves
 * checking to an inner row and only redirects where the value lives.
 */
#include "params/ex_rows.h"

#include <algorithm>

#include "params/ex_texts.h"

namespace r6600::Ex {
namespace {

// The member read as unsigned; false when it does not convert.
bool member_uint(const Json::Value& object, const char* name, uint32_t& value) {
    return ParamTemplate<uint32_t>::FromJson(find_member(object, name), value);
}

}  // namespace

// --- ParamAlarm -----------------------------------------------------------------------

ParamAlarm::ParamAlarm(const Json::Value& alarms) : ParamTemplate(kAlarmIds, 0) {
    // Anything but an array leaves the row with no choices and a default of 0.
    if (alarms.isArray()) {
        for (const Json::Value& alarm : alarms) {
            sorted_.push_back(alarm);
            uint32_t id = 0;
            if (member_uint(alarm, kId, id))
                byId_[id] = alarm;  // a later alarm with the same id replaces the earlier
        }
    }
    // Stable, so alarms of equal severity keep their list order. An unreadable severity counts as
    // 0: severities 3, 1 and none are offered as none, 1, 3.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Json::Value& a, const Json::Value& b) {
                         uint32_t sa = 0, sb = 0;
                         member_uint(a, kSeverity, sa);
                         member_uint(b, kSeverity, sb);
                         return sa < sb;
                     });
    bool first = true;
    for (const Json::Value& alarm : sorted_) {
        uint32_t id = 0;
        if (!member_uint(alarm, kId, id))
            continue;
        // The default is the least severe alarm with a readable id; alarms without one are skipped
        // before the flag is cleared.
        if (first)
            defaultValue = id;
        first = false;
        allowed.push_back(id);
    }
}

std::wstring ParamAlarm::GetValueText(const Json::Value& v) const {
    uint32_t id = 0;
    if (!FromJson(v, id))
        return L"???";
    const Json::Value* alarm = FindAlarm(id);
    if (alarm == nullptr)
        return L"???";
    const Json::Value& name = find_member(*alarm, kName);
    return name.isString() ? get_text(name.asString()) : L"???";
}

// The pointer refers into byId_, so it must not outlive the row.
const Json::Value* ParamAlarm::FindAlarm(uint32_t id) const {
    const auto it = byId_.find(id);
    return it != byId_.end() ? &it->second : nullptr;
}

// --- ParamInArray ---------------------------------------------------------------------

std::string ParamInArray::GetKey() const {
    // Index 0 reads as "1". The result names the row and is no member of the node, so GetRef and
    // SetValue use the inner key instead. Widening before the addition keeps the largest index
    // from wrapping to 0.
    return inner->GetKey() + " " + std::to_string(static_cast<uint64_t>(index) + 1);
}

std::wstring ParamInArray::GetLabel() const {
    return get_text(inner->GetKey()) + L" " + std::to_wstring(static_cast<uint64_t>(index) + 1);
}

const Json::Value& ParamInArray::GetRef(const Json::Value& node) const {
    const Json::Value& array = find_member(node, inner->GetKey());
    if (!array.isArray() || index >= array.size())
        return Json::Value::nullSingleton();
    return array[index];
}

void ParamInArray::SetValue(Json::Value& node, const Json::Value& v) const {
    inner->Validate(v);
    // Writing past the end grows the array: index 2 on an absent member gives size 3, with the
    // first two slots reading as null.
    node[inner->GetKey()][index] = v;
    inner->CheckWarnings(v);
}

}  // namespace r6600::Ex

namespace r6600 {

Json::Value make_alarm(uint32_t id, uint32_t severity, const std::string& color,
                       const std::string& name) {
    Json::Value alarm(Json::objectValue);
    // An exception from any of these rows leaves the function, and the partly filled alarm is
    // dropped.
    Ex::ParamId().SetValue(alarm, Ex::ParamId::ToJson(id));
    Ex::ParamSeverity().SetValue(alarm, Ex::ParamSeverity::ToJson(severity));
    Ex::ParamColor().SetValue(alarm, Ex::ParamColor::ToJson(color));
    Ex::ParamName().SetValue(alarm, Ex::ParamName::ToJson(name));
    return alarm;
}

Json::Value make_default_alarms() {
    Json::Value alarms(Json::arrayValue);
    // Ids and severities rise together, so a ParamAlarm over this list offers 1, 2, 3, 4 and
    // defaults to 1.
    alarms.append(make_alarm(1, 1, "#009900", "Ok"));
    alarms.append(make_alarm(2, 2, "#00F0FF", "Warning"));
    alarms.append(make_alarm(3, 3, "#0099FF", "Alert"));
    alarms.append(make_alarm(4, 4, "#0000FF", "Danger"));
    return alarms;
}

}  // namespace r6600
