/*
 * Gives the operations their values and their symbolic derivatives, and creates operations from
 * their Ids. evaluate works on plain doubles and mostly lets floating-point rules answer for bad
 * arguments, so a division by zero gives infinity or NaN instead of an exception. differentiate
 * builds a new tree by the chain rule: the children are const and are copied wherever the formula
 * needs them, while each derivative tree is moved into its single place. The results are not
 * simplified. Operations without a derivative rule call not_differentiable instead.
 */
#include "calculator/formula/operations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <numbers>
#include <sstream>

#include "calculator/formula/angle_operations.h"
#include "calculator/formula/exception.h"
#include "calculator/formula/tree_builders.h"

namespace Formula {

using namespace build;

namespace {

using Nodes = std::vector<ExprNode>;

// 2/sqrt(pi), the factor of the error function's derivative.
constexpr double kTwoOverSqrtPi = 2.0 * std::numbers::inv_sqrtpi;

}  // namespace

// The classic locale keeps the decimal point a "." whatever the global locale is. The stream's
// default precision is six significant digits, so 0.1234567 becomes "0.123457" and the text does
// not always read back as the same value.
std::string stream_text(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Repeated squaring, one step per bit of the exponent. For n = 5 (binary 101) the result takes x,
// skips x^2 and takes x^4, giving x^5. For n = 0 the loop does not run and the result is 1,
// whatever x is.
double integer_power(double x, int32_t n) {
    // A negative exponent inverts the base first: 2 to the -3 is 0.5 * 0.5 * 0.5 = 0.125, and a
    // base of 0 becomes infinite.
    double base = n < 0 ? 1.0 / x : x;
    // The magnitude as an unsigned count, so that the most negative exponent has one too.
    uint32_t count = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double result = 1.0;
    while (count != 0) {
        if (count & 1u)
            result *= base;
        count >>= 1;
        // The squaring after the highest bit is not used, so an overflow there does not reach the
        // result.
        base *= base;
    }
    return result;
}

// ---- Constant, Variable ----

std::string Constant::getOperationName() const {
    return stream_text(value_);
}
double Constant::evaluate(const double*, const VariableMap&) const {
    return value_;
}
ExprNode Constant::differentiate(const Nodes&, Nodes&, const std::string&) const {
    return constant(0);
}
// The Id is compared first, and the cast is reached only when the other operation is a Constant
// too.
bool Constant::operator!=(const Operation& other) const {
    return other.getOperationId() != Id || !(static_cast<const Constant&>(other).value_ == value_);
}

// A name missing from the map is an error, not a zero.
double Variable::evaluate(const double*, const VariableMap& variables) const {
    const auto found = variables.find(name_);
    if (found == variables.end())
        throw Exception("No value specified for variable " + name_);
    return found->second;
}
// The derivative of x by x is 1, and any other variable counts as a constant.
ExprNode Variable::differentiate(const Nodes&, Nodes&, const std::string& variable) const {
    return constant(name_ == variable ? 1 : 0);
}
bool Variable::operator!=(const Operation& other) const {
    return other.getOperationId() != Id || static_cast<const Variable&>(other).name_ != name_;
}

// ---- Custom ----

Custom::Custom(std::string name, std::unique_ptr<UserFunction> function)
    : name_(std::move(name)), function_(std::move(function)) {
    // One derivative order per argument, all zero at first. Reads the member because the parameter
    // has been moved from by now, and it must not be null. The maximum turns a negative argument
    // count into 0 before the conversion to an unsigned size.
    orders_.assign(static_cast<std::size_t>(std::max(function_->getArgumentCount(), 0)), 0);
}

// The partial derivative of other by one more argument. For a function of two arguments with
// orders {0, 0}, index 1 gives {0, 1}, and doing it again gives {0, 2}. An index outside the
// orders makes at() throw.
Custom::Custom(const Custom& other, int argumentIndex) : Custom(other) {
    derivative_ = true;
    orders_.at(static_cast<std::size_t>(argumentIndex)) += 1;
}

// Written out because the function is held by a unique_ptr; cloning it gives each copy a function
// of its own.
Custom::Custom(const Custom& other)
    : Operation(other),
      name_(other.name_),
      function_(other.function_->clone()),
      derivative_(other.derivative_),
      orders_(other.orders_) {}

int Custom::getArgumentCount() const {
    return function_->getArgumentCount();
}

std::unique_ptr<Operation> Custom::copy() const {
    return std::make_unique<Custom>(*this);
}

// Orders that are all zero mean the function itself, so derivativeAt is called only once a
// derivative has been taken.
double Custom::evaluate(const double* arguments, const VariableMap&) const {
    return derivative_ ? function_->derivativeAt(arguments, orders_)
                       : function_->evaluate(arguments);
}

// Chain rule over several arguments: the sum over i of the partial derivative by argument i times
// the derivative of child i. Each partial derivative needs the full argument list, so the children
// are copied into each term.
ExprNode Custom::differentiate(const Nodes& children, Nodes& derivatives,
                               const std::string&) const {
    // Without arguments the loop would add nothing and the sum would be returned as an empty node.
    if (children.empty())
        return constant(0);
    ExprNode sum;
    for (std::size_t i = 0; i < children.size(); ++i) {
        ExprNode term(std::make_unique<Multiply>(),
                      ExprNode(std::make_unique<Custom>(*this, static_cast<int>(i)), children),
                      std::move(derivatives[i]));
        // The first term becomes the sum itself, so no "0 +" is left in the tree.
        sum = sum.isEmpty() ? std::move(term) : make<Add>(std::move(sum), std::move(term));
    }
    return sum;
}

// The functions themselves are not compared: the same name with the same orders counts as equal.
bool Custom::operator!=(const Operation& other) const {
    if (other.getOperationId() != Id)
        return true;
    const auto& o = static_cast<const Custom&>(other);
    return o.name_ != name_ || o.derivative_ != derivative_ || o.orders_ != orders_;
}

// ---- Operators ----

double Add::evaluate(const double* a, const VariableMap&) const {
    return a[0] + a[1];
}
ExprNode Add::differentiate(const Nodes&, Nodes& d, const std::string&) const {
    return make<Add>(std::move(d[0]), std::move(d[1]));
}

double Subtract::evaluate(const double* a, const VariableMap&) const {
    return a[0] - a[1];
}
ExprNode Subtract::differentiate(const Nodes&, Nodes& d, const std::string&) const {
    return make<Subtract>(std::move(d[0]), std::move(d[1]));
}

double Multiply::evaluate(const double* a, const VariableMap&) const {
    return a[0] * a[1];
}
// Product rule, u*v' + v*u'. For x*x it gives x*1 + x*1, left for simplification to shorten.
ExprNode Multiply::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Add>(make<Multiply>(c[0], std::move(d[1])), make<Multiply>(c[1], std::move(d[0])));
}

double Divide::evaluate(const double* a, const VariableMap&) const {
    return a[0] / a[1];
}
// Quotient rule, (v*u' - u*v') / v^2.
ExprNode Divide::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Divide>(make<Subtract>(make<Multiply>(c[1], std::move(d[0])),
                                       make<Multiply>(c[0], std::move(d[1]))),
                        make<Square>(c[1]));
}

