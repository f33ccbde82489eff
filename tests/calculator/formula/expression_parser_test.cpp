/*
 * Checks how formula texts turn into tokens, trees, values and errors. The main table sends each
 * text through parsing and evaluation together and expects either a bit-exact value or one of
 * three error classes with its full message. Further tests take single steps: splitting and
 * joining tokens, closing parentheses, inserting "*", and the table of function names. A function
 * class defined here shows that callers can add functions or replace built-in ones. The last two
 * tests approach the limits on depth and size from both sides, so that changing a limit shows up
 * in one of them.
 */
#include "calculator/formula/expression_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calculator/formula/operations.h"
#include "formula_test_support.h"

namespace {

using Formula::ExpressionParser;
using Formula::TokenKind;
using formula_test::parse;
using formula_test::Thrown;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Works as an expected value only because results are compared with same_result(), which lets any
// NaN match any other; with == such a row could not pass.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char kEnd[] = "Parse error: unexpected end of expression";
const char kUnbalanced[] = "Parse error: unbalanced parentheses";
// This text and the next end in a colon and a space, and the rows append the offending token or
// the unread rest. They wrap it in std::string first, since a char array and a literal cannot be
// added.
const char kToken[] = "Parse error: unexpected token: ";
const char kTrailing[] = "Parse error: unexpected text at end of expression: ";

// A text with its one expected outcome. The error class tells the caller what to do: Uncomplete
// for a text that may still become valid ("2+"), Critical for one that cannot ("2+*"), Plain for
// the rest, such as an unknown name.
struct Row {
    const char* text;
    Thrown thrown;  // Nothing: the text parses and evaluates with no variables
    double value;   // when nothing is thrown
    std::string message;
};

// Text to value, or to the error's class and message, from parsing and evaluating.
const Row kRows[] = {
    // Unfinished texts, which the calculator takes while typing.
    {"", Thrown::Uncomplete, 0, kEnd},
    {"   ", Thrown::Uncomplete, 0, kEnd},
    {"2+", Thrown::Uncomplete, 0, kEnd},
    {"sin_o(", Thrown::Uncomplete, 0, kEnd},
    {"(", Thrown::Uncomplete, 0, kEnd},
    {"2*-", Thrown::Uncomplete, 0, kEnd},
    {"(2 3", Thrown::Uncomplete, 0, kUnbalanced},
    {"(2,3)", Thrown::Uncomplete, 0, kUnbalanced},
    {"foo(2", Thrown::Uncomplete, 0, kUnbalanced},
    // Texts that no further typing can mend.
    {"2+*", Thrown::Critical, 0, std::string(kToken) + "*"},
    {"*2", Thrown::Critical, 0, std::string(kToken) + "*"},
    {"()", Thrown::Critical, 0, std::string(kToken) + ")"},
    {"sin_o()", Thrown::Critical, 0, std::string(kToken) + ")"},
    {"min(1,,2)", Thrown::Critical, 0, std::string(kToken) + ","},
    {"2 3", Thrown::Critical, 0, std::string(kTrailing) + "3"},
    {"2)", Thrown::Critical, 0, std::string(kTrailing) + ")"},
    {"1.2.3", Thrown::Critical, 0, std::string(kTrailing) + ".3"},
    {"2x", Thrown::Critical, 0, std::string(kTrailing) + "x"},
    // The rest: unknown names, argument counts, definitions, missing values.
    {"foo(2)", Thrown::Plain, 0, "Parse error: unknown function: foo"},
    {"sin_o(1,2)", Thrown::Plain, 0, "Parse error: wrong number of arguments to function: sin_o"},
    {"min(1)", Thrown::Plain, 0, "Parse error: wrong number of arguments to function: min"},
    {"a*2; =3", Thrown::Plain, 0, "Parse error: subexpression does not specify a name"},
    {"a*2; a 3", Thrown::Plain, 0, "Parse error: subexpression does not specify a name"},
    {"a; a=1 2", Thrown::Plain, 0, "Parse error: unexpected text at end of subexpression: 2"},
    {"x", Thrown::Plain, 0, "No value specified for variable x"},
    {"\xC3\xA4+1", Thrown::Plain, 0, "No value specified for variable \xC3\xA4"},
    // A definition sees only those written after it.
    {"b; a=2; b=a", Thrown::Plain, 0, "No value specified for variable a"},
    {"a*2; a=b+1; b=3", Thrown::Nothing, 8, ""},
    {"a; a=1; a=2", Thrown::Nothing, 1, ""},
    {"b; b=a*a; a=3;", Thrown::Nothing, 9, ""},
    // Precedence and associativity.
    {"2^3^2", Thrown::Nothing, 64, ""},
    {"2>3>2", Thrown::Nothing, 64, ""},
    {"2^3>2", Thrown::Nothing, 512, ""},
    {"2*3>2", Thrown::Nothing, 18, ""},
    {"-2^2", Thrown::Nothing, -4, ""},
    {"-2>2", Thrown::Nothing, -4, ""},
    {"-2*3", Thrown::Nothing, -6, ""},
    {"2--2", Thrown::Nothing, 4, ""},
    {"2*-3", Thrown::Nothing, -6, ""},
    {"8/2/2", Thrown::Nothing, 2, ""},
    {"3@8", Thrown::Nothing, 2, ""},
    {"2+3*4^2", Thrown::Nothing, 50, ""},
    {" ( 2 +\t3 )\n* 2 ", Thrown::Nothing, 10, ""},
    // Numbers.
    {"1.5e-3", Thrown::Nothing, 0.0015, ""},
    {"2E+2", Thrown::Nothing, 200, ""},
    {".5", Thrown::Nothing, 0.5, ""},
    {".", Thrown::Nothing, 0, ""},
    {"2e", Thrown::Nothing, 2, ""},
    {"1e+", Thrown::Nothing, 1, ""},
    {"1e400", Thrown::Nothing, kInf, ""},
    {"1e-400", Thrown::Nothing, 0, ""},
    {"0.0000001e-400", Thrown::Nothing, 0, ""},
    {"123456789e99999999999999999999", Thrown::Nothing, kInf, ""},
    // Values at the edges of the functions.
    {"2^10", Thrown::Nothing, 1024, ""},
    {"1/0", Thrown::Nothing, kInf, ""},
    {"sqrt(-1)", Thrown::Nothing, kNaN, ""},
    {"cbrt(8)", Thrown::Nothing, 2, ""},
    {"cbrt(-8)", Thrown::Nothing, kNaN, ""},
    {"2@-9", Thrown::Nothing, kNaN, ""},
    {"min(1, 0/0)", Thrown::Nothing, 1, ""},
    {"max(1, 0/0)", Thrown::Nothing, 1, ""},
    {"min(0/0, 1)", Thrown::Nothing, kNaN, ""},
    {"max(0/0, 1)", Thrown::Nothing, kNaN, ""},
    {"min(3, 2)", Thrown::Nothing, 2, ""},
    {"max(3, 2)", Thrown::Nothing, 3, ""},
    {"step(0)", Thrown::Nothing, 1, ""},
    {"step(-0)", Thrown::Nothing, 1, ""},
    {"step(-1e-300)", Thrown::Nothing, 0, ""},
    {"step(0/0)", Thrown::Nothing, 0, ""},
    {"delta(0)", Thrown::Nothing, 1, ""},
    {"delta(1e-300)", Thrown::Nothing, 0, ""},
    {"ln(exp(2))", Thrown::Nothing, std::log(std::exp(2.0)), ""},
    {"log10(1000)", Thrown::Nothing, 3, ""},
    {"abs(-2.5)", Thrown::Nothing, 2.5, ""},
    {"recip(4)+square(3)+cube(2)", Thrown::Nothing, 17.25, ""},
};

// The precedence rows can be read from their values. "2^3^2" is (2^3)^2 = 64, so powers group from
// the left. "2^3>2" is 2^(3>2) = 2^9 = 512, so ">" binds tighter than "^". "-2>2" is -4, so the
// sign is applied last. Definitions are looked up to the right: in "a*2; a=b+1; b=3" b is 3, a is
// 4 and the result 8.
TEST(ExpressionParser, TextsParseAndEvaluateOrThrowTheirError) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string("text '") + row.text + "'");
        // Set inside the call below. Parsing and evaluation share that call because some errors
        // appear only in the second step: "x" parses, and fails when its value is looked up.
        double value = 0;
        std::string message;
        const Thrown thrown =
            formula_test::thrown_by([&] { value = parse(row.text).evaluate(); }, &message);
        // Ends the test at the first wrong class, since neither the value nor the message would
        // mean anything after that.
        ASSERT_EQ(thrown, row.thrown) << message;
        // The comparison is by bits, so 0 and -0 count as different results here.
        if (thrown == Thrown::Nothing)
            EXPECT_TRUE(formula_test::same_result(value, row.value)) << value;
        else
            EXPECT_EQ(message, row.message);
    }
}

