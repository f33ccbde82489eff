/*
 * Checks how expression trees are folded, simplified, compared and differentiated. Expressions are
 * parsed from text, transformed, and then judged by their printed form, their root node or their
 * values. Derivative values are compared with those sympy computes in a separate Python process,
 * which gets one line per table row and answers in the same order. Derivatives come out
 * unsimplified, so optimizing them is checked as a step of its own.
 */
#include "calculator/formula/parsed_expression.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "calculator/formula/operations.h"
#include "formula_test_support.h"
#include "support/test_support.h"

namespace {

using Formula::ExprNode;
using Formula::ParsedExpression;
using formula_test::parse;
using formula_test::text_of;

ExprNode variable(const char* name) {
    return ExprNode(std::make_unique<Formula::Variable>(name));
}

// The rules are algebraic and ignore special points: x/x becomes 1 and 0/x becomes 0 even though x
// may be 0. Constants merge across levels, so (3*x)/2 becomes 1.5*(x). The > in x>0.5 is no
// comparison, as the result sqrt(x) shows.
TEST(Simplification, OptimizedTreesPrintTheirSimplestForm) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"x*x*x", "cube(x)"},
        {"x*(x*x)", "cube(x)"},
        {"2*3+x", "6+(x)"},
        {"sin_o(90)*x", "x"},
        {"x-x", "0"},
        {"x/x", "1"},
        {"0^x", "0"},
        {"x^0", "1"},
        {"0^0", "1"},
        {"x>0.5", "sqrt(x)"},
        {"x^-1", "recip(x)"},
        {"x^2.5", "(x)^2.5"},
        {"x@0", "0"},
        {"x@1", "1"},
        {"x-3", "-3+(x)"},
        {"0-x", "-(x)"},
        {"--x", "x"},
        {"-(2*x)", "-2*(x)"},
        {"2*(3*x)", "6*(x)"},
        {"(3*x)/2", "1.5*(x)"},
        {"x/4", "0.25*(x)"},
        {"x*-y", "-((x)*(y))"},
        {"-x*-y", "(x)*(y)"},
        {"x/(1/y)", "(x)*(y)"},
        {"x+-y", "(x)-(y)"},
        {"x-(-y)", "(x)+(y)"},
        {"0/x", "0"},
        {"1/x", "recip(x)"},
        {"(x+y)*(y+x)", "square((x)+(y))"},
        {"x*0", "0"},
        {"2*x*(1*3)", "6*(x)"},
    };
    for (const auto& [text, printed] : rows)
        EXPECT_EQ(text_of(parse(text).optimize()), printed) << text;
}

// Folding alone replaces constant subtrees and leaves the operations around them: (6)+(x) is still
// an Add of two nodes, while the 6+(x) that optimize gives is one operation carrying the 6.
TEST(Simplification, FoldingComesFirstAndNeverFoldsVariables) {
    EXPECT_EQ(text_of(ParsedExpression::foldConstants(parse("sin_o(90)*x").getRoot())), "(1)*(x)");
    EXPECT_EQ(text_of(ParsedExpression::foldConstants(parse("2*3+x").getRoot())), "(6)+(x)");
    // Values passed to optimize replace their variables first: with x = 2 the tree is 2*y+2, which
    // prints with the constant in front.
    EXPECT_EQ(text_of(parse("x*y+x").optimize({{"x", 2}})), "2+(2*(y))");
    // An undefined constant expression folds to a NaN constant instead of failing.
    const auto nan = parse("0/0").optimize();
    EXPECT_EQ(nan.getRoot().getOperationId(), Formula::Constant::Id);
    EXPECT_TRUE(std::isnan(nan.getRoot().valueIfConstant()));
}

// The NaN comes once from folding 0/0 and once from the value given for x. Both times it must end
// up as the carried value of a MultiplyConstant over the remaining variable.
TEST(Simplification, NaNFactorsEndTheRewriting) {
    // A NaN factor never equals itself; the rewriting still ends.
    for (const auto& optimized :
         {parse("x*(0/0)").optimize(), parse("x*y").optimize({{"x", NAN}})}) {
        const ExprNode& root = optimized.getRoot();
        // Stops here on another root, because the lines below need a carried value and a child.
        ASSERT_EQ(root.getOperationId(), Formula::MultiplyConstant::Id) << text_of(optimized);
        EXPECT_TRUE(std::isnan(root.getOperation().getCarriedValue().value()));
        EXPECT_EQ(root.getChild(0).getOperationId(), Formula::Variable::Id);
    }
}

