/*
 * Decodes the bound result block into display values on each call and caches only the unit factors
 * and unit texts. SetUnits fills that cache, and the value texts multiply by the factor and append
 * the text. Level and Weight read the block without checking for a buffer, so the public readers
 * test HasData before they use them.
 */
#include "graphs/tevra_result_view.h"

#include <algorithm>
#include <cmath>

#include "core/fault_severity.h"
#include "core/unit.h"
#include "core/unit_conversion.h"
#include "storage/data_buffer_tevra_val.h"
#include "storage/le_bytes.h"
#include "system/text_helpers.h"
#include "texts/enum_setting_texts.h"
#include "texts/tevra_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

constexpr int32_t kOffsetBearingValue = 0;
constexpr int32_t kOffsetMachineValue = 8;
constexpr int32_t kOffsetLevels = 16;
constexpr int32_t kOffsetWeights = 22;
// Weights in their stored order.
constexpr int32_t kNoFault = 0;
// These index the weights, whose order differs from that of the level bytes: looseness is weight 4
// but level 3, misalignment is weight 3 but level 4.
constexpr int32_t kUnbalance = 2;
constexpr int32_t kMisalignment = 3;
constexpr int32_t kLooseness = 4;
constexpr int32_t kOther = 5;
// Level bytes.
constexpr int32_t kMachineLevel = 0;
constexpr int32_t kBearingLevel = 1;

// Levels run from 0 to 255, so the two limits lie at one third and two thirds of the range.
constexpr uint8_t kWarningLevel = 85;
constexpr uint8_t kDangerLevel = 170;

void set_side(const r6600::Unit* stored, const r6600::Unit* shown, double& factor,
              std::wstring& text) {
    // Returns before either output is touched, so the earlier factor and text stay in force
    // together.
    if (shown == nullptr)
        return;
    double f = 1.0;
    double offset = 0.0;
    int32_t order = 0;
    factor = r6600::unit_conversion_ex(stored, shown, f, offset, order) ? f : 1.0;
    format_unit_label(text, shown, nullptr, nullptr, false, false, false, nullptr);
}

// Zero, negative and NaN values show as a dash just like missing data, since each fails the
// comparison with 0.
std::wstring value_text(bool hasData, double value, double factor, const std::wstring& unit) {
    if (hasData && value > 0.0)
        return format_value_precision(value * factor) + unit;
    return L"-" + unit;
}

}  // namespace

void TevraResultView::SetUnits(const r6600::Unit* bearing, const r6600::Unit* machine) {
    set_side(&r6600::kUnitGAcceleration, bearing, bearingFactor_, bearingUnit_);
    set_side(&r6600::kUnitMmPerS, machine, machineFactor_, machineUnit_);
}

bool TevraResultView::HasData() const {
    return buffer_ != nullptr && buffer_->IsDataValid();
}

uint8_t TevraResultView::Level(int32_t i) const {
    return buffer_->result.bytes[size_t(kOffsetLevels + i)];
}

// Weight i starts at 22 + 8 x i, so looseness (4) is read from byte 54. The offsets are not
// multiples of 8, so the double must not be read through a cast pointer.
double TevraResultView::Weight(int32_t i) const {
    return r6600::load_le<double>(buffer_->result.bytes.data() + kOffsetWeights + 8 * i);
}

std::wstring TevraResultView::BearingValueText() const {
    const bool data = HasData();
    const double v =
        data ? r6600::load_le<double>(buffer_->result.bytes.data() + kOffsetBearingValue) : 0.0;
    return value_text(data, v, bearingFactor_, bearingUnit_);
}

std::wstring TevraResultView::MachineValueText() const {
    const bool data = HasData();
    const double v =
        data ? r6600::load_le<double>(buffer_->result.bytes.data() + kOffsetMachineValue) : 0.0;
    return value_text(data, v, machineFactor_, machineUnit_);
}

