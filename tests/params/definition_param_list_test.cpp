// The parameter list of a measurement definition, the change of data type and sub-type
// through it, and the validation of definitions and recording settings.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/unit.h"
#include "params/data_cell_type_param.h"
#include "params/param_dst_alarm_levels.h"
#include "params/param_dst_averaging.h"
#include "params/param_dst_center_freq.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_duration.h"
#include "params/param_dst_fs.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_lines.h"
#include "params/param_dst_lower_edges.h"
#include "params/param_dst_octave.h"
#include "params/param_dst_trigger.h"
#include "params/param_dst_unit.h"
#include "params/param_dst_upper_edges.h"
#include "params/param_list_validation.h"
#include "params/param_tables.h"
#include "params/params_conditions.h"

namespace {

using namespace r6600;
using Conditions = DataCellTypeParam::ParamsConditions;

// Gives a readable class name for failure messages. The result of __cxa_demangle is allocated with
// malloc, so it is copied into the string before std::free releases it; freeing a null pointer is
// harmless.
std::string class_name(const Param& p) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(p).name(), nullptr, nullptr, &status);
    // If demangling fails, the mangled name is shown instead, so a message is never left without a
    // name.
    std::string text = status == 0 && name != nullptr ? name : typeid(p).name();
    std::free(name);
    return text;
}

// One expected row: the parameter's exact class and the field it is bound to.
struct Row {
    // Holds the name as typeid gives it and serves the failure message only; the match itself does
    // not use it.
    std::string cls;
    std::function<bool(const Param&)> matches;
};

// T is deduced from the field's address, so a call names only the parameter class. The row keeps
// that raw address, and the definition it points into must outlive the row and must not change its
// type in between.
template <typename P, typename T>
Row row(const T* field) {
    return {typeid(P).name(), [field](const Param& p) {
                // typeid demands the exact class, where dynamic_cast would also let a derived
                // class pass for its base. It also makes the static_cast below valid.
                if (typeid(p) != typeid(P))
                    return false;
                // Addresses are compared, not values. GetValue returns a reference to the bound
                // field, so a row bound to channel2 does not pass for channel even when both hold
                // 0.
                return &static_cast<const P&>(p).GetValue() == field;
            }};
}

// Checks the whole list in order: size first, then class and field of each row.
void expect_rows(const ParamList& list, const std::vector<Row>& rows) {
    std::string shown;
    for (const auto& p : list)
        shown += class_name(*p) + "\n";
    // Equal sizes are what make the indexing below valid. ASSERT leaves only this helper, not the
    // calling test, so statements after the call still run; tests that index the list afterwards
    // need a size or null check of their own.
    ASSERT_EQ(list.size(), rows.size()) << shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].matches(*list[i]))
            << "row " << i << " is " << class_name(*list[i]) << ", expected " << rows[i].cls;
}

// Counts by dynamic_cast, so classes derived from P are included, unlike the exact match in row.
template <typename P>
std::size_t count_of(const ParamList& list) {
    std::size_t n = 0;
    for (const auto& p : list)
        n += dynamic_cast<const P*>(p.get()) != nullptr ? 1 : 0;
    return n;
}

// Type and inner type go in before the loads, which choose the settings record from them.
// References taken with GetSettings stay good only until the type is changed.
DataCellTypeParam make(int32_t type, int32_t inner = 1) {
    DataCellTypeParam p;
    p.type = static_cast<DataType>(type);
    p.innerType = static_cast<DataType>(inner);
    p.LoadDefaultSettings();
    p.LoadWrapperDefaults();
    return p;
}

// An instrument of two boards with eight dynamic and eight DC inputs, as the measurement
// dialog describes it.
struct Instrument {
    // The conditions take addresses of these elements. Growing a vector can move them, and
    // shrinking it removes some, so call Make again after a resize.
    std::vector<AcSensorSettings> ac = std::vector<AcSensorSettings>(8);
    std::vector<DcSensorSettings> dc = std::vector<DcSensorSettings>(8);
    std::vector<BoardDescription> boards = std::vector<BoardDescription>(2);
    // Not part of what Make hands out: a test that wants the all-channels switch sets the
    // AllChannels pointer to this flag itself.
    bool allChannels = false;

