#include "params/param_dst_unit.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <sstream>

#include "core/param_texts.h"
#include "core/text_utils.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

constexpr wchar_t kConfigKey[] = L"unit";

}  // namespace

std::wstring ParamDstUnit::GetLabel() const {
    return *param_text::MeasDlg::Unit().Get();
}

std::wstring ParamDstUnit::GetSymbol() const {
    return param_table::kSymbolUnit;
}

std::wstring ParamDstUnit::GetHint() const {
    if (!value->IsUser())
        return {};
    return *param_text::MeasDlg::user().Get();
}

std::wstring ParamDstUnit::GetConfigKey() const {
    return kConfigKey;
}

std::wstring ParamDstUnit::GetConfigText() const {
    Json::Value node(Json::objectValue);
    value->WriteJson(node);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";  // one line: a settings value is one line
    return from_utf8(Json::writeString(builder, node));
}

void ParamDstUnit::SetConfigText(const std::wstring& text) {
    Json::Value node(Json::objectValue);
    {
        Json::Value parsed;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(to_utf8(text));
        // A text that is not a JSON object reads as the empty object, so the unit reader
        // never meets another kind of value.
        if (Json::parseFromStream(builder, in, &parsed, &errors) && parsed.isObject())
            node = parsed;
    }
    Unit unit;
    unit.ReadJson(node);  // an absent "user" leaves the text as it is
    SetValue(unit);
}

const std::vector<Unit>& ParamDstUnit::GroupUnits() const {
    const std::map<int32_t, std::vector<Unit>>& groups = param_table::unit_groups();
    const auto it = groups.find(choice.unitGroup);
    if (it == groups.end())
        throw Exceptions::UnknownConstrain(Self());
    return it->second;
}

bool ParamDstUnit::PassesFilter(const Unit& unit) const {
    for (const Unit* filter : choice.filterUnits) {
        if (filter == nullptr || filter->IsEmpty())
            continue;
        if (units_compatible(filter, &unit, choice.compatMode1 != 0, choice.compatMode2 != 0))
            continue;
        if (choice.allowMilliVolt && units_compatible(&kUnitMillivolt, &unit, false, false))
            continue;
        if (choice.allowMilliAmpere && units_compatible(&kUnitMilliampere, &unit, false, false))
            continue;
        return false;
    }
    return true;
}

VariableList ParamDstUnit::GetChoices() const {
    VariableList list;
    for (const Unit& unit : GroupUnits())
        if (unit.IsInSystem(choice.measurementSystem) && PassesFilter(unit))
            list.push_back(make_variable(unit));
    if (!choice.filterUnits.empty()) {
        const Unit* first = choice.filterUnits.front();
        if (first != nullptr && first->IsUser() && PassesFilter(*first))
            list.push_back(make_variable(*first));
    }
    return list;
}

Unit ParamDstUnit::GetDefault() const {
    if (choice.preferredDefault.GetType() != kUnitTypeEmpty)
        return choice.preferredDefault;
    const std::vector<Unit>& units = GroupUnits();
    for (const Unit& unit : units)
        if (unit.IsInSystem(choice.measurementSystem) && PassesFilter(unit))
            return unit;
    return units.empty() ? Unit() : units.front();
}

std::wstring ParamDstUnit::ToText(const Unit& unit) const {
    return unit.GetText();
}

Unit ParamDstUnit::FromText(const std::wstring&) const {
    throw Exceptions::InvalidText(Self());
}

void ParamDstUnit::Validate(const Unit& unit) const {
    if (unit == GetDefault())
        return;
    if (!PassesFilter(unit))
        throw Exceptions::InvalidValue(Self());
    if (unit.IsUser())
        return;
    const int32_t quantity = unit.GetQuantity();
    for (const Unit& listed : GroupUnits())
        if (listed.GetQuantity() == quantity)
            return;
    throw Exceptions::InvalidValue(Self());
}

}  // namespace r6600
