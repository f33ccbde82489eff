#pragma once
// Operation: what one node of an expression tree does. Every node (ExprNode) owns exactly
// one operation, which gives the node's name, its argument count, its value from the
// values of its children and its derivative tree. The concrete operations, each with a
// fixed Id from 0 to 65, are in formula/operations.h and formula/angle_operations.h.
//
// UserFunction is a function that the caller of the parser supplies under a name of its
// own; a Custom operation wraps a clone of it.
//
// Operations are immutable after construction; copies are independent. Not shared between
// threads.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Formula {

class ExprNode;

// Named values that a Variable reads.
using VariableMap = std::map<std::string, double>;

class Operation {
  public:
    virtual ~Operation() = default;

    // The text output's name ("+", "sqrt", "sin_o", a Constant's value as a stream writes it).
    virtual std::string getOperationName() const = 0;
    // 0 to 65; one Id per class.
    virtual int getOperationId() const = 0;
    virtual int getArgumentCount() const = 0;
    // A new operation with the same state, owned by the caller.
    virtual std::unique_ptr<Operation> copy() const = 0;
    // The value from the argument values: `arguments` holds getArgumentCount values (and
    // at least one slot even when it takes none).
    virtual double evaluate(const double* arguments, const VariableMap& variables) const = 0;
    // The derivative tree of a node of this operation with respect to `variable`, from
    // the node's children and their derivative trees (same order), not simplified. The
    // derivative trees are handed over: each is moved into the result, since copying them
    // at every level of a deep tree costs the size of each derivative again per level.
    virtual ExprNode differentiate(const std::vector<ExprNode>& children,
                                   std::vector<ExprNode>& derivatives,
                                   const std::string& variable) const = 0;
    // Written between its operands by the text output.
    virtual bool isInfix() const { return false; }
    // Its two children may be swapped without changing the value (structural equality
    // compares them crosswise too).
    virtual bool isCommutative() const { return false; }
    // The value that a Constant and the three forms that simplification creates carry;
    // nothing for every other operation.
    virtual std::optional<double> getCarriedValue() const { return std::nullopt; }

    // Operations differ when their Ids differ; the operations with a value or a name also
    // compare those (a NaN value never equals anything, itself included).
    virtual bool operator!=(const Operation& other) const {
        return getOperationId() != other.getOperationId();
    }
    bool operator==(const Operation& other) const { return !(*this != other); }

  protected:
    Operation() = default;
    Operation(const Operation&) = default;
    Operation& operator=(const Operation&) = default;
};

// A function of the caller's, called by name in an expression.
class UserFunction {
  public:
    virtual ~UserFunction() = default;
    virtual int getArgumentCount() const = 0;
    virtual double evaluate(const double* arguments) const = 0;
    // The partial derivative of the given orders (one per argument) at the arguments.
    virtual double derivativeAt(const double* arguments, const std::vector<int>& orders) const = 0;
    virtual std::unique_ptr<UserFunction> clone() const = 0;
};

}  // namespace Formula
