/*
 * Checks the operations that formula trees are made of: their values, names, equality, printed
 * form and argument checks. The angle functions are evaluated for many inputs and compared bit for
 * bit with a Python script that repeats the same arithmetic; a fixed table covers the notable
 * values without Python. Constants, powers and variables are built directly, because some of their
 * forms carry a value inside the operation. The final test calls the services of an expression
 * that holds no tree and expects the same error from each.
 */
#include "calculator/formula/operations.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "calculator/formula/angle_operations.h"
#include "formula_test_support.h"
#include "support/test_support.h"

namespace {

using formula_test::parse;
using formula_test::same_result;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The angle-unit functions as Debian's python3 computes them with its math module (the same
// C library), written from the unit factors and the places of the zero test.
const char kAngleScript[] = R"(
import math, sys
K = {'r': None, 'o': 0.017453292519943295, 'g': 0.015707963267948967}
M = {'o': 57.29577951308232, 'g': 63.66197723675813}
R = {'r': 1.5707963267948966, 'o': 90.0, 'g': 100.0}
def flush(a): return 0.0 if abs(a) < 1e-12 else a
def div(a, b): return a / b if b != 0 else math.copysign(math.inf, a) * math.copysign(1.0, b)
def value(f, u, x):
    a = x if u == 'r' else x * K[u]
    if f in ('sin', 'cos', 'tan'): return flush(getattr(math, f)(a))
    if f == 'cot': return div(1.0, flush(math.tan(a))) if u == 'g' else flush(div(1.0, math.tan(a)))
    if f in ('asin', 'acos', 'atan'):
        r = flush(getattr(math, f)(x))
        return r if u == 'r' else r * M[u]
    if u == 'r': return flush(R[u] - math.atan(x))
    return R[u] - flush(math.atan(x)) * M[u]
for line in sys.argv[1:]:
    name, x = line.split(':')
    f, u = name.split('_')
    print(repr(value(f, u, float(x))))
)";

