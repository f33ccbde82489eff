/*
 * Supplies labels and choice lists for identification numbers and speed limits, and a two-valued
 * manual-entry switch. The numeric parameters offer at most one fixed value beside free entry and
 * leave reading and writing of text to their base classes. The switch instead takes its choices
 * and its validation from one shared table and can only be set by choosing.
 */
#include "params/param_dst_identification.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

// The value, then the free-entry choice.
template <typename T>
VariableList value_then_free_entry(T value) {
    // The argument's type decides the type of the holder, so callers pass a literal of the
    // parameter's own value type: 0u for uint32, 0.0f for float.
    return {make_variable(value), std::make_shared<VariableUser>()};
}

}  // namespace

std::wstring ParamDstMachineId::GetLabel() const {
    return *meas::MachineId().Get();
}

VariableList ParamDstMachineId::GetChoices() const {
    return value_then_free_entry(0u);
}

std::wstring ParamDstMachinePartId::GetLabel() const {
    return *meas::MachinePartId().Get();
}

VariableList ParamDstMachinePartId::GetChoices() const {
    return value_then_free_entry(0u);
}

std::wstring ParamDstSourceId::GetLabel() const {
    return *meas::SourceID().Get();
}

VariableList ParamDstSourceId::GetChoices() const {
    // The default, 4294967295, is not offered as a choice.
    return {std::make_shared<VariableUser>()};
}

std::wstring ParamDstMinSpeed::GetLabel() const {
    return LabelWithUnit(meas::MinimumSpeed());
}

VariableList ParamDstMinSpeed::GetChoices() const {
    return value_then_free_entry(0.0f);
}

std::wstring ParamDstMaxSpeed::GetLabel() const {
    return LabelWithUnit(meas::MaximumSpeed());
}

VariableList ParamDstMaxSpeed::GetChoices() const {
    // Infinity stays infinity when multiplied or divided by a finite positive display factor, so
    // this choice means the same in every unit.
    return value_then_free_entry(std::numeric_limits<float>::infinity());
}

float ParamDstMaxSpeed::GetDefault() const {
    return std::numeric_limits<float>::infinity();
}

// --- ParamDstManualEntry ------------------------------------------------------------------------

ParamDstManualEntry::ParamDstManualEntry(KT7_Subtype* value, ChangeCallback listener)
    : ParamDstTemplate<KT7_Subtype>(value) {
    // An empty callback is not registered, since calling an empty function object would throw.
    if (listener)
        AddChangeListener(std::move(listener));
}

std::wstring ParamDstManualEntry::GetLabel() const {
    return *meas::ManualEntry().Get();
}

VariableList ParamDstManualEntry::GetChoices() const {
    const std::vector<KT7_Subtype>& entries = param_table::manual_entries();
    return make_variables(entries.begin(), entries.end(), false);
}

std::wstring ParamDstManualEntry::ToText(const KT7_Subtype& v) const {
    return *(v == SubtypeManualEntry ? param_text::Common::yes() : param_text::Common::no()).Get();
}

// Even the words that ToText writes cannot be read back.
KT7_Subtype ParamDstManualEntry::FromText(const std::wstring&) const {
    throw Exceptions::InvalidText(Self());
}

// Searches the same table that GetChoices lists, so the offered and the accepted values stay equal
// when the table changes.
void ParamDstManualEntry::Validate(const KT7_Subtype& v) const {
    const std::vector<KT7_Subtype>& entries = param_table::manual_entries();
    if (std::find(entries.begin(), entries.end(), v) == entries.end())
        throw Exceptions::InvalidValue(Self());
}

}  // namespace r6600
