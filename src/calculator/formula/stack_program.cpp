/*
 * Flattens an expression tree into a list of cloned operations and runs that list over an array of
 * doubles. The constructor makes one pass to order the operations and a second to find the deepest
 * stack they need; evaluate relies on that depth for its array size, its start and the slot of the
 * final result.
 */
#include "calculator/formula/stack_program.h"

#include <algorithm>

#include "calculator/formula/parsed_expression.h"

namespace Formula {

namespace {

// The children from the last to the first, then the node: the first argument of an
// operation is the last value pushed before it.
void append_postfix(const ExprNode& node, std::vector<std::unique_ptr<Operation>>& out) {
    const auto& children = node.getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        append_postfix(*child, out);
    out.push_back(node.getOperation().copy());
}

}  // namespace

StackProgram::StackProgram(const ParsedExpression& expression) {
    append_postfix(expression.getRoot(), operations_);
    int32_t depth = 0;
    for (const auto& operation : operations_) {
        const int32_t count = operation->getArgumentCount();
        // An operation takes its arguments off and puts one value on, so the peak after each step
        // is the space needed: for a - b the depths are 1, 2, 1 and the stack size is 2.
        depth += 1 - count;
        stackSize_ = std::max(stackSize_, depth);
        maximumArgumentCount_ = std::max(maximumArgumentCount_, count);
    }
}

StackProgram::StackProgram(const StackProgram& other)
    : maximumArgumentCount_(other.maximumArgumentCount_), stackSize_(other.stackSize_) {
    operations_.reserve(other.operations_.size());
    for (const auto& operation : other.operations_)
        operations_.push_back(operation->copy());
}

StackProgram& StackProgram::operator=(const StackProgram& other) {
    // The copy is complete before it is moved in, so a clone that throws leaves this program
    // unchanged.
    if (this != &other)
        *this = StackProgram(other);
    return *this;
}

double StackProgram::evaluate() const {
    return evaluate(VariableMap());
}

double StackProgram::evaluate(const VariableMap& variables) const {
    std::vector<double> stack(static_cast<std::size_t>(stackSize_) + 1, 0.0);
    std::ptrdiff_t position = stackSize_;
    for (const auto& operation : operations_) {
        // For a - b the order is b, a, minus and the position starts at 2: b goes to slot 1, a to
        // slot 0, then minus reads both from slot 0 and writes slot 1, which is stack size minus
        // one. The value is computed before the store because the result may overwrite an
        // argument.
        const double value = operation->evaluate(stack.data() + position, variables);
        position += operation->getArgumentCount() - 1;
        stack[static_cast<std::size_t>(position)] = value;
    }
    return stack[static_cast<std::size_t>(stackSize_ - 1)];
}

}  // namespace Formula