// from_chars leaves the value untouched when it finds no number, so an unreadable line stays NaN
// and cannot match a finite result. It also reads the "inf" that Python prints.
double read_double(const std::string& text) {
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// For each function, unit and input, one "name:value" word goes to the script and one line comes
// back. The results must agree to the last bit, so the script has to scale and subtract in the
// same order as the operations; a formula that is only mathematically equal could differ in the
// final digit.
TEST(AngleOperations, MatchPythonMathWithTheUnitFactorsAndZeroTests) {
    // The small angles surround the zero test at 1e-12. 1e-13 falls below it in each unit, while
    // 1e-10 degrees is about 1.7e-12 radians and just stays above.
    const std::vector<double> angles = {0,
                                        1e-13,
                                        30,
                                        45,
                                        60,
                                        90,
                                        100,
                                        120,
                                        180,
                                        200,
                                        270,
                                        360,
                                        400,
                                        -30,
                                        -90,
                                        1e-10,
                                        0.5,
                                        1,
                                        3.141592653589793,
                                        1e6,
                                        -1e-13,
                                        7.25};
    // 1e-12 sits on the limit itself and is kept, as the test asks for less than. For 1e15 the arc
    // tangent is so near a right angle that the acot difference in radians is cut to 0.
    const std::vector<double> ratios = {0, 1e-13, -1e-13,         1e-12, 0.5, -0.5,
                                        1, -1,    0.999999999999, 2.5,   -40, 1e15};
    std::string input;
    std::vector<std::pair<std::string, double>> cases;
    for (const char* f : {"sin", "cos", "tan", "cot", "asin", "acos", "atan", "acot"}) {
        // The inverse functions take ratios, the others angles; the leading "a" tells them apart.
        const bool inverse = f[0] == 'a';
        for (const char* unit : {"_r", "_o", "_g"}) {
            for (double x : inverse ? ratios : angles) {
                // Python's asin and acos refuse what the C library answers with NaN.
                if ((std::string(f) == "asin" || std::string(f) == "acos") && std::fabs(x) > 1)
                    continue;
                std::ostringstream in;
                // Enough digits for Python to read back exactly the same double.
                in.precision(17);
                in << f << unit << ':' << x;
                // The word and the case are added together, so line n of the output belongs to
                // case n. An input left out above is in neither list.
                input += in.str() + " ";
                cases.emplace_back(std::string(f) + unit, x);
            }
        }
    }
    const auto output = test::python_output(kAngleScript, input);
    if (!output)
        GTEST_SKIP() << "no python3";
    std::istringstream lines(*output);
    std::string line;
    const Formula::ExpressionParser parser;
    for (const auto& [name, x] : cases) {
        ASSERT_TRUE(std::getline(lines, line)) << *output;
        const double expected = read_double(line);
        // x is bound as a variable and not written into the text, so it reaches the function
        // unchanged by number parsing or a sign operator.
        const Formula::VariableMap at = {{"x", x}};
        const double value = parser.parse(name + "(x)").evaluate(at);
        EXPECT_TRUE(same_result(value, expected))
            << name << "(" << x << ") = " << value << ", python " << line;
    }
}

// Needs no Python, so the zero tests stay covered where the comparison above is skipped.
TEST(AngleOperations, KnownValuesOfTheZeroTests) {
    // The place of the zero test shows in the cotangent. cot_o(90) is tested after the division
    // and becomes 0, while cot_g(100) is tested on the tangent before it and keeps its tiny
    // remainder. Plain asin has no such test and returns 1e-13 where asin_r gives 0. 30 degrees
    // converts to slightly too little, hence 0.49999999999999994.
    const std::vector<std::pair<const char*, double>> rows = {
        {"sin_o(180)", 0},
        {"cos_o(90)", 0},
        {"tan_o(180)", 0},
        {"sin_r(3.141592653589793)", 0},
        {"sin_o(30)", 0.49999999999999994},
        {"cot_o(90)", 0},
        {"cot_g(100)", -1.6081226496766366e-16},
        {"cot_g(0)", kInf},
        {"cot_o(0)", kInf},
        {"asin_o(1)", 90},
        {"acos_g(0)", 100},
        {"acot_o(0)", 90},
        {"acot_o(1)", 45},
        {"acot_r(0)", 1.5707963267948966},
        {"atan_o(1e-13)", 0},
        {"asin_r(1e-13)", 0},
        {"asin(1e-13)", 1e-13},
        {"sin_g(200)", 0},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_TRUE(same_result(parse(text).evaluate(), expected)) << text;
    // Out of range for the arc sine, an input that the Python comparison leaves out.
    EXPECT_TRUE(std::isnan(parse("asin_o(2)").evaluate()));
}

TEST(Operations, NamesOfTheValueCarryingForms) {
    EXPECT_EQ(Formula::Constant(0.1).getOperationName(), "0.1");
    // Names show six significant digits, so constants that differ further on can have the same
    // name.
    EXPECT_EQ(Formula::Constant(1234567).getOperationName(), "1.23457e+06");
    EXPECT_EQ(Formula::AddConstant(2.5).getOperationName(), "2.5+");
    EXPECT_EQ(Formula::MultiplyConstant(3).getOperationName(), "3*");
    // The exponent follows its sign while the two forms above put the number first, because a
    // power is printed behind its operand.
    EXPECT_EQ(Formula::PowerConstant(2).getOperationName(), "^2");
    EXPECT_EQ(Formula::PowerConstant(-0.5).getOperationName(), "^-0.5");
}

// A whole exponent within the range of a 32-bit int is handled by repeated squaring, any other by
// the power function. The rows test both ends of that range: 2147483647 and -2147483648 count as
// integers, 2147483648 no longer does. The lower end is delicate, as its magnitude does not fit an
// int and cannot simply be negated there.
TEST(Operations, PowerConstantSquaresForIntegerExponentsOnly) {
    struct Row {
        double exponent, x;
        // What isInteger() must answer, which is also the choice between the two ways of
        // computing.
        bool integer;
        double expected;
    };
    const double nan = std::nan("");
    // An exponent of 0 gives 1 even for NaN and infinity. -3 of 0 gives infinity, and -2147483648
    // of 2 is too small for a double and ends at 0.
    const Row rows[] = {
        {3, 2, true, 8},
        {-2, 2, true, 0.25},
        {0, nan, true, 1},
        {0, kInf, true, 1},
        {0.5, 2, false, std::pow(2.0, 0.5)},
        {-3, 0, true, kInf},
        {2147483647.0, 1, true, 1},
        {-2147483648.0, 2, true, 0},
        {-2147483648.0, 1, true, 1},
        {-2147483648.0, -1, true, 1},
        {2147483648.0, -1, false, std::pow(-1.0, 2147483648.0)},
        {3e9, 1.0000001, false, std::pow(1.0000001, 3e9)},
        {nan, 2, false, nan},
        {-kInf, 2, false, 0},
    };
    for (const Row& row : rows) {
        const Formula::PowerConstant power(row.exponent);
        EXPECT_EQ(power.isInteger(), row.integer) << row.exponent;
        // evaluate() takes a pointer to the arguments; a power has one, so the address of x will
        // do. The empty map stands for no variables.
        EXPECT_TRUE(same_result(power.evaluate(&row.x, {}), row.expected))
            << row.exponent << " of " << row.x << " = " << power.evaluate(&row.x, {});
    }
    // Repeated squaring, not the power function: 1.1^3 as ((1.1)(1.1))(1.1).
    const double x = 1.1;
    EXPECT_EQ(Formula::PowerConstant(3).evaluate(&x, {}), (x * x) * x);
    // 5 is 101 in binary, so x is multiplied by the square of its square. Floating-point products
    // depend on their grouping, which is why the expected value is written with the same
    // parentheses.
    EXPECT_EQ(Formula::integer_power(x, 5), x * ((x * x) * (x * x)));
}

TEST(Operations, EqualityComparesValuesNamesAndNeverNaN) {
    const double nan = std::nan("");
    EXPECT_TRUE(Formula::Constant(2) == Formula::Constant(2));
    // Values are compared as numbers, so the two zeros are equal here although same_result() tells
    // them apart.
    EXPECT_TRUE(Formula::Constant(0.0) == Formula::Constant(-0.0));
    EXPECT_FALSE(Formula::Constant(nan) == Formula::Constant(nan));
    // Even compared with itself a NaN constant is unequal, so equality must not take a shortcut
    // when both sides are the same object.
    const Formula::Constant self(nan);
    EXPECT_TRUE(self != self);
    // The same number in different operations does not make them equal.
    EXPECT_FALSE(Formula::AddConstant(2) == Formula::MultiplyConstant(2));
    EXPECT_FALSE(Formula::PowerConstant(nan) == Formula::PowerConstant(nan));
    EXPECT_TRUE(Formula::Variable("x") == Formula::Variable("x"));
    EXPECT_TRUE(Formula::Variable("x") != Formula::Variable("y"));
    EXPECT_TRUE(Formula::Sin() == Formula::Sin());
    EXPECT_TRUE(Formula::Sin() != Formula::Sin_r());
}

TEST(Operations, TextOutputIsFullyParenthesised) {
    // Each operand of an operator gets parentheses, even a single name, while function arguments
    // get none of their own. "3@x>2" prints as (3)@((x)>(2)), which also shows that ">" binds
    // tighter than "@".
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"a+b", "(a)+(b)"},           {"-x", "-(x)"}, {"min(a, b*c)", "min(a, (b)*(c))"},
        {"sin(x)^2", "(sin(x))^(2)"}, {"2.5", "2.5"}, {"3@x>2", "(3)@((x)>(2))"},
    };
    for (const auto& [text, printed] : rows)
        EXPECT_EQ(formula_test::text_of(parse(text)), printed) << text;
    // Built by hand because a parsed "^2" keeps its exponent as a second operand, as the sin(x)^2
    // row shows, and would print as ^(2).
    const Formula::ExprNode cube(std::make_unique<Formula::PowerConstant>(3),
                                 Formula::ExprNode(std::make_unique<Formula::Variable>("x")));
    EXPECT_EQ(formula_test::text_of(cube), "(x)^3");
}

