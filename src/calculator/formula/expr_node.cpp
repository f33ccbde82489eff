/*
 * Builds, compares, evaluates and prints expression trees. Each constructor that takes an
 * operation ends in finish, which checks the argument count and derives the node's hash and NaN
 * flag from those its children already hold, so the children must be complete first. equals relies
 * on both to reject most unequal trees without descending. The hash and the comparison must
 * therefore agree: whatever equals treats as the same has to hash the same.
 */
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
    // The children are moved in one by one because an initializer list would copy them, and
    // copying a node clones its whole subtree.
    children_.reserve(2);
    children_.push_back(std::move(child0));
    children_.push_back(std::move(child1));
    finish();
}

ExprNode::ExprNode(std::unique_ptr<Operation> operation, std::vector<ExprNode> children)
    : operation_(std::move(operation)), children_(std::move(children)) {
    finish();
}

// Takes over the hash and the flag instead of calling finish, which would dereference the missing
// operation of an empty node.
ExprNode::ExprNode(const ExprNode& other)
    : operation_(other.operation_ ? other.operation_->copy() : nullptr),
      children_(other.children_),
      hash_(other.hash_),
      nanInside_(other.nanInside_) {}

ExprNode& ExprNode::operator=(const ExprNode& other) {
    if (this != &other) {
        // Copied first: `other` may be a child of this node.
        ExprNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// Each stage is reversible on 64 bits, so different inputs stay different there, and neighbouring
// Ids end up far apart. The multiplications wrap, which is well defined for unsigned types.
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

// Covers the Id plus the carried value or the name, so x and y differ although both are Variables.
// Details left out here cost only collisions, which equals sorts out; a detail that equality
// ignores must not be added.
std::size_t operation_hash(const Operation& operation) {
    const auto id = static_cast<std::size_t>(operation.getOperationId());
    if (const std::optional<double> value = operation.getCarriedValue())
        return mix(id ^ value_hash(*value));
    if (id == Variable::Id)
        return mix(id ^
                   std::hash<std::string>()(static_cast<const Variable&>(operation).getName()));
    if (id == Custom::Id)
        return mix(id ^ std::hash<std::string>()(static_cast<const Custom&>(operation).getName()));
    return mix(id);
}

// Whether two equal operations (or two of one class) also match in the given sense.
bool values_match(const Operation& a, const Operation& b, ExprNode::Values values) {
    // NaN differs from itself, so NaNAlike needs the second test to match two NaN constants. 0 and
    // -0 compare equal, so SignedZeros also compares the sign bits.
    const std::optional<double> va = a.getCarriedValue();
    const std::optional<double> vb = b.getCarriedValue();
    switch (values) {
        case ExprNode::Values::Numeric:
            return a == b;
        case ExprNode::Values::NaNAlike:
            return a == b || (a.getOperationId() == b.getOperationId() && va && vb &&
                              std::isnan(*va) && std::isnan(*vb));
        case ExprNode::Values::SignedZeros:
            return a == b && (!va || !vb || std::signbit(*va) == std::signbit(*vb));
    }
    return false;
}

}  // namespace

void ExprNode::finish() {
    if (static_cast<std::size_t>(operation_->getArgumentCount()) != children_.size() ||
        operation_->getArgumentCount() < 0)
        throw Exception("Parse error: wrong number of arguments to function: " +
                        operation_->getOperationName());
    const std::optional<double> value = operation_->getCarriedValue();
    nanInside_ = value && std::isnan(*value);
    for (const ExprNode& child : children_)
        nanInside_ = nanInside_ || child.nanInside_;
    std::size_t h = operation_hash(*operation_);
    // The condition must stay the same as in equals. Adding the two mixed hashes gives a*b and b*a
    // one hash, while the other branch depends on position and tells a-b from b-a.
    if (operation_->isCommutative() && children_.size() == 2) {
        // Order-free, as the crosswise comparison.
        h = mix(h + mix(children_[0].hash_) + mix(children_[1].hash_));
    } else {
        for (const ExprNode& child : children_)
            h = mix(h * 31 + child.hash_);
    }
    hash_ = h;
}

// A Constant that itself holds NaN looks the same as no constant. Comparing the result with a
// number is simply false for other nodes, so callers need no check of the node type first.
double ExprNode::valueIfConstant() const {
    if (operation_ && operation_->getOperationId() == Constant::Id)
        return static_cast<const Constant&>(*operation_).getValue();
    return std::nan("");
}

double ExprNode::evaluate(const VariableMap& variables) const {
    // Operations read at least one slot, even those without arguments.
    constexpr std::size_t kInline = 4;
    // Operations read their arguments from one contiguous array. Up to four fit on the stack,
    // which spares a heap allocation at each level of the recursion; five or more use the vector
    // below.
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

bool ExprNode::equals(const ExprNode& other, Values values) const {
    // Must come first, as the tests below dereference both operations. Two empty nodes are equal;
    // an empty one never equals a filled one.
    if (!operation_ || !other.operation_)
        return !operation_ && !other.operation_;
    if (hash_ != other.hash_)
        return false;
    // Decided at once: comparing such trees node by node, crosswise too, could take time
    // exponential in their depth.
    if (values != Values::NaNAlike && (nanInside_ || other.nanInside_))
        return false;
    if (!values_match(*operation_, *other.operation_, values))
        return false;
    if (children_.size() != other.children_.size())
        return false;
    // Only the order of two operands is disregarded, not the grouping: x*(y*z) equals (z*y)*x but
    // not (x*y)*z.
    if (operation_->isCommutative() && children_.size() == 2) {
        return (children_[0].equals(other.children_[0], values) &&
                children_[1].equals(other.children_[1], values)) ||
               (children_[0].equals(other.children_[1], values) &&
                children_[1].equals(other.children_[0], values));
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i].equals(other.children_[i], values))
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
    // One child with an infix operation means a postfix form: the name "^3" after x gives (x)^3. A
    // prefix form such as 6+(x) takes the general path below, its name being "6+". The node must
    // not be empty.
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