// Min is compared in order as well, although swapping its arguments would seldom change its value;
// only Add and Multiply match with their children exchanged.
TEST(Simplification, EqualityIsCrosswiseOnlyForAddAndMultiply) {
    const auto node = [](auto op, ExprNode a, ExprNode b) {
        return ExprNode(std::move(op), std::move(a), std::move(b));
    };
    const auto mul = [&](ExprNode a, ExprNode b) {
        return node(std::make_unique<Formula::Multiply>(), std::move(a), std::move(b));
    };
    EXPECT_EQ(mul(variable("a"), variable("b")), mul(variable("b"), variable("a")));
    EXPECT_NE(node(std::make_unique<Formula::Subtract>(), variable("a"), variable("b")),
              node(std::make_unique<Formula::Subtract>(), variable("b"), variable("a")));
    EXPECT_NE(node(std::make_unique<Formula::Min>(), variable("a"), variable("b")),
              node(std::make_unique<Formula::Min>(), variable("b"), variable("a")));
    // Matching needs an exchange at three levels: the outer product, the sum and the inner
    // product. The next line changes one leaf, a to b, and equality must fail.
    EXPECT_EQ(parse("(a*b+c)*d").getRoot(), parse("d*(c+b*a)").getRoot());
    EXPECT_NE(parse("(a*b+c)*d").getRoot(), parse("d*(c+b*b)").getRoot());
    // Default equality follows floating-point comparison, so a tree holding NaN differs even from
    // itself. NaNAlike is the mode in which it matches.
    const ExprNode nan = parse("0/0").optimize().getRoot();
    EXPECT_NE(nan, nan);
    EXPECT_TRUE(nan.equals(nan, ExprNode::Values::NaNAlike));
    // Giving a value for y, which the tree does not contain, leaves the tree equal to the
    // original.
    EXPECT_EQ(parse("min(x, 0)").getRoot(), parse("min(x, 0)").optimize({{"y", 0}}).getRoot());
    // By default 0 and -0 compare equal, and only the SignedZeros mode tells them apart. The
    // optimize call folds the negation, so that the right side holds a -0 constant rather than an
    // operation on 0.
    EXPECT_EQ(parse("min(x, 0)").getRoot(), parse("min(x, -0)").optimize().getRoot());
    EXPECT_FALSE(
        parse("min(x, 0)")
            .getRoot()
            .equals(parse("min(x, -0)").optimize().getRoot(), ExprNode::Values::SignedZeros));
}

TEST(Simplification, LargeTreesOfCopiesCompareAndSimplify) {
    // Balanced trees of 2^15 equal leaves, made from definitions used twice each.
    std::string shape = "t0*t0";
    // Each definition doubles the next: t0 expands to 2^14 copies of t14, and t0*t0 to 2^15. Every
    // level can match straight or crosswise, so a comparison that retried both ways without limit
    // could multiply its work from level to level.
    for (int i = 0; i < 14; ++i)
        shape +=
            "; t" + std::to_string(i) + "=t" + std::to_string(i + 1) + "+t" + std::to_string(i + 1);
    const ExprNode left = parse(shape + "; t14=x*y").getRoot();
    EXPECT_EQ(left, ExprNode(left));
    EXPECT_NE(left, parse(shape + "; t14=y*z").getRoot());
    EXPECT_EQ(left, parse(shape + "; t14=y*x").getRoot());
    // Each leaf simplifies to 0, and the zeros have to collapse through all the sums and the final
    // product.
    EXPECT_EQ(text_of(parse(shape + "; t14=x-x").optimize()), "0");
}

