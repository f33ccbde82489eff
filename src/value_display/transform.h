#pragma once
// Value transforms: the single steps from which every mapping of a measured value to a shown
// value, and of a shown value to a pixel, is chained.
//
// A transform maps one double to one double. It may refer to an inner transform that acts
// before it: Apply runs the chain innermost first, Invert undoes it outermost first, so
// Invert(Apply(x)) gives x back for every monotonic chain inside the domain of each step.
// A transform never owns its inner transform: whoever builds a chain keeps every step in a
// list of its own and deletes them together (the axis does). Deleting one step leaves the
// steps it refers to alive; a chain is usable as long as that list holds all of its steps.
//
// INVALID_VALUE (the largest double) marks a missing value. Every kind tests it first in both
// directions and passes it through unchanged; TransformLog1 also produces it for values that
// have no logarithm. No other error exists; nothing throws.
//
// Apply and Invert allocate nothing and lock nothing; a chain is immutable once built and
// may be walked from any thread.

#include "core/definitions.h"

inline constexpr double INVALID_VALUE = r6600::invalid_double();

class Transform {
  public:
    explicit Transform(const Transform* inner) : inner_(inner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // True for every kind except the phase wrap.
    virtual bool IsMonotonic() const = 0;
    // This step alone, without the inner transform.
    virtual double Forward(double x) const = 0;
    virtual double Inverse(double y) const = 0;

    // The chain forward: the inner transform first, then this step.
    double Apply(double x) const {
        if (inner_ != nullptr)
            x = inner_->Apply(x);
        return Forward(x);
    }
    // The chain backward: this step undone first, then the inner transform.
    double Invert(double y) const {
        const double z = Inverse(y);
        return inner_ != nullptr ? inner_->Invert(z) : z;
    }

    const Transform* Inner() const { return inner_; }

  private:
    const Transform* inner_;  // not owned
};

class TransformIdentity final : public Transform {
  public:
    explicit TransformIdentity(const Transform* inner = nullptr) : Transform(inner) {}
    bool IsMonotonic() const override { return true; }
    double Forward(double x) const override { return x; }
    double Inverse(double y) const override { return y; }
};

// The parametric kinds: a factor a and a second parameter b, stored in that order.
class TransformWithParameters : public Transform {
  public:
    double Factor() const { return a_; }
    double Offset() const { return b_; }
    bool IsMonotonic() const override { return true; }

  protected:
    TransformWithParameters(const Transform* inner, double a, double b)
        : Transform(inner), a_(a), b_(b) {}

    double a_;
    double b_;
};

// x * a + b. Two classes of one implementation, kept apart because they serve different
// roles: TransformLin1 is the spectral-scaling step of a value chain and the unit conversion
// of the exported value descriptions; TransformLin3 the value-to-pixel mappings and a plain
// linear unit conversion of its own (callers use Forward directly).
template <int Role>
class TransformLinear final : public TransformWithParameters {
  public:
    TransformLinear(const Transform* inner, double a, double b)
        : TransformWithParameters(inner, a, b) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
};
using TransformLin1 = TransformLinear<1>;
using TransformLin3 = TransformLinear<3>;
extern template class TransformLinear<1>;
extern template class TransformLinear<3>;

// (x + b) * a: the axis's own factor and offset, the offset added before the factor.
class TransformLin2 final : public TransformWithParameters {
  public:
    TransformLin2(const Transform* inner, double a, double b)
        : TransformWithParameters(inner, a, b) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
};

// a * log10(x / r): decibels (a = 20 for amplitudes, 10 for power quantities) over the 0 dB
// reference r (the second parameter). Zero and negative values have no logarithm and give
// INVALID_VALUE.
class TransformLog1 final : public TransformWithParameters {
  public:
    TransformLog1(const Transform* inner, double a, double r)
        : TransformWithParameters(inner, a, r) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
};

// Negative angles wrapped once into the positive turn: -90 gives 270, -400 gives -40.
class TransformPhase final : public Transform {
  public:
    explicit TransformPhase(const Transform* inner = nullptr) : Transform(inner) {}
    bool IsMonotonic() const override { return false; }
    double Forward(double x) const override;
    double Inverse(double y) const override { return y; }
};

// x * x; the inverse is the square root (not a number for a negative value).
class TransformSqr final : public Transform {
  public:
    explicit TransformSqr(const Transform* inner = nullptr) : Transform(inner) {}
    bool IsMonotonic() const override { return true; }
    double Forward(double x) const override;
    double Inverse(double y) const override;
};
