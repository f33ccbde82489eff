// Inputs that once broke the expression module under the fuzz target, and the behaviour that
// mends them. Each input lies under tests/calculator/formula/fuzz_regressions/<fuzz target>/,
// where the fuzz target reads it too.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula_test_support.h"
#include "support/test_support.h"

namespace {

using formula_test::parse;

// Trees holding many copies of a subtree with a NaN factor: such a subtree equals nothing,
// and comparing the copies node by node, crosswise at every sum, took time exponential in
// their depth when the compiled form looked for shared slots.
TEST(FuzzRegressions, CopiesOfNaNFactorsCompileAtOnce) {
    const std::string text = test::read_bytes(
        R6600_SOURCE_DIR
        "/tests/calculator/formula/fuzz_regressions/expression_text/nan-factor-in-many-copies");
    ASSERT_FALSE(text.empty());
    const auto expression = parse(text);
    Formula::CompiledForm form = expression.buildCompiledForm();
    Formula::VariableMap values;
    for (const std::string& name : form.getVariableNames()) {
        values[name] = 0.75;
        form.getVariableReference(name) = 0.75;
    }
    EXPECT_TRUE(formula_test::same_result(form.evaluate(), expression.optimize().evaluate(values)));

    // 2^13 copies of x*(0/0), which optimizes to a NaN factor of x: none shares a step with
    // another, x has one slot.
    std::string copies = "d0+d0";
    for (int i = 0; i < 12; ++i)
        copies +=
            "; d" + std::to_string(i) + "=d" + std::to_string(i + 1) + "+d" + std::to_string(i + 1);
    copies += "; d12=x*(0/0)";
    const auto nanCopies = parse(copies);
    EXPECT_EQ(nanCopies.buildCompiledForm().getStepCount(), 8192u + 8191u);
    const Formula::ExprNode optimized = nanCopies.optimize().getRoot();
    EXPECT_TRUE(optimized.containsNaNValue());
    EXPECT_FALSE(optimized == optimized);
}

// A product of 440 factors x: each rule copied the derivative trees of its children into
// its own, so every level of the deep tree copied the whole derivative below it again (time
// cubic in the depth). The derivative trees are now moved into the result.
TEST(FuzzRegressions, DerivativeOfALongProductIsBuiltOnce) {
    const std::string text = test::read_bytes(
        R6600_SOURCE_DIR
        "/tests/calculator/formula/fuzz_regressions/expression_text/long-product-derivative");
    ASSERT_EQ(text.size(), 440u * 2 - 1);
    const Formula::ParsedExpression derivative = parse(text).differentiate("x");
    // d/dx x^440 = 440 x^439.
    const double x = 1.001;
    const double value = derivative.evaluate({{"x", x}});
    EXPECT_NEAR(value / (440.0 * std::pow(x, 439.0)), 1.0, 1e-12);
}

}  // namespace
