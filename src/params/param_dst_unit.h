#pragma once
// ParamDstUnit: the engineering unit of a channel or a result, chosen from the unit list of a
// unit group (params/param_tables.h), usable in a measurement system and compatible with
// the units of the sensors it is measured with.
//
// Filter (a unit u passes): every filter unit f (null and empty entries skipped) must accept
// u, and f accepts u when units_compatible (f, u, compatMode1, compatMode2) holds, or when
// allowMilliVolt is set and u is a voltage, or allowMilliAmpere is set and u is a current.
// An empty filter list passes every unit.
//
// Default: the preferred default when it names a unit; else the first unit of the group's
// list usable in the measurement system and passing the filter; else the list's first unit;
// else the empty unit. Validation: the default passes; otherwise u must pass the filter, and
// then a user unit passes, any other unit only when the group lists a unit of its quantity
// (any prefix of a listed quantity passes). A group the tables do not hold raises
// UnknownConstrain; a refused unit InvalidValue. A unit is only chosen, never typed.
//
// Settings-file text: the unit's JSON object {"id", "prefix", "user"} written compact on
// one line; reading takes such a text through SetValue (so it is validated), and a text that
// is not a JSON object reads as the empty object.

#include <cstdint>
#include <string>
#include <vector>

#include "core/unit.h"
#include "params/param_dst_template.h"
#include "params/variable_lists.h"

namespace r6600 {

// What the creator tells a unit parameter; copied at construction.
struct UnitChoice {
    int32_t unitGroup = 0;
    // The units of the sensors the value is measured with; not owned, they outlive the
    // parameter list.
    std::vector<const Unit*> filterUnits;
    uint8_t compatMode1 = 0;  // allowIntegral of units_compatible
    uint8_t compatMode2 = 0;  // allowDerivative of units_compatible
    bool allowMilliVolt = false;
    bool allowMilliAmpere = false;
    int32_t measurementSystem = SystemMetric;
    Unit preferredDefault;  // type 0: none
};

class ParamDstUnit : public ParamDstTemplate<Unit> {
  public:
    using ParamDstTemplate<Unit>::ToText;
    using ParamDstTemplate<Unit>::Validate;

    ParamDstUnit(Unit* value, UnitChoice choice)
        : ParamDstTemplate<Unit>(value), choice(std::move(choice)) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // The current text of "user" for a user unit, else empty.
    std::wstring GetHint() const override;
    std::wstring GetConfigKey() const override;
    std::wstring GetConfigText() const override;
    void SetConfigText(const std::wstring& text) override;
    // The group's units usable in the measurement system that pass the filter, in list
    // order; then the first filter unit when it is a user unit that passes the filter.
    VariableList GetChoices() const override;
    Unit GetDefault() const override;
    // The unit's display text.
    std::wstring ToText(const Unit& unit) const override;
    // Always InvalidText.
    Unit FromText(const std::wstring& text) const override;
    void Validate(const Unit& unit) const override;

    // Whether the unit passes the filter of the sensor units.
    bool PassesFilter(const Unit& unit) const;
    // The sensor units the value is measured with.
    const std::vector<const Unit*>& GetFilterUnits() const { return choice.filterUnits; }

  private:
    // The unit list of the group; UnknownConstrain when the tables have none.
    const std::vector<Unit>& GroupUnits() const;

    const UnitChoice choice;
};

}  // namespace r6600