std::array<int32_t, 6> TevraResultView::GetBarCounts() const {
    std::array<int32_t, 6> counts{};
    if (!HasData())
        return counts;
    for (int32_t i = 0; i < 6; ++i) {
        const uint8_t b = Level(i);
        // The negated product is truncated towards zero and subtracted from 1: level 128 gives
        // -10.04, then -10, then 11 bars. Level 255 would give 21, which min cuts to 20. Level 0
        // is taken out first because the formula would give it 1 bar.
        counts[size_t(i)] = b == 0 ? 0 : std::min(20, 1 - int32_t(std::trunc(b * -20.0 / 255)));
    }
    return counts;
}

std::array<double, 4> TevraResultView::GetDistribution() const {
    std::array<double, 4> shares{};
    if (!HasData())
        return shares;
    // The weights are the expert's four category values; the shares are theirs.
    r6600::FaultSeverityValues values;
    values.category1 = Weight(kUnbalance);
    values.category2 = Weight(kMisalignment);
    values.category3 = Weight(kLooseness);
    values.category4 = Weight(kOther);
    r6600::category_percentages(values, shares[0], shares[1], shares[2], shares[3]);
    return shares;
}

std::wstring TevraResultView::IsoValueText() const {
    // machineUnit_ is empty until SetUnits has been given a machine unit, and the limit is not
    // shown without one.
    if (!HasData() || machineUnit_.empty())
        return std::wstring();
    const double limit =
        buffer_->GetHeader().Get<float>(r6600::DataRecordHeader::kOffsetExpertValue) *
        machineFactor_;
    return format_over_value(limit, &machineUnit_);
}

std::wstring TevraResultView::IsoTitleText() const {
    if (!HasData())
        return std::wstring();
    const uint8_t c = buffer_->GetHeader().Get<uint8_t>(r6600::DataRecordHeader::kOffsetIsoClass);
    return iso_class_text(&c);
}

int32_t TevraResultView::IsoZone() const {
    return HasData() ? buffer_->GetHeader().Get<int32_t>(r6600::DataRecordHeader::kOffsetExpertCode)
                     : 0;
}

double TevraResultView::HeaderValue() const {
    return HasData() ? buffer_->GetHeader().GetSpeed() : 0.0;
}

std::wstring TevraResultView::DiagnosisText() const {
    if (!HasData())
        return std::wstring();
    const texts::TevraSection& t = texts::Tevra();
    const uint8_t c = Level(kMachineLevel);
    const uint8_t b = Level(kBearingLevel);
    std::wstring text;
    if (c < kWarningLevel && b < kWarningLevel)
        text = t.ConditionOk;
    else if (c >= kDangerLevel || b >= kDangerLevel)
        text = t.ConditionDanger;
    else
        text = t.ConditionWarning;
    // The warning sentence starts at 85 but the source only above it, so a machine level of
    // exactly 85 brings no source line.
    if (c > kWarningLevel) {
        // The largest of no fault, unbalance, misalignment and looseness, ties to the earlier;
        // a larger "other" weight beats them all.
        const int32_t order[] = {kNoFault, kUnbalance, kMisalignment, kLooseness};
        // Starting from no fault and replacing it only on a strictly larger weight means that
        // equal weights, all zeros included, name no source.
        int32_t best = kNoFault;
        for (const int32_t w : order)
            if (Weight(w) > Weight(best))
                best = w;
        const std::wstring* source = nullptr;
        if (Weight(kOther) > Weight(best))
            source = &t.Other;
        else if (best == kUnbalance)
            source = &t.Unbalance;
        else if (best == kMisalignment)
            source = &t.Misalignment;
        else if (best == kLooseness)
            source = &t.Looseness;
        if (source != nullptr)
            utils::append_line(text, *source);
    }
    if (b > kWarningLevel)
        utils::append_line(text, t.BearingFailure);
    return text;
}
