#pragma once
// Frequencies as multiples of the shaft speed: the order of a single-order measurement, the
// order set of an order analysis and the number of orders of an order spectrum.
//
//   class              value                 default        valid
//   ParamDstOrder      float order           1              0 < v <= 6400
//   ParamDstOrders     OrdersParam           1-10           highest order 1 to 10
//   ParamDstNumOrders  float orders          400            5 to 6400
//
// An order set is only chosen (four presets), never typed; it reads "1-n", or "1/2, 1-n"
// with the half order. The number of orders reads as a multiple of 5 (rounded towards 0).
// The order set is what ParamDstResolutionOrders follows.
//
// Orders and lines of an order spectrum: with a line-count partner, the number of orders
// keeps the line count at least four times the orders whichever of the two changes: a new
// line count lowers the orders to a quarter of it, new orders raise the line count to four
// times them. Each move goes through the moved parameter's SetValue; a move it refuses
// raises out of the change that caused it, the first value already stored. The listener on
// the partner points back here by a plain pointer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "params/orders_param.h"
#include "params/param_dst_ufloat_templ.h"
#include "params/variable_lists.h"

namespace r6600 {

class ParamDstOrder : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::Validate;
    // The nearest order the current settings can analyse.
    using NearestSource = std::function<double()>;

    ParamDstOrder(float* value, const NumberFormat& format, NearestSource nearest)
        : ParamDstUFloatTempl<float>(value, format), nearest(std::move(nearest)) {}

    std::wstring GetLabel() const override;
    std::wstring GetSymbol() const override;
    // "nearest possible = " and the nearest order, when its text differs from the value's.
    std::wstring GetHint() const override;
    // 0.2, 0.25, 0.333333, 0.5, 1 ... 5, then the free-entry choice.
    VariableList GetChoices() const override;
    float GetDefault() const override { return 1.0f; }
    // Above 0 (MustBeGreater), at most 6400 (MustBeLessOrEq).
    void Validate(const float& v) const override;

  private:
    const NearestSource nearest;  // may be empty: no hint
};

class ParamDstOrders : public ParamDstTemplate<OrdersParam> {
  public:
    using ParamDstTemplate<OrdersParam>::ToText;
    using ParamDstTemplate<OrdersParam>::Validate;

    explicit ParamDstOrders(OrdersParam* value) : ParamDstTemplate<OrdersParam>(value) {}

    std::wstring GetLabel() const override;
    // Half orders with highest 5, 5, half orders with 10, 10.
    VariableList GetChoices() const override;
    // Orders 1 to 10 without the half order.
    OrdersParam GetDefault() const override { return OrdersParam(); }
    std::wstring ToText(const OrdersParam& orders) const override;
    // Always InvalidText.
    OrdersParam FromText(const std::wstring& text) const override;
    // Highest order 1 to 10 (MustBeGreaterOrEq "1", MustBeLessOrEq "10").
    void Validate(const OrdersParam& orders) const override;
};

class ParamDstNumOrders : public ParamDstUFloatTempl<float> {
  public:
    using ParamDstUFloatTempl<float>::ToText;
    using ParamDstUFloatTempl<float>::Validate;
    // The length of one record in revolutions.
    using RevolutionsSource = std::function<int32_t()>;

    // lines (may be empty): the line count of the same order spectrum; with it the two
    // rules of the header comment are installed.
    ParamDstNumOrders(float* value, const NumberFormat& format, RevolutionsSource revolutions,
                      std::shared_ptr<ParamDstTemplate<int32_t>> lines);

    std::wstring GetLabel() const override;
    // "t = ", the revolutions, " ", "revs"; empty without a source.
    std::wstring GetHint() const override;
    // 5, 10, 25 ... 6400.
    VariableList GetChoices() const override;
    float GetDefault() const override { return 400.0f; }
    // The value rounded towards 0 to a multiple of 5; a value that is no number or too large
    // for that (a damaged record) is shown with the number format.
    std::wstring ToText(const float& v) const override;
    // From the first to the last choice (5 to 6400); values between pass.
    void Validate(const float& v) const override;

  private:
    // The line count changed: orders above a quarter of it become a quarter of it.
    bool OnLinesChanged(const int32_t& newValue, const int32_t& oldValue);
    // The orders changed: a line count below four times them becomes four times them.
    bool OnOrdersChanged(const float& newValue, const float& oldValue);

    const RevolutionsSource revolutions;  // may be empty: no hint
    const std::shared_ptr<ParamDstTemplate<int32_t>> lines;
};

}  // namespace r6600
