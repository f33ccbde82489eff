// The parameter list of a measurement definition: the rows every list begins with, the short
// list of a value entered by hand, the wrapper and recording delegation, the rebuild after a
// change of data type or sub-type, and the argument records of the parameter constructors.
// The rows of each data type are in data_cell_type_param_list_types.cpp.
#include "params/data_cell_type_param_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/meas_param_limits.h"
#include "params/param_dst_data_type.h"
#include "params/param_dst_duration.h"
#include "params/param_dst_fs.h"
#include "params/param_dst_identification.h"
#include "params/param_dst_octave.h"
#include "params/param_dst_trigger.h"

namespace r6600 {

namespace param_list_detail {

uint8_t highest_channel(std::size_t count) {
    if (count == 0)
        return 0;
    // 16 inputs give 15. 300 inputs give 255, where a plain cast of 299 to a byte would have given
    // 43.
    return static_cast<uint8_t>(std::min<std::size_t>(count - 1, 255));
}

// The flags are read from the conditions once and stay constant for this build. The definition,
// conditions and list are held by reference and must outlive the builder.
ListBuilder::ListBuilder(DataCellTypeParam& def, const Conditions& cond, ParamList& list)
    : def(def),
      cond(cond),
      list(list),
      feature(cond.Context != 0),
      exponential(cond.Context == 3),
      zeroAsNumber(cond.ShowPlainValues != 0),
      upperEdgeFree(cond.UpperEdgeFlag != 0) {}

// Turns the kind of input into a highest channel number and a group size. The input lists span all
// boards, so the highest number does too, and the group size tells how many belong to one board.
ChannelChoice ListBuilder::MakeChannelChoice(InputKind kind, int32_t role) const {
    ChannelChoice choice;
    choice.role = role;
    choice.checkPartner = cond.ChannelNaming != 0;
    switch (kind) {
        case InputKind::Ac:
            choice.maxChannel = highest_channel(cond.AcInputs.size());
            choice.groupSize = cond.AcInputsPerBoard;
            break;
        case InputKind::Dc:
            choice.maxChannel = highest_channel(cond.DcInputs.size());
            choice.groupSize = cond.DcInputsPerBoard;
            break;
        case InputKind::Speed:
            // Counts boards, not inputs, as the highest speed channel follows from the number of
            // boards.
            choice.maxChannel = highest_channel(cond.Boards.size());
            choice.groupSize = cond.SpeedInputsPerBoard;
            break;
        case InputKind::Binary:
            // Numbers 0 to 7, independent of the conditions.
            choice.maxChannel = 7;
            choice.groupSize = 1;
            break;
    }
    return choice;
}

std::shared_ptr<ParamDstChannel> ListBuilder::Channel(uint8_t* value, InputKind kind, int32_t role,
                                                      std::shared_ptr<ParamDstChannel> partner) {
    // Callers must accept an empty result: fixed channels, or a type without this channel, give no
    // row.
    if (cond.ChannelsFixed || value == nullptr)
        return nullptr;
    // allChannels is read at this moment, so its row must have been made before the channel rows
    // or they would get no link to it.
    return Add(std::make_shared<ParamDstChannel>(value, MakeChannelChoice(kind, role), nullptr,
                                                 allChannels, std::move(partner)));
}

const Unit* ListBuilder::AcSensorUnit(uint8_t input) const {
    // An entry inside the list can be null as well, when no input is configured there. The pointer
    // returned otherwise leads into the input's own record and is valid only as long as that is.
    if (input >= cond.AcInputs.size() || cond.AcInputs[input] == nullptr)
        return nullptr;
    return &cond.AcInputs[input]->unit;
}

const Unit* ListBuilder::DcSensorUnit(uint8_t input) const {
    if (input >= cond.DcInputs.size() || cond.DcInputs[input] == nullptr)
        return nullptr;
    return &cond.DcInputs[input]->unit;
}

Unit ListBuilder::VelocityDefault() const {
    // Unit system 1 selects inch-based units; every other value falls to the metric ones.
    return cond.UnitSystem == 1 ? kUnitIps : kUnitMmPerS;
}

Unit ListBuilder::DisplacementDefault() const {
    return cond.UnitSystem == 1 ? kUnitMil : kUnitMicrometre;
}

// All unit rows of this builder are made through here or the two functions below, so millivolt is
// offered and milliampere excluded for each of them. The two bool flags become the 1 or 0 that the
// choice record holds.
std::shared_ptr<ParamDstUnit> ListBuilder::MakeUnit(Unit* unit, int32_t context,
                                                    std::vector<const Unit*> sources,
                                                    bool convertible, bool orderBased,
                                                    const Unit& preferredDefault) const {
    UnitChoice choice;
    choice.unitGroup = context;
    choice.filterUnits = std::move(sources);
    choice.compatMode1 = convertible ? 1 : 0;
    choice.compatMode2 = orderBased ? 1 : 0;
    choice.allowMilliVolt = true;
    choice.allowMilliAmpere = false;
    choice.measurementSystem = cond.UnitSystem;
    choice.preferredDefault = preferredDefault;
    return std::make_shared<ParamDstUnit>(unit, std::move(choice));
}

std::shared_ptr<ParamDstUnit> ListBuilder::UnitOfFirstChannel(Unit* unit) const {
    const int32_t t = def.GetEffectiveType();
    std::vector<const Unit*> sources;
    // The channel is read now, not when the row is used. After a change of channel the row keeps
    // its old source until a new list is built. Without a channel or a sensor the source list
    // stays empty.
    if (const uint8_t* c = def.GetFirstChannelPtr())
        if (const Unit* u = AcSensorUnit(*c))
            sources.push_back(u);
    const bool convertible = allows_integrated_units(t);
    // Velocity is the preferred unit only where integrated units are allowed; otherwise no
    // preference is given.
    return MakeUnit(unit, UnitContextDynamic, std::move(sources), convertible,
                    is_order_based_type(t), convertible ? VelocityDefault() : kUnitEmpty);
}

std::shared_ptr<ParamDstUnit> ListBuilder::UnitOfBothChannels(Unit* unit) const {
    const int32_t t = def.GetEffectiveType();
    std::vector<const Unit*> sources;
    if (const uint8_t* c = def.GetFirstChannelPtr())
        if (const Unit* u = AcSensorUnit(*c))
            sources.push_back(u);
    // The second channel's unit comes after the first one's. Two channels on the same input put
    // its unit in twice.
    if (const uint8_t* c = def.GetSecondChannelPtr())
        if (const Unit* u = AcSensorUnit(*c))
            sources.push_back(u);
    return MakeUnit(unit, UnitContextDynamic, std::move(sources), allows_integrated_units(t),
                    is_order_based_type(t), DisplacementDefault());
}

std::function<double()> ListBuilder::AcquisitionTime() const {
    // Copies the address of the definition so that the callable does not capture the builder,
    // which is gone when GetParameterList returns while the rows live on. The definition itself
    // must stay in place as long as they do.
    const DataCellTypeParam* d = &def;
    return [d] { return d->GetAcquisitionTime(); };
}

std::function<int32_t()> ListBuilder::SampleRate() const {
    const DataCellTypeParam* d = &def;
    return [d] { return d->GetSampleRate(); };
}

AveragingContext ListBuilder::TotalTime() const {
    AveragingContext context;
    // Without a processing mode totalTime stays an empty function, which must be tested before it
    // is called.
    if (cond.ProcessingMode != nullptr) {
        const DataCellTypeParam* d = &def;
        // Copied out of the conditions, so the callable does not depend on them later and does not
        // follow a change of mode.
        const int32_t mode = *cond.ProcessingMode;
        context.totalTime = [d, mode] { return d->GetTotalTime(mode); };
    }
    context.oneAsNumber = zeroAsNumber;
    return context;
}

SamplingContext ListBuilder::SampleCount() const {
    SamplingContext context;
    context.selector = feature ? 1 : 0;
    context.duration = AcquisitionTime();
    // Free counts need both the feature flag and a type for which the table has no list. A type
    // with a list stays bound to it even with the flag set.
    context.freeEntry =
        feature && meas_param_limits().GetSampleCounts(def.GetEffectiveType()) == nullptr;
    return context;
}

SamplingContext ListBuilder::Lines() const {
    SamplingContext context;
    context.selector = feature ? 1 : 0;
    context.duration = AcquisitionTime();
    return context;
}

bool ListBuilder::OverlapEnabled() const {
    // With no processing mode to judge by, the overlap stays open for entry.
    if (cond.ProcessingMode == nullptr)
        return true;
    return def.OverlapApplies(*cond.ProcessingMode);
}

}  // namespace param_list_detail

using param_list_detail::ListBuilder;

// Builds the rows in display order: type, all-channels switch, manual entry, the type's own rows,
// then those of a wrapper or a recording. For a wrapper it calls itself once with outer false to
// get the inner type's rows. Null conditions give an empty list.
ParamList DataCellTypeParam::GetParameterList(std::shared_ptr<ParamsConditions> conditions,
                                              bool outer) {
    ParamList list;
    if (!conditions)
        return list;
    const ParamsConditions& cond = *conditions;
    ListBuilder b(*this, cond, list);
    // The type this call works on: the definition's own, or the wrapped one in the inner call.
    DataType* typeField = outer ? &type : &innerType;

    // The type row.
    if (!(cond.TypeFixed && outer)) {
        // Inside a wrapper the choice is replaced, 5 for a density and 6 for a min/max, because a
        // wrapper admits only certain inner types. A fixed type drops the outer row alone, so the
        // inner type can still be chosen.
        DataTypeChoice choice{cond.Context, cond.TypeInfoText, cond.TypeShortTexts};
        if (!outer && type == DataTypeDensity)
            choice = DataTypeChoice{5, {}, false};
        else if (!outer && type == DataTypeMinMax)
            choice = DataTypeChoice{6, {}, false};
        // The callback holds the conditions through its shared pointer, so they live as long as
        // the row. The definition is held by a plain pointer and must neither move nor end before
        // the row.
        b.Add(std::make_shared<ParamDstDataType>(
            typeField, std::move(choice),
            [this, conditions, outer](const DataType& newType, const DataType&) {
                return OnDataTypeChanged(newType, conditions, outer);
            }));
    }

    // The all-channels switch, for definitions that have a channel. A speed definition has one
    // input per board, so the switch means something only with more than one board.
    if (cond.AllChannels != nullptr && !cond.ChannelsFixed && GetFirstChannelPtr() != nullptr &&
        GetEffectiveType() != DataTypeMcsa &&
        (*typeField != DataTypeSpeed || cond.Boards.size() > 1))
        b.allChannels = b.Add(std::make_shared<ParamDstAllChannels>(cond.AllChannels));

    // Manual entry; a value entered by hand has nothing else to set but its unit.
    if (IsExternalValue() || *typeField == DataTypeDc) {
        // The row is also shown for a DC value that is measured, since this is where it is
        // switched to manual entry. Such a definition then goes on to its ordinary rows.
        b.Add(std::make_shared<ParamDstManualEntry>(
            &subtype, [this, conditions](const KT7_Subtype&, const KT7_Subtype&) {
                return OnSubtypeChanged(conditions);
            }));
        if (IsExternalValue()) {
            // No sensor stands behind the value, so the unit gets no sources and no preferred
            // default.
            if (Unit* unit = GetUnitPtr())
                b.Add(b.MakeUnit(unit, param_list_detail::UnitContextExternal, {}, false, false,
                                 kUnitEmpty));
            return list;
        }
    }

    // The rows of the type itself; a wrapper has only its own rows and then the inner list.
    if (!is_wrapper_type(*typeField))
        param_list_detail::append_type_params(b);

    // The inner call cannot recurse further, because both wrapper branches require outer. Its rows
    // go after the wrapper's own.
    if (outer && type == DataTypeDensity) {
        b.Add(std::make_shared<ParamDstDurationSeconds>(&wrapper.duration));
        b.Add(std::make_shared<ParamDstDensityInterval>(&wrapper.densityInterval));
        // Also gets the address of the interval, so it can read the interval's current value
        // instead of the one at build time.
        b.Add(std::make_shared<ParamDstBandsPerInterval>(&wrapper.bandsPerInterval,
                                                         &wrapper.densityInterval));
        ParamList inner = GetParameterList(conditions, false);
        list.insert(list.end(), inner.begin(), inner.end());
    } else if (outer && type == DataTypeMinMax) {
        b.Add(std::make_shared<ParamDstDurationSeconds>(&wrapper.duration));
        ParamList inner = GetParameterList(conditions, false);
        list.insert(list.end(), inner.begin(), inner.end());
    }

    // Testing typeField keeps a recording's rows in the call that made its type row.
    if (*typeField == DataTypeRecord) {
        if (RecordingSettings* recording = GetSettings<RecordingSettings>()) {
            RecordSettings settings;
            cond.GetRecordSettings(settings);
            ParamList rows = GetRecordingParameterList(*recording, settings);
            list.insert(list.end(), rows.begin(), rows.end());
        }
    }
    return list;
}

// Sets the type, builds a new list for it and repairs each row, so that values carried over fit
// the new type. newType is taken by value because the caller's reference may lead to a field that
// SetDataType rewrites.
bool DataCellTypeParam::OnDataTypeChanged(DataType newType,
                                          std::shared_ptr<ParamsConditions> conditions,
                                          bool outer) {
    if (!conditions)
        return false;
    // Keeps the conditions alive through the repair, whose changes may end in a list of their
    // own.
    const std::shared_ptr<ParamsConditions> held = conditions;
    SetDataType(newType, static_cast<uint32_t>(held->UnitSystem), outer);
    // The old list points into the replaced sub-record: only a new list may be touched now.
    const ParamList fresh = GetParameterList(held, outer);
    // A repair can trigger a change callback that builds yet another list. Iterating over this
    // local list keeps its rows alive meanwhile.
    for (const std::shared_ptr<Param>& param : fresh)
        if (param)
            param->Repair();
    return false;
}

// Does not change the data type; it rebuilds and repairs. The list is always the outer one, so a
// change made in a wrapper's inner rows repairs the whole definition.
bool DataCellTypeParam::OnSubtypeChanged(std::shared_ptr<ParamsConditions> conditions) {
    if (!conditions)
        return true;
    const std::shared_ptr<ParamsConditions> held = conditions;
    const ParamList fresh = GetParameterList(held, true);
    for (const std::shared_ptr<Param>& param : fresh)
        if (param)
            param->Repair();
    return true;
}

// The rows point into recording, which must outlive them. settings is needed only during the call,
// because what is used later is copied.
ParamList DataCellTypeParam::GetRecordingParameterList(RecordingSettings& recording,
                                                       const RecordSettings& settings) {
    BoardChannelSelection& source = recording.source;
    RecordTrigger& trigger = recording.trigger;
    ParamList list;

    list.push_back(std::make_shared<ParamDstFsRecord>(&source.sampleRate, settings.NumberFormat,
                                                      settings.FrequencyScale));
    // Kept by name because the channel rows below depend on the chosen board and share this
    // parameter.
    auto group = std::make_shared<ParamDstGroup>(&source.board, settings.MaxBoard);
    list.push_back(group);

    // Input numbers count across boards (board x 4 + input); the label shows the number of
    // the board the list was built for. A damaged board index only garbles the label.
    const int64_t board = source.board;
    // Board 2, input 1 gives 2 x 4 + 1 = 9. Working in 64 bits keeps the product from overflowing,
    // and the mask brings it into a byte: board 70, input 0 gives 280, shown as 24.
    auto input_number = [](int64_t n) { return static_cast<uint8_t>(n & 0xFF); };
    // At most four rows, as the numbering reserves four inputs per board: with 8 inputs the loop
    // still ends at index 3. A count of 0 or less makes none.
    const int32_t acCount = std::min<int32_t>(settings.AcInputsPerBoard, 4);
    for (int32_t i = 0; i < acCount; ++i)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.acEnabled[static_cast<std::size_t>(i)],
            RecordChannelChoice{0, input_number(board * 4 + i), settings.AcInputsPerBoard > 1},
            group));
    // DC inputs use the same numbering as the dynamic ones, so the third on board 1 is also 6; the
    // kind, 1 instead of 0, tells them apart.
    const int32_t dcCount = std::min<int32_t>(settings.DcInputsPerBoard, 4);
    for (int32_t i = 0; i < dcCount; ++i)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.dcEnabled[static_cast<std::size_t>(i)],
            RecordChannelChoice{1, input_number(board * 4 + i), settings.DcInputsPerBoard > 1},
            group));
    // A single speed row per board, so its number is the board's own, without the factor 4.
    if (settings.SpeedInputsPerBoard > 0)
        list.push_back(std::make_shared<ParamDstRecordChannel>(
            &source.tachoEnabled,
            RecordChannelChoice{2, input_number(board), settings.SpeedInputsPerBoard > 1}, group));

    // The length is checked against the space left for this selection as it is now.
    ParamDstRecordLength::CapacityFunction capacity;
    if (settings.RecordingCheck) {
        // Both are captured by copy: the callable outlives this call, while settings is a local of
        // the function that called it. Capturing references would leave it reading a dead object.
        capacity = [selection = source, settings](uint64_t& bytes, int64_t& time) {
            return settings.RecordingCheck(selection, settings, bytes, time);
        };
    }
    // The two further fields of the trigger record hold the time unit in which the length
    // and the pretrigger are shown (0 minutes, 1 seconds).
    list.push_back(std::make_shared<ParamDstRecordLength>(&trigger.length, settings.NumberFormat,
                                                          &trigger.extra1, std::move(capacity)));
    auto start = std::make_shared<ParamDstStartOfRec>(&trigger.startKind);
    list.push_back(start);

    // Channel and level rows exist only if the start is by amplitude at the time of building. A
    // change of start kind shows them in the next list.
    if (trigger.startKind == RecordStartAmplitude) {
        ChannelChoice choice;
        choice.role = param_list_detail::RoleTrigger;
        // The trigger channel counts within one board, so its highest number comes from the inputs
        // per board: 4 inputs give 3.
        choice.maxChannel = param_list_detail::highest_channel(settings.AcInputsPerBoard);
        choice.groupSize = settings.AcInputsPerBoard;
        choice.checkPartner = false;
        list.push_back(
            std::make_shared<ParamDstChannel>(&trigger.channel, choice, group, nullptr, nullptr));
        Unit unit = kUnitEmpty;
        // The input list runs across boards, so the board's offset is added: channel 2 on board 1
        // is entry 6.
        const int64_t input = int64_t{trigger.channel} + board * 4;
        // A negative board index is caught before the cast to unsigned. When no input is found the
        // level keeps the empty unit and its row is still made.
        if (input >= 0 && static_cast<uint64_t>(input) < settings.AcInputs.size() &&
            settings.AcInputs[static_cast<std::size_t>(input)] != nullptr)
            unit = settings.AcInputs[static_cast<std::size_t>(input)]->unit;
        list.push_back(
            std::make_shared<ParamDstTrigLevel>(&trigger.level, settings.NumberFormat, unit));
    }

    // Gets the start parameter too, since whether a pretrigger makes sense depends on how the
    // recording starts.
    list.push_back(std::make_shared<ParamDstPretrig>(&trigger.pretrigger, settings.NumberFormat,
                                                     &trigger.extra2, start));
    return list;
}

}  // namespace r6600