    // The record holds plain pointers into this object, so the Instrument must outlive it. The
    // default context 4 is the one whose allowed data types the type-change tests walk through.
    std::shared_ptr<Conditions> Make(int32_t context = 4) {
        auto c = std::make_shared<Conditions>();
        c->Context = context;
        // The loop variable must be a reference, or the address stored would be that of a copy
        // that ends with each pass.
        for (const auto& s : ac)
            c->AcInputs.push_back(&s);
        for (const auto& s : dc)
            c->DcInputs.push_back(&s);
        for (const auto& b : boards)
            c->Boards.push_back(&b);
        // The count is stored separately from the list of boards, so the two have to be filled
        // from the same vector.
        c->BoardCount = static_cast<int32_t>(boards.size());
        c->ChannelNaming = 0;
        return c;
    }
};

// --- Lists --------------------------------------------------------------------------------

TEST(DefinitionParamList, ExternalOverallValueListsTypeManualEntryAndUnit) {
    Instrument inst;
    auto cond = inst.Make();
    cond->AllChannels = &inst.allChannels;  // offered, but the value has no channel
    DataCellTypeParam def = make(1);
    // Manual entry is what shortens the list to three rows; the measured overall value also has
    // rows for channel, detection, band, sampling and averaging.
    def.subtype = SubtypeManualEntry;
    const ParamList list = def.GetParameterList(cond, true);
    expect_rows(list, {row<ParamDstDataType>(&def.type), row<ParamDstManualEntry>(&def.subtype),
                       row<ParamDstUnit>(&def.GetSettings<OverallSettings>()->unit)});
}

TEST(DefinitionParamList, FullSpectrumListsBothChannelsAndWindows) {
    Instrument inst;
    DataCellTypeParam def = make(4);
    // A reference into the definition, so the assignments below are seen by GetParameterList and
    // the row addresses match.
    SpectrumSettings& s = *def.GetSettings<SpectrumSettings>();
    s.fullSpectrum = true;
    // Set on purpose although it has no effect: neither the zoom row nor the centre row may appear
    // while fullSpectrum is on.
    s.zoomSpectrum = true;  // no zoom for a two-sided spectrum
    const ParamList list = def.GetParameterList(inst.Make(), true);
    // Each channel is followed by its own window. Both pairs use the same parameter classes, so
    // only the field addresses would reveal a swapped order.
    expect_rows(list, {row<ParamDstDataType>(&def.type), row<ParamDstChannel>(&s.channel),
                       row<ParamDstWindow>(&s.window.type), row<ParamDstChannel>(&s.channel2),
                       row<ParamDstWindow>(&s.window2.type), row<ParamDstUnit>(&s.unit),
                       row<ParamDstHighpass>(&s.highpass), row<ParamDstRangeTolerateUser>(&s.range),
                       row<ParamDstLines>(&s.lines), row<ParamDstSpecAvgEx>(&s.specAvgEx),
                       row<ParamDstNumAvg>(&s.numAvg), row<ParamDstOverlap>(&s.overlap),
                       row<ParamDstFullSpectrum>(&s.fullSpectrum)});
}

TEST(DefinitionParamList, ZoomedSpectrumHasCentreInsteadOfLowerFrequency) {
    Instrument inst;
    auto cond = inst.Make();
    // Removes the channel row, which is why the window follows the data type directly and the
    // range ends up at index 5.
    cond->ChannelsFixed = true;
    DataCellTypeParam def = make(4);
    SpectrumSettings& s = *def.GetSettings<SpectrumSettings>();
    s.zoomSpectrum = true;
    const ParamList list = def.GetParameterList(cond, true);
    expect_rows(list,
                {row<ParamDstDataType>(&def.type), row<ParamDstWindow>(&s.window.type),
                 row<ParamDstUnit>(&s.unit), row<ParamDstZoomSpectrum>(&s.zoomSpectrum),
                 row<ParamDstCenterFreq>(&s.centerFreq), row<ParamDstRangeTolerateUser>(&s.range),
                 row<ParamDstLines>(&s.lines), row<ParamDstSpecAvgEx>(&s.specAvgEx),
                 row<ParamDstNumAvg>(&s.numAvg), row<ParamDstOverlap>(&s.overlap),
                 row<ParamDstFullSpectrum>(&s.fullSpectrum)});
    // Without a lower-frequency partner the range takes values a band rule would refuse.
    auto range = std::dynamic_pointer_cast<ParamDstRangeTolerateUser>(list[5]);
    // The cast gives null if another class stands at this index. ASSERT stops the test before that
    // pointer is used.
    ASSERT_NE(range, nullptr);
    // Writes the field directly, without a parameter, so the value is in place when the range is
    // validated.
    s.highpass = 20000.0f;
    EXPECT_NO_THROW(range->Validate());
}