double Power::evaluate(const double* a, const VariableMap&) const {
    return std::pow(a[0], a[1]);
}
// General rule for u^v where both sides may depend on the variable: v*u^(v-1)*u' + log(u)*u^v*v'.
// The second term is built for a constant exponent too; its factor v' is then 0.
ExprNode Power::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    const ExprNode& u = c[0];
    const ExprNode& v = c[1];
    return make<Add>(
        make<Multiply>(make<Multiply>(v, make<Power>(u, add_constant(-1, v))), std::move(d[0])),
        make<Multiply>(make<Multiply>(make<Log>(u), make<Power>(u, v)), std::move(d[1])));
}

// Computes the same as Power. The two differ in how tightly the parser binds them and in that
// Power has a derivative rule.
double PriorPower::evaluate(const double* a, const VariableMap&) const {
    return std::pow(a[0], a[1]);
}
ExprNode PriorPower::differentiate(const Nodes&, Nodes&, const std::string&) const {
    // Nothing is returned after this call, so not_differentiable must not come back.
    not_differentiable();
}

// The degree is the first argument and the number under the root the second: 3@8 is pow(8, 1/3),
// about 2. pow has no real value for a negative base with a fractional exponent, so 3@-8 is NaN.
double Root::evaluate(const double* a, const VariableMap&) const {
    return std::pow(a[1], 1.0 / a[0]);
}
ExprNode Root::differentiate(const Nodes&, Nodes&, const std::string&) const {
    not_differentiable();
}

double Negate::evaluate(const double* a, const VariableMap&) const {
    return -a[0];
}
ExprNode Negate::differentiate(const Nodes&, Nodes& d, const std::string&) const {
    return make<Negate>(std::move(d[0]));
}

// ---- Functions ----

double Sqrt::evaluate(const double* a, const VariableMap&) const {
    return std::sqrt(a[0]);
}
// 0.5 * (1/sqrt(u)) * u'; at u = 4 the factor before u' is 0.25.
ExprNode Sqrt::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(multiply_constant(0.5, make<Reciprocal>(make<Sqrt>(c[0]))),
                          std::move(d[0]));
}

