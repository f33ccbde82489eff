#pragma once
// Private to the parameter-list builder of a measurement definition
// (data_cell_type_param_list.cpp, data_cell_type_param_list_types.cpp): the state of one
// build and the argument records the builder hands to the parameter constructors.
//
// One ListBuilder lives for one call of DataCellTypeParam::GetParameterList. It refers to the
// definition, the conditions and the list being filled; none of them is owned. The
// parameters it makes point into the definition; the callables it binds read the definition
// when they are called, never when they are bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/unit.h"
#include "params/data_cell_type_param.h"
#include "params/param.h"
#include "params/param_dst_averaging.h"
#include "params/param_dst_channel.h"
#include "params/param_dst_lines.h"
#include "params/param_dst_unit.h"
#include "params/params_conditions.h"

namespace r6600::param_list_detail {

using Conditions = DataCellTypeParam::ParamsConditions;

// Where the channels of a channel parameter come from.
enum class InputKind {
    Ac,      // dynamic inputs: AcInputs
    Dc,      // DC inputs: DcInputs
    Speed,   // speed inputs: one per board
    Binary,  // binary inputs: 8, one group
};

// Channel roles (their labels and settings keys are the channel parameter's).
enum ChannelRole : int32_t {
    RoleSingle = 0,
    RoleFirst = 1,
    RoleSecond = 2,
    RoleInput = 3,
    RoleOutput = 4,
    RoleTrigger = 5,
};

// The unit lists a unit parameter offers (the unit groups of the parameter tables).
enum UnitContext : int32_t {
    UnitContextExternal = 0,
    UnitContextDynamic = 1,
    UnitContextDc = 2,
    UnitContextSpeed = 3,
    UnitContextSound = 4,
    UnitContextEnvelope = 5,
};

// A highest channel number that fits the byte of a channel choice: count - 1, clamped to
// 0 ... 255 (no input at all gives 0, not a wrapped 255).
uint8_t highest_channel(std::size_t count);

class ListBuilder {
  public:
    ListBuilder(DataCellTypeParam& def, const Conditions& cond, ParamList& list);

    DataCellTypeParam& def;
    const Conditions& cond;
    ParamList& list;

    // The all-channels parameter of this call; empty when none was made.
    std::shared_ptr<ParamDstAllChannels> allChannels;
    // Context not 0: admits the non-default settings and the long value lists.
    const bool feature;
    // Context 3: the averaging-mode parameters admit exponential averaging.
    const bool exponential;
    // ShowPlainValues: the band parameters show 0 as a number, the averages 1 as a number.
    const bool zeroAsNumber;
    // UpperEdgeFlag: the upper band edges take a free value.
    const bool upperEdgeFree;

    // Appends p and hands it back.
    template <typename P>
    std::shared_ptr<P> Add(std::shared_ptr<P> p) {
        list.push_back(p);
        return p;
    }

    // --- Channels and units ---------------------------------------------------------

    ChannelChoice MakeChannelChoice(InputKind kind, int32_t role) const;
    // Appends a channel parameter unless the channels are fixed (then empty). The all-channels
    // parameter of this call becomes its dependency; partner is the first channel of a pair.
    std::shared_ptr<ParamDstChannel> Channel(uint8_t* value, InputKind kind, int32_t role,
                                             std::shared_ptr<ParamDstChannel> partner = nullptr);
    // The sensor unit of an input, null when the input number is outside its list.
    const Unit* AcSensorUnit(uint8_t input) const;
    const Unit* DcSensorUnit(uint8_t input) const;
    // Velocity (ips or mm/s) and displacement (mil or micrometre) by the unit system.
    Unit VelocityDefault() const;
    Unit DisplacementDefault() const;
    // A unit parameter (not appended) over a unit choice of this build.
    std::shared_ptr<ParamDstUnit> MakeUnit(Unit* unit, int32_t context,
                                           std::vector<const Unit*> sources, bool convertible,
                                           bool orderBased, const Unit& preferredDefault) const;
    // Context 1 from the current first AC channel, or from both AC channels (default
    // displacement); flags and default by the effective type.
    std::shared_ptr<ParamDstUnit> UnitOfFirstChannel(Unit* unit) const;
    std::shared_ptr<ParamDstUnit> UnitOfBothChannels(Unit* unit) const;

    // --- Bound functions and argument records ---------------------------------------

    // Signal time of one record (s).
    std::function<double()> AcquisitionTime() const;
    // Sampling rate of the definition (Hz).
    std::function<int32_t()> SampleRate() const;
    // The averages' record: total time of all averages for a copy of the measuring module's
    // processing mode (none without one), and the plain-number flag.
    AveragingContext TotalTime() const;
    // Sample counts: the feature flag as list, free counts where the table of allowed
    // settings has no list for the type, the acquisition time.
    SamplingContext SampleCount() const;
    // Lines: the feature flag as list, the acquisition time.
    SamplingContext Lines() const;
    // Whether the overlap applies under the measuring module's processing mode.
    bool OverlapEnabled() const;
};

// Appends the parameters of the definition's effective type (after the type, all-channels
// and manual-entry parameters). Types without parameters of their own add nothing.
void append_type_params(ListBuilder& b);

}  // namespace r6600::param_list_detail
