#pragma once
// ExprNode: one node of an expression tree: the operation it owns and its children, held by
// value in argument order. Copying a node clones its operation and copies its children, so
// trees never share parts.
//
// Every constructor but the default one checks that the number of children is the
// operation's argument count; a default-constructed node is empty (no operation) and only
// stands for "no tree" (an uninitialized ParsedExpression).
//
// The recursive services (evaluation, equality, copying, destruction) go as deep as the
// tree: the parser bounds the trees it builds (formula/expression_parser.h).

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

#include "calculator/formula/operation.h"

namespace Formula {

class ExprNode {
  public:
    ExprNode() = default;
    // Each takes the operation and throws Exception "Parse error: wrong number of arguments
    // to function: <name>" when the children do not match its argument count.
    explicit ExprNode(std::unique_ptr<Operation> operation);
    ExprNode(std::unique_ptr<Operation> operation, ExprNode child);
    ExprNode(std::unique_ptr<Operation> operation, ExprNode child0, ExprNode child1);
    ExprNode(std::unique_ptr<Operation> operation, std::vector<ExprNode> children);

    ExprNode(const ExprNode& other);
    ExprNode& operator=(const ExprNode& other);
    ExprNode(ExprNode&&) noexcept = default;
    ExprNode& operator=(ExprNode&&) noexcept = default;
    ~ExprNode() = default;

    bool isEmpty() const { return operation_ == nullptr; }
    // The operation; the node must not be empty.
    const Operation& getOperation() const { return *operation_; }
    int getOperationId() const { return operation_->getOperationId(); }
    const std::vector<ExprNode>& getChildren() const { return children_; }
    const ExprNode& getChild(std::size_t index) const { return children_[index]; }

    // The value of a Constant node; NaN for every other node.
    double valueIfConstant() const;

    // Evaluates the children in order, then the operation on their values. Throws only what
    // the operations throw (a Variable missing from the map).
    double evaluate(const VariableMap& variables) const;

    // How carried values (formula/operation.h) compare.
    enum class Values {
        // As numbers: 0 equals -0, NaN equals nothing.
        Numeric,
        // As numbers, but two NaN values of one class count as equal: the end test of
        // simplification, which would never end on a NaN factor otherwise.
        NaNAlike,
        // As numbers, but 0 and -0 differ: subtrees that may share one computed value.
        SignedZeros,
    };

    // Structural equality: equal operations and equal children, compared crosswise as well
    // for a commutative operation with two children (a*b equals b*a).
    bool operator==(const ExprNode& other) const { return equals(other, Values::Numeric); }
    bool operator!=(const ExprNode& other) const { return !equals(other, Values::Numeric); }
    bool equals(const ExprNode& other, Values values) const;

    // A hash of the structure that equal trees share (in every sense of equals), fixed when
    // the node is built. Unequal hashes let a comparison stop at once,
    // which keeps the crosswise comparison from growing exponentially with the depth.
    std::size_t structureHash() const { return hash_; }
    // Whether a value carried in the tree is NaN: such a tree equals no tree but as
    // Values::NaNAlike says.
    bool containsNaNValue() const { return nanInside_; }

  private:
    // Checks the argument count and sets the hash and the NaN flag.
    void finish();

    std::unique_ptr<Operation> operation_;  // owned; null only in an empty node
    std::vector<ExprNode> children_;
    std::size_t hash_ = 0;
    bool nanInside_ = false;
};

// Text output, fully parenthesised: "(a)+(b)", "(x)^3", "6+(x)", "sin(x)", "min(a, b)".
std::ostream& operator<<(std::ostream& out, const ExprNode& node);

}  // namespace Formula