TEST(DefinitionParamList, DensityAroundOverallValueListsWrapperThenInnerType) {
    Instrument inst;
    auto cond = inst.Make();
    cond->AllChannels = &inst.allChannels;
    DataCellTypeParam def = make(34, 1);
    // For a wrapper type, GetSettings reaches the record of the inner type, here the overall
    // value.
    OverallSettings& o = *def.GetSettings<OverallSettings>();
    const ParamList list = def.GetParameterList(cond, true);
    // The all-channels row appears twice, once after each data type row, and both are bound to the
    // same flag.
    expect_rows(list,
                {row<ParamDstDataType>(&def.type), row<ParamDstAllChannels>(&inst.allChannels),
                 row<ParamDstDurationSeconds>(&def.wrapper.duration),
                 row<ParamDstDensityInterval>(&def.wrapper.densityInterval),
                 row<ParamDstBandsPerInterval>(&def.wrapper.bandsPerInterval),
                 row<ParamDstDataType>(&def.innerType), row<ParamDstAllChannels>(&inst.allChannels),
                 row<ParamDstChannel>(&o.channel), row<ParamDstUnit>(&o.unit),
                 row<ParamDstDetectType>(&o.detectType), row<ParamDstHighpass>(&o.highpass),
                 row<ParamDstLowpass>(&o.lowpass), row<ParamDstFs>(&o.fs),
                 row<ParamDstTrigControl>(&o.trigControl), row<ParamDstNumSamples>(&o.numSamples),
                 row<ParamDstStatAvg>(&o.statAvg), row<ParamDstNumAvg>(&o.numAvg)});
    // The inner type row offers the density's inner types (list context 5).
    auto inner = std::dynamic_pointer_cast<ParamDstDataType>(list[5]);
    // Index 5 counts type, all channels, duration, interval and bands before the inner type.
    // Without the AllChannels pointer the inner type would be at index 4, as in a later test.
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetAllowedValues(), param_table::allowed_data_types().at(5));
    // The all-channels switch locks the channel rows of both parts.
    auto channel = std::dynamic_pointer_cast<ParamDstChannel>(list[7]);
    ASSERT_NE(channel, nullptr);
    // The same parameter object is asked before and after the flag changes. The list is not
    // rebuilt, so the channel row must read the flag through its pointer at each call.
    EXPECT_TRUE(channel->IsEditable());
    inst.allChannels = true;
    EXPECT_FALSE(channel->IsEditable());
}

TEST(DefinitionParamList, FixedTypeAndChannelsReachIntoTheWrapper) {
    Instrument inst;
    auto cond = inst.Make();
    // Takes away the outer type row only. The inner type stays open to change, so the list begins
    // with the duration.
    cond->TypeFixed = true;
    cond->ChannelsFixed = true;
    cond->AllChannels = &inst.allChannels;
    DataCellTypeParam def = make(35, 4);
    const ParamList list = def.GetParameterList(cond, true);
    // Guards the two elements read next; the rows of the inner spectrum after them are not checked
    // one by one here.
    ASSERT_GE(list.size(), 3u);
    expect_rows({list[0], list[1]}, {row<ParamDstDurationSeconds>(&def.wrapper.duration),
                                     row<ParamDstDataType>(&def.innerType)});
    // Type 35 offers its inner types from list context 6, while the density of type 34 uses
    // context 5.
    EXPECT_EQ(std::dynamic_pointer_cast<ParamDstDataType>(list[1])->GetAllowedValues(),
              param_table::allowed_data_types().at(6));
    EXPECT_EQ(count_of<ParamDstChannel>(list), 0u);
    EXPECT_EQ(count_of<ParamDstAllChannels>(list), 0u);
    // One data type row is left, and the check above has already shown that it is the inner one.
    EXPECT_EQ(count_of<ParamDstDataType>(list), 1u);
}

