#pragma once
// The trigonometric functions in three angle units, Ids 39 to 62: sin, cos, tan, cot and
// their inverses in radians (Sin_r ... ACot_r), degrees (Sin_o ... ACot_o) and grads
// (Sin_g ... ACot_g). The calculator picks the family by its angle mode.
//
// Results that come out within 1e-12 of zero are taken as zero, so that sin_o(180) is 0;
// where the zero test sits differs between the functions and units exactly as
// angle_function_value says, and the results keep the standard functions' rounding
// (sin_o(30) is 0.49999999999999994). None can be differentiated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calculator/formula/operations.h"

namespace Formula {

enum class AngleUnit : int32_t { Radians = 0, Degrees = 1, Grads = 2 };
enum class AngleFunction : int32_t { Sin = 0, Cos, Tan, Cot, ASin, ACos, ATan, ACot };

// The value of the function with x in (or, for the inverses, the result in) the unit. With
// k the unit's factor from the angle to radians, m the factor back and R its right angle,
// and flush(a) = 0 for |a| < 1e-12, else a:
//  - sin, cos, tan: flush(f(x k));
//  - cot: flush(1 / tan(x k)) in radians and degrees; 1 / flush(tan(x k)) in grads;
//  - asin, acos, atan: flush(f(x)) in radians; flush(f(x)) m in degrees and grads;
//  - acot: flush(R - atan(x)) in radians; R - flush(atan(x)) m in degrees and grads.
double angle_function_value(AngleUnit unit, AngleFunction function, double x);

template <AngleUnit Unit, AngleFunction Function>
class AngleOperation final
    : public FixedOperation<AngleOperation<Unit, Function>,
                            39 + 8 * static_cast<int>(Unit) + static_cast<int>(Function), 1> {
  public:
    std::string getOperationName() const override;
    double evaluate(const double* arguments, const VariableMap& variables) const override;
    ExprNode differentiate(const std::vector<ExprNode>& children,
                           std::vector<ExprNode>& derivatives,
                           const std::string& variable) const override;
};

using Sin_r = AngleOperation<AngleUnit::Radians, AngleFunction::Sin>;
using Cos_r = AngleOperation<AngleUnit::Radians, AngleFunction::Cos>;
using Tan_r = AngleOperation<AngleUnit::Radians, AngleFunction::Tan>;
using Cot_r = AngleOperation<AngleUnit::Radians, AngleFunction::Cot>;
using ASin_r = AngleOperation<AngleUnit::Radians, AngleFunction::ASin>;
using ACos_r = AngleOperation<AngleUnit::Radians, AngleFunction::ACos>;
using ATan_r = AngleOperation<AngleUnit::Radians, AngleFunction::ATan>;
using ACot_r = AngleOperation<AngleUnit::Radians, AngleFunction::ACot>;
using Sin_o = AngleOperation<AngleUnit::Degrees, AngleFunction::Sin>;
using Cos_o = AngleOperation<AngleUnit::Degrees, AngleFunction::Cos>;
using Tan_o = AngleOperation<AngleUnit::Degrees, AngleFunction::Tan>;
using Cot_o = AngleOperation<AngleUnit::Degrees, AngleFunction::Cot>;
using ASin_o = AngleOperation<AngleUnit::Degrees, AngleFunction::ASin>;
using ACos_o = AngleOperation<AngleUnit::Degrees, AngleFunction::ACos>;
using ATan_o = AngleOperation<AngleUnit::Degrees, AngleFunction::ATan>;
using ACot_o = AngleOperation<AngleUnit::Degrees, AngleFunction::ACot>;
using Sin_g = AngleOperation<AngleUnit::Grads, AngleFunction::Sin>;
using Cos_g = AngleOperation<AngleUnit::Grads, AngleFunction::Cos>;
using Tan_g = AngleOperation<AngleUnit::Grads, AngleFunction::Tan>;
using Cot_g = AngleOperation<AngleUnit::Grads, AngleFunction::Cot>;
using ASin_g = AngleOperation<AngleUnit::Grads, AngleFunction::ASin>;
using ACos_g = AngleOperation<AngleUnit::Grads, AngleFunction::ACos>;
using ATan_g = AngleOperation<AngleUnit::Grads, AngleFunction::ATan>;
using ACot_g = AngleOperation<AngleUnit::Grads, AngleFunction::ACot>;

// A new angle-unit operation of the Id (39 to 62); null for any other Id.
std::unique_ptr<Operation> create_angle_operation(int id);

}  // namespace Formula