double Exp::evaluate(const double* a, const VariableMap&) const {
    return std::exp(a[0]);
}
ExprNode Exp::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Exp>(c[0]), std::move(d[0]));
}

double Log::evaluate(const double* a, const VariableMap&) const {
    return std::log(a[0]);
}
// The pattern of the one-argument functions that follow: the outer derivative, built on a copy of
// the child, times the child's own derivative moved in from d[0].
ExprNode Log::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Reciprocal>(c[0]), std::move(d[0]));
}

double Sin::evaluate(const double* a, const VariableMap&) const {
    return std::sin(a[0]);
}
ExprNode Sin::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Cos>(c[0]), std::move(d[0]));
}

double Cos::evaluate(const double* a, const VariableMap&) const {
    return std::cos(a[0]);
}
// The minus sign is a Negate around the sine, giving -sin(u) * u'.
ExprNode Cos::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Negate>(make<Sin>(c[0])), std::move(d[0]));
}

double Sec::evaluate(const double* a, const VariableMap&) const {
    return 1.0 / std::cos(a[0]);
}
// sec(u)*tan(u)*u', which needs two copies of the child.
ExprNode Sec::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Multiply>(make<Sec>(c[0]), make<Tan>(c[0])), std::move(d[0]));
}

double Csc::evaluate(const double* a, const VariableMap&) const {
    return 1.0 / std::sin(a[0]);
}
// The same form as for Sec with the cofunctions, and with a minus sign.
ExprNode Csc::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Negate>(make<Multiply>(make<Csc>(c[0]), make<Cot>(c[0]))),
                          std::move(d[0]));
}

double Tan::evaluate(const double* a, const VariableMap&) const {
    return std::tan(a[0]);
}
ExprNode Tan::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Square>(make<Sec>(c[0])), std::move(d[0]));
}

// Taken as the reciprocal of the tangent, so an argument of 0 gives infinity.
double Cot::evaluate(const double* a, const VariableMap&) const {
    return 1.0 / std::tan(a[0]);
}
// Minus the square of the cosecant, the counterpart of the squared secant in Tan.
ExprNode Cot::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Negate>(make<Square>(make<Csc>(c[0]))), std::move(d[0]));
}

double Asin::evaluate(const double* a, const VariableMap&) const {
    return std::asin(a[0]);
}
// 1/sqrt(1 - u^2); at u = 0.6 that is 1/0.8 = 1.25.
ExprNode Asin::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(
        make<Reciprocal>(make<Sqrt>(make<Subtract>(constant(1), make<Square>(c[0])))),
        std::move(d[0]));
}

double Acos::evaluate(const double* a, const VariableMap&) const {
    return std::acos(a[0]);
}
// The derivative of Asin with its sign turned, since the two functions add up to a constant.
ExprNode Acos::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(
        make<Negate>(make<Reciprocal>(make<Sqrt>(make<Subtract>(constant(1), make<Square>(c[0]))))),
        std::move(d[0]));
}

double Atan::evaluate(const double* a, const VariableMap&) const {
    return std::atan(a[0]);
}
// 1/(1 + u^2); at u = 2 the factor is 0.2.
ExprNode Atan::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Reciprocal>(add_constant(1, make<Square>(c[0]))), std::move(d[0]));
}

double Sinh::evaluate(const double* a, const VariableMap&) const {
    return std::sinh(a[0]);
}
ExprNode Sinh::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Cosh>(c[0]), std::move(d[0]));
}

double Cosh::evaluate(const double* a, const VariableMap&) const {
    return std::cosh(a[0]);
}
// No minus sign here, unlike the derivative of Cos.
ExprNode Cosh::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Sinh>(c[0]), std::move(d[0]));
}

double Tanh::evaluate(const double* a, const VariableMap&) const {
    return std::tanh(a[0]);
}
// Uses 1 - tanh(u)^2, so the function reappears in its own derivative.
ExprNode Tanh::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Subtract>(constant(1), make<Square>(make<Tanh>(c[0]))),
                          std::move(d[0]));
}

double Erf::evaluate(const double* a, const VariableMap&) const {
    return std::erf(a[0]);
}
// 2/sqrt(pi) * exp(-u^2). The Negate stands outside the Square; the other way round the sign would
// be lost and the exponential would grow.
ExprNode Erf::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(
        make<Multiply>(constant(kTwoOverSqrtPi), make<Exp>(make<Negate>(make<Square>(c[0])))),
        std::move(d[0]));
}