TEST(Operations, NodesCheckTheirArgumentCount) {
    std::string message;
    EXPECT_EQ(formula_test::thrown_by(
                  [] {
                      // Add needs two operands and gets one. The constructor itself throws, so a
                      // node with the wrong number of children never comes to exist.
                      Formula::ExprNode(std::make_unique<Formula::Add>(),
                                        Formula::ExprNode(std::make_unique<Formula::Constant>(1)));
                  },
                  &message),
              formula_test::Thrown::Plain);
    EXPECT_EQ(message, "Parse error: wrong number of arguments to function: +");
}

TEST(Operations, UninitializedExpressionRefusesEveryService) {
    // Default construction leaves it without a tree, the state that each call below must detect.
    const Formula::ParsedExpression empty;
    const std::vector<std::function<void()>> services = {
        [&] { empty.getRoot(); },
        [&] { empty.evaluate(); },
        [&] {
            empty.evaluate({{"x", 1}});
        },
        [&] { empty.optimize(); },
        [&] {
            empty.optimize({{"x", 1}});
        },
        [&] { empty.differentiate("x"); },
        [&] {
            empty.replaceVariableNames({{"x", "y"}});
        },
        [&] { empty.buildStackProgram(); },
        [&] { empty.buildCompiledForm(); },
        [&] { formula_test::text_of(empty); },
    };
    // Counted by index because the calls have no names; the number printed on failure gives the
    // position in the list above, starting at 0.
    for (std::size_t i = 0; i < services.size(); ++i) {
        std::string message;
        EXPECT_EQ(formula_test::thrown_by(services[i], &message), formula_test::Thrown::Plain) << i;
        EXPECT_EQ(message, "Illegal call to an initialized ParsedExpression") << i;
    }
}

}  // namespace