TEST(DefinitionParamList, TypesWithoutRowsAndTheAllChannelsRules) {
    Instrument inst;
    auto cond = inst.Make();
    cond->AllChannels = &inst.allChannels;
    // Two-channel spectrum: type and all-channels only; motor current: never all-channels.
    DataCellTypeParam spec2 = make(5);
    expect_rows(spec2.GetParameterList(cond, true),
                {row<ParamDstDataType>(&spec2.type), row<ParamDstAllChannels>(&inst.allChannels)});
    DataCellTypeParam mcsa = make(32);
    expect_rows(mcsa.GetParameterList(cond, true), {row<ParamDstDataType>(&mcsa.type)});
    // Speed: one input per board, so the switch needs a second board.
    DataCellTypeParam speed = make(6);
    EXPECT_EQ(count_of<ParamDstAllChannels>(speed.GetParameterList(cond, true)), 1u);
    inst.boards.resize(1);
    EXPECT_EQ(count_of<ParamDstAllChannels>(speed.GetParameterList(inst.Make(), true)), 0u);
}

TEST(DefinitionParamList, DcListsManualEntryBeforeItsChannel) {
    Instrument inst;
    DataCellTypeParam def = make(15);
    DcSettings& s = *def.GetSettings<DcSettings>();
    // Manual entry stands at index 1, ahead of the channel. With the entry made by hand the list
    // has a different length, but the switch keeps this index.
    expect_rows(def.GetParameterList(inst.Make(), true),
                {row<ParamDstDataType>(&def.type), row<ParamDstManualEntry>(&def.subtype),
                 row<ParamDstChannel>(&s.channel), row<ParamDstUnit>(&s.unit),
                 row<ParamDstStatAvg>(&s.statAvg), row<ParamDstNumAvg>(&s.numAvg)});
}

TEST(DefinitionParamList, UlmexPointListsSeverityLimitsAndOneThreshold) {
    Instrument inst;
    DataCellTypeParam def = make(52);
    UlmexPointSettings& s = *def.GetSettings<UlmexPointSettings>();
    // The bearing's severity type decides which rows follow it: absolute limits give warning,
    // danger and the 100 % reference, while limits by speed give a single multiplier.
    s.bearingSeverity.severityType = SeverityAbsolute;
    // Chooses the one threshold that is listed: 1 lists the acceleration threshold, 0 the velocity
    // threshold.
    s.diagnosticType = 1;
    // These rows are the same in both variants. The head ends with the bearing's severity type,
    // because what comes after it depends on that value.
    const std::vector<Row> head = {row<ParamDstDataType>(&def.type),
                                   row<ParamDstMachineId>(&s.machineId),
                                   row<ParamDstMachinePartId>(&s.machinePartId),
                                   row<ParamDstChannel>(&s.channel),
                                   row<ParamDstPointDirection>(&s.pointDirection),
                                   row<ParamDstHighpass>(&s.velSpec.highpass),
                                   row<ParamDstRangeTolerateUser>(&s.velSpec.range),
                                   row<ParamDstWarning>(&s.machineSeverity.warning),
                                   row<ParamDstDanger>(&s.machineSeverity.danger),
                                   row<ParamDstRef100>(&s.machineSeverity.ref100),
                                   row<ParamDstSeverityType>(&s.bearingSeverity.severityType)};
    // A copy, so that head is still complete for the second variant below.
    std::vector<Row> rows = head;
    rows.push_back(row<ParamDstWarning>(&s.bearingSeverity.warning));
    rows.push_back(row<ParamDstDanger>(&s.bearingSeverity.danger));
    rows.push_back(row<ParamDstRef100>(&s.bearingSeverity.ref100));
    rows.push_back(row<ParamDstTreshold>(&s.accThreshold));
    const ParamList list = def.GetParameterList(inst.Make(), true);
    expect_rows(list, rows);
    EXPECT_EQ(list.back()->GetLabel(), L"Threshold [g]");

    // The rows are chosen when the list is built, so the new values need a new list, and the one
    // checked above no longer fits them.
    s.bearingSeverity.severityType = SeverityBySpeed;
    s.diagnosticType = 0;
    rows = head;
    rows.push_back(row<ParamDstMultiplier64>(&s.bearingSeverity.multiplier));
    rows.push_back(row<ParamDstTreshold>(&s.velThreshold));
    expect_rows(def.GetParameterList(inst.Make(), true), rows);
}

TEST(DefinitionParamList, OctaveWeightingOnlyForTheFullRange) {
    Instrument inst;
    DataCellTypeParam def = make(19);
    OctaveSettings& s = *def.GetSettings<OctaveSettings>();
    // The default range yields the weighting row; changing octRange alone must remove it.
    EXPECT_EQ(count_of<ParamDstOctWeighting>(def.GetParameterList(inst.Make(), true)), 1u);
    s.octRange = static_cast<OctRanges>(3);
    EXPECT_EQ(count_of<ParamDstOctWeighting>(def.GetParameterList(inst.Make(), true)), 0u);
}

