/*
 * Checks the two forms an expression can be precompiled into, a stack program and a slot-based
 * compiled form, against evaluating its tree directly. Small expressions pin down the order of
 * operations, slot numbers, sharing and copying; random trees then compare the results at many
 * points. A stack program takes its variable values with each evaluate call. A compiled form keeps
 * them in its workspace, so they are written through getVariableReference before evaluate runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calculator/formula/compiled_form.h"
#include "calculator/formula/operations.h"
#include "calculator/formula/stack_program.h"
#include "formula_test_support.h"

namespace {

using Formula::ExprNode;
using formula_test::parse;
using formula_test::same_result;

// Arguments are pushed last first: y, then x, then the subtraction, which therefore finds its
// first argument on top of the stack. With x = 5 and y = 2 that gives 3.
TEST(StackProgram, PostfixOrderStackSizeAndValue) {
    const Formula::StackProgram program = parse("x-y").buildStackProgram();
    ASSERT_EQ(program.getOperationCount(), 3u);
    EXPECT_EQ(program.getOperation(0).getOperationName(), "y");
    EXPECT_EQ(program.getOperation(1).getOperationName(), "x");
    EXPECT_EQ(program.getOperation(2).getOperationId(), Formula::Subtract::Id);
    EXPECT_EQ(program.getStackSize(), 2);
    EXPECT_EQ(program.getMaximumArgumentCount(), 2);
    EXPECT_EQ(program.evaluate({{"x", 5}, {"y", 2}}), 3);

    // Traced from the right, the stack holds 1, then c and b (three entries), then 1 and 6, then a
    // on top (three again); min leaves 6 and the sum is 7. The assignment has to replace the old
    // stack size of 2 along with the operations.
    const Formula::StackProgram copy = parse("min(a, b*c) + 1").buildStackProgram();
    Formula::StackProgram assigned = program;
    assigned = copy;
    EXPECT_EQ(assigned.evaluate({{"a", 7}, {"b", 2}, {"c", 3}}), 7);
    EXPECT_EQ(assigned.getStackSize(), 3);
    EXPECT_EQ(parse("2").buildStackProgram().evaluate(), 2);
}

TEST(CompiledForm, EqualSubtreesShareOneSlot) {
    // Optimized to Add(Square(x), Square(x)): x, one Square step, an Add reading its slot twice.
    Formula::CompiledForm form = parse("x*x+x*x").buildCompiledForm();
    ASSERT_EQ(form.getStepCount(), 2u);
    EXPECT_EQ(form.getOperation(0).getOperationId(), Formula::Square::Id);
    // Variables take the first slots and each step writes the next one. Here x is slot 0, Square
    // writes slot 1, and the Add reads slot 1 twice: 9 + 9 = 18 at x = 3.
    EXPECT_EQ(form.getArguments(0), std::vector<int32_t>{0});
    EXPECT_EQ(form.getArguments(1), (std::vector<int32_t>{1, 1}));
    form.getVariableReference("x") = 3;
    EXPECT_EQ(form.evaluate(), 18);

    // x*y and y*x are one subtree.
    Formula::CompiledForm crossed = parse("x*y + y*x").buildCompiledForm();
    EXPECT_EQ(crossed.getStepCount(), 2u);
    // Multiply takes two arguments but lists one slot: arguments lying in consecutive slots, here
    // x in 0 and y in 1, are given by the first alone. The {1, 1} above is not consecutive and is
    // listed in full.
    EXPECT_EQ(crossed.getArguments(0), std::vector<int32_t>{0});
    crossed.getVariableReference("x") = 2;
    crossed.getVariableReference("y") = 5;
    EXPECT_EQ(crossed.evaluate(), 20);

    // The product is folded before the form is built, which leaves one Constant step and a
    // workspace of one slot. The step lists slot 0 although a constant reads no argument.
    const Formula::CompiledForm constant = parse("2*3").buildCompiledForm();
    ASSERT_EQ(constant.getStepCount(), 1u);
    EXPECT_EQ(constant.getOperation(0).getOperationId(), Formula::Constant::Id);
    EXPECT_EQ(constant.getArguments(0), std::vector<int32_t>{0});
    EXPECT_EQ(Formula::CompiledForm(constant).getWorkspaceSize(), 1u);
}

TEST(CompiledForm, VariablesAreSetThroughTheirSlots) {
    Formula::CompiledForm form = parse("x+1").buildCompiledForm();
    EXPECT_EQ(form.getVariableNames(), std::set<std::string>{"x"});
    form.getVariableReference("x") = 2;
    EXPECT_EQ(form.evaluate(), 3);
    std::string message;
    // A name the expression does not use has no slot, and asking for it throws instead of adding
    // one.
    EXPECT_EQ(formula_test::thrown_by([&] { form.getVariableReference("y"); }, &message),
              formula_test::Thrown::Plain);
    EXPECT_EQ(message, "getVariableReference: Unknown variable 'y'");

    // A copy has its own workspace.
    Formula::CompiledForm copy = form;
    copy.getVariableReference("x") = 10;
    EXPECT_EQ(copy.evaluate(), 11);
    EXPECT_EQ(form.evaluate(), 3);
    // A default-constructed form has no steps and evaluates to 0. After the assignment it owns a
    // workspace too, so writing -1 to its x leaves copy at 11.
    Formula::CompiledForm assigned;
    EXPECT_EQ(assigned.evaluate(), 0);
    assigned = copy;
    assigned.getVariableReference("x") = -1;
    EXPECT_EQ(assigned.evaluate(), 0);
    EXPECT_EQ(copy.evaluate(), 11);

    // Scattered argument slots: min(x*y, x) reads slots 2 and 0.
    Formula::CompiledForm scattered = parse("min(x*y, x)").buildCompiledForm();
    EXPECT_EQ(scattered.getArguments(1), (std::vector<int32_t>{2, 0}));
    scattered.getVariableReference("x") = 3;
    scattered.getVariableReference("y") = 0.5;
    EXPECT_EQ(scattered.evaluate(), 1.5);
    // 0 and -0 are equal constants, but subtrees holding them are not shared.
    const auto zeros = parse("1/min(x, 0) + 1/min(x, -0)");
    Formula::CompiledForm signedZeros = zeros.buildCompiledForm();
    // At x = 1 the two terms are 1/0 and 1/-0, plus and minus infinity, whose sum is NaN. Were the
    // subtrees shared, both terms would have the same sign and the sum would be infinite.
    signedZeros.getVariableReference("x") = 1;
    EXPECT_TRUE(std::isnan(signedZeros.evaluate()));
    EXPECT_TRUE(std::isnan(zeros.optimize().evaluate({{"x", 1}})));
    // A lone variable has a slot and no step.
    Formula::CompiledForm lone = parse("x").buildCompiledForm();
    EXPECT_EQ(lone.getStepCount(), 0u);
    lone.getVariableReference("x") = 4;
    EXPECT_EQ(lone.evaluate(), 4);
}

// A function of two arguments of the caller's, for the Custom operation.
class Blend : public Formula::UserFunction {
  public:
    int getArgumentCount() const override { return 2; }
    // The arguments play different roles, so passing them in the wrong order shows: {4, 0} gives
    // 3, while {0, 4} gives about 0.76.
    double evaluate(const double* a) const override { return a[0] * 0.75 - std::sin(a[1]); }
    // Covers the two first-order partials: orders {1, 0} gives 0.75 and {0, 1} gives -cos(a[1]).
    double derivativeAt(const double* a, const std::vector<int>& orders) const override {
        return orders[0] == 1 ? 0.75 : -std::cos(a[1]);
    }
    std::unique_ptr<Formula::UserFunction> clone() const override {
        return std::make_unique<Blend>();
    }
};

// Random trees over every operation Id, depth at most 8, variables x and y.
class TreeMaker {
  public:
    // The seed fixes the engine's sequence, but the standard library decides how the distributions
    // use it, so the same tree number can be another tree on another platform.
    explicit TreeMaker(uint32_t seed) : random_(seed) {}

    ExprNode make(int depth) {
        std::uniform_int_distribution<int> pick(0, 65);
        // From depth 8 on only leaves are chosen, which is what ends the recursion.
        const int id =
            depth >= 8 ? (coin() ? Formula::Constant::Id : Formula::Variable::Id) : pick(random_);
        switch (id) {
            case Formula::Constant::Id:
                return ExprNode(std::make_unique<Formula::Constant>(value()));
            case Formula::Variable::Id:
                return ExprNode(std::make_unique<Formula::Variable>(coin() ? "x" : "y"));
            case Formula::Custom::Id:
                return ExprNode(
                    std::make_unique<Formula::Custom>("blend", std::make_unique<Blend>()),
                    make(depth + 1), make(depth + 1));
            case Formula::AddConstant::Id:
                return ExprNode(std::make_unique<Formula::AddConstant>(value()), make(depth + 1));
            case Formula::MultiplyConstant::Id:
                return ExprNode(std::make_unique<Formula::MultiplyConstant>(value()),
                                make(depth + 1));
            case Formula::PowerConstant::Id:
                return ExprNode(std::make_unique<Formula::PowerConstant>(value()), make(depth + 1));
            // The cases above build operations that carry a value, a name or a function. The rest
            // are created from the Id alone and get as many children as they take; one without
            // arguments becomes a leaf.
            default: {
                auto operation = Formula::create_operation(id);
                std::vector<ExprNode> children;
                for (int i = 0; i < operation->getArgumentCount(); ++i)
                    children.push_back(make(depth + 1));
                return ExprNode(std::move(operation), std::move(children));
            }
        }
    }

    double point() { return std::uniform_real_distribution<double>(-4, 4)(random_); }

  private:
    bool coin() { return random_() & 1u; }
    // Small integers (which the rules and the integer powers test for), halves, and others.
    double value() {
        static const double values[] = {0, 1, -1, 2, 3, 0.5, -2, 2.5, 10, 0.1, -0.75, 7};
        // The upper bound is the last index of the table and has to change with its length.
        return values[std::uniform_int_distribution<int>(0, 11)(random_)];
    }

    std::mt19937 random_;
};

TEST(PrecompiledForms, RandomTreesEvaluateToTheBitAsTheirTrees) {
    TreeMaker maker(20240611);
    int compared = 0;
    for (int tree = 0; tree < 500; ++tree) {
        const Formula::ParsedExpression expression(maker.make(0));
        const Formula::ParsedExpression optimized = expression.optimize();
        const Formula::StackProgram program = expression.buildStackProgram();
        Formula::CompiledForm form = expression.buildCompiledForm();
        const std::set<std::string>& names = form.getVariableNames();
        for (int i = 0; i < 20; ++i) {
            const Formula::VariableMap at = {{"x", maker.point()}, {"y", maker.point()}};
            // Only names the form still has are set: optimizing can remove a variable, as x*0
            // becomes 0, and asking for a missing one throws.
            for (const std::string& name : names)
                form.getVariableReference(name) = at.at(name);
            const double value = expression.evaluate(at);
            ASSERT_TRUE(same_result(program.evaluate(at), value))
                << formula_test::text_of(expression) << " at x = " << at.at("x")
                << ", y = " << at.at("y");
            // The form is built from the optimized tree and is compared with that one, since
            // rewriting can change a value: x/x at x = 0 is NaN before and 1 after.
            const double optimizedValue = optimized.evaluate(at);
            ASSERT_TRUE(same_result(form.evaluate(), optimizedValue))
                << formula_test::text_of(optimized) << " at x = " << at.at("x")
                << ", y = " << at.at("y");
            // Counts finite results among the 10,000 points, 20 for each of 500 trees.
            compared += std::isfinite(value) ? 1 : 0;
        }
    }
    // Most points give numbers, so the comparison is not one of NaNs alone.
    EXPECT_GT(compared, 2000);
}

}  // namespace
