/*
 * Builds a list of setting rows, offers the choices for a selected row and writes a picked or
 * typed value back into settings_, the dialog's own copy. The row id links the steps: BuildRows
 * assigns it, FillOptions and ApplyText choose their branch by it, and rows for points and planes
 * carry their index in it as an offset. Picked and typed values both end in KeepPointsAbovePlanes,
 * which runs after the new value is stored because it compares the two counts as they then stand.
 */
#include "balancing/screens/adv_balancer_dlg.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "core/meas_param_limits.h"
#include "core/sampling_tables.h"
#include "instrument/instrument.h"
#include "system/display_text_helpers.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "widgets/smart_num_entry.h"

namespace {

// A count of 1 averages nothing, so 1 and anything below it read as "off"; 2 and above show the
// number.
std::wstring averages_text(int32_t averages) {
    return averages <= 1 ? texts::Common().off : format_int2(averages);
}

// The input channels of the instrument, then -1 ("off").
std::vector<int32_t> channel_choices() {
    std::vector<int32_t> choices;
    const uint32_t count = instrument().GetAcChannelCount();
    for (uint32_t c = 0; c < count; ++c)
        choices.push_back(int32_t(c));
    choices.push_back(-1);
    return choices;
}

}  // namespace

std::vector<int32_t> AdvBalancerDlg::ResolutionChoices() {
    const int64_t largest = r6600::meas_param_limits().resolutionMax;
    const int64_t first = r6600::smallest_integral_multiple(1.0f);
    std::vector<int32_t> choices;
    // Starting from zero or less would offer counts that are zero or negative, so the list stays
    // empty instead.
    if (first <= 0)
        return choices;
    // A start that is a power of two gives a doubling series, such as 4, 8, 16. Another start, say
    // 5, gives 5, 10, 25, 50 and 500, without the values above largest.
    if (std::has_single_bit(uint64_t(first))) {
        for (int64_t v = first; v <= largest; v *= 2)
            choices.push_back(int32_t(v));
    } else {
        for (int64_t factor : {1, 2, 5, 10, 100})
            if (first * factor <= largest)
                choices.push_back(int32_t(first * factor));
    }
    return choices;
}

std::wstring AdvBalancerDlg::ResolutionText(int32_t resolution) {
    return utils::lower_case(texts::Balancer().Speed) + L" / " + format_int2(resolution);
}

void AdvBalancerDlg::BuildRows() {
    // Comes before the first row, so that the counts and lists read below are the normalised ones.
    settings_.Normalize();
    const texts::BalancerBasicDlgSection& basic = texts::BalancerBasicDlg();
    const texts::MeasDlgSection& meas = texts::MeasDlg();
    const texts::BalancerSection& balancer = texts::Balancer();

    AddFieldRow(basic.Planes, format_int2(settings_.planes), kPlanes, settings_.planes);
    AddFieldRow(basic.Points, format_int2(settings_.points), kPoints, settings_.points);
    AddFieldRow(basic.Measmode, measuring_mode_text(&settings_.measMode), kMeasMode,
                settings_.measMode);
    AddFieldRow(meas.Avg, averages_text(settings_.averages), kAverages, settings_.averages);
    // The time of one block, under the value as its note (a row with a note is a line
    // taller in the side-button layout, so the two never share a line).
    AddFieldRow(meas.Resolution, ResolutionText(settings_.resolution), kResolution,
                settings_.resolution, true,
                L"t = " + format_int2(settings_.resolution) + L" " + texts::Common().revs);
    // The size check keeps the index inside the list if the count is larger than the list. With 3
    // points the row ids are 1000 to 1002.
    for (int32_t p = 0; p < settings_.points && size_t(p) < settings_.channels.size(); ++p)
        AddFieldRow(balancer.Point + L" " + index_letter(p) + L" - " + meas.Channel,
                    format_channel_or_off(settings_.channels[size_t(p)]), kFirstPoint + p,
                    settings_.channels[size_t(p)]);
    for (int32_t k = 0; k < settings_.planes && size_t(k) < settings_.removeTrialWeight.size();
         ++k)
        AddFieldRow(balancer.Plane + L" " + format_int2(k + 1) + L" - " + basic.RemoveTrial,
                    flag_yes_no_text(settings_.removeTrialWeight[size_t(k)]), kFirstPlane + k,
                    settings_.removeTrialWeight[size_t(k)]);
    AddFieldRow(meas.Sampling, enum2_param_text2(&settings_.sampling), kSampling,
                settings_.sampling);
}