TEST(DefinitionParamList, RecordingHasTriggerRowsOnlyForALevelStart) {
    Instrument inst;
    // Gives this one input a unit unlike the rest, so the label checked further down proves that
    // input 7 was looked up.
    inst.ac[7].unit = kUnitMPerS2;
    DataCellTypeParam def = make(25);
    RecordingSettings& r = *def.GetSettings<RecordingSettings>();
    BoardChannelSelection& src = r.source;
    std::vector<Row> rows = {row<ParamDstDataType>(&def.type),
                             row<ParamDstFsRecord>(&src.sampleRate),
                             row<ParamDstGroup>(&src.board)};
    // The flag must be taken by reference, since the row stores its address. A copy would give an
    // address that matches no parameter.
    for (auto& flag : src.acEnabled)
        rows.push_back(row<ParamDstRecordChannel>(&flag));
    for (auto& flag : src.dcEnabled)
        rows.push_back(row<ParamDstRecordChannel>(&flag));
    // The speed input has an enable flag of its own outside the two arrays and comes after them,
    // at index 11.
    rows.push_back(row<ParamDstRecordChannel>(&src.tachoEnabled));
    rows.push_back(row<ParamDstRecordLength>(&r.trigger.length));
    rows.push_back(row<ParamDstStartOfRec>(&r.trigger.startKind));
    rows.push_back(row<ParamDstPretrig>(&r.trigger.pretrigger));
    expect_rows(def.GetParameterList(inst.Make(), true), rows);

    // A level start on board 1, channel 3: the level is in the unit of input 7.
    r.trigger.startKind = RecordStartAmplitude;
    // Channel counts within the board and from 0. With four inputs per board, board 1 and channel
    // 3 give input 1 * 4 + 3 = 7.
    r.trigger.channel = 3;
    src.board = 1;
    ParamList list = def.GetParameterList(inst.Make(), true);
    // Two rows are added, which also makes the indexes below valid.
    ASSERT_EQ(list.size(), rows.size() + 2);
    // Before them come 3 leading rows, 4 AC, 4 DC, 1 speed, the length and the start kind, 14 in
    // all, so the channel is at 14 and the level at 15. The pretrigger moves from 14 to 16.
    expect_rows({list[14], list[15]}, {row<ParamDstChannel>(&r.trigger.channel),
                                       row<ParamDstTrigLevel>(&r.trigger.level)});
    // Labels count inputs from 1 across boards: the first input of board 1 is 1 * 4 + 0 + 1 = 5,
    // with B for the board.
    EXPECT_EQ(list[3]->GetLabel(), L"AC B5");  // input numbers follow the board
    EXPECT_EQ(list[15]->GetLabel(), L"Ampl Trig Level [" + kUnitMPerS2.GetText() + L"]");
    // Four inputs only: input 7 is not there, the level has no unit.
    inst.ac.resize(4);
    // Built from new conditions, because the earlier ones still point at eight inputs.
    list = def.GetParameterList(inst.Make(), true);
    EXPECT_EQ(list[15]->GetLabel(), L"Ampl Trig Level [" + kUnitEmpty.GetText() + L"]");
}

TEST(DefinitionParamList, RecordingCountsAreCappedAtFourInputsPerKind) {
    RecordingSettings r;
    RecordSettings settings;
    // Eight are asked for, but a board selection has only four AC enable flags, so more rows would
    // have no field to edit. With no DC input the total is 4 + 0 + 1 = 5.
    settings.AcInputsPerBoard = 8;
    settings.DcInputsPerBoard = 0;
    settings.SpeedInputsPerBoard = 1;
    const ParamList list = DataCellTypeParam::GetRecordingParameterList(r, settings);
    EXPECT_EQ(count_of<ParamDstRecordChannel>(list), 5u);  // four AC and the speed input
}