TEST(Differentiation, DerivativeTreesAreTheTabledOnes) {
    // The product rule yields first factor times derivative of the second, plus second factor
    // times derivative of the first. Nothing is simplified, so the factors 1 and 0 stay in the
    // tree; at x = 3 the value is 3 + 3 = 6.
    const auto derivative = parse("x*x").differentiate("x");
    const ExprNode expected(std::make_unique<Formula::Add>(),
                            ExprNode(std::make_unique<Formula::Multiply>(), variable("x"),
                                     ExprNode(std::make_unique<Formula::Constant>(1))),
                            ExprNode(std::make_unique<Formula::Multiply>(), variable("x"),
                                     ExprNode(std::make_unique<Formula::Constant>(1))));
    EXPECT_EQ(derivative.getRoot(), expected);
    EXPECT_EQ(text_of(derivative), "((x)*(1))+((x)*(1))");
    EXPECT_EQ(derivative.evaluate({{"x", 3}}), 6);
    EXPECT_EQ(text_of(parse("y*x").differentiate("y")), "((y)*(0))+((x)*(1))");

    // These parse but have no derivative rule. Checking the message as well makes sure that the
    // exception comes from differentiating and not from parsing.
    for (const char* text :
         {"sin_o(x)", "x>2", "2@x", "log10(x)", "ln(x)", "cbrt(x)", "cot_g(x)"}) {
        std::string message;
        EXPECT_EQ(formula_test::thrown_by([&] { parse(text).differentiate("x"); }, &message),
                  formula_test::Thrown::Plain)
            << text;
        EXPECT_EQ(message, "differentiate not implemented") << text;
    }
}

TEST(Differentiation, RenamedVariablesAreDifferentiatedByTheirNewName) {
    // The entry for c matches nothing in the expression and has no effect. The derivative of x*b+x
    // by x is b+1, hence 4 at b = 3, whatever x is.
    const auto renamed = parse("a*b+a").replaceVariableNames({{"a", "x"}, {"c", "z"}});
    EXPECT_EQ(text_of(renamed), "((x)*(b))+(x)");
    EXPECT_EQ(renamed.differentiate("x").evaluate({{"x", 5}, {"b", 3}}), 4);
}

// The same expression in this syntax and in sympy's, with three points inside its domain.
struct DerivativeRow {
    const char* ours;
    // Sent to Python on one line with the points, separated by '|', so the text must contain
    // neither that character nor a line break.
    const char* sympy;
    // Points where the derivative is undefined, such as 1 for abs(x-1), do not belong here.
    double points[3];
};

const DerivativeRow kDerivativeRows[] = {
    {"x^3 - 2*x", "x**3 - 2*x", {1.3, 2.1, 0.7}},
    {"sqrt(x)*exp(x)", "sqrt(x)*exp(x)", {0.3, 1.2, 2.5}},
    {"log(x)/x", "log(x)/x", {1.5, 2, 4}},
    {"sin(x)*cos(x)", "sin(x)*cos(x)", {0.3, 1.1, 2}},
    {"tan(x)+sec(x)", "tan(x)+sec(x)", {0.3, 0.7, 1.1}},
    {"csc(x)-cot(x)", "csc(x)-cot(x)", {0.4, 1.2, 2.5}},
    {"asin(x)*acos(x)", "asin(x)*acos(x)", {0.1, 0.3, -0.6}},
    {"atan(x^2)", "atan(x**2)", {0.5, 1.5, 3}},
    {"sinh(x)/cosh(x)", "sinh(x)/cosh(x)", {0.2, 1, -1.5}},
    {"tanh(2*x+1)", "tanh(2*x+1)", {-0.3, 0.2, 0.9}},
    {"erf(x)*erfc(x)", "erf(x)*erfc(x)", {0.2, 0.9, 1.7}},
    {"square(x)+cube(x)", "x**2+x**3", {-2, 0.5, 3}},
    {"recip(x+2)", "1/(x+2)", {-1, 0.5, 3}},
    {"abs(x-1)*x", "Abs(x-1)*x", {2.5, -0.5, 0.3}},
    {"exp(-x^2/2)", "exp(-x**2/2)", {0.4, 1.1, 2.3}},
    {"x^x", "x**x", {0.5, 1.5, 2}},
    {"2^x", "2**x", {-1, 0.5, 3}},
    {"(x+1)/(x-1)", "(x+1)/(x-1)", {2, 3, -0.5}},
    {"sqrt(1+square(sin(x)))", "sqrt(1+sin(x)**2)", {0.5, 1, 2}},
    {"log(cosh(x))", "log(cosh(x))", {0.5, 1, 2}},
    {"exp(sin(x))*cos(x)", "exp(sin(x))*cos(x)", {0.3, 1, 2.2}},
    {"atan(1/x)", "atan(1/x)", {0.5, 2, -3}},
    {"x*asin(x/2)", "x*asin(x/2)", {0.5, 1, -1.5}},
    {"acos(x)^2", "acos(x)**2", {0.2, -0.4, 0.7}},
    {"-x*log(x)", "-x*log(x)", {0.2, 0.5, 3}},
    {"sin(x^2)/x", "sin(x**2)/x", {0.5, 1.3, 2.2}},
    {"cube(cos(x)) - square(tan(x))", "cos(x)**3 - tan(x)**2", {0.3, 0.9, 2}},
    {"(x^2+1)^0.5", "(x**2+1)**0.5", {0.5, 1, 3}},
    {"x/(1+exp(-x))", "x/(1+exp(-x))", {0.5, 1, 3}},
    {"tanh(x)*sinh(x)-cosh(x)/recip(x)", "tanh(x)*sinh(x)-cosh(x)*x", {0.5, 1, 2}},
};

