#include "calculator/formula/expr_node.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>

#include "calculator/formula/exception.h"
#include "calculator/formula/operations.h"

namespace Formula {

ExprNode::ExprNode(std::unique_ptr<Operation> operation) : operation_(std::move(operation)) {
    finish();
}

ExprNode::ExprNode(std::unique_ptr<Operation> operation, ExprNode child)
    : operation_(std::move(operation)) {
    children_.push_back(std::move(child));
    finish();
}

ExprNode::ExprNode(std::unique_ptr<Operation> operation, ExprNode child0, ExprNode child1)
    : operation_(std::move(operation)) {
    children_.reserve(2);
    children_.push_back(std::move(child0));
    children_.push_back(std::move(child1));
    finish();
}

ExprNode::ExprNode(std::unique_ptr<Operation> operation, std::vector<ExprNode> children)
    : operation_(std::move(operation)), children_(std::move(children)) {
    finish();
}

ExprNode::ExprNode(const ExprNode& other)
    : operation_(other.operation_ ? other.operation_->copy() : nullptr),
      children_(other.children_),
      hash_(other.hash_) {}

ExprNode& ExprNode::operator=(const ExprNode& other) {
    if (this != &other) {
        // Copied first: `other` may be a child of this node.
        ExprNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

std::size_t mix(std::size_t h) {
    uint64_t z = static_cast<uint64_t>(h) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

// Equal values hash alike: 0 and -0 as one, every NaN as one.
std::size_t value_hash(double value) {
    if (value == 0 || std::isnan(value))
        return value == 0 ? 1 : 2;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::size_t>(bits);
}

std::size_t operation_hash(const Operation& operation) {
    const int id = operation.getOperationId();
    std::size_t h = static_cast<std::size_t>(id);
    switch (id) {
        case Constant::Id:
            return mix(h ^ value_hash(static_cast<const Constant&>(operation).getValue()));
        case AddConstant::Id:
            return mix(h ^ value_hash(static_cast<const AddConstant&>(operation).getValue()));
        case MultiplyConstant::Id:
            return mix(h ^ value_hash(static_cast<const MultiplyConstant&>(operation).getValue()));
        case PowerConstant::Id:
            return mix(h ^ value_hash(static_cast<const PowerConstant&>(operation).getValue()));
        case Variable::Id:
            return mix(h ^ std::hash<std::string>()(static_cast<const Variable&>(operation).getName()));
        case Custom::Id:
            return mix(h ^ std::hash<std::string>()(static_cast<const Custom&>(operation).getName()));
        default:
            return mix(h);
    }
}

}  // namespace

void ExprNode::finish() {
    if (static_cast<std::size_t>(operation_->getArgumentCount()) != children_.size() ||
        operation_->getArgumentCount() < 0)
        throw Exception("Parse error: wrong number of arguments to function: " +
                        operation_->getOperationName());
    std::size_t h = operation_hash(*operation_);
    if (operation_->isCommutative() && children_.size() == 2) {
        // Order-free, as the crosswise comparison.
        h = mix(h + mix(children_[0].hash_) + mix(children_[1].hash_));
    } else {
        for (const ExprNode& child : children_)
            h = mix(h * 31 + child.hash_);
    }
    hash_ = h;
}

double ExprNode::valueIfConstant() const {
    if (operation_ && operation_->getOperationId() == Constant::Id)
        return static_cast<const Constant&>(*operation_).getValue();
    return std::nan("");
}

double ExprNode::evaluate(const VariableMap& variables) const {
    // Operations read at least one slot, even those without arguments.
    constexpr std::size_t kInline = 4;
    const std::size_t count = children_.size();
    if (count <= kInline) {
        std::array<double, kInline> arguments{};
        for (std::size_t i = 0; i < count; ++i)
            arguments[i] = children_[i].evaluate(variables);
        return operation_->evaluate(arguments.data(), variables);
    }
    std::vector<double> arguments(count);
    for (std::size_t i = 0; i < count; ++i)
        arguments[i] = children_[i].evaluate(variables);
    return operation_->evaluate(arguments.data(), variables);
}

bool ExprNode::equals(const ExprNode& other, bool nanValuesAlike) const {
    if (!operation_ || !other.operation_)
        return !operation_ && !other.operation_;
    if (hash_ != other.hash_)
        return false;
    if (*operation_ != *other.operation_) {
        const bool alike = nanValuesAlike &&
                           operation_->getOperationId() == other.operation_->getOperationId() &&
                           operation_->hasNaNValue() && other.operation_->hasNaNValue();
        if (!alike)
            return false;
    }
    if (children_.size() != other.children_.size())
        return false;
    if (operation_->isCommutative() && children_.size() == 2) {
        return (children_[0].equals(other.children_[0], nanValuesAlike) &&
                children_[1].equals(other.children_[1], nanValuesAlike)) ||
               (children_[0].equals(other.children_[1], nanValuesAlike) &&
                children_[1].equals(other.children_[0], nanValuesAlike));
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i].equals(other.children_[i], nanValuesAlike))
            return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const ExprNode& node) {
    const Operation& operation = node.getOperation();
    const auto& children = node.getChildren();
    if (operation.isInfix() && children.size() == 2)
        return out << '(' << children[0] << ')' << operation.getOperationName() << '('
                   << children[1] << ')';
    if (operation.isInfix() && children.size() == 1)
        return out << '(' << children[0] << ')' << operation.getOperationName();
    out << operation.getOperationName();
    if (!children.empty()) {
        out << '(';
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i > 0)
                out << ", ";
            out << children[i];
        }
        out << ')';
    }
    return out;
}

}  // namespace Formula
