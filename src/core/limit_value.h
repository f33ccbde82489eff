#pragma once
// The bound that a value broke: attached to a range violation of the measurement-setting
// checks (core/meas_param_limits.h). Held by a shared pointer; nothing reads it back but the
// messages and the tests.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace r6600 {

// Tags set by the check that created the record.
constexpr int32_t kLimitTagInteger = 1;  // integer range checks
constexpr int32_t kLimitTagOrder = 2;    // order and window-length checks
constexpr int32_t kLimitTagFloat = 3;    // float and double range checks

class LimitValue {
  public:
    virtual ~LimitValue() = default;
};

// T is one of unsigned short, int, unsigned int, float, double.
template <typename T>
class LimitValueTempl : public LimitValue {
    static_assert(std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
                  std::is_same_v<T, unsigned int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double>);

  public:
    LimitValueTempl(int32_t tag_, T value_) : tag(tag_), value(value_) {}

    int32_t tag;
    T value;  // the minimum or maximum that was broken
};

template <typename T>
std::shared_ptr<LimitValueTempl<T>> make_limit_value(int32_t tag, T value) {
    return std::make_shared<LimitValueTempl<T>>(tag, value);
}

}  // namespace r6600
