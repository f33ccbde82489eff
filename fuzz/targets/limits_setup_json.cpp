// The alarm-limits setup of a data cell (Ex::LimitsSetup) over a limits node read from a
// JSON file, as the parameters dialog builds its rows, with the labels bound at start; and
// the alarm-limit checker the trend graph makes of the same node, which must classify any
// value into one of its bands.

#include <memory>
#include <vector>

#include "dsp/limits_checker.h"
#include "fuzz_target.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/iso_machine_class.h"
#include "params/limits_setup.h"
#include "texts/text_registry.h"

namespace r6600::fuzz {

namespace {

void bind_labels() {
    static const bool bound = [] {
        text_registry().RegisterAll();
        return true;
    }();
    (void)bound;
}

void build_rows(const Json::Value& node, const IsoMachineClass* iso) {
    Ex::LimitsSetup setup(node, make_default_alarms(), DataCellTypeParam(), iso);
    (void)setup.GetParams(false);
    (void)setup.GetParams(true);
    // Rows built again from the node as the setup left it.
    Ex::LimitsSetup again(setup.GetNode(), make_default_alarms(), DataCellTypeParam(), iso);
    (void)again.GetParams(false);
}

void check_values(const Json::Value& node, const IsoMachineClass* iso) {
    Json::Value setup;
    setup["limits"]["0"] = node;
    const std::unique_ptr<LimitsChecker> checker =
        make_limits_checker(&setup, 0, DataCellTypeParam(), iso, nullptr);
    fuzz_check(checker != nullptr, "the factory always answers a checker");
    for (double value : {-1e300, -1.0, 0.0, 1.4, 2.8, 4.5, 7.1, 1e300})
        (void)checker->Evaluate(value, 25.0, L"point");
    (void)checker->GetLimitLines();
}

}  // namespace

void Seeds(SeedSet& out) {
    bind_labels();
    out.Add("none", R"({"type": "none"})");
    out.Add("vorla", R"({"type": "vorla", "coef": 1.5})");
    out.Add("iso", R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": 1})");
    out.Add("user", R"({"type": "user", "lim_vals": [1, 2.5, 7], "lim_unit": 0,
        "alarm_ids": [1, 2, 3, 4]})");
    // Hand-made edges: mistyped members, unsorted and special values, short and long ids.
    out.Add("user-edges", R"({"type": "user", "lim_vals": [7, "x", -1e308, NaN],
        "lim_unit": {"id": 99}, "alarm_ids": [4294967295]})");
    out.Add("iso-edges", R"({"type": "iso10816", "mach_grp": -1, "mach_fnd": 1e20})");
    out.Add("mistyped", R"({"type": 3, "coef": "Infinity", "lim_vals": {"a": 1}})");
    out.Add("array", "[1, 2]");
    out.Add("null", "null");

    add_json_tokens(out);
    for (const char* key :
         {"\"type\"", "\"none\"", "\"vorla\"", "\"iso10816\"", "\"user\"", "\"coef\"",
          "\"mach_grp\"", "\"mach_fnd\"", "\"lim_vals\"", "\"lim_unit\"", "\"alarm_ids\""})
        out.Token(key);
}

void Input(Bytes data) {
    bind_labels();
    Json::Value node;
    if (!parse_json(data, node))
        return;
    build_rows(node, nullptr);
    check_values(node, nullptr);
    IsoMachineClass iso;
    iso.group = 2;
    iso.foundation = 1;
    build_rows(node, &iso);
    check_values(node, &iso);
}

}  // namespace r6600::fuzz
