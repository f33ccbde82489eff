#pragma once
// StackProgram: an expression as a postfix program evaluated on a stack of doubles, for
// evaluating one tree many times without walking it. Built from a ParsedExpression (or by
// its buildStackProgram); it evaluates clones of the tree's operations in the same order
// as the tree does, so its value is the tree's to the bit.
//
// The stack grows downward: it has stack size + 1 slots and starts at the last one, and each
// operation reads its arguments from the current position onward (the first argument
// there) and leaves its result at the position moved by its argument count minus one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "calculator/formula/operation.h"

namespace Formula {

class ParsedExpression;

class StackProgram {
  public:
    // Throws Exception "Illegal call to an initialized ParsedExpression" for an
    // uninitialized expression.
    explicit StackProgram(const ParsedExpression& expression);
    StackProgram(const StackProgram& other);
    StackProgram& operator=(const StackProgram& other);
    StackProgram(StackProgram&&) noexcept = default;
    StackProgram& operator=(StackProgram&&) noexcept = default;
    ~StackProgram() = default;

    std::size_t getOperationCount() const { return operations_.size(); }
    const Operation& getOperation(std::size_t index) const { return *operations_[index]; }
    int32_t getStackSize() const { return stackSize_; }
    int32_t getMaximumArgumentCount() const { return maximumArgumentCount_; }

    double evaluate() const;
    double evaluate(const VariableMap& variables) const;

  private:
    std::vector<std::unique_ptr<Operation>> operations_;  // owned, postfix order
    int32_t maximumArgumentCount_ = 0;
    int32_t stackSize_ = 0;
};

}  // namespace Formula
