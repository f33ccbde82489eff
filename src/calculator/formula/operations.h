#pragma once
// The operations of expression trees, each a class with a fixed Id: the constants and
// variables, the caller's functions (Custom), the operators, the functions of one or two
// arguments and the three constant-carrying forms that simplification creates
// (AddConstant, MultiplyConstant, PowerConstant). The trigonometric functions in the three
// angle units are in formula/angle_operations.h.
//
// Arithmetic never throws: divisions by zero, poles and arguments outside a function's
// domain give what the standard floating-point functions give. The derivatives of
// PriorPower, Root, Log10, Ln, Cbrt and the angle-unit functions throw Exception
// "differentiate not implemented".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calculator/formula/expr_node.h"
#include "calculator/formula/operation.h"

namespace Formula {

// The shared part of the operations of a fixed Id and argument count.
template <class Derived, int IdValue, int ArgumentCount>
class FixedOperation : public Operation {
  public:
    static constexpr int Id = IdValue;

    int getOperationId() const override { return IdValue; }
    int getArgumentCount() const override { return ArgumentCount; }
    std::unique_ptr<Operation> copy() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// The declarations that every operation class repeats.
// clang-format off
#define FORMULA_EVALUATE_AND_DIFFERENTIATE                                                  \
    double evaluate(const double* arguments, const VariableMap& variables) const override; \
    ExprNode differentiate(const std::vector<ExprNode>& children,                          \
                           std::vector<ExprNode>& derivatives,                       \
                           const std::string& variable) const override;

#define FORMULA_OPERATION_BODY(NameText)                               \
  public:                                                              \
    std::string getOperationName() const override { return NameText; } \
    FORMULA_EVALUATE_AND_DIFFERENTIATE
// clang-format on

class Constant final : public FixedOperation<Constant, 0, 0> {
  public:
    explicit Constant(double value) : value_(value) {}
    double getValue() const { return value_; }
    std::string getOperationName() const override;
    FORMULA_EVALUATE_AND_DIFFERENTIATE
    std::optional<double> getCarriedValue() const override { return value_; }
    bool operator!=(const Operation& other) const override;

  private:
    double value_;
};

class Variable final : public FixedOperation<Variable, 1, 0> {
  public:
    explicit Variable(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    std::string getOperationName() const override { return name_; }
    // The name's value; Exception "No value specified for variable <name>" when the map
    // lacks it.
    FORMULA_EVALUATE_AND_DIFFERENTIATE
    bool operator!=(const Operation& other) const override;

  private:
    std::string name_;
};

// A caller's function under its name, or one of its partial derivatives.
class Custom final : public Operation {
  public:
    static constexpr int Id = 2;

    // The function itself: no derivative, order 0 for every argument.
    Custom(std::string name, std::unique_ptr<UserFunction> function);
    // The derivative of `other` by its argument `argumentIndex`: that argument's order
    // raised by one.
    Custom(const Custom& other, int argumentIndex);
    Custom(const Custom& other);
    Custom& operator=(const Custom&) = delete;

    const std::string& getName() const { return name_; }

    std::string getOperationName() const override { return name_; }
    int getOperationId() const override { return Id; }
    int getArgumentCount() const override;
    std::unique_ptr<Operation> copy() const override;
    double evaluate(const double* arguments, const VariableMap& variables) const override;
    // The sum over the arguments of the partial derivative times the argument's derivative
    // tree; Constant 0 for a function without arguments.
    ExprNode differentiate(const std::vector<ExprNode>& children,
                           std::vector<ExprNode>& derivatives,
                           const std::string& variable) const override;
    bool operator!=(const Operation& other) const override;