TEST(DefinitionParamList, RecordingRowsEditTheStoredFieldTypes) {
    RecordingSettings r;
    RecordSettings settings;
    // The highest board index, not a count: 1 allows boards 0 and 1, and 2 is refused below.
    settings.MaxBoard = 1;
    // Called directly, the recording list has no data type row, so its indexes are one lower than
    // in the list of a whole definition: the group is at 1 and the first AC input at 2.
    const ParamList list = DataCellTypeParam::GetRecordingParameterList(r, settings);
    auto group = std::dynamic_pointer_cast<ParamDstGroup>(list.at(1));
    auto ac1 = std::dynamic_pointer_cast<ParamDstRecordChannel>(list.at(2));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(ac1, nullptr);

    // The board index is a signed field: a negative one is refused, not shown as a letter.
    group->SetValue(1);
    // The write goes straight to the bound field, and the text shows index 1 as the letter B.
    EXPECT_EQ(r.source.board, 1);
    EXPECT_EQ(group->GetValueText(), L"B");
    EXPECT_THROW(group->SetValue(-1), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(group->SetValue(2), Exceptions::MustBeLessOrEq);
    // Both refused values threw before anything was stored, so the last good index is still there.
    EXPECT_EQ(r.source.board, 1);

    // An enable byte: any non-zero byte is on, and switching writes 0 or 1.
    r.source.acEnabled[0] = 2;
    EXPECT_EQ(ac1->GetValueText(), L"on");
    EXPECT_EQ(ac1->GetConfigText(), L"on");
    // The parameter compares on and off, not the bytes: 2 already means on, so setting 1 changes
    // nothing and the 2 stays.
    ac1->SetValue(uint8_t{1});
    EXPECT_EQ(r.source.acEnabled[0], 2);  // already on
    ac1->SetText(L"off");
    EXPECT_EQ(r.source.acEnabled[0], 0);
    // Now the input goes from off to on, and the byte written is 1 rather than the 7 passed in.
    ac1->SetValue(uint8_t{7});
    EXPECT_EQ(r.source.acEnabled[0], 1);
    EXPECT_EQ(ac1->GetChoices().size(), 2u);
}

TEST(DefinitionParamList, ChannelChoiceFollowsTheInputsPresentWithinAByte) {
    DataCellTypeParam def = make(1);
    // No inputs still leave one choice, 3 inputs give 3, and 300 are cut to 256, the number of
    // values a byte index can hold.
    for (const auto& [inputs, choices] :
         std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {3, 3}, {300, 256}}) {
        Instrument inst;
        inst.ac.resize(inputs);
        // The definition is shared by all passes, but the list is built anew for each instrument,
        // as the choices come from its inputs.
        const ParamList list = def.GetParameterList(inst.Make(), true);
        auto channel = std::dynamic_pointer_cast<ParamDstChannel>(list.at(1));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetChoices().size(), choices) << inputs << " inputs";
    }
}

TEST(DefinitionParamList, OrderSpectrumBoardLimitWithoutDivisorIsTheCapability) {
    Instrument inst;
    // With both limit fields at 0 there is no divisor to work with, so this figure must appear in
    // the hint unchanged.
    inst.boards[0].capability = 5000.0;
    auto cond = inst.Make();  // BoardLimitA and BoardLimitB 0, as a fresh record has them
    DataCellTypeParam def = make(29);
    const ParamList list = def.GetParameterList(cond, true);
    // Exactly one match ensures that the loop below finds an edge and that it does not matter
    // which match is kept last.
    ASSERT_EQ(count_of<ParamDstLowpassOrdSpec>(list), 1u);
    std::shared_ptr<ParamDstLowpassOrdSpec> edge;
    for (const auto& p : list)
        if (auto e = std::dynamic_pointer_cast<ParamDstLowpassOrdSpec>(p))
            edge = e;
    EXPECT_NE(edge->GetHint().find(L"= 5000"), std::wstring::npos)
        << testing::PrintToString(edge->GetHint());
    // With the instrument's divisor and factor the product wins over a small capability.
    cond->BoardLimitA = 4194304;
    cond->BoardLimitB = 8;
    // The factor is written as 8.0 so that the whole product is computed in floating point. It is
    // factor times input sample rate times order block size, divided by the divisor.
    const double expected = 8.0 * def.GetInputSampleRate() * def.GetOrderBlockSize() / 4194304.0;
    // The conditions point at this same board, so the change reaches them without a new Make.
    inst.boards[0].capability = 0.1;
    // Checks the premise: if the product were not above 0.1, the hint could not show which of the
    // two limits was chosen.
    EXPECT_GT(expected, 0.1);
    // A new list is needed, because edge still comes from the list built before the limits were
    // set.
    for (const auto& p : def.GetParameterList(cond, true))
        if (auto e = std::dynamic_pointer_cast<ParamDstLowpassOrdSpec>(p))
            edge = e;
    // The whole text is compared here, with the number formatted by the same function and format
    // as the conditions give.
    EXPECT_EQ(edge->GetHint(), L"low speed = " + format_number(expected, cond->NumberFormat) +
                                   L" " + std::wstring(param_text::unkeyed::kNoUnitText));
}

