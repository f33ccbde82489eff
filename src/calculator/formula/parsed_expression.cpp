/*
 * Evaluates an expression tree and derives new trees from it: folded, simplified, differentiated,
 * or with variables replaced by values or other names. The transformations leave the source tree
 * unchanged and build their result recursively, children before parents. optimize() folds constant
 * subtrees once, then repeats whole-tree simplification passes until a pass changes nothing or the
 * pass limit is reached; with a variable map it puts in the values first, so that folding can use
 * them. The methods that read root_ call checkInitialized() first, while the static helpers expect
 * a node that is not empty.
 */
#include "calculator/formula/parsed_expression.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "calculator/formula/compiled_form.h"
#include "calculator/formula/exception.h"
#include "calculator/formula/operations.h"
#include "calculator/formula/stack_program.h"
#include "calculator/formula/tree_builders.h"

namespace Formula {

using namespace build;

namespace {

// Simplification stops after this many passes even when a pass still changes the tree.
constexpr int kMaxSimplifyPasses = 1000;

bool is(const ExprNode& node, int id) {
    return node.getOperationId() == id;
}

// The rules read a NaN from valueIfConstant as "no constant here". A Constant that holds NaN
// therefore fails this test too.
bool is_number(double value) {
    return !std::isnan(value);
}

// The value of a MultiplyConstant node.
double factor_of(const ExprNode& node) {
    // The cast is unchecked, so the caller must have tested the node for MultiplyConstant::Id
    // before.
    return static_cast<const MultiplyConstant&>(node.getOperation()).getValue();
}

// The rewriting rules of one node whose children are already simplified; nothing when no
// rule matches. The rules of an operation are tried in order and the first match wins.
std::optional<ExprNode> rewrite(const ExprNode& node, std::vector<ExprNode>& c) {
    const int id = node.getOperationId();
    if (c.empty())
        return std::nullopt;
    // Whole children are moved into the result: a matching rule ends with them.
    ExprNode& c0 = c[0];
    // With a NaN here, tests such as k0 == 0 are false by themselves; only a rule for an arbitrary
    // constant needs is_number or a test of the Id.
    const double k0 = c0.valueIfConstant();
    if (id == Negate::Id) {
        // The sign goes into the factor: -(3*x) becomes -3*x, one node fewer.
        if (is(c0, MultiplyConstant::Id))
            return multiply_constant(-factor_of(c0), c0.getChild(0));
        if (is(c0, Constant::Id))
            return constant(-k0);
        if (is(c0, Negate::Id))
            return c0.getChild(0);
        return std::nullopt;
    }
    if (id == MultiplyConstant::Id) {
        const double v = static_cast<const MultiplyConstant&>(node.getOperation()).getValue();
        if (is(c0, MultiplyConstant::Id))
            return multiply_constant(v * factor_of(c0), c0.getChild(0));
        if (is(c0, Constant::Id))
            return constant(k0 * v);
        if (is(c0, Negate::Id))
            return multiply_constant(-v, c0.getChild(0));
        return std::nullopt;
    }
    // One-argument operations other than the two above end here, AddConstant and PowerConstant
    // among them.
    if (c.size() != 2)
        return std::nullopt;
    ExprNode& c1 = c[1];
    const double k1 = c1.valueIfConstant();
    switch (id) {
        case Add::Id:
            // The zero tests come before the general constant rules, so that x + 0 becomes x and
            // not an AddConstant of 0.
            if (k0 == 0)
                return std::move(c1);
            if (k1 == 0)
                return std::move(c0);
            if (is_number(k0))
                return add_constant(k0, std::move(c1));
            if (is_number(k1))
                return add_constant(k1, std::move(c0));
            if (is(c1, Negate::Id))
                return make<Subtract>(std::move(c0), c1.getChild(0));
            if (is(c0, Negate::Id))
                return make<Subtract>(std::move(c1), c0.getChild(0));
            break;
        case Subtract::Id:
            if (c0 == c1)
                return constant(0);
            if (k0 == 0)
                return make<Negate>(std::move(c1));
            if (k1 == 0)
                return std::move(c0);
            // x - 3 becomes -3 + x. There is no counterpart for a constant on the left: 3 - x
            // stays a Subtract.
            if (is_number(k1))
                return add_constant(-k1, std::move(c0));
            if (is(c1, Negate::Id))
                return make<Add>(std::move(c0), c1.getChild(0));
            break;
        case Multiply::Id:
            // The rules are algebraic, not numeric: 0*x is 0 whatever value x would take.
            if (k0 == 0 || k1 == 0)
                return constant(0);
            if (k0 == 1)
                return std::move(c1);
            if (k1 == 1)
                return std::move(c0);
            // This tests the Id and not is_number, so a NaN constant matches as well and ends up
            // as the factor of a MultiplyConstant. For ordinary values, 2*(3*x) becomes 6*x.
            if (is(c0, Constant::Id)) {
                if (is(c1, MultiplyConstant::Id))
                    return multiply_constant(k0 * factor_of(c1), c1.getChild(0));
                return multiply_constant(k0, std::move(c1));
            }
            if (is(c1, Constant::Id)) {
                if (is(c0, MultiplyConstant::Id))
                    return multiply_constant(k1 * factor_of(c0), c0.getChild(0));
                return multiply_constant(k1, std::move(c0));
            }
            // Two signs cancel at once here. If the single-sign rules below came first, (-x)*(-y)
            // would become -(x*(-y)) and need a further pass.
            if (is(c0, Negate::Id) && is(c1, Negate::Id))
                return make<Multiply>(c0.getChild(0), c1.getChild(0));
            if (is(c0, Negate::Id) && is(c1, MultiplyConstant::Id))
                return make<Multiply>(c0.getChild(0),
                                      multiply_constant(-factor_of(c1), c1.getChild(0)));
            if (is(c0, MultiplyConstant::Id) && is(c1, Negate::Id))
                return make<Multiply>(multiply_constant(-factor_of(c0), c0.getChild(0)),
                                      c1.getChild(0));
            // A lone sign moves outward, (-x)*y to -(x*y), where the rules of the parent node can
            // cancel it or merge it.
            if (is(c0, Negate::Id))
                return make<Negate>(make<Multiply>(c0.getChild(0), std::move(c1)));
            if (is(c1, Negate::Id))
                return make<Negate>(make<Multiply>(std::move(c0), c1.getChild(0)));
            if (is(c1, Reciprocal::Id))
                return make<Divide>(std::move(c0), c1.getChild(0));
            if (is(c0, Reciprocal::Id))
                return make<Divide>(std::move(c1), c0.getChild(0));
            if (c0 == c1)
                return make<Square>(std::move(c0));
            // Children are simplified first, so in (x*x)*x the left operand is already a Square
            // and the product becomes a Cube in the same pass.
            if (is(c0, Square::Id) && c0.getChild(0) == c1)
                return make<Cube>(std::move(c1));
            if (is(c1, Square::Id) && c1.getChild(0) == c0)
                return make<Cube>(std::move(c0));
            break;
        case Divide::Id:
            if (c0 == c1)
                return constant(1);
            if (k0 == 0)
                return constant(0);
            if (k0 == 1)
                return make<Reciprocal>(std::move(c1));
            if (k1 == 1)
                return std::move(c0);
            if (is(c1, Constant::Id)) {
                if (is(c0, MultiplyConstant::Id))
                    return multiply_constant(factor_of(c0) / k1, c0.getChild(0));
                // x/4 becomes 0.25*x. For a divisor such as 3 the factor is itself rounded, so the
                // last digits can differ from those of a true division.
                return multiply_constant(1 / k1, std::move(c0));
            }
            if (is(c0, Negate::Id) && is(c1, Negate::Id))
                return make<Divide>(c0.getChild(0), c1.getChild(0));
            if (is(c0, MultiplyConstant::Id) && is(c1, Negate::Id))
                return make<Divide>(multiply_constant(-factor_of(c0), c0.getChild(0)),
                                    c1.getChild(0));
            if (is(c0, Negate::Id))
                return make<Negate>(make<Divide>(c0.getChild(0), std::move(c1)));
            if (is(c1, Negate::Id))
                return make<Negate>(make<Divide>(std::move(c0), c1.getChild(0)));
            if (is(c1, Reciprocal::Id))
                return make<Multiply>(std::move(c0), c1.getChild(0));
            break;
        // Both power operators turn into the same nodes. After optimize(), x>2 is a Square and can
        // be differentiated, although PriorPower itself throws.
        case Power::Id:
        case PriorPower::Id:
            // A zero base is tested before a zero exponent.
            if (k0 == 0)
                return constant(0);
            if (k0 == 1)
                return constant(1);
            if (k1 == 0)
                return constant(1);
            if (k1 == 1)
                return std::move(c0);
            if (k1 == -1)
                return make<Reciprocal>(std::move(c0));
            if (k1 == 2)
                return make<Square>(std::move(c0));
            if (k1 == 3)
                return make<Cube>(std::move(c0));
            if (k1 == 0.5)
                return make<Sqrt>(std::move(c0));
            // This must stay behind the special exponents, which it would otherwise catch too. It
            // takes the remaining constants, such as 4, -2 or 1.5.
            if (is_number(k1))
                return power_constant(k1, std::move(c0));
            break;
        case Root::Id:
            // The radicand is the second child, so these rules cover n@0 and n@1. The degree is
            // not examined: 2@x stays a Root.
            if (k1 == 0)
                return constant(0);
            if (k1 == 1)
                return constant(1);
            break;
        default:
            break;
    }
    return std::nullopt;
}

ExprNode rebuilt(const ExprNode& node, std::vector<ExprNode> children) {
    return ExprNode(node.getOperation().copy(), std::move(children));
}

// Applies the chain rule from the leaves up: derivatives[i] belongs to child i, and the node's
// operation combines them. All children are differentiated, so an operation that throws ends the
// whole call, even deep in the tree.
ExprNode differentiate_node(const ExprNode& node, const std::string& variable) {
    std::vector<ExprNode> derivatives;
    derivatives.reserve(node.getChildren().size());
    for (const ExprNode& child : node.getChildren())
        derivatives.push_back(differentiate_node(child, variable));
    return node.getOperation().differentiate(node.getChildren(), derivatives, variable);
}

// A copy of the tree in which every Variable whose name is a key of the map becomes the
// node that `make` builds from the mapped value.
template <class Map, class Make>
ExprNode with_variables_mapped(const ExprNode& node, const Map& map, const Make& make) {
    // A replacement is not searched again, so the names {a: b, b: a} swap the two variables.
    // Variables without an entry are copied as they are.
    if (is(node, Variable::Id)) {
        const auto found = map.find(static_cast<const Variable&>(node.getOperation()).getName());
        return found != map.end() ? make(found->second) : node;
    }
    std::vector<ExprNode> children;
    children.reserve(node.getChildren().size());
    for (const ExprNode& child : node.getChildren())
        children.push_back(with_variables_mapped(child, map, make));
    return rebuilt(node, std::move(children));
}

}  // namespace

ParsedExpression::ParsedExpression(ExprNode root) : root_(std::move(root)) {}

void ParsedExpression::checkInitialized() const {
    if (root_.isEmpty())
        throw Exception("Illegal call to an initialized ParsedExpression");
}

const ExprNode& ParsedExpression::getRoot() const {
    checkInitialized();
    return root_;
}

double ParsedExpression::evaluate() const {
    return evaluate(VariableMap());
}

double ParsedExpression::evaluate(const VariableMap& variables) const {
    checkInitialized();
    return root_.evaluate(variables);
}

// Works from the leaves up: (2+3)*x becomes 5*x. A Custom function whose arguments are all
// constant is called here and replaced by its result, so it has to give the same result for the
// same arguments.
ExprNode ParsedExpression::foldConstants(const ExprNode& node) {
    std::vector<ExprNode> children;
    children.reserve(node.getChildren().size());
    bool allConstant = true;
    for (const ExprNode& child : node.getChildren()) {
        children.push_back(foldConstants(child));
        allConstant = allConstant && is(children.back(), Constant::Id);
    }
    ExprNode result = rebuilt(node, std::move(children));
    // A leaf has no children and leaves allConstant true. Without the explicit test a Variable
    // would be evaluated against the empty map and throw.
    if (is(result, Variable::Id) || !allConstant)
        return result;
    return constant(result.evaluate(VariableMap()));
}

ExprNode ParsedExpression::fixVariableValues(const ExprNode& node, const VariableMap& variables) {
    // The map may be partial: variables it lacks stay in the tree.
    return with_variables_mapped(node, variables, [](double value) { return constant(value); });
}

// One pass applies at most one rule per node and does not re-examine the result. 3 - (-x) becomes
// 3 + x in one pass and an AddConstant in the next, hence the loop in optimize().
ExprNode ParsedExpression::simplifyNode(const ExprNode& node) {
    std::vector<ExprNode> children;
    children.reserve(node.getChildren().size());
    for (const ExprNode& child : node.getChildren())
        children.push_back(simplifyNode(child));
    if (std::optional<ExprNode> simpler = rewrite(node, children))
        return std::move(*simpler);
    // The children are still intact here, because rewrite() moves them only in the return of a
    // matching rule.
    return rebuilt(node, std::move(children));
}

ParsedExpression ParsedExpression::optimize() const {
    checkInitialized();
    ExprNode current = foldConstants(root_);
    for (int pass = 0; pass < kMaxSimplifyPasses; ++pass) {
        ExprNode next = simplifyNode(current);
        // A constant-carrying NaN never equals itself: such a tree would be rewritten for ever.
        const bool unchanged = next.equals(current, ExprNode::Values::NaNAlike);
        // Has to follow the comparison, since it overwrites current and moves from next.
        current = std::move(next);
        if (unchanged)
            break;
    }
    return ParsedExpression(std::move(current));
}

ParsedExpression ParsedExpression::optimize(const VariableMap& variables) const {
    checkInitialized();
    return ParsedExpression(fixVariableValues(root_, variables)).optimize();
}

// The result is not simplified; call optimize() on it for a compact tree.
ParsedExpression ParsedExpression::differentiate(const std::string& variable) const {
    checkInitialized();
    return ParsedExpression(differentiate_node(root_, variable));
}

ParsedExpression ParsedExpression::replaceVariableNames(
    const std::map<std::string, std::string>& names) const {
    checkInitialized();
    return ParsedExpression(with_variables_mapped(root_, names, [](const std::string& name) {
        return ExprNode(std::make_unique<Variable>(name));
    }));
}

StackProgram ParsedExpression::buildStackProgram() const {
    return StackProgram(*this);
}

CompiledForm ParsedExpression::buildCompiledForm() const {
    return CompiledForm(*this);
}

// Goes through getRoot(), so writing an expression without a tree throws instead of printing
// nothing.
std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression) {
    return out << expression.getRoot();
}

}  // namespace Formula