double Erfc::evaluate(const double* a, const VariableMap&) const {
    return std::erfc(a[0]);
}
// The negative of the derivative of Erf, because erfc(u) is 1 - erf(u).
ExprNode Erfc::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(
        make<Multiply>(constant(-kTwoOverSqrtPi), make<Exp>(make<Negate>(make<Square>(c[0])))),
        std::move(d[0]));
}

// An argument of exactly 0 already counts as 1, and the derivatives of Min, Max and Abs take their
// side at a tie from this. NaN fails the comparison and gives 0.
double Step::evaluate(const double* a, const VariableMap&) const {
    return a[0] >= 0 ? 1.0 : 0.0;
}
ExprNode Step::differentiate(const Nodes&, Nodes&, const std::string&) const {
    // Zero everywhere, the jump at 0 included.
    return constant(0);
}

// An exact comparison: -0.0 also gives 1, while a tiny rounding remainder or NaN gives 0.
double Delta::evaluate(const double* a, const VariableMap&) const {
    return a[0] == 0 ? 1.0 : 0.0;
}
ExprNode Delta::differentiate(const Nodes&, Nodes&, const std::string&) const {
    return constant(0);
}

double Square::evaluate(const double* a, const VariableMap&) const {
    return a[0] * a[0];
}
ExprNode Square::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(multiply_constant(2, c[0]), std::move(d[0]));
}

double Cube::evaluate(const double* a, const VariableMap&) const {
    return a[0] * (a[0] * a[0]);
}
ExprNode Cube::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(multiply_constant(3, make<Square>(c[0])), std::move(d[0]));
}

double Reciprocal::evaluate(const double* a, const VariableMap&) const {
    return 1.0 / a[0];
}
// -(1/u^2) * u'; at u = 2 the factor is -0.25.
ExprNode Reciprocal::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(make<Negate>(make<Reciprocal>(make<Square>(c[0]))), std::move(d[0]));
}

// A comparison with NaN is false and yields the first argument, so min(1, NaN) is 1 but min(NaN,
// 1) is NaN.
double Min::evaluate(const double* a, const VariableMap&) const {
    return a[0] > a[1] ? a[1] : a[0];
}
// The step is 1 when a >= b and 0 otherwise. With 1 the result is b'*1 - a'*0 = b', with 0 it is
// b'*0 - a'*(-1) = a'. At a tie it is therefore b'.
ExprNode Min::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    ExprNode step = make<Step>(make<Subtract>(c[0], c[1]));
    return make<Subtract>(make<Multiply>(std::move(d[1]), step),
                          make<Multiply>(std::move(d[0]), add_constant(-1, step)));
}

double Max::evaluate(const double* a, const VariableMap&) const {
    return a[1] > a[0] ? a[1] : a[0];
}
// The form used in Min with the two derivatives swapped: a step of 1 gives a', a step of 0 gives
// b', and a tie gives a'.
ExprNode Max::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    ExprNode step = make<Step>(make<Subtract>(c[0], c[1]));
    return make<Subtract>(make<Multiply>(std::move(d[0]), step),
                          make<Multiply>(std::move(d[1]), add_constant(-1, step)));
}

double Abs::evaluate(const double* a, const VariableMap&) const {
    return std::fabs(a[0]);
}
// The factor -1 + 2*step(u) is 1 for u >= 0 and -1 below, so at 0 the right-hand slope is used.
ExprNode Abs::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(std::move(d[0]),
                          add_constant(-1, multiply_constant(2, make<Step>(c[0]))));
}

double Log10::evaluate(const double* a, const VariableMap&) const {
    return std::log10(a[0]);
}
ExprNode Log10::differentiate(const Nodes&, Nodes&, const std::string&) const {
    not_differentiable();
}

// The same natural logarithm as Log, but without a derivative rule.
double Ln::evaluate(const double* a, const VariableMap&) const {
    return std::log(a[0]);
}
ExprNode Ln::differentiate(const Nodes&, Nodes&, const std::string&) const {
    not_differentiable();
}

double Cbrt::evaluate(const double* a, const VariableMap&) const {
    // A power, not std::cbrt: negative arguments have no value here.
    return std::pow(a[0], 0.3333333333333333);
}
ExprNode Cbrt::differentiate(const Nodes&, Nodes&, const std::string&) const {
    not_differentiable();
}

// ---- Constant-carrying forms ----

