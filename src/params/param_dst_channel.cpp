#include "params/param_dst_channel.h"

#include <stdexcept>

#include "core/param_texts.h"
#include "core/text_utils.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr wchar_t kKeyChannel[] = L"channel";
constexpr wchar_t kKeyChannel1[] = L"channel_1";
constexpr wchar_t kKeyChannel2[] = L"channel_2";
constexpr wchar_t kKeyPointDirection[] = L"point direction";

// A group size of 0 would divide by zero; it is taken as 1 (every channel its own group).
ChannelChoice with_valid_group_size(ChannelChoice choice) {
    if (choice.groupSize == 0)
        choice.groupSize = 1;
    return choice;
}

}  // namespace

// --- ParamDstGroup ------------------------------------------------------------------------------

bool ParamDstGroup::IsShown() const {
    return maxGroup != 0 || *value != 0;
}

std::wstring ParamDstGroup::GetLabel() const {
    return *param_text::RecordDlg::Group().Get();
}

VariableList ParamDstGroup::GetChoices() const {
    return make_variable_range<int32_t>(0, maxGroup);
}

std::wstring ParamDstGroup::ToText(const int32_t& v) const {
    // Beyond "Z" a letter would be some other character (or no character at all).
    if (v < 0 || v > 25)
        return number_to_text(v);
    return std::wstring(1, static_cast<wchar_t>(L'A' + v));
}

void ParamDstGroup::Validate(const int32_t& v) const {
    if (v < 0)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(0));
    if (v > maxGroup)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(maxGroup));
}

// --- ParamDstChannel ----------------------------------------------------------------------------

ParamDstChannel::ParamDstChannel(uint8_t* value, ChannelChoice choice,
                                 std::shared_ptr<ParamDstGroup> group,
                                 std::shared_ptr<ParamDstTemplate<bool>> allChannels,
                                 std::shared_ptr<ParamDstChannel> partner)
    : ParamDstTemplate<uint8_t>(value),
      choice(with_valid_group_size(choice)),
      group(std::move(group)),
      allChannels(std::move(allChannels)),
      partner(std::move(partner)) {
    if (!this->partner)
        return;
    this->partner->AddChangeListener(
        [this](const uint8_t& n, const uint8_t& o) { return FollowPartner(n, o); });
    // The partner follows this one; the callback keeps the partner alive.
    AddChangeListener([other = this->partner](const uint8_t& n, const uint8_t& o) {
        return other->FollowPartner(n, o);
    });
}

bool ParamDstChannel::IsShown() const {
    return choice.maxChannel != 0 || *value != 0;
}

bool ParamDstChannel::IsEditable() const {
    return !(allChannels && allChannels->GetValue());
}

std::wstring ParamDstChannel::GetLabel() const {
    const param_table::NameMap& labels = param_table::channel_labels();
    const auto it = labels.find(choice.role);
    if (it == labels.end())
        throw Exceptions::UnknownConstrain(Self());
    return *it->second->Get();
}

std::wstring ParamDstChannel::GetSymbol() const {
    return param_table::kSymbolChannel;
}

std::wstring ParamDstChannel::GetConfigKey() const {
    switch (choice.role) {
        case 1:
        case 3:
            return kKeyChannel1;
        case 2:
        case 4:
            return kKeyChannel2;
        default:
            return kKeyChannel;
    }
}

VariableList ParamDstChannel::GetChoices() const {
    return make_variable_range<uint8_t>(0, choice.maxChannel);
}

std::wstring ParamDstChannel::ToText(const uint8_t& v) const {
    std::wstring text;
    if (group && group->IsShown())
        text = group->GetValueText();
    return text + number_to_text(static_cast<uint32_t>(v) + 1);
}

uint8_t ParamDstChannel::FromText(const std::wstring& text) const {
    try {
        const int64_t n = to_int64(text);
        if (n >= 1 && n <= 256)
            return static_cast<uint8_t>(n - 1);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    throw Exceptions::InvalidText(Self());
}

void ParamDstChannel::Validate(const uint8_t& v) const {
    if (v > choice.maxChannel)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(choice.maxChannel));
    if (!choice.checkPartner || !partner)
        return;
    const uint8_t other = partner->GetValue();
    if (v == other)
        throw Exceptions::MustBeNotEq(Self(), partner->GetLabel());
    // The partner's group, in 8-bit arithmetic.
    const uint8_t g = choice.groupSize;
    const auto low = static_cast<uint8_t>((other / g) * g);
    const auto high = static_cast<uint8_t>(low + g - 1);
    if (v < low)
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(low));
    if (v > high)
        throw Exceptions::MustBeLessOrEq(Self(), ToText(high));
}

bool ParamDstChannel::FollowPartner(const uint8_t& newValue, const uint8_t& oldValue) {
    const uint8_t g = choice.groupSize;
    const uint8_t current = *value;
    if (newValue == current) {
        SetValue(oldValue);  // the two exchange their channels
        return true;
    }
    if (newValue / g == current / g)
        return true;  // same group
    int32_t first = (newValue / g) * g;
    if (first == newValue)
        ++first;
    // Past the last channel there is no place in that group: stay (a wrap to channel 0
    // could make the pair chase each other round for ever).
    if (first > 255)
        return true;
    SetValue(static_cast<uint8_t>(first));
    return true;
}

// --- ParamDstAllChannels ------------------------------------------------------------------------

std::wstring ParamDstAllChannels::GetLabel() const {
    return *meas::AllChannels().Get();
}

// --- ParamDstPointDirection ---------------------------------------------------------------------

std::wstring ParamDstPointDirection::GetLabel() const {
    return *meas::PointDirection().Get();
}

std::wstring ParamDstPointDirection::GetConfigKey() const {
    return kKeyPointDirection;
}

const std::vector<PointDirection>& ParamDstPointDirection::GetAllowedValues() const {
    return param_table::point_direction_codes();
}

const std::vector<const LocalText*>& ParamDstPointDirection::GetItemTexts() const {
    return param_table::point_direction_names();
}

}  // namespace r6600