TEST(ExpressionParser, TokenizeGivesKindsAndTextsWithoutWhiteSpace) {
    const ExpressionParser parser;
    // A function token includes its opening parenthesis, so "cos_g(" has no LeftParen token of its
    // own although the closing one is separate.
    const std::vector<Formula::Token> expected = {{"2", TokenKind::Number},
                                                  {"*", TokenKind::Operator},
                                                  {"cos_g(", TokenKind::Function},
                                                  {"x", TokenKind::Variable},
                                                  {")", TokenKind::RightParen}};
    EXPECT_EQ(parser.tokenize("2 * cos_g(x)"), expected);
    // Pins the number behind the enumerator, which inserting or reordering kinds would change.
    EXPECT_EQ(static_cast<int>(TokenKind::Function), 3);

    // The tokenizer splits without judging grammar: this sequence could not be parsed, yet it
    // gives tokens and no error. A number takes "e" and a sign even without digits after them
    // ("1e+"), ends at a second point ("1.2" and ".3"), and names may contain bytes beyond ASCII.
    const std::vector<Formula::Token> mixed = {
        {"1.5e-3", TokenKind::Number}, {"$ANS", TokenKind::Variable},
        {",", TokenKind::Comma},       {"(", TokenKind::LeftParen},
        {"1e+", TokenKind::Number},    {"x2_\xC3\xA4", TokenKind::Variable},
        {"1.2", TokenKind::Number},    {".3", TokenKind::Number}};
    EXPECT_EQ(parser.tokenize("1.5e-3$ANS, (\t1e+x2_\xC3\xA4 1.2.3"), mixed);
    EXPECT_TRUE(parser.tokenize(" \r\n").empty());
    // Joining puts the token texts together with nothing between them, so a round trip removes the
    // white space.
    EXPECT_EQ(ExpressionParser::joinTokens(parser.tokenize(" 2 *\tsin( x )")), "2*sin(x)");
}

