#pragma once
// Short forms for building trees inside the expression module (derivatives,
// simplification): make<Op>(children...) for the operations without state, and the nodes
// of the operations that carry a value.

#include <memory>
#include <utility>

#include "calculator/formula/exception.h"
#include "calculator/formula/expr_node.h"
#include "calculator/formula/operations.h"

namespace Formula::build {

template <class Op, class... Children>
ExprNode make(Children&&... children) {
    return ExprNode(std::make_unique<Op>(), std::forward<Children>(children)...);
}

inline ExprNode constant(double value) {
    return ExprNode(std::make_unique<Constant>(value));
}
inline ExprNode add_constant(double value, ExprNode child) {
    return ExprNode(std::make_unique<AddConstant>(value), std::move(child));
}
inline ExprNode multiply_constant(double value, ExprNode child) {
    return ExprNode(std::make_unique<MultiplyConstant>(value), std::move(child));
}
inline ExprNode power_constant(double value, ExprNode child) {
    return ExprNode(std::make_unique<PowerConstant>(value), std::move(child));
}

[[noreturn]] inline void not_differentiable() {
    throw Exception("differentiate not implemented");
}

}  // namespace Formula::build
