#include "params/param_dst_trigger.h"

#include <limits>

#include "core/number_format.h"
#include "core/param_texts.h"
#include "core/unit_conversion.h"
#include "params/param_dst_channel.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

}  // namespace

// --- ParamDstTrigControl ------------------------------------------------------------------------

bool ParamDstTrigControl::IsShown() const {
    return allowed || *value;
}

std::wstring ParamDstTrigControl::GetLabel() const {
    return *meas::TriggerControled().Get();
}

void ParamDstTrigControl::Validate(const bool& v) const {
    if (v && !allowed)
        throw Exceptions::InvalidValue(Self());
}

// --- ParamDstTrigLevel --------------------------------------------------------------------------

std::wstring ParamDstTrigLevel::GetLabel() const {
    return label_with_unit(*param_text::TrigDlg::TresholdLevel().Get(), unit.GetText());
}

VariableList ParamDstTrigLevel::GetChoices() const {
    return {std::make_shared<VariableUser>()};
}

void ParamDstTrigLevel::Validate(const float& v) const {
    if (v == 0.0f)
        throw Exceptions::InvalidValue(Self());
}

// --- ParamDstTreshold ---------------------------------------------------------------------------

ParamDstTreshold::ParamDstTreshold(float* value, const NumberFormat& format, const Unit& stored,
                                   const Unit& display)
    : ParamDstValueWithUnitTempl<float>(value, format) {
    double f = 1.0;
    double o = 0.0;
    if (unit_conversion(&stored, &display, f, o)) {
        factor = static_cast<float>(f);
        offset = static_cast<float>(o);
    }
    unitText = display.GetText();
}

std::wstring ParamDstTreshold::GetLabel() const {
    return label_with_unit(*meas::Threshold().Get(), unitText);
}

VariableList ParamDstTreshold::GetChoices() const {
    return {make_variable(0.0f), std::make_shared<VariableUser>()};
}

float ParamDstTreshold::GetDefault() const {
    return std::numeric_limits<float>::infinity();
}

// --- ParamDstStartOfRec -------------------------------------------------------------------------

std::wstring ParamDstStartOfRec::GetLabel() const {
    return *param_text::RecordDlg::RecTrigger().Get();
}

const std::vector<KT7_RecorderTrigger>& ParamDstStartOfRec::GetAllowedValues() const {
    static const std::vector<KT7_RecorderTrigger> codes{RecordStartFreerun, RecordStartExternal,
                                                        RecordStartAmplitude};
    return codes;
}

const std::vector<const LocalText*>& ParamDstStartOfRec::GetItemTexts() const {
    return param_table::recorder_trigger_names();
}

// --- ParamDstRecordChannel ----------------------------------------------------------------------

ParamDstRecordChannel::ParamDstRecordChannel(uint8_t* value, RecordChannelChoice choice,
                                             std::shared_ptr<ParamDstGroup> group)
    : ParamDstTemplate<uint8_t>(value), choice(choice), group(std::move(group)) {}

VariableList ParamDstRecordChannel::GetChoices() const {
    return {make_variable(uint8_t{1}), make_variable(uint8_t{0})};
}

std::wstring ParamDstRecordChannel::ToText(const uint8_t& v) const {
    return *(v != 0 ? param_text::Common::on() : param_text::Common::off()).Get();
}

uint8_t ParamDstRecordChannel::FromText(const std::wstring& text) const {
    // The order of ParamDstBoolOnOff: the English words, the plain words, then the current
    // texts of on / off and yes / no.
    namespace common = param_text::Common;
    if (text == common::on().GetDefault() || text == L"true")
        return 1;
    if (text == common::off().GetDefault() || text == L"false")
        return 0;
    if (common::on().Matches(text))
        return 1;
    if (common::off().Matches(text))
        return 0;
    if (common::yes().Matches(text))
        return 1;
    if (common::no().Matches(text))
        return 0;
    throw Exceptions::InvalidText(Self());
}

std::wstring ParamDstRecordChannel::GetConfigText() const {
    return (*value != 0 ? param_text::Common::on() : param_text::Common::off()).GetDefault();
}

void ParamDstRecordChannel::SetValue(const uint8_t& v) {
    if ((*value != 0) == (v != 0))
        return;
    ParamDstTemplate<uint8_t>::SetValue(static_cast<uint8_t>(v != 0 ? 1 : 0));
}

std::wstring ParamDstRecordChannel::GetLabel() const {
    const param_table::NameMap& kinds = param_table::record_channel_labels();
    const auto it = kinds.find(choice.kind);
    if (it == kinds.end())
        throw Exceptions::UnknownConstrain(Self());
    std::wstring label = *it->second->Get();
    if (group && group->IsShown())
        label += L" " + group->GetValueText();
    if (choice.numbered)
        label += number_to_text(static_cast<uint32_t>(choice.index) + 1);
    return label;
}

// --- ParamDstTime -------------------------------------------------------------------------------

std::wstring ParamDstTime::GetLabel() const {
    return label_with_unit(*meas::EqLevelTime().Get(),
                           *param_text::RunupGlobalsTimeUnits::seconds().Get());
}

VariableList ParamDstTime::GetChoices() const {
    return {std::make_shared<VariableUser>()};
}

void ParamDstTime::Validate(const int32_t& v) const {
    if (v < 1)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(1));
    if (v > 99999)
        throw Exceptions::MustBeLess(Self(), ToText(100000));
}

}  // namespace r6600
