#pragma once
// Bound objects: one minimum or maximum with a check that answers with a code. The
// balancing project hands sets of them to its value entries; a screen turns a code into the
// text of the "Messages" section with the same number.
//
// Codes: 0 accepted; 1 must be greater ("MustBeGreater"), 2 greater or equal
// ("MustBeGreaterOrEq"), 3 less ("MustBeLess"), 4 less or equal ("MustBeLessOrEq"). Every
// comparison with NaN fails, so NaN always gets the bound's code. Immutable once made.

#include <memory>
#include <vector>

namespace r6600 {

template <typename T>
class Extreme {
  public:
    virtual ~Extreme() = default;
    // 0 when x keeps the bound, else the bound's code.
    virtual int Check(T x) const = 0;
    // The minimum or maximum itself (a refusal message prints it).
    virtual T Limit() const = 0;
};

// x must be greater than the bound: 1 when x <= bound.
template <typename T>
class StrongMin : public Extreme<T> {
  public:
    explicit StrongMin(T bound_) : bound(bound_) {}
    int Check(T x) const override { return x > bound ? 0 : 1; }
    T Limit() const override { return bound; }
    T bound;
};

// x must be greater or equal: 2 when x < bound.
template <typename T>
class WeakMin : public Extreme<T> {
  public:
    explicit WeakMin(T bound_) : bound(bound_) {}
    int Check(T x) const override { return x >= bound ? 0 : 2; }
    T Limit() const override { return bound; }
    T bound;
};

// x must be less than the bound: 3 when x >= bound.
template <typename T>
class StrongMax : public Extreme<T> {
  public:
    explicit StrongMax(T bound_) : bound(bound_) {}
    int Check(T x) const override { return x < bound ? 0 : 3; }
    T Limit() const override { return bound; }
    T bound;
};

// x must be less or equal: 4 when x > bound.
template <typename T>
class WeakMax : public Extreme<T> {
  public:
    explicit WeakMax(T bound_) : bound(bound_) {}
    int Check(T x) const override { return x <= bound ? 0 : 4; }
    T Limit() const override { return bound; }
    T bound;
};

// Each bound object is made shared (one allocation for the object and its control block).
template <typename T>
std::shared_ptr<Extreme<T>> make_strong_min(T bound) {
    return std::make_shared<StrongMin<T>>(bound);
}
template <typename T>
std::shared_ptr<Extreme<T>> make_weak_min(T bound) {
    return std::make_shared<WeakMin<T>>(bound);
}
template <typename T>
std::shared_ptr<Extreme<T>> make_strong_max(T bound) {
    return std::make_shared<StrongMax<T>>(bound);
}
template <typename T>
std::shared_ptr<Extreme<T>> make_weak_max(T bound) {
    return std::make_shared<WeakMax<T>>(bound);
}

// The bounds an entered value is checked against, minimum first.
using BoundSet = std::vector<std::shared_ptr<Extreme<double>>>;

}  // namespace r6600
