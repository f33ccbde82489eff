#pragma once
// The block length of the order-synchronous measurements, in revolutions (uint32, 4 to
// 100000).
//
// The choices are multiples of a = smallest_integral_multiple (basis), the smallest number
// of revolutions that holds a whole number of the basis (core/sampling_tables.h): for a power
// of two a, 2a, 4a, ... up to 100000, otherwise a, 2a, 5a, 10a, 100a up to 100000; then the
// free-entry choice. Whenever the parameter the basis comes from changes, the resolution is
// set to a (at most 100000). The listener installed on that parameter points back here by a
// plain pointer.
//
//   ParamDstResolutionAps     basis: the value of a float parameter (the speed order);
//                             the value reads "speed / n", or "frequency / n" while the
//                             fixed-frequency parameter is not 0;
//   ParamDstResolutionOrders  basis: 0.5 when the order set includes the half orders, else 1.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "params/orders_param.h"
#include "params/param_dst_common.h"

namespace r6600 {

class ParamDstResolution : public ParamDstUInt32Common {
  public:
    using ParamDstUInt32Common::ToText;
    using ParamDstUInt32Common::Validate;

    static constexpr uint32_t kMinimum = 4;
    static constexpr uint32_t kMaximum = 100000;

    std::wstring GetLabel() const override;
    // "t = ", the value, " ", "revs".
    std::wstring GetHint() const override;
    // The step multiples, then the free-entry choice.
    VariableList GetChoices() const override;
    uint32_t GetDefault() const override { return kMinimum; }
    // The step text, " / ", the value.
    std::wstring ToText(const uint32_t& v) const override;
    // 4 to 100000 (MustBeGreaterOrEq "4", MustBeLessOrEq "100000").
    void Validate(const uint32_t& v) const override;

    // The basis of the choice values.
    virtual float GetStep() const = 0;
    // The translated word naming what the revolutions refer to.
    virtual std::wstring GetStepText() const = 0;

    // The choice values: the multiples of smallest_integral_multiple (GetStep ()).
    std::vector<uint32_t> GetStepValues() const;

  protected:
    explicit ParamDstResolution(uint32_t* value) : ParamDstUInt32Common(value) {}

    // Sets the resolution to the smallest whole multiple of the basis (at most 100000).
    void FollowBasis();
};

class ParamDstResolutionAps : public ParamDstResolution {
  public:
    // Installs the basis rule on stepParam; both partners may be empty.
    ParamDstResolutionAps(uint32_t* value, std::shared_ptr<ParamDstTemplate<float>> stepParam,
                          std::shared_ptr<ParamDstTemplate<double>> fixedFrequency);

    // The step parameter's value (1 without one).
    float GetStep() const override;
    // "speed" while the fixed frequency is 0 (or absent), else "frequency".
    std::wstring GetStepText() const override;

  private:
    const std::shared_ptr<ParamDstTemplate<float>> stepParam;
    const std::shared_ptr<ParamDstTemplate<double>> fixedFrequency;
};

class ParamDstResolutionOrders : public ParamDstResolution {
  public:
    // Installs the basis rule on the orders parameter (may be empty).
    ParamDstResolutionOrders(uint32_t* value,
                             std::shared_ptr<ParamDstTemplate<OrdersParam>> orders);

    // 0.5 with the half orders, else 1.
    float GetStep() const override;
    // "speed".
    std::wstring GetStepText() const override;

  private:
    const std::shared_ptr<ParamDstTemplate<OrdersParam>> orders;
};

}  // namespace r6600
