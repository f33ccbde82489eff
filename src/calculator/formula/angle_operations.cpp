/*
 * Computes sine, cosine, tangent, cotangent and their inverses in radians, degrees and grads, and
 * creates the matching operation objects from numeric ids. create_angle_operation splits an id
 * into unit and function and picks an AngleOperation instance; its evaluate hands both template
 * arguments to angle_function_value, where all the arithmetic sits. The unit and name tables are
 * indexed by enum value, so their order must stay in step with AngleUnit and AngleFunction.
 */
#include "calculator/formula/angle_operations.h"

#include <cmath>

#include "calculator/formula/tree_builders.h"

namespace Formula {

namespace {

// One row per unit. The suffixes are the same ones CalculatorEngine::ApplyAngleMode writes into
// the expression, so the two places must change together.
struct UnitFactors {
    double toRadians;    // argument factor
    double fromRadians;  // result factor
    double rightAngle;   // in the unit
    const char* suffix;
};

// The doubles nearest to pi/180, 180/pi, pi/200, 200/pi and pi/2.
constexpr UnitFactors kUnits[] = {
    {1.0, 1.0, 1.5707963267948966, "_r"},
    {0.017453292519943295, 57.29577951308232, 90.0, "_o"},
    {0.015707963267948967, 63.66197723675813, 100.0, "_g"},
};

constexpr const char* kFunctionNames[] = {"sin",  "cos",  "tan",  "cot",
                                          "asin", "acos", "atan", "acot"};

// Hides rounding residue: the sine of 180 degrees comes out near 1.2e-16 and is returned as 0.
// Genuine values below 1e-12 are lost too. NaN fails the comparison and passes through.
double flush(double a) {
    return std::fabs(a) < 1e-12 ? 0.0 : a;
}

}  // namespace

// The direct functions scale the argument to radians, the inverse ones take x as it is and scale
// the result. Sine of 30 degrees: 30 * 0.01745... = 0.5236, giving 0.5.
double angle_function_value(AngleUnit unit, AngleFunction function, double x) {
    const UnitFactors& u = kUnits[static_cast<int>(unit)];
    const bool radians = unit == AngleUnit::Radians;
    // In radians the argument is used as it is.
    const double angle = radians ? x : x * u.toRadians;
    switch (function) {
        case AngleFunction::Sin:
            return flush(std::sin(angle));
        case AngleFunction::Cos:
            return flush(std::cos(angle));
        case AngleFunction::Tan:
            return flush(std::tan(angle));
        // At 90 degrees the tangent is about 1.6e16, so its reciprocal falls below the limit and
        // becomes 0. At 0 the division gives infinity in each unit.
        case AngleFunction::Cot:
            // Grads test the tangent, so a tangent near zero gives an infinite cotangent.
            return unit == AngleUnit::Grads ? 1.0 / flush(std::tan(angle))
                                            : flush(1.0 / std::tan(angle));
        // The flush comes before the scaling, so its limit applies in radians whatever the unit.
        // asin of 0.5 in degrees: 0.5236 * 57.2958 = 30. An argument outside -1 to 1 gives NaN.
        case AngleFunction::ASin:
            return radians ? flush(std::asin(x)) : flush(std::asin(x)) * u.fromRadians;
        case AngleFunction::ACos:
            return radians ? flush(std::acos(x)) : flush(std::acos(x)) * u.fromRadians;
        case AngleFunction::ATan:
            return radians ? flush(std::atan(x)) : flush(std::atan(x)) * u.fromRadians;
        // Taking the arctangent from a right angle keeps the result between 0 and two right
        // angles: for -1 in degrees, 90 - (-45) = 135.
        case AngleFunction::ACot:
            return radians ? flush(u.rightAngle - std::atan(x))
                           : u.rightAngle - flush(std::atan(x)) * u.fromRadians;
    }
    // Reached only when the function value matches none of the cases.
    return std::nan("");
}

template <AngleUnit Unit, AngleFunction Function>
std::string AngleOperation<Unit, Function>::getOperationName() const {
    return std::string(kFunctionNames[static_cast<int>(Function)]) +
           kUnits[static_cast<int>(Unit)].suffix;
}

// Reads exactly one argument without a check, so the caller must pass at least one value; the
// variables play no part.
template <AngleUnit Unit, AngleFunction Function>
double AngleOperation<Unit, Function>::evaluate(const double* arguments, const VariableMap&) const {
    return angle_function_value(Unit, Function, arguments[0]);
}

template <AngleUnit Unit, AngleFunction Function>
ExprNode AngleOperation<Unit, Function>::differentiate(const std::vector<ExprNode>&,
                                                       std::vector<ExprNode>&,
                                                       const std::string&) const {
    // There is no return value after this call, so it must not return normally.
    build::not_differentiable();
}

// The template's members are defined in this source file, so other translation units can link only
// against the combinations instantiated here. A new unit or function needs its own lines.
template class AngleOperation<AngleUnit::Radians, AngleFunction::Sin>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::Cos>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::Tan>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::Cot>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::ASin>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::ACos>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::ATan>;
template class AngleOperation<AngleUnit::Radians, AngleFunction::ACot>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::Sin>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::Cos>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::Tan>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::Cot>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::ASin>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::ACos>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::ATan>;
template class AngleOperation<AngleUnit::Degrees, AngleFunction::ACot>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::Sin>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::Cos>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::Tan>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::Cot>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::ASin>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::ACos>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::ATan>;
template class AngleOperation<AngleUnit::Grads, AngleFunction::ACot>;

namespace {

// Turns the run-time function number into a template argument; a number outside the enum yields
// null.
template <AngleUnit Unit>
std::unique_ptr<Operation> create_in_unit(int function) {
    switch (static_cast<AngleFunction>(function)) {
        case AngleFunction::Sin:
            return std::make_unique<AngleOperation<Unit, AngleFunction::Sin>>();
        case AngleFunction::Cos:
            return std::make_unique<AngleOperation<Unit, AngleFunction::Cos>>();
        case AngleFunction::Tan:
            return std::make_unique<AngleOperation<Unit, AngleFunction::Tan>>();
        case AngleFunction::Cot:
            return std::make_unique<AngleOperation<Unit, AngleFunction::Cot>>();
        case AngleFunction::ASin:
            return std::make_unique<AngleOperation<Unit, AngleFunction::ASin>>();
        case AngleFunction::ACos:
            return std::make_unique<AngleOperation<Unit, AngleFunction::ACos>>();
        case AngleFunction::ATan:
            return std::make_unique<AngleOperation<Unit, AngleFunction::ATan>>();
        case AngleFunction::ACot:
            return std::make_unique<AngleOperation<Unit, AngleFunction::ACot>>();
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Operation> create_angle_operation(int id) {
    // The range test has to come before the split, because a negative offset would give a negative
    // remainder.
    if (id < Sin_r::Id || id > ACot_g::Id)
        return nullptr;
    // Ids run in blocks of eight functions per unit. Offset 13 gives unit 13 / 8 = 1 and function
    // 13 % 8 = 5, which the tables name "acos_o".
    const int unit = (id - Sin_r::Id) / 8;
    const int function = (id - Sin_r::Id) % 8;
    switch (static_cast<AngleUnit>(unit)) {
        case AngleUnit::Radians:
            return create_in_unit<AngleUnit::Radians>(function);
        case AngleUnit::Degrees:
            return create_in_unit<AngleUnit::Degrees>(function);
        case AngleUnit::Grads:
            return create_in_unit<AngleUnit::Grads>(function);
    }
    return nullptr;
}

}  // namespace Formula