void AdvBalancerDlg::FillOptions(int rowId) {
    const texts::BalancerBasicDlgSection& basic = texts::BalancerBasicDlg();
    switch (rowId) {
        case kPlanes:
            for (int32_t n = 1; n <= kMaxPlanes; ++n)
                AddOption(format_int2(n), n);
            return;
        case kPoints:
            // Fewer points than planes are not offered: with 3 planes the list runs from 3 to 8.
            // The max keeps the list from starting below 1.
            for (int32_t n = std::max(settings_.planes, 1); n <= kMaxPoints; ++n)
                AddOption(format_int2(n), n);
            return;
        case kMeasMode:
            AddOption(basic.MeasmodeSingle, int32_t(1));
            AddOption(basic.MeasmodeOnlineMeter, int32_t(0));
            return;
        case kAverages:
            for (int32_t n : {1, 2, 4, 8, 16, 32})
                AddOption(averages_text(n), n);
            AddUserOption(texts::MeasDlg().user);
            return;
        case kResolution:
            for (int32_t n : ResolutionChoices())
                AddOption(ResolutionText(n), n);
            AddUserOption(texts::MeasDlg().user);
            return;
        case kSampling: {
            for (int32_t v : {0, 1})
                AddOption(enum2_param_text2(&v), v);
            return;
        }
        default:
            break;
    }
    // These ids are ranges rather than single cases: 1000 to 1007 select a point's channel, 2000
    // to 2007 a plane's trial weight removal.
    if (rowId >= kFirstPoint && rowId < kFirstPoint + kMaxPoints) {
        for (int32_t channel : channel_choices())
            AddOption(format_channel_or_off(channel), channel);
    } else if (rowId >= kFirstPlane && rowId < kFirstPlane + kMaxPlanes) {
        AddOption(basic.RemoveTrialYes, uint8_t(1));
        AddOption(basic.RemoveTrialNo, uint8_t(0));
    }
}

void AdvBalancerDlg::ApplyText(const std::wstring& text, int rowId) {
    // Only the four rows named here take a typed number; text for another row returns without
    // changing anything.
    int32_t* field = nullptr;
    switch (rowId) {
        case kPlanes: field = &settings_.planes; break;
        case kPoints: field = &settings_.points; break;
        case kAverages: field = &settings_.averages; break;
        case kResolution: field = &settings_.resolution; break;
        default: return;
    }
    const std::optional<int> typed = smart::read_int_text(text);
    if (!typed) {
        // Text without a readable integer leaves the field as it was and sets the inherited
        // keepState flag.
        keepState = true;
        return;
    }
    // A count out of range would size the lists and the grid wrongly or divide by zero.
    switch (rowId) {
        case kPlanes: *field = std::clamp<int32_t>(*typed, 1, kMaxPlanes); break;
        // The inner clamp keeps the lower bound from exceeding kMaxPoints, which std::clamp
        // requires. With 3 planes, typing 2 stores 3 and typing 12 stores 8.
        case kPoints:
            *field = std::clamp<int32_t>(*typed, std::clamp(settings_.planes, 1, kMaxPoints),
                                         kMaxPoints);
            break;
        default: *field = std::max<int32_t>(*typed, 1); break;
    }
    // Matters mainly for the planes row: typing 5 planes while there are 3 points raises the
    // points to 5.
    KeepPointsAbovePlanes(rowId);
}

void AdvBalancerDlg::ApplyOption() {
    ApplyOptionBytes();
    KeepPointsAbovePlanes(SelectedRowId());
}

// The row that changed keeps its value and the other count gives way: 4 planes picked with 2
// points makes 4 points. A change in some other row leaves both counts alone.
void AdvBalancerDlg::KeepPointsAbovePlanes(int changedRow) {
    if (settings_.points >= settings_.planes)
        return;
    if (changedRow == kPlanes)
        settings_.points = settings_.planes;
    else if (changedRow == kPoints)
        settings_.planes = settings_.points;
}

// Without a current row the result is -1, which matches no row id, so callers that compare it do
// nothing.
int AdvBalancerDlg::SelectedRowId() const {
    return CurrentRowIndex() >= 0 ? GetId(unsigned(CurrentRowIndex())) : -1;
}
