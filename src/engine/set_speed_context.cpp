/*
 * Keeps two entered speeds, one for the machine and one for the place, and decides which of them a
 * measurement gets in Hz. Refresh compares the borrowed pointers with the remembered ones and
 * drops speeds that belong to another machine or place; the other methods work on what it left.
 * SetSpeed sorts an input by its unit into one of the two slots, and GetSpeedHz reads the
 * effective one back, with the place's default as a fallback.
 */
#include "engine/set_speed_context.h"

#include <exception>

#include "engine/analyser_project_holder.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/project_analyser.h"

namespace r6600 {

namespace {

// Unit types of the two kinds of speed input.
constexpr int32_t kTypeMetresPerSecond = 5;
constexpr int32_t kTypeInchesPerSecond = 6;
constexpr int32_t kTypeHz = 13;
constexpr int32_t kTypeRpm = 14;
constexpr int32_t kTypeRps = 15;

bool is_velocity_kind(const Unit& unit) {
    return unit.GetType() == kTypeMetresPerSecond || unit.GetType() == kTypeInchesPerSecond;
}

bool is_frequency_kind(const Unit& unit) {
    const int32_t type = unit.GetType();
    return type == kTypeHz || type == kTypeRpm || type == kTypeRps;
}

bool is_valid(const ValueWithUnit& value) {
    return value.IsGreaterThan(0);
}

}  // namespace

void SetSpeedContext::Refresh(const AnalyserProjectHolder* holder, const ProjectAnalyser* tree,
                              const ProjectItem* machine, const ProjectItem* place) {
    holder_ = holder;
    // A new project makes its machine and place new, whatever their addresses.
    const bool newTree = tree != tree_;
    if (newTree) {
        tree_ = tree;
        machine_ = nullptr;
        place_ = nullptr;
    }
    if (newTree || machine != machine_) {
        machine_ = machine;
        machineSpeed_.Reset();
        // Mode and flag are read once per machine and stay cached until the machine or the project
        // changes.
        machineMode_ = machine != nullptr ? machine->body.machine.machineFlag : 0;
        referenceFlag_ = machine != nullptr && tree != nullptr &&
                         tree->HasChildPlaceWithValue(item_id(*machine));
    }
    if (newTree || place != place_) {
        place_ = place;
        placeSpeed_.Reset();
    }
}

void SetSpeedContext::Forget() {
    // The speeds and tags stay for now; the next refresh with a project finds a different tree and
    // resets both speeds.
    tree_ = nullptr;
    machine_ = nullptr;
    place_ = nullptr;
}

void SetSpeedContext::ResetTagged() {
    if (machineTag_ != 0)
        machineSpeed_.Reset();
    if (placeTag_ != 0)
        placeSpeed_.Reset();
}

const ValueWithUnit& SetSpeedContext::GetEffectiveSpeed() const {
    // The unit decides, not the value: a place speed of 0 Hz still hides a machine speed of 25 Hz,
    // and the effective speed is then not valid.
    return placeSpeed_.HasUnit() ? placeSpeed_ : machineSpeed_;
}

bool SetSpeedContext::IsEffectiveSpeedValid() const {
    return is_valid(GetEffectiveSpeed());
}

ValueWithUnit SetSpeedContext::GetPlaceReference() const {
    return place_ != nullptr ? place_->body.sensorBlock.diameter : ValueWithUnit();
}

bool SetSpeedContext::PlaceHasReference() const {
    return place_ != nullptr && is_valid(place_->body.sensorBlock.diameter);
}

bool SetSpeedContext::UsesLineSpeed() const {
    return referenceFlag_ && (place_ == nullptr || PlaceHasReference());
}

void SetSpeedContext::ClearSpeed() {
    if (!IsEffectiveSpeedValid())
        return;
    if (placeSpeed_.HasUnit())
        placeSpeed_ = ValueWithUnit(0.0, PlaceHasReference() ? kUnitMPerS : kUnitHz);
    else
        machineSpeed_ = ValueWithUnit(0.0, referenceFlag_ ? kUnitMPerS : kUnitHz);
}

void SetSpeedContext::SetMachineSpeed(const ValueWithUnit& value, int32_t tag) {
    machineSpeed_ = value;
    machineTag_ = tag;
    // A place speed left standing would go on hiding the new machine speed.
    placeSpeed_.Reset();
}

void SetSpeedContext::SetSpeed(const ValueWithUnit& value, int32_t tag) {
    const Unit& unit = value.GetUnit();
    if (is_velocity_kind(unit)) {
        if (UsesLineSpeed())
            SetMachineSpeed(value, tag);
        return;
    }
    if (!is_frequency_kind(unit))
        return;
    if (!referenceFlag_) {
        SetMachineSpeed(value, tag);
    } else if (place_ == nullptr) {
        // A line-speed machine without a place: no reference to convert with.
    } else if (PlaceHasReference()) {
        try {
            // The conversion comes first, so when it throws, neither the speeds nor the tags have
            // been touched.
            SetMachineSpeed(value.ConvertTo(kUnitMPerS, GetPlaceReference()), tag);
        } catch (const std::exception&) {
            // Not convertible: the values stay as they were.
        }
    } else {
        // The place has no valid diameter to convert with, so the frequency is kept for this place
        // alone and the machine speed stays unchanged behind it.
        placeSpeed_ = value;
        placeTag_ = tag;
    }
}

SpeedHz SetSpeedContext::GetSpeedHz() const {
    if (IsEffectiveSpeedValid()) {
        try {
            // A frequency converts directly; a line speed through the place's reference.
            return {GetEffectiveSpeed().ConvertTo(kUnitHz, GetPlaceReference()).GetValue(), false};
        } catch (const std::exception&) {
            // A valid speed that fails to convert gives 0 and does not fall through to the default
            // below.
            return {};
        }
    }
    const double defaultSpeed = place_ != nullptr ? place_->body.sensorBlock.blockValue : 0.0;
    if (defaultSpeed > 0) {
        // One matching measurement is enough: a default of 25 without a valid entered speed then
        // gives {25, true}.
        for (const DataBuffer* buffer : GetSelectedMeasurements()) {
            if (buffer->GetItemTypeParam().IsTevra())
                return {defaultSpeed, true};
        }
    }
    return {};
}

std::vector<DataBuffer*> SetSpeedContext::GetSelectedMeasurements() const {
    std::vector<DataBuffer*> out;
    if (holder_ != nullptr)
        holder_->GetSelectedMeasurements(out);
    return out;
}

}  // namespace r6600