std::string AddConstant::getOperationName() const {
    // The constant is part of the name, so adding 3 is called "3+".
    return stream_text(getValue()) + "+";
}
double AddConstant::evaluate(const double* a, const VariableMap&) const {
    return getValue() + a[0];
}
ExprNode AddConstant::differentiate(const Nodes&, Nodes& d, const std::string&) const {
    // The constant drops out. The move is needed because d[0] is an element of the caller's vector
    // and would otherwise be copied.
    return std::move(d[0]);
}

std::string MultiplyConstant::getOperationName() const {
    return stream_text(getValue()) + "*";
}
double MultiplyConstant::evaluate(const double* a, const VariableMap&) const {
    return getValue() * a[0];
}
// The constant factor stays in front of the child's derivative.
ExprNode MultiplyConstant::differentiate(const Nodes&, Nodes& d, const std::string&) const {
    return multiply_constant(getValue(), std::move(d[0]));
}

// Decides once, at construction, whether evaluate may multiply repeatedly instead of calling pow.
PowerConstant::PowerConstant(double value) : ValueOperation(value) {
    // Converting a double outside the int range is undefined, so the range is tested first
    // (NaN fails the test).
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        value <= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        integer_ = static_cast<int32_t>(value);
        // The conversion cuts off the fraction, so comparing back finds whole numbers: 3.0 stays 3
        // and matches, 2.5 becomes 2 and does not.
        isInteger_ = static_cast<double>(integer_) == value;
    }
}
std::string PowerConstant::getOperationName() const {
    std::string name = "^";
    name += stream_text(getValue());
    return name;
}
double PowerConstant::evaluate(const double* a, const VariableMap&) const {
    return isInteger_ ? integer_power(a[0], integer_) : std::pow(a[0], getValue());
}
// n * u^(n-1) * u'; for x^3 at x = 2 that is 3 * 4 = 12. The lowered exponent goes through
// power_constant.
ExprNode PowerConstant::differentiate(const Nodes& c, Nodes& d, const std::string&) const {
    return make<Multiply>(multiply_constant(getValue(), power_constant(getValue() - 1, c[0])),
                          std::move(d[0]));
}

// ---- Factory ----

std::unique_ptr<Operation> create_operation(int id) {
    // The labels are the classes' own Ids, so two classes listed here with the same Id would not
    // compile.
    switch (id) {
        case Add::Id:
            return std::make_unique<Add>();
        case Subtract::Id:
            return std::make_unique<Subtract>();
        case Multiply::Id:
            return std::make_unique<Multiply>();
        case Divide::Id:
            return std::make_unique<Divide>();
        case Power::Id:
            return std::make_unique<Power>();
        case PriorPower::Id:
            return std::make_unique<PriorPower>();
        case Root::Id:
            return std::make_unique<Root>();
        case Negate::Id:
            return std::make_unique<Negate>();
        case Sqrt::Id:
            return std::make_unique<Sqrt>();
        case Exp::Id:
            return std::make_unique<Exp>();
        case Log::Id:
            return std::make_unique<Log>();
        case Sin::Id:
            return std::make_unique<Sin>();
        case Cos::Id:
            return std::make_unique<Cos>();
        case Sec::Id:
            return std::make_unique<Sec>();
        case Csc::Id:
            return std::make_unique<Csc>();
        case Tan::Id:
            return std::make_unique<Tan>();
        case Cot::Id:
            return std::make_unique<Cot>();
        case Asin::Id:
            return std::make_unique<Asin>();
        case Acos::Id:
            return std::make_unique<Acos>();
        case Atan::Id:
            return std::make_unique<Atan>();
        case Sinh::Id:
            return std::make_unique<Sinh>();
        case Cosh::Id:
            return std::make_unique<Cosh>();
        case Tanh::Id:
            return std::make_unique<Tanh>();
        case Erf::Id:
            return std::make_unique<Erf>();
        case Erfc::Id:
            return std::make_unique<Erfc>();
        case Step::Id:
            return std::make_unique<Step>();
        case Delta::Id:
            return std::make_unique<Delta>();
        case Square::Id:
            return std::make_unique<Square>();
        case Cube::Id:
            return std::make_unique<Cube>();
        case Reciprocal::Id:
            return std::make_unique<Reciprocal>();
        case Min::Id:
            return std::make_unique<Min>();
        case Max::Id:
            return std::make_unique<Max>();
        case Abs::Id:
            return std::make_unique<Abs>();
        case Log10::Id:
            return std::make_unique<Log10>();
        case Ln::Id:
            return std::make_unique<Ln>();
        case Cbrt::Id:
            return std::make_unique<Cbrt>();
        default:
            // Other Ids are passed on, and the result is returned unchecked. The parser treats a
            // null as an unknown function or operator.
            return create_angle_operation(id);
    }
}

}  // namespace Formula
