#pragma once
// The alarm-limits editing model of one data cell: the cell's limits node (JSON, a copy)
// turned into rows of the generic parameters dialog (params/ex_rows.h).
//
// Limit types: "none"; "vorla" (the maker's limits times "coef", for cells that suit them);
// "iso10816" (ISO 10816-3 zones of "mach_grp" and "mach_fnd", for overall velocities of
// 10 Hz to 1000 Hz); "user" ("lim_vals" ascending in "lim_unit", one alarm id per zone in
// "alarm_ids": n values give n + 1 zones).
//
// Construction and GetParams may change the node (user values converted into the cell's
// unit, members of other types removed, a type the cell does not allow reset to "none",
// ISO defaults, the first alarm id, the unit); the rows are valid until the next change of
// the node and are built again after each; their add and delete commands call this setup,
// so they must not outlive it. The caller reads the node back when the user confirms.
// User-interface thread only.

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/unit.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/iso_machine_class.h"

namespace r6600::Ex {

class Setup {
  public:
    virtual ~Setup() = default;
    virtual std::vector<std::shared_ptr<Param>> GetParams(bool readOnly) = 0;
};

class LimitsSetup : public Setup {
  public:
    // node: the cell's limits node (null when it has none); alarms: the project's "alarms"
    // or make_default_alarms (); channelIso: the ISO settings of the cell's input channel,
    // not owned, null when there are none.
    LimitsSetup(const Json::Value& node, const Json::Value& alarms,
                const DataCellTypeParam& cellParam, const IsoMachineClass* channelIso);

    // The rows for the node as it is now; readOnly leaves out the add row.
    std::vector<std::shared_ptr<Param>> GetParams(bool readOnly) override;

    // Inserts the typed value into "lim_vals" before the first larger value (not checked
    // against its neighbours) and the next more severe alarm for the zone above it. A text
    // without a number inserts nothing and throws Error "invalid value".
    void AddLimit(Json::Value& node, const std::wstring& text);
    // Removes limit value index and the alarm of the zone above it.
    void DeleteLimit(Json::Value& node, uint32_t index);

    const Json::Value& GetNode() const { return node_; }
    Json::Value& Node() { return node_; }

  private:
    Json::Value node_;
    std::shared_ptr<ParamAlarm> alarm_;
    DataCellTypeParam cellParam_;
    Unit cellUnit_;
    const IsoMachineClass* channelIso_;  // not owned; may be null
};

// The units offered for "lim_unit", in this order, when compatible with the cell's unit.
const std::vector<Unit>& limit_unit_candidates();

}  // namespace r6600::Ex
