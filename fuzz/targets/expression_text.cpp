// Expression texts as the user types them into the calculator, through the expression
// module: parsed, evaluated, printed, optimized, differentiated and compiled into both flat
// forms. Only the module's own three error classes may come out. The stack program must
// give the tree's value and the compiled form the optimized tree's, to the bit (NaN equal to
// NaN).

#include <cmath>
#include <sstream>
#include <string>

#include "calculator/formula/exception.h"
#include "calculator/formula/expression_parser.h"
#include "calculator/formula/operations.h"
#include "fuzz_target.h"

namespace r6600::fuzz {

namespace {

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
    try {
        check(parser.parse(text));
    } catch (const Formula::Exception&) {
    }
    std::string closed = text;
    Formula::ExpressionParser::closeParentheses(closed);
    parser.insertImplicitMultiplication(closed);
}

}  // namespace r6600::fuzz
