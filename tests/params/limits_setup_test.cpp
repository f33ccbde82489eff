/*
 * Checks how the JSON node that holds a measurement's limits becomes a list of editable rows, and
 * how edits made through those rows land back in the node. A LimitsSetup is built from a node, the
 * project alarms, the cell and an optional machine class; GetParams then gives the rows that suit
 * the node's type, and a row reads or writes the node handed to it. Refused input comes out as an
 * exception carrying a text from the global table, which the fixture replaces for each test and
 * restores afterwards. The remaining tests cover single row classes, the JSON key helpers and the
 * written file as Python reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/json_file.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/ex_texts.h"
#include "params/limits_setup.h"
#include "params/vorla_limits.h"
#include "support/test_support.h"

namespace {

using r6600::DataCellTypeParam;
using r6600::IsoMachineClass;
using r6600::Ex::LimitsSetup;
using r6600::Ex::Param;
using Rows = std::vector<std::shared_ptr<Param>>;

// The 25 labels with their English texts, as the text registry binds them at start.
class LimitsTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = r6600::Ex::texts;
        // Static because the global table stores pointers to these strings, not copies, so they
        // have to outlive the SetUp call.
        static const std::map<std::string, std::wstring> english = {
            {"limits", L"Limits"},
            {"type", L"Type"},
            {"vorla", L"Vorla"},
            {"iso10816", L"ISO 20816"},
            {"user", L"user"},
            {"none", L"none"},
            {"coef", L"Limits Multiplier"},
            {"alarm_ids", L"Alarm"},
            {"lim_vals", L"Limit Value"},
            {"lim_unit", L"Unit"},
            {"mach_grp", L"Group"},
            {"mach_fnd", L"Foundation"},
            {"rigid", L"rigid"},
            {"flexible", L"flexible"},
            {"add_limit", L"Add Limit Value"},
            {"delete_limit", L"delete"},
            {"edit_limit", L"edit"},
            {"Ok", L"Ok"},
            {"Warning", L"Warning"},
            {"Alert", L"Alert"},
            {"Danger", L"Danger"},
            {"MsgNotSortLimits",
             L"Limit value must be greater than previous and lower than following value."},
            {"MsgIsoSelGrpWrn", L"The Machine Group is not defined"},
            {"invalid_value", L"invalid value"},
            {"null_value", L"invalid value"}};
        // Clearing first leaves no label from the real registry, so a key not listed above falls
        // back to the key itself.
        r6600::Ex::texts.clear();
        // The loop must bind by reference: the address taken is that of the string in the static
        // map, while a copy would die with each turn.
        for (const auto& [key, text] : english)
            r6600::Ex::texts[key] = &text;
    }
    void TearDown() override { r6600::Ex::texts = saved_; }

    // An overall velocity of 10 Hz to 1000 Hz in mm/s: ISO and vorla limits allowed.
    static DataCellTypeParam VelocityCell() { return DataCellTypeParam(); }

    // The smallest node of the user type; what the rows need beyond the type is left to
    // LimitsSetup.
    static Json::Value UserNode() {
        Json::Value node;
        node["type"] = "user";
        return node;
    }

    static std::vector<std::wstring> Labels(const Rows& rows) {
        std::vector<std::wstring> labels;
        for (const auto& row : rows)
            labels.push_back(row->GetLabel());
        return labels;
    }

    // A null value iterates as empty, so a member that is not there gives an empty vector and no
    // error.
    static std::vector<double> Doubles(const Json::Value& array) {
        std::vector<double> out;
        for (const Json::Value& v : array)
            out.push_back(v.asDouble());
        return out;
    }

    static std::vector<unsigned> Ids(const Json::Value& array) {
        std::vector<unsigned> out;
        for (const Json::Value& v : array)
            out.push_back(v.asUInt());
        return out;
    }

    // Runs f, which must throw E; gives its message.
    template <typename E>
    static std::wstring Thrown(const std::function<void()>& f) {
        // Catches E alone. An exception of another type leaves the helper and fails the test, and
        // a call that throws nothing is recorded as a failure.
        try {
            f();
        } catch (const E& e) {
            return e.GetMessage();
        }
        ADD_FAILURE() << "nothing thrown";
        return L"";
    }

    // Holds the pointers of the registered texts, not the texts themselves.
    std::map<std::string, const std::wstring*> saved_;
};

TEST_F(LimitsTexts, AddAndDeleteUserLimits) {
    LimitsSetup setup(UserNode(), r6600::make_default_alarms(), VelocityCell(), nullptr);
    Rows rows = setup.GetParams(false);
    // A reference to the node inside the setup, so edits made through a row can be seen here
    // without fetching it again.
    Json::Value& node = setup.Node();
    // N limit values split the scale into N + 1 ranges with one alarm each, so an empty list still
    // has one alarm.
    EXPECT_EQ(Ids(node["alarm_ids"]), (std::vector<unsigned>{1}));
    const std::shared_ptr<Param> add = rows.back();
    ASSERT_EQ(add->GetKey(), "add_limit");

    // The values are sorted on entry. The alarms match a rule by which each new value puts, behind
    // the alarm below it, the next more severe one: [1], [1, 2], [1, 2, 2], [1, 2, 2, 3].
    for (const wchar_t* text : {L"5", L"2", L"7"})
        add->SetText(node, text);
    EXPECT_EQ(Doubles(node["lim_vals"]), (std::vector<double>{2, 5, 7}));
    EXPECT_EQ(Ids(node["alarm_ids"]), (std::vector<unsigned>{1, 2, 2, 3}));

    // Not ordered against its neighbours: an equal value goes after the equal ones; the
    // most severe alarm stays the most severe; text after the number is ignored.
    add->SetText(node, L" 5.0 mm/s");
    // For 9 the alarm below is 3, so 4 is added. For 11 it is already 4, the most severe, so 4 is
    // repeated.
    add->SetText(node, L"9");
    add->SetText(node, L"11");
    EXPECT_EQ(Doubles(node["lim_vals"]), (std::vector<double>{2, 5, 5, 7, 9, 11}));
    EXPECT_EQ(Ids(node["alarm_ids"]), (std::vector<unsigned>{1, 2, 2, 3, 3, 4, 4}));

    // A text without a number inserts nothing.
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { add->SetText(node, L"abc"); }), L"invalid value");
    // The text is parsed before anything is inserted, so a refused entry leaves both arrays as
    // they were.
    EXPECT_EQ(node["lim_vals"].size(), 6u);

    // Deleting limit 0 of [5, 10] with [1, 2, 3] leaves [10] and [1, 3].
    Json::Value two = UserNode();
    two["lim_vals"].append(5.0);
    two["lim_vals"].append(10.0);
    for (unsigned id : {1, 2, 3})
        two["alarm_ids"].append(id);
    LimitsSetup deleting(two, r6600::make_default_alarms(), VelocityCell(), nullptr);
    // Called with true, the list has no row for adding a limit, and the value rows carry a delete
    // action.
    rows = deleting.GetParams(true);
    EXPECT_EQ(Labels(rows),
              (std::vector<std::wstring>{L"Type", L"Unit", L"Alarm 1", L"Limit Value 1", L"Alarm 2",
                                         L"Limit Value 2", L"Alarm 3"}));
    ASSERT_EQ(rows[3]->actions.size(), 1u);
    EXPECT_EQ(rows[3]->actions[0].label, L"delete");
    EXPECT_EQ(rows[3]->entryLabel, L"edit");
    // Deleting value i takes the alarm above it, at i + 1, so the lowest range keeps alarm 1 and
    // grows up to 10.
    rows[3]->actions[0].run(deleting.Node());
    EXPECT_EQ(Doubles(deleting.GetNode()["lim_vals"]), std::vector<double>{10});
    EXPECT_EQ(Ids(deleting.GetNode()["alarm_ids"]), (std::vector<unsigned>{1, 3}));
    deleting.DeleteLimit(deleting.Node(), 5);  // out of range: unchanged
    // The largest index is the case where i + 1 would wrap around to 0 in 32 bits.
    deleting.DeleteLimit(deleting.Node(), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(Ids(deleting.GetNode()["alarm_ids"]), (std::vector<unsigned>{1, 3}));

    // A short "alarm_ids" keeps the value but skips the alarm.
    Json::Value shortIds = UserNode();
    // Two values call for three alarms but just one is stored. The new value goes to index 2,
    // where no alarm exists to derive the next one from.
    shortIds["lim_vals"].append(1.0);
    shortIds["lim_vals"].append(2.0);
    shortIds["alarm_ids"].append(1u);
    LimitsSetup skipping(shortIds, r6600::make_default_alarms(), VelocityCell(), nullptr);
    skipping.AddLimit(skipping.Node(), L"3");
    EXPECT_EQ(Doubles(skipping.GetNode()["lim_vals"]), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Ids(skipping.GetNode()["alarm_ids"]), (std::vector<unsigned>{1}));

    Json::Value wrongKind = UserNode();
    wrongKind["lim_vals"] = "5";
    LimitsSetup throwing(wrongKind, r6600::make_default_alarms(), VelocityCell(), nullptr);
    // A member of the wrong JSON kind is not turned into an Ex::Error; the jsoncpp exception
    // passes through. It has no GetMessage, so the Thrown helper cannot be used here.
    try {
        throwing.AddLimit(throwing.Node(), L"1");
        ADD_FAILURE() << "nothing thrown";
    } catch (const Json::LogicError& e) {
        EXPECT_STREQ(e.what(), "in Json::Value::insert: requires arrayValue");
    }
}

TEST_F(LimitsTexts, LimitValueRowsKeepTheOrder) {
    Json::Value node = UserNode();
    for (double v : {2.8, 7.1, 11.0})
        node["lim_vals"].append(v);
    LimitsSetup setup(node, r6600::make_default_alarms(), VelocityCell(), nullptr);
    Rows rows = setup.GetParams(false);
    EXPECT_EQ(Labels(rows).back(), L"Add Limit Value");
    // Type, Unit, Alarm 1, then value and alarm pairs.
    const auto& first = rows[3];
    // Rows 3, 5 and 7 hold the three limit values, so this is the one for 11.0.
    const auto& last = rows[7];
    const std::wstring sorted =
        L"Limit value must be greater than previous and lower than following value.";
    Json::Value& n = setup.Node();
    // The first value has no predecessor and is held above 0 instead, with 0 itself refused.
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { first->SetText(n, L"0"); }), sorted);
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { first->SetText(n, L"-1"); }), sorted);
    // The order is strict on editing: 7.1, equal to the next value, is refused here although
    // adding a limit accepts equal values.
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { first->SetValue(n, n["lim_vals"][1]); }), sorted);
    // A null or a text fails as an invalid value, a different message from the one for a value out
    // of order.
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { first->SetValue(n, Json::Value()); }),
              L"invalid value");
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { first->SetValue(n, "x"); }), L"invalid value");
    EXPECT_FLOAT_EQ(n["lim_vals"][0].asFloat(), 2.8f);  // unchanged
    first->SetText(n, L"1");
    // The last value has no upper neighbour. Typed numbers pass through float, which is why 1e30f
    // is expected below, while the untouched 7.1 keeps its double value.
    last->SetText(n, L"1e30");
    EXPECT_EQ(Doubles(n["lim_vals"]), (std::vector<double>{1, 7.1, 1e30f}));
    EXPECT_EQ(first->GetValueText(first->GetRef(n)), L"1");
    EXPECT_EQ(rows[2]->GetValueText(rows[2]->GetRef(n)), L"Ok");
    EXPECT_EQ(rows[4]->GetValueText(rows[4]->GetRef(n)), L"???");  // only one id stored
    // The key carries the position counted from 1, which keeps rows over the same array apart.
    EXPECT_EQ(first->GetKey(), "lim_vals 1");
}

TEST_F(LimitsTexts, UserValuesFollowTheCellUnit) {
    Json::Value node = UserNode();
    r6600::kUnitMPerS.WriteJson(node["lim_unit"]);
    // 0.0028 m/s becomes 2.8 mm/s to match the cell. This happens in the constructor, as no rows
    // have been asked for yet.
    node["lim_vals"].append(0.0028);
    // Infinity may be stored as a string; it must survive the conversion and come out as a number.
    node["lim_vals"].append("Infinity");
    LimitsSetup setup(node, r6600::make_default_alarms(), VelocityCell(), nullptr);
    EXPECT_NEAR(setup.GetNode()["lim_vals"][0].asDouble(), 2.8, 1e-6);
    EXPECT_TRUE(std::isinf(setup.GetNode()["lim_vals"][1].asDouble()));
    r6600::Unit stored;
    stored.ReadJson(setup.GetNode()["lim_unit"]);
    EXPECT_EQ(stored, r6600::kUnitMmPerS);
    const Rows rows = setup.GetParams(false);
    // The row list owns the object, so the pointer is good while rows lives. The allowed units are
    // those of the cell's own quantity.
    auto* unitRow = dynamic_cast<r6600::Ex::ParamLimUnit*>(rows[1].get());
    ASSERT_NE(unitRow, nullptr);
    EXPECT_EQ(unitRow->allowed,
              (std::vector<r6600::Unit>{r6600::kUnitMmPerS, r6600::kUnitMPerS, r6600::kUnitIps}));

    // Another quantity: the values stay, the unit is replaced.
    Json::Value inG = UserNode();
    // An acceleration cannot be converted to a velocity, so 3 g turns into 3 mm/s: the number is
    // kept and its meaning changes.
    r6600::kUnitGAcceleration.WriteJson(inG["lim_unit"]);
    inG["lim_vals"].append(3.0);
    LimitsSetup other(inG, r6600::make_default_alarms(), VelocityCell(), nullptr);
    EXPECT_EQ(Doubles(other.GetNode()["lim_vals"]), std::vector<double>{3});
    stored.ReadJson(other.GetNode()["lim_unit"]);
    EXPECT_EQ(stored, r6600::kUnitMmPerS);

    // A cell without a unit has no unit row.
    DataCellTypeParam noUnit = VelocityCell();
    noUnit.type = r6600::DataTypeBinaryInput;
    // Needed after the type change, because the unit belongs to the settings made for the type.
    noUnit.LoadDefaultSettings();
    ASSERT_EQ(noUnit.GetUnitPtr(), nullptr);
    LimitsSetup bare(UserNode(), r6600::make_default_alarms(), noUnit, nullptr);
    EXPECT_EQ(Labels(bare.GetParams(false)),
              (std::vector<std::wstring>{L"Type", L"Alarm 1", L"Add Limit Value"}));
}

TEST_F(LimitsTexts, IsoAndVorlaTypes) {
    Json::Value iso;
    iso["type"] = "iso10816";
    LimitsSetup own(iso, r6600::make_default_alarms(), VelocityCell(), nullptr);
    // Without a machine class from the channel the node has to hold its own, so both rows appear
    // and the defaults are written into the node.
    EXPECT_EQ(Labels(own.GetParams(false)),
              (std::vector<std::wstring>{L"Type", L"Group", L"Foundation"}));
    // jsoncpp compares the kind of number as well as the value, so the expected 1 has to be
    // unsigned.
    EXPECT_EQ(own.GetNode()["mach_grp"], Json::Value(1u));
    EXPECT_EQ(own.GetNode()["mach_fnd"], Json::Value("rigid"));

    // When the channel supplies group and foundation, the rows for them are left out and nothing
    // is written to the node.
    const IsoMachineClass channel{2, 1};
    LimitsSetup fromChannel(iso, r6600::make_default_alarms(), VelocityCell(), &channel);
    EXPECT_EQ(fromChannel.GetParams(false).size(), 1u);
    EXPECT_EQ(fromChannel.GetNode(), iso);

    // A channel whose machine group is not defined: ISO is stored with a remark.
    const IsoMachineClass undefined{0, 0};
    LimitsSetup warned(Json::Value(), r6600::make_default_alarms(), VelocityCell(), &undefined);
    const Rows rows = warned.GetParams(false);
    // The warning is thrown after the type is stored, unlike an Error, which leaves the node
    // alone. A caller that catches it must treat the change as made.
    EXPECT_EQ(Thrown<r6600::Ex::Warning>([&] { rows[0]->SetValue(warned.Node(), "iso10816"); }),
              L"The Machine Group is not defined");
    EXPECT_EQ(warned.GetNode()["type"], Json::Value("iso10816"));

    // A cell that allows neither: the types are refused, a stored one falls back to none.
    DataCellTypeParam wide = VelocityCell();
    // Raising the upper edge from 1000 Hz to 2000 Hz is enough to rule out both ISO and vorla
    // limits.
    wide.GetSettings<r6600::OverallSettings>()->lowpass = 2000.0f;
    EXPECT_FALSE(r6600::SuitsVorlaLimits(wide));
    LimitsSetup refused(iso, r6600::make_default_alarms(), wide, nullptr);
    const Rows only = refused.GetParams(false);
    // The stored ISO type no longer suits the cell and is rewritten to none in the node, not just
    // shown that way.
    EXPECT_EQ(refused.GetNode()["type"], Json::Value("none"));
    EXPECT_EQ(only[0]->GetAllowedValues().size(), 4u);  // all offered, two not valid
    EXPECT_FALSE(only[0]->IsValid("vorla"));
    EXPECT_TRUE(only[0]->IsValid("user"));
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { only[0]->SetValue(refused.Node(), "vorla"); }),
              L"invalid value");

    Json::Value vorla;
    vorla["type"] = "vorla";
    LimitsSetup coef(vorla, r6600::make_default_alarms(), VelocityCell(), nullptr);
    const Rows coefRows = coef.GetParams(false);
    ASSERT_EQ(Labels(coefRows), (std::vector<std::wstring>{L"Type", L"Limits Multiplier"}));
    EXPECT_TRUE(coefRows[1]->textEntry);
    // The multiplier shows its default of 1 without being stored, and the check below confirms
    // that neither reading it nor a refused text creates the member.
    EXPECT_EQ(coefRows[1]->GetValueText(coefRows[1]->GetRef(coef.GetNode())), L"1");
    EXPECT_EQ(Thrown<r6600::Ex::Error>([&] { coefRows[1]->SetText(coef.Node(), L"abc"); }),
              L"invalid value");
    EXPECT_FALSE(coef.GetNode().isMember("coef"));
    // As with limit values, reading stops at the first character that does not belong to the
    // number, so 1.5 is stored.
    coefRows[1]->SetText(coef.Node(), L"1.5x");
    EXPECT_EQ(coef.GetNode()["coef"].asDouble(), 1.5);
    EXPECT_EQ(coefRows[0]->GetValueText(coef.GetNode()["type"]), L"Vorla");

    // Vorla suits accelerations from 500 Hz with a range of at least 16000 Hz.
    DataCellTypeParam acc = VelocityCell();
    auto* s = acc.GetSettings<r6600::OverallSettings>();
    s->unit = r6600::kUnitGAcceleration;
    s->highpass = 500.0f;
    s->lowpass = 20000.0f;
    EXPECT_TRUE(r6600::SuitsVorlaLimits(acc));
    // Another detector type does not change the outcome for an acceleration.
    s->detectType = r6600::DetectScaledPP;
    EXPECT_TRUE(r6600::SuitsVorlaLimits(acc));
    // With 400 Hz the band is even wider than before, so it is the lower edge alone that fails.
    s->highpass = 400.0f;
    EXPECT_FALSE(r6600::SuitsVorlaLimits(acc));
}

TEST_F(LimitsTexts, NodesOfOtherTypes) {
    LimitsSetup none(Json::Value(), r6600::make_default_alarms(), VelocityCell(), nullptr);
    EXPECT_EQ(Labels(none.GetParams(false)), std::vector<std::wstring>{L"Type"});
    // Building the rows for an empty node must not write to it, so looking at a measurement
    // without limits leaves no trace in the project.
    EXPECT_TRUE(none.GetNode().isNull());

    Json::Value node = UserNode();
    node["lim_vals"].append(1.0);
    node["alarm_ids"].append(1u);
    LimitsSetup user(node, r6600::make_default_alarms(), VelocityCell(), nullptr);
    Rows rows = user.GetParams(false);
    // Going to none drops the values and alarms but keeps the unit. The node is examined after the
    // rows are built again for the new type.
    rows[0]->SetValue(user.Node(), "none");
    rows = user.GetParams(false);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_FALSE(user.GetNode().isMember("lim_vals"));
    EXPECT_FALSE(user.GetNode().isMember("alarm_ids"));
    EXPECT_TRUE(user.GetNode().isMember("lim_unit"));

    // The row calls its function without testing it first, so an empty std::function throws as
    // soon as text is set.
    r6600::Ex::ActionOnUserEntry empty("add_limit", nullptr);
    Json::Value scratch;
    EXPECT_THROW(empty.SetText(scratch, L"1"), std::bad_function_call);
}

TEST_F(LimitsTexts, AlarmRowOverProjectAlarms) {
    // The alarms are deliberately out of order, with id 5 twice and one entry without an id.
    Json::Value alarms(Json::arrayValue);
    alarms.append(r6600::make_alarm(7, 3, "#0000FF", "Trip"));
    alarms.append(r6600::make_alarm(5, 1, "#009900", "Ok"));
    alarms.append(r6600::make_alarm(6, 2, "#00F0FF", "Warning"));
    alarms.append(r6600::make_alarm(5, 0, "#009900", "Idle"));  // the later id 5 counts
    Json::Value noId;
    noId["severity"] = 9;
    alarms.append(noId);
    const r6600::Ex::ParamAlarm row(alarms);
    // The ids come out in rising order with the duplicate kept and the entry without an id
    // dropped. The first one becomes the default.
    EXPECT_EQ(row.allowed, (std::vector<uint32_t>{5, 5, 6, 7}));
    EXPECT_EQ(row.defaultValue, 5u);
    EXPECT_EQ(row.GetValueText(Json::Value(5u)), L"Idle");
    EXPECT_EQ(row.GetValueText(Json::Value(6u)), L"Warning");
    EXPECT_EQ(row.GetValueText(Json::Value(7u)), L"Trip");
    EXPECT_EQ(row.GetValueText(Json::Value(9u)), L"???");
    // An id has to be a number; the string "5" finds no alarm.
    EXPECT_EQ(row.GetValueText(Json::Value("5")), L"???");
    ASSERT_NE(row.FindAlarm(7), nullptr);
    EXPECT_EQ((*row.FindAlarm(7))["color"].asString(), "#0000FF");
    EXPECT_EQ(row.FindAlarm(9), nullptr);

    // The braces matter: with round ones this would declare a function instead of an object.
    const r6600::Ex::ParamAlarm empty(Json::Value{});
    EXPECT_EQ(empty.defaultValue, 0u);
    EXPECT_TRUE(empty.allowed.empty());
}

TEST_F(LimitsTexts, ValueConversions) {
    const r6600::Ex::ParamMachineGroup group;
    // A double without a fraction counts as an integer, while 2.5, a negative number, a boolean
    // and a string are refused.
    EXPECT_TRUE(group.IsValid(2.0));
    EXPECT_FALSE(group.IsValid(2.5));
    EXPECT_FALSE(group.IsValid(-1));
    EXPECT_FALSE(group.IsValid(true));
    EXPECT_FALSE(group.IsValid("2"));
    // Plain jsoncpp equality would tell 2.0 from 2u, so the row compares the numbers.
    EXPECT_TRUE(group.IsSameValue(2.0, 2u));
    EXPECT_EQ(group.GetValueText(4294967295.0), L"4294967295");

    const r6600::Ex::ParamLimVal limit;
    EXPECT_EQ(limit.GetValueText("Infinity"), L"inf");
    EXPECT_TRUE(limit.IsSameValue("-Infinity", -std::numeric_limits<double>::infinity()));
    // The display form inf is not accepted as a stored value, whereas the string "Infinity" is.
    EXPECT_FALSE(limit.IsValid("inf"));
    // Parsing goes through float, so the stored double is the nearest float to 2.8 and not 2.8
    // itself.
    EXPECT_EQ(limit.ParseText(L"2.8").asDouble(), static_cast<double>(2.8f));
    // The number has to start the text; leading blanks are skipped but a letter gives null, which
    // the callers report as invalid.
    EXPECT_TRUE(limit.ParseText(L"x2").isNull());
    // Numbers show six significant digits, so this display text cannot be read back as the exact
    // value.
    EXPECT_EQ(limit.GetValueText(123456789), L"1.23457e+08");

    const r6600::Ex::ParamName name;
    EXPECT_EQ(name.ParseText(L"Pumpe \u00fc").asString(), "Pumpe \xc3\xbc");
    // An empty name is replaced, so that an alarm does not end up without visible text.
    EXPECT_EQ(name.ParseText(L"").asString(), "???");
    EXPECT_EQ(name.GetValueText("Danger"), L"Danger");
    EXPECT_EQ(name.GetValueText("my level"), L"my level");

    const r6600::Ex::ParamLimUnit unit;
    // A text that matches no known unit becomes a user unit, and the same text comes back when it
    // is shown.
    const Json::Value typed = unit.ParseText(L"bar/h");
    r6600::Unit user;
    user.ReadJson(typed);
    EXPECT_TRUE(user.IsUser());
    EXPECT_EQ(unit.GetValueText(typed), L"bar/h");
    Json::Value mms;
    r6600::kUnitMmPerS.WriteJson(mms);
    Json::Value mmsCopy = mms;
    mmsCopy["user"] = "";
    // Whatever WriteJson stored, the copy now has no "user" member and must still count as the
    // same unit.
    mmsCopy.removeMember("user");
    EXPECT_TRUE(unit.IsSameValue(mms, mmsCopy));

    EXPECT_EQ(r6600::Ex::get_text("no such key"), L"no such key");
    EXPECT_EQ(r6600::Ex::get_text("null_value"), r6600::Ex::get_text("invalid_value"));
    EXPECT_EQ(r6600::Ex::int_to_key(-17), "-17");
    Json::Value object;
    // JSON object keys are strings, so integer ids are stored in decimal form, 17 as "17".
    r6600::Ex::set_json_int_key(object, 17, "x");
    EXPECT_EQ(r6600::Ex::find_json_int_key(object, 17), Json::Value("x"));
    EXPECT_TRUE(r6600::Ex::find_json_int_key(object, 18).isNull());
    // Asking jsoncpp for a named member of an array would throw; the helper gives null instead.
    EXPECT_TRUE(r6600::Ex::find_member(Json::Value(Json::arrayValue), "x").isNull());
}

// Runs without the fixture, so the names come from make_default_alarms itself and not from the
// text table.
TEST(LimitsJson, DefaultAlarmsAsPythonReadsThem) {
    if (!test::have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    Json::Value document;
    document["limits"]["alarms"] = r6600::make_default_alarms();
    Json::Value node;
    node["type"] = "user";
    // Widening 2.8f to double gives the 2.799999952316284 expected below.
    node["lim_vals"].append(r6600::Ex::ParamLimVal::ToJson(2.8f));
    // Must reach the file as a number: Python prints inf without quotes, while a string would
    // appear in quotes.
    node["lim_vals"].append(r6600::Ex::ParamLimVal::ToJson(std::numeric_limits<float>::infinity()));
    document["limits"]["17"] = node;
    const test::TempDir dir;
    const auto path = dir / "scriptex.json";
    ASSERT_EQ(r6600::write_json_file(path.wstring(), document), r6600::NoError);
    // The length of each alarm is printed too, so a fifth member would make the comparison fail.
    const std::string text = test::run_python(
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "l = d['limits']\n"
        "print([[a['id'], a['severity'], a['color'], a['name'], len(a)] for a in l['alarms']])\n"
        "print(l['17']['lim_vals'])\n",
        path);
    EXPECT_EQ(text,
              "[[1, 1, '#009900', 'Ok', 4], [2, 2, '#00F0FF', 'Warning', 4], "
              "[3, 3, '#0099FF', 'Alert', 4], [4, 4, '#0000FF', 'Danger', 4]]\n"
              "[2.799999952316284, inf]");
}

}  // namespace