// --- Change of type and sub-type through the list ------------------------------------------

TEST(DefinitionParamTypeChange, EveryOfferedTypeLeavesAValidListAndNoListenerCall) {
    Instrument inst;
    auto cond = inst.Make(4);
    // Every pass starts from a fresh spectrum definition, so no type is tested on the leftovers of
    // another. A failure names the type code through the trace.
    for (DataType newType : param_table::allowed_data_types().at(4)) {
        SCOPED_TRACE(static_cast<int>(newType));
        DataCellTypeParam def = make(4);
        const ParamList list = def.GetParameterList(cond, true);
        auto typeParam = std::dynamic_pointer_cast<ParamDstDataType>(list.at(0));
        ASSERT_NE(typeParam, nullptr);
        int listenerCalls = 0;
        // The listener would allow the change by returning true, so a count of 0 means that it was
        // not called, not that it refused.
        typeParam->AddChangeListener([&](const DataType&, const DataType&) {
            ++listenerCalls;
            return true;
        });
        typeParam->SetValue(newType);
        EXPECT_EQ(def.type, newType);
        EXPECT_EQ(listenerCalls, 0);
        // The old list is dead from here on; only a new one may be used.
        std::vector<std::wstring> texts;
        // Validation builds its own list for the new type, so this also shows that the settings
        // record now fits the type.
        EXPECT_TRUE(def.ValidateInPlace(cond, &texts)) << testing::PrintToString(texts);
    }
}

TEST(DefinitionParamTypeChange, RepairsValuesTheNewTypeWouldRefuse) {
    Instrument inst;
    auto cond = inst.Make(4);
    DataCellTypeParam def = make(1);
    // Written to the field directly. An overall value accepts 3000, so the count is legal until
    // the type changes.
    def.GetSettings<OverallSettings>()->numSamples = 3000;  // a free count of an overall value
    const ParamList list = def.GetParameterList(cond, true);
    std::dynamic_pointer_cast<ParamDstDataType>(list.at(0))->SetValue(DataTypeOrbit);
    // The orbit carried 3000 over, which its sample table lacks, and repaired it.
    EXPECT_EQ(def.GetSettings<OrbitSettings>()->numSamples, 4096);
    EXPECT_TRUE(def.ValidateInPlace(cond, nullptr));
}

TEST(DefinitionParamTypeChange, InnerTypeRowChangesTheInnerType) {
    Instrument inst;
    auto cond = inst.Make(4);
    DataCellTypeParam def = make(34, 1);
    // Set so that the later check can tell a kept wrapper from one that was reset together with
    // the inner settings.
    def.wrapper.duration = 7200;
    const ParamList list = def.GetParameterList(cond, true);
    // The AllChannels pointer is not set here, so only the type and three wrapper rows come before
    // the inner type.
    auto inner = std::dynamic_pointer_cast<ParamDstDataType>(list.at(4));
    ASSERT_NE(inner, nullptr);
    inner->SetValue(DataTypeDemodWideband);
    EXPECT_EQ(def.type, DataTypeDensity);
    EXPECT_EQ(def.innerType, DataTypeDemodWideband);
    // A pointer that is not null shows that the settings record was exchanged along with the inner
    // type, while the outer type stayed a density.
    EXPECT_NE(def.GetSettings<DemodOverallSettings>(), nullptr);
    EXPECT_EQ(def.wrapper.duration, 7200u);
    EXPECT_TRUE(def.ValidateInPlace(cond, nullptr));
}

TEST(DefinitionParamTypeChange, ManualEntrySwitchRepairsTheListOfTheNewSubtype) {
    Instrument inst;
    auto cond = inst.Make(4);
    DataCellTypeParam def = make(15);
    def.subtype = SubtypeManualEntry;
    // Far above what the averages row accepts. It goes unnoticed for now, since only values with a
    // row in the list are checked.
    def.GetSettings<DcSettings>()->numAvg = 20000000;  // not listed while entered by hand
    const ParamList list = def.GetParameterList(cond, true);
    // Confirms the starting point: the short list has no averages row, so the bad count is still
    // hidden.
    ASSERT_EQ(list.size(), 3u);
    auto entry = std::dynamic_pointer_cast<ParamDstManualEntry>(list[1]);
    ASSERT_NE(entry, nullptr);
    // This changes which rows exist, so the rows of the measured value have to be checked against
    // the values already stored.
    entry->SetValue(SubtypeMeasured);
    EXPECT_EQ(def.subtype, SubtypeMeasured);
    // The measured DC value lists its averages, and the switch repaired them.
    EXPECT_EQ(def.GetSettings<DcSettings>()->numAvg, 1u);
}