  private:
    std::string name_;
    std::unique_ptr<UserFunction> function_;  // owned
    bool derivative_ = false;
    std::vector<int32_t> orders_;
};

// An operator written between its operands.
template <class Derived, int IdValue>
class InfixOperation : public FixedOperation<Derived, IdValue, 2> {
  public:
    bool isInfix() const override { return true; }
};

class Add final : public InfixOperation<Add, 3> {
    FORMULA_OPERATION_BODY("+")
    bool isCommutative() const override { return true; }
};
class Subtract final : public InfixOperation<Subtract, 4> {
    FORMULA_OPERATION_BODY("-")
};
class Multiply final : public InfixOperation<Multiply, 5> {
    FORMULA_OPERATION_BODY("*")
    bool isCommutative() const override { return true; }
};
class Divide final : public InfixOperation<Divide, 6> {
    FORMULA_OPERATION_BODY("/")
};
class Power final : public InfixOperation<Power, 7> {
    FORMULA_OPERATION_BODY("^")
};
// The power operator ">" that binds tighter than every other operator.
class PriorPower final : public InfixOperation<PriorPower, 8> {
    FORMULA_OPERATION_BODY(">")
};
// n@x: the n-th root of x, as x raised to 1/n.
class Root final : public InfixOperation<Root, 9> {
    FORMULA_OPERATION_BODY("@")
};
class Negate final : public FixedOperation<Negate, 10, 1> {
    FORMULA_OPERATION_BODY("-")
};

#define FORMULA_FUNCTION(Class, IdValue, ArgumentCount, NameText)              \
    class Class final : public FixedOperation<Class, IdValue, ArgumentCount> { \
        FORMULA_OPERATION_BODY(NameText)                                       \
    };

FORMULA_FUNCTION(Sqrt, 11, 1, "sqrt")
FORMULA_FUNCTION(Exp, 12, 1, "exp")
FORMULA_FUNCTION(Log, 13, 1, "log")
FORMULA_FUNCTION(Sin, 14, 1, "sin")
FORMULA_FUNCTION(Cos, 15, 1, "cos")
FORMULA_FUNCTION(Sec, 16, 1, "sec")
FORMULA_FUNCTION(Csc, 17, 1, "csc")
FORMULA_FUNCTION(Tan, 18, 1, "tan")
FORMULA_FUNCTION(Cot, 19, 1, "cot")
FORMULA_FUNCTION(Asin, 20, 1, "asin")
FORMULA_FUNCTION(Acos, 21, 1, "acos")
FORMULA_FUNCTION(Atan, 22, 1, "atan")
FORMULA_FUNCTION(Sinh, 23, 1, "sinh")
FORMULA_FUNCTION(Cosh, 24, 1, "cosh")
FORMULA_FUNCTION(Tanh, 25, 1, "tanh")
FORMULA_FUNCTION(Erf, 26, 1, "erf")
FORMULA_FUNCTION(Erfc, 27, 1, "erfc")
// 1 for x >= 0 (-0 included), else 0 (NaN too).
FORMULA_FUNCTION(Step, 28, 1, "step")
// 1 for x == 0, else 0.
FORMULA_FUNCTION(Delta, 29, 1, "delta")
FORMULA_FUNCTION(Square, 30, 1, "square")
FORMULA_FUNCTION(Cube, 31, 1, "cube")
FORMULA_FUNCTION(Reciprocal, 32, 1, "recip")
// min(x, y) is y when x > y, else x; max(x, y) is y when y > x, else x. With a NaN the first
// argument wins: min(1, NaN) is 1, min(NaN, 1) is NaN.
FORMULA_FUNCTION(Min, 36, 2, "min")
FORMULA_FUNCTION(Max, 37, 2, "max")
FORMULA_FUNCTION(Abs, 38, 1, "abs")
FORMULA_FUNCTION(Log10, 63, 1, "log10")
// The natural logarithm, as Log.
FORMULA_FUNCTION(Ln, 64, 1, "ln")
// x raised to 0.3333333333333333: NaN below 0.
FORMULA_FUNCTION(Cbrt, 65, 1, "cbrt")

#undef FORMULA_FUNCTION
#undef FORMULA_OPERATION_BODY

// The forms that simplification creates: an operation of one argument that carries a value.
// Its name is the value's stream text with the operator: "2.5+", "3*", "^2".
template <class Derived, int IdValue>
class ValueOperation : public FixedOperation<Derived, IdValue, 1> {
  public:
    explicit ValueOperation(double value) : value_(value) {}
    double getValue() const { return value_; }
    std::optional<double> getCarriedValue() const override { return value_; }
    bool operator!=(const Operation& other) const override {
        return other.getOperationId() != IdValue ||
               !(static_cast<const Derived&>(other).getValue() == value_);
    }

  private:
    double value_;
};

// value + x
class AddConstant final : public ValueOperation<AddConstant, 33> {
  public:
    using ValueOperation::ValueOperation;
    std::string getOperationName() const override;
    FORMULA_EVALUATE_AND_DIFFERENTIATE
};

// value * x
class MultiplyConstant final : public ValueOperation<MultiplyConstant, 34> {
  public:
    using ValueOperation::ValueOperation;
    std::string getOperationName() const override;
    FORMULA_EVALUATE_AND_DIFFERENTIATE
};

// x raised to the value: by repeated squaring when the value is a 32-bit integer, else by
// the standard power function.
class PowerConstant final : public ValueOperation<PowerConstant, 35> {
  public:
    explicit PowerConstant(double value);
    // The value truncated toward zero (0 outside the 32-bit range), and whether it equals
    // the value.
    bool isInteger() const { return isInteger_; }
    std::string getOperationName() const override;
    bool isInfix() const override { return true; }
    FORMULA_EVALUATE_AND_DIFFERENTIATE

  private:
    int32_t integer_ = 0;
    bool isInteger_ = false;
};

#undef FORMULA_EVALUATE_AND_DIFFERENTIATE

// x raised to n by repeated squaring (1/x for a negative n; 1 for n = 0, whatever x is).
double integer_power(double x, int32_t n);

// A new operation of the Id: the operators, the functions of the parser's table and the
// angle-unit functions. Null for the Ids that need a value or a name (Constant, Variable,
// Custom and the three constant-carrying forms) and for Ids outside 0 to 65.
std::unique_ptr<Operation> create_operation(int id);

// The text of a value as a default output stream writes it (6 significant digits).
std::string stream_text(double value);

}  // namespace Formula
