/*
 * Implements the three order parameters: a single order, a preset order set and the number of
 * orders of a spectrum. The number of orders can be coupled to a line count by two change
 * listeners, one on each side, and each moves the other parameter only when four times the orders
 * exceeds the lines. That strict comparison is what ends the exchange, because after a move both
 * sides are equal. The range checks on floats are negated comparisons, so NaN is refused instead
 * of slipping through.
 */
#include "params/param_dst_orders.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr float kMaxOrder = 6400.0f;
constexpr uint8_t kMinHighestOrder = 1;
constexpr uint8_t kMaxHighestOrder = 10;

// Starts from a default OrdersParam and sets its members by name, so the presets do not depend on
// the order in which the members are declared.
OrdersParam orders_preset(bool halfOrders, uint8_t highest) {
    OrdersParam preset;
    preset.halfOrders = halfOrders;
    preset.highestOrder = highest;
    return preset;
}

// A float in int32, saturated (NaN gives 0), so a damaged value converts without undefined
// behaviour.
int32_t saturate_to_int32(float x) {
    if (!(x == x))
        return 0;
    // The float literal rounds to 2147483648, one above the int32 maximum, so the comparison has
    // to include equality: a float of exactly that size would not fit the cast below.
    if (x >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

}  // namespace

// --- ParamDstOrder ------------------------------------------------------------------------------

std::wstring ParamDstOrder::GetLabel() const {
    return *meas::Order().Get();
}

std::wstring ParamDstOrder::GetSymbol() const {
    return param_table::kSymbolOrder;
}

std::wstring ParamDstOrder::GetHint() const {
    if (!nearest)
        return {};
    // Texts are compared instead of numbers, so a difference too small to show in the number
    // format gives no hint.
    const std::wstring text = ToText(static_cast<float>(nearest()));
    if (text == GetValueText())
        return {};
    return *meas::nearestpossible().Get() + L" = " + text;
}

VariableList ParamDstOrder::GetChoices() const {
    const std::vector<float>& orders = param_table::orders();
    return make_variables(orders.begin(), orders.end(), true);
}

void ParamDstOrder::Validate(const float& v) const {
    // NaN fails this test too and is reported as not being above 0.
    if (!(v > 0.0f))
        throw Exceptions::MustBeGreater(Self(), ToText(0.0f));
    if (!(v <= kMaxOrder))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(kMaxOrder));
}

// --- ParamDstOrders -----------------------------------------------------------------------------

std::wstring ParamDstOrders::GetLabel() const {
    return *meas::Orders().Get();
}

VariableList ParamDstOrders::GetChoices() const {
    // Read in sequence as "1/2, 1-5", "1-5", "1/2, 1-10" and "1-10".
    return {make_variable(orders_preset(true, 5)), make_variable(orders_preset(false, 5)),
            make_variable(orders_preset(true, 10)), make_variable(orders_preset(false, 10))};
}

std::wstring ParamDstOrders::ToText(const OrdersParam& orders) const {
    return std::wstring(orders.halfOrders ? L"1/2, 1-" : L"1-") +
           number_to_text(orders.highestOrder);
}

OrdersParam ParamDstOrders::FromText(const std::wstring&) const {
    throw Exceptions::InvalidText(Self());
}

void ParamDstOrders::Validate(const OrdersParam& orders) const {
    if (orders.highestOrder < kMinHighestOrder)
        throw Exceptions::MustBeGreaterOrEq(Self(), number_to_text(kMinHighestOrder));
    if (orders.highestOrder > kMaxHighestOrder)
        throw Exceptions::MustBeLessOrEq(Self(), number_to_text(kMaxHighestOrder));
}

// --- ParamDstNumOrders --------------------------------------------------------------------------

ParamDstNumOrders::ParamDstNumOrders(float* value, const NumberFormat& format,
                                     RevolutionsSource revolutions,
                                     std::shared_ptr<ParamDstTemplate<int32_t>> lines)
    : ParamDstUFloatTempl<float>(value, format),
      revolutions(std::move(revolutions)),
      lines(std::move(lines)) {
    // The bare name means the constructor parameter, which has been moved from and is empty by
    // now; this-> reaches the member. Without a partner no rule is installed and the orders change
    // freely.
    if (!this->lines)
        return;
    this->lines->AddChangeListener(
        [this](const int32_t& n, const int32_t& o) { return OnLinesChanged(n, o); });
    AddChangeListener([this](const float& n, const float& o) { return OnOrdersChanged(n, o); });
}

std::wstring ParamDstNumOrders::GetLabel() const {
    return *meas::Orders().Get();
}

std::wstring ParamDstNumOrders::GetHint() const {
    if (!revolutions)
        return {};
    return L"t = " + number_to_text(revolutions()) + L" " + *param_text::Common::revs().Get();
}

VariableList ParamDstNumOrders::GetChoices() const {
    const std::vector<float>& counts = param_table::numbers_of_orders();
    return make_variables(counts.begin(), counts.end(), false);
}

std::wstring ParamDstNumOrders::ToText(const float& v) const {
    // Whole multiples of 5 are exact in int64 far beyond any order count.
    const double fifths = static_cast<double>(v) / 5.0;
    // Guards the cast below, which is undefined for NaN and for values beyond int64. In the normal
    // case 403 gives 80.6 fifths, cut to 80, and reads "400".
    if (!(std::fabs(fifths) < 1e15))
        return format_number(v, format);
    return std::to_wstring(static_cast<int64_t>(fifths) * 5);
}

void ParamDstNumOrders::Validate(const float& v) const {
    // Only the ends of the table are used, so it must be non-empty and ascending. Values between
    // entries have to pass, because OnLinesChanged can store any quarter of a line count: 901
    // lines give 225.25 orders.
    const std::vector<float>& counts = param_table::numbers_of_orders();
    if (!(v >= counts.front()))
        throw Exceptions::MustBeGreaterOrEq(Self(), ToText(counts.front()));
    if (!(v <= counts.back()))
        throw Exceptions::MustBeLessOrEq(Self(), ToText(counts.back()));
}

// Works on the stored values, not the arguments, so it relies on the new line count being stored
// before listeners run. With 400 orders, a drop to 800 lines gives 1600 > 800 and sets the orders
// to 200; OnOrdersChanged then finds 800 against 800 and leaves the lines alone.
bool ParamDstNumOrders::OnLinesChanged(const int32_t&, const int32_t&) {
    const int32_t lineCount = lines->GetValue();
    if (4.0f * *value > static_cast<float>(lineCount))
        SetValue(static_cast<float>(lineCount) * 0.25f);
    return true;
}

// The opposite direction: raising the orders to 400 at 800 lines needs 1600, so the lines are set
// to 1600. Lowering the orders never lowers the lines, and a NaN order count fails the comparison
// and moves nothing.
bool ParamDstNumOrders::OnOrdersChanged(const float&, const float&) {
    const float needed = 4.0f * *value;
    if (needed > static_cast<float>(lines->GetValue()))
        lines->SetValue(saturate_to_int32(needed));
    return true;
}

}  // namespace r6600