// Appends as many ")" as there are more "(" than ")" in the text. "sin_o(2*(3" has two open and
// gets two. ")(" balances to zero and stays as it is, because the order is not looked at, and a
// surplus of ")" as in "2)" changes nothing.
TEST(ExpressionParser, CloseParenthesesCountsOverTheWholeText) {
    for (const auto& [text, closed] :
         std::vector<std::pair<std::string, std::string>>{{"sin_o(2*(3", "sin_o(2*(3))"},
                                                          {"2)", "2)"},
                                                          {")(", ")("},
                                                          {"", ""},
                                                          {"((", "(())"}}) {
        // The function changes its argument in place and the pair is const, so it works on a copy.
        std::string changed = text;
        ExpressionParser::closeParentheses(changed);
        EXPECT_EQ(changed, closed) << text;
    }
}

TEST(ExpressionParser, ImplicitMultiplicationGoesBetweenNumberAndFunction) {
    // Two of the four places get a "*": those with a number directly before a function. The text
    // is rebuilt from its tokens, so spaces vanish elsewhere too, and "x sin(2)" becomes
    // "xsin(2)", which reads as a single name.
    std::string text = "2sin(x) + 3 cos(1) + x sin(2) + (1)exp(0)";
    ExpressionParser().insertImplicitMultiplication(text);
    EXPECT_EQ(text, "2*sin(x)+3*cos(1)+xsin(2)+(1)exp(0)");
    EXPECT_TRUE(Formula::isNumberCharacter('.'));
    EXPECT_TRUE(Formula::isNumberCharacter('7'));
    // The exponent letter does not count, although a number token such as "1.5e-3" contains it.
    EXPECT_FALSE(Formula::isNumberCharacter('e'));
}

TEST(ExpressionParser, FunctionTableNamesTheOperationsOfTheirIds) {
    const ExpressionParser parser;
    // Has to be raised or lowered together with the function table.
    EXPECT_EQ(parser.getFunctions().size(), 52u);
    for (const auto& [name, id] : parser.getFunctions()) {
        // Goes from id to operation and back to name and id. Two names with the same id would
        // fail, since the operation reports one name only.
        const auto operation = Formula::create_operation(id);
        ASSERT_NE(operation, nullptr) << name;
        EXPECT_EQ(operation->getOperationName(), name);
        EXPECT_EQ(operation->getOperationId(), id);
    }
}

// A function of the caller's: hypot(a, b), with its partial derivatives.
class Hypot : public Formula::UserFunction {
  public:
    // The parser compares this with the arguments written in the text; "hyp(1)" is refused on that
    // ground further down.
    int getArgumentCount() const override { return 2; }
    double evaluate(const double* a) const override { return std::hypot(a[0], a[1]); }
    // orders holds one entry per argument, telling how often to differentiate by it. The
    // derivative of hypot by a is a/hypot(a, b): for (3, 4), orders {1, 0} gives 0.6 and {0, 1}
    // gives 0.8.
    double derivativeAt(const double* a, const std::vector<int>& orders) const override {
        // Only first derivatives by one argument are asked for here.
        return a[orders[0] == 1 ? 0 : 1] / std::hypot(a[0], a[1]);
    }
    // The class has no state, so a new object is as good as a copy.
    std::unique_ptr<Formula::UserFunction> clone() const override {
        return std::make_unique<Hypot>();
    }
};