// Prints, per line of "sympy-text point point point", the three values of the derivative by
// x, from sympy at 40 digits at the exact doubles.
const char kSympyScript[] = R"(
import sys, sympy
x = sympy.Symbol('x', real=True)
for line in sys.stdin.read().splitlines():
    text, *points = line.split('|')
    d = sympy.diff(sympy.sympify(text, locals={'x': x}), x)
    print(' '.join(repr(float(sympy.N(d.subs(x, sympy.Float(float(p), 40)), 40))) for p in points))
)";

// The tolerance is relative, so an expected value of 0 accepts only 0. A NaN on either side makes
// the comparison false, which turns a number that could not be read into a failure.
bool close(double value, double expected) {
    return std::fabs(value - expected) <= 1e-12 * std::fabs(expected);
}

TEST(Differentiation, DerivativesMatchSympyAndSimplifyingKeepsTheValues) {
    test::TempDir dir;
    std::string input;
    for (const DerivativeRow& row : kDerivativeRows) {
        std::ostringstream line;
        // 17 significant digits identify a double exactly, so sympy differentiates at the very
        // points evaluated here.
        line.precision(17);
        line << row.sympy;
        for (double p : row.points)
            line << '|' << p;
        input += line.str() + "\n";
    }
    test::write_bytes(dir / "rows.txt", input);
    // The script reads the rows from its standard input, so the file has to be written before the
    // command runs. Without output the test is skipped, not failed.
    const auto output = test::python_output(kSympyScript, "< " + test::quoted(dir / "rows.txt"));
    if (!output)
        GTEST_SKIP() << "no python3";
    std::istringstream lines(*output);
    for (const DerivativeRow& row : kDerivativeRows) {
        SCOPED_TRACE(row.ours);
        std::string line;
        // Rows and output lines are paired by position alone, so a missing line ends the test.
        ASSERT_TRUE(std::getline(lines, line)) << *output;
        std::istringstream values(line);
        const ParsedExpression expression = parse(row.ours);
        const ParsedExpression derivative = expression.differentiate("x");
        const ParsedExpression optimizedExpression = expression.optimize();
        const ParsedExpression optimizedDerivative = derivative.optimize();
        for (double p : row.points) {
            std::string text;
            values >> text;
            // from_chars leaves its target untouched when it cannot parse the text, so the NaN
            // remains and the comparison fails.
            double expected = std::nan("");
            std::from_chars(text.data(), text.data() + text.size(), expected);
            const Formula::VariableMap at = {{"x", p}};
            const double d = derivative.evaluate(at);
            EXPECT_TRUE(close(d, expected)) << "at " << p << ": " << d << ", sympy " << text;
            // Compared with the unsimplified derivative rather than with sympy, which separates a
            // wrong simplification from a wrong differentiation rule. Rewriting may change the
            // rounding, hence the tolerance.
            EXPECT_TRUE(close(optimizedDerivative.evaluate(at), d)) << "at " << p;
            EXPECT_TRUE(close(optimizedExpression.evaluate(at), expression.evaluate(at)))
                << "at " << p;
        }
    }
}

}  // namespace
