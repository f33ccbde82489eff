// Expression texts as the user types them into the calculator, through the expression
// module: parsed, evaluated, printed, optimized, differentiated and compiled into both flat
// forms. Only the module's own three error classes may come out. The stack program must
// give the tree's value and the compiled form the optimized tree's, to the bit (NaN equal to
// NaN).
//
// The parse bounds what it builds at 1,000,000 nodes and a tree at 1000 levels (and refuses
// more; the unit tests check both refusals); a few definitions reach that size in a short
// text, and building it takes seconds under the sanitizers. So a text is parsed only when
// its definitions cannot expand past kParseNodes, and the services after the parse, which
// take time in proportion to the tree (a derivative: the tree's size times its depth), run
// on the smaller trees only. Small trees hold every shape the large ones hold.

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "calculator/formula/exception.h"
#include "calculator/formula/expression_parser.h"
#include "calculator/formula/operations.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

// Trees up to this many nodes go through every service; a derivative is taken while the
// nodes times the depth stay within the second bound.
constexpr std::size_t kParseNodes = 30000;
constexpr std::size_t kServiceNodes = 20000;
constexpr std::size_t kDerivativeWork = 400000;

struct TreeSize {
    std::size_t nodes = 0;
    std::size_t depth = 0;
};

// Stops counting past the bound.
void measure(const Formula::ExprNode& node, std::size_t level, TreeSize& size) {
    if (size.nodes > kServiceNodes)
        return;
    ++size.nodes;
    size.depth = std::max(size.depth, level);
    for (const Formula::ExprNode& child : node.getChildren())
        measure(child, level + 1, size);
}

// An upper bound of the nodes that the parse of the text builds: every token makes at most
// one node, and a name that a later definition gives stands for a copy of it.
std::size_t parse_bound(const std::string& text, const Formula::ExpressionParser& parser) {
    constexpr std::size_t kCap = std::size_t(1) << 40;
    std::map<std::string, std::size_t> definitions;
    const auto bound = [&](const std::string& part) {
        std::size_t nodes = 0;
        for (const Formula::Token& token : parser.tokenize(part)) {
            const auto found = token.kind == Formula::TokenKind::Variable
                                   ? definitions.find(token.text)
                                   : definitions.end();
            nodes = std::min(kCap, nodes + (found != definitions.end() ? found->second : 1));
        }
        return nodes;
    };
    std::string remaining = text;
    std::size_t total = 0;
    for (std::size_t semicolon = remaining.rfind(';'); semicolon != std::string::npos;
         semicolon = remaining.rfind(';')) {
        const std::string definition = remaining.substr(semicolon + 1);
        remaining.resize(semicolon);
        const std::size_t equals = definition.find('=');
        if (equals == std::string::npos)
            continue;
        const std::size_t nodes = bound(definition.substr(equals + 1));
        definitions[Formula::ExpressionParser::trim(definition.substr(0, equals))] = nodes;
        total = std::min(kCap, total + nodes);
    }
    return std::min(kCap, total + bound(remaining));
}

bool same_value(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || same_bits(a, b);
}

template <class Tree>
void print(const Tree& tree) {
    std::ostringstream out;
    out << tree;
    fuzz_check(!out.str().empty(), "a tree printed as nothing");
}

// Values for every variable of the expression, from the names the compiled form finds.
Formula::VariableMap values_for(const Formula::CompiledForm& form) {
    Formula::VariableMap values;
    double next = 0.75;
    for (const std::string& name : form.getVariableNames()) {
        values[name] = next;
        next = -next * 1.5;
    }
    return values;
}

void check(const Formula::ParsedExpression& expression) {
    TreeSize size;
    measure(expression.getRoot(), 1, size);
    fuzz_check(size.depth <= Formula::ExpressionParser::kMaxDepth,
               "the parse built a tree deeper than its bound");
    if (size.nodes > kServiceNodes)
        return;
    print(expression);
    Formula::CompiledForm form = expression.buildCompiledForm();
    const Formula::VariableMap values = values_for(form);
    const Formula::ParsedExpression optimized = expression.optimize();
    print(optimized);
    // The compiled form's names are those of the optimized tree; the tree may hold more.
    try {
        const double value = expression.evaluate(values);
        fuzz_check(same_value(expression.buildStackProgram().evaluate(values), value),
                   "the stack program differs from the tree");
    } catch (const Formula::Exception&) {
    }
    for (const auto& [name, value] : values)
        form.getVariableReference(name) = value;
    fuzz_check(same_value(form.evaluate(), optimized.evaluate(values)),
               "the compiled form differs from the optimized tree");
    if (size.nodes * size.depth > kDerivativeWork)
        return;
    try {
        const Formula::ParsedExpression derivative = expression.differentiate("x");
        print(derivative);
        derivative.evaluate(values);
    } catch (const Formula::Exception&) {
    }
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("calculator", "(2+3)*sin_o(30)-$PI>(2)+3@8+1E3/$ANS");
    out.Add("definitions", "a*2; a=b+1; b=x^2");
    out.Add("functions", "min(x, y)+max(erf(x), erfc(y))*step(x)-delta(y)+abs(cbrt(x))");
    out.Add("trigonometry", "sec(x)+csc(x)+cot(x)+asin(x)+acos(y)+atan(x)+acot_g(x)+tan_r(y)");
    out.Add("simplifiable", "x*x*x + x/x - 0^x + x^0 + x>0.5 + x@0 + x*(0/0) - -x");
    out.Add("numbers", "1.5e-3 + .5 + 2e + 1e+ + 1e400 + 1.2.3");
    out.Add("unfinished", "sin_o(2*(3");
    out.Add("nested", std::string(1200, '(') + "1");
    out.Add("signed-zeros", "1/min(x, 0) + 1/min(x, -0)");
    for (const char* token :
         {"+",     "-",      "*",      "/",       "^",      "@",          ">",     "(",
          ")",     ",",      ";",      "=",       " ",      "x",          "y",     "$PI",
          "sqrt(", "exp(",   "log(",   "sin(",    "cos(",   "sec(",       "csc(",  "tan(",
          "cot(",  "asin(",  "acos(",  "atan(",   "sinh(",  "cosh(",      "tanh(", "erf(",
          "erfc(", "step(",  "delta(", "square(", "cube(",  "recip(",     "min(",  "max(",
          "abs(",  "sin_r(", "cot_o(", "acot_g(", "log10(", "ln(",        "cbrt(", "0",
          "1",     "0.5",    "-0",     "1e308",   "1e-320", "2147483648", "0/0"})
        out.Token(token);
}

void Input(Bytes data) {
    const std::string text(reinterpret_cast<const char*>(data.data()), data.size());
    const Formula::ExpressionParser parser;
    std::string closed = text;
    Formula::ExpressionParser::closeParentheses(closed);
    parser.insertImplicitMultiplication(closed);
    if (parse_bound(text, parser) > kParseNodes)
        return;
    try {
        const Formula::ParsedExpression expression = parser.parse(text);
        try {
            expression.evaluate({{"x", 0.75}, {"y", -1.125}});
        } catch (const Formula::Exception&) {
        }
        check(expression);
    } catch (const Formula::Exception&) {
    }
}

}  // namespace r6600::fuzz