TEST(ExpressionParser, CustomFunctionsComeBeforeTheTable) {
    Formula::CustomFunctionMap functions;
    functions["hyp"] = std::make_unique<Hypot>();
    // The built-in sine takes one argument, so "sin(6, 8)" parses only if the map is asked before
    // the table.
    functions["sin"] = std::make_unique<Hypot>();
    const ExpressionParser parser;
    // hyp(3, 4) is 5 and the replaced sin(6, 8) is 10.
    EXPECT_EQ(parser.parseExpression("hyp(3, 4) + sin(6, 8)", functions).evaluate(), 15);

    // d/dx hyp(x, 2x) = (x + 2 * 2x) / hyp(x, 2x) = sqrt(5) at any x > 0.
    const auto derivative = parser.parseExpression("hyp(x, 2*x)", functions).differentiate("x");
    EXPECT_NEAR(derivative.evaluate({{"x", 1.5}}), std::sqrt(5.0), 1e-15);

    std::string message;
    EXPECT_EQ(
        formula_test::thrown_by([&] { parser.parseExpression("hyp(1)", functions); }, &message),
        Thrown::Plain);
    EXPECT_EQ(message, "Parse error: wrong number of arguments to function: hyp");
    // Without the map the name is unknown.
    EXPECT_EQ(formula_test::thrown_by([&] { parser.parse("hyp(3, 4)"); }, &message), Thrown::Plain);
    EXPECT_EQ(message, "Parse error: unknown function: hyp");
}

TEST(ExpressionParser, DeepOrHugeTextsAreRefusedAsTooComplex) {
    const std::string tooComplex = "Parse error: expression too complex";
    const std::string open(100000, '(');
    // d0 = d1*d1 = ... : 2^41 leaves from 40 definitions.
    std::string chained = "d0*d0";
    // The last definition refers to d40, which has none and stays a variable. The size must be
    // noticed while the tree grows, for 2^41 leaves could not be built first and counted later.
    for (int i = 0; i < 40; ++i)
        chained +=
            "; d" + std::to_string(i) + "=d" + std::to_string(i + 1) + "*d" + std::to_string(i + 1);
    // Many definitions that each copy the same large one, never used.
    std::string copies = "1; big=";
    for (int i = 0; i < 999; ++i)
        copies += "x+";
    copies += "x";
    // substr(1) drops the leading "1" and the new definition goes in directly behind it, ahead of
    // the older ones. This keeps "big" last, where every c definition can see it.
    for (int i = 0; i < 2000; ++i)
        copies = "1; c" + std::to_string(i) + "=big*big" + copies.substr(1);
    std::string longSum = "1";
    std::string powers = "2";
    // The sum ends with 1001 terms, just above the 999 that the next test accepts. The powers form
    // a chain of 1000 operators.
    for (int i = 0; i < 1000; ++i) {
        longSum += "+1";
        powers += "^-2";
    }
    for (const std::string& text :
         {open, open + "1" + std::string(100000, ')'), std::string(100000, '-') + "1",
          "sin(" + open, chained, copies, longSum, powers}) {
        std::string message;
        // The bare run of "(" must give Critical too: the depth limit is met before the parser
        // reaches the end of the text, which would have been Uncomplete.
        EXPECT_EQ(formula_test::thrown_by([&] { parse(text); }, &message), Thrown::Critical)
            << text.substr(0, 40);
        EXPECT_EQ(message, tooComplex);
    }
}

TEST(ExpressionParser, NestingAndSizeBelowTheLimitsParse) {
    EXPECT_EQ(parse(std::string(900, '(') + "2" + std::string(900, ')')).evaluate(), 2);
    std::string sum = "1";
    // 998 additions to the first 1 make 999 terms, so the value is also the number of terms.
    for (int i = 0; i < 998; ++i)
        sum += "+1";
    EXPECT_EQ(parse(sum).evaluate(), 999);
    // 2^17 leaves from 17 definitions, each used twice.
    std::string doubling = "a0+a0";
    // Writes a0=a1+a1 up to a15=a16+a16. With a16 set to 1 each leaf adds one, and the value
    // 131072 counts the 2^17 leaves.
    for (int i = 0; i < 16; ++i)
        doubling +=
            "; a" + std::to_string(i) + "=a" + std::to_string(i + 1) + "+a" + std::to_string(i + 1);
    doubling += "; a16=1";
    EXPECT_EQ(parse(doubling).evaluate(), 131072);
}

}  // namespace