// --- Validation -------------------------------------------------------------------------------

TEST(DefinitionValidation, OneBadValueGivesOneTextAndLeavesTheDefinition) {
    Instrument inst;
    DataCellTypeParam def = make(1);
    // The limit itself is excluded, which makes 10000000 the smallest refused count.
    def.GetSettings<OverallSettings>()->numAvg = 10000000;
    // A copy taken before the call, to show that Validate only reports.
    const DataCellTypeParam before = def;
    // Starts with one entry to show that texts are appended and the caller's list is not cleared.
    std::vector<std::wstring> texts{L"earlier"};
    EXPECT_FALSE(def.Validate(inst.Make(), &texts));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"earlier");
    EXPECT_EQ(texts[1], L"Avg: must be less than 10000000");
    EXPECT_TRUE(def.Equals(before));
    // Looks at the refused field itself, so the result does not rest on Equals alone.
    EXPECT_EQ(def.GetSettings<OverallSettings>()->numAvg, 10000000u);
}

TEST(DefinitionValidation, TextsInListOrderOrFalseAtTheFirst) {
    Instrument inst;
    DataCellTypeParam def = make(1);
    OverallSettings& s = *def.GetSettings<OverallSettings>();
    // The bad values are set in the opposite order to their rows, so the order of the texts must
    // come from the list.
    s.numAvg = 10000000;  // the last row
    s.highpass = -5.0f;   // an earlier row
    std::vector<std::wstring> texts;
    EXPECT_FALSE(def.Validate(inst.Make(), &texts));
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // wording after the label is left open.
    EXPECT_EQ(texts[0].rfind(L"Band fmin", 0), 0u) << testing::PrintToString(texts[0]);
    EXPECT_EQ(texts[1].rfind(L"Avg", 0), 0u) << testing::PrintToString(texts[1]);
    // Without a list for texts the answer is still false; the caller just does not learn which row
    // failed.
    EXPECT_FALSE(def.Validate(inst.Make(), nullptr));
    EXPECT_FALSE(def.ValidateInPlace(inst.Make(), nullptr));
    s.numAvg = 4;
    s.highpass = 10.0f;
    EXPECT_TRUE(def.Validate(inst.Make(), nullptr));
    // No conditions, no list: nothing was checked, so nothing is reported valid.
    EXPECT_FALSE(def.Validate(nullptr, nullptr));
    EXPECT_FALSE(def.ValidateInPlace(nullptr, nullptr));
}

TEST(DefinitionValidation, RecordingWithoutChannelsNeedsTheChannelFlag) {
    BoardChannelSelection source;
    // Turns the AC inputs off. The DC and speed inputs are left as a new selection has them, which
    // is off as well, as the text below confirms.
    source.acEnabled = {0, 0, 0, 0};
    const RecordTrigger trigger;
    RecordSettings settings;
    std::vector<std::wstring> texts;
    // The fourth argument asks for at least one enabled channel. The same selection passes further
    // down when it is false.
    EXPECT_FALSE(
        DataCellTypeParam::ValidateRecordingSettings(source, trigger, settings, true, &texts));
    EXPECT_EQ(texts, std::vector<std::wstring>{L"All Channels Off"});
    texts.clear();
    EXPECT_TRUE(
        DataCellTypeParam::ValidateRecordingSettings(source, trigger, settings, false, &texts));
    EXPECT_TRUE(texts.empty());

    // A bad rate comes first; the missing channels follow it.
    source.sampleRate = 1000;
    EXPECT_FALSE(
        DataCellTypeParam::ValidateRecordingSettings(source, trigger, settings, true, &texts));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], L"All Channels Off");
    // The same faults with no list to fill still give false.
    EXPECT_FALSE(
        DataCellTypeParam::ValidateRecordingSettings(source, trigger, settings, true, nullptr));
    // The speed input alone is a channel.
    source.sampleRate = 65536;
    source.tachoEnabled = 1;
    EXPECT_TRUE(
        DataCellTypeParam::ValidateRecordingSettings(source, trigger, settings, true, nullptr));
}

}  // namespace
