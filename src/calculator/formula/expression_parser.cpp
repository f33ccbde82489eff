/*
 * Turns a text into an expression tree in stages: parseExpression cuts the text at its semicolons,
 * tokenize splits each piece, and parseOperatorLevel and parseOperand call each other to build the
 * tree. Both move one shared position through the token list and stop at the first token they
 * cannot use, so their caller decides whether what is left is an error. Finished definitions are
 * kept as subtrees and copied wherever their name occurs. One ParseState runs through the whole
 * parse, so the node limit covers the definitions and the main expression together.
 */
#include "calculator/formula/expression_parser.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "calculator/formula/exception.h"
#include "calculator/formula/operations.h"

namespace Formula {

namespace {

// Per operator character of kOperators: precedence and operation Id. All are
// left-associative.
constexpr int kPrecedence[] = {0, 0, 1, 1, 3, 3, 5};
// Both tables are indexed by the character's place in kOperators, so the three must keep the same
// order and length. For example '@' is at index 5, which gives precedence 3 and Root::Id.
constexpr int kOperatorIds[] = {Add::Id,   Subtract::Id, Multiply::Id,  Divide::Id,
                                Power::Id, Root::Id,     PriorPower::Id};
// The unary minus binds tighter than + - * / and looser than ^ @ >.
constexpr int kNegatePrecedence = 2;

// The function table of the parser: names and the Ids of their operations.
constexpr struct {
    const char* name;
    // Has to be an Id that create_operation knows; otherwise the name is found but its use still
    // fails as an unknown function.
    int id;
} kFunctionTable[] = {
    {"sqrt", 11},   {"exp", 12},    {"log", 13},    {"sin", 14},    {"cos", 15},    {"sec", 16},
    {"csc", 17},    {"tan", 18},    {"cot", 19},    {"asin", 20},   {"acos", 21},   {"atan", 22},
    {"sinh", 23},   {"cosh", 24},   {"tanh", 25},   {"erf", 26},    {"erfc", 27},   {"step", 28},
    {"delta", 29},  {"square", 30}, {"cube", 31},   {"recip", 32},  {"min", 36},    {"max", 37},
    {"abs", 38},    {"sin_r", 39},  {"cos_r", 40},  {"tan_r", 41},  {"cot_r", 42},  {"asin_r", 43},
    {"acos_r", 44}, {"atan_r", 45}, {"acot_r", 46}, {"sin_o", 47},  {"cos_o", 48},  {"tan_o", 49},
    {"cot_o", 50},  {"asin_o", 51}, {"acos_o", 52}, {"atan_o", 53}, {"acot_o", 54}, {"sin_g", 55},
    {"cos_g", 56},  {"tan_g", 57},  {"cot_g", 58},  {"asin_g", 59}, {"acos_g", 60}, {"atan_g", 61},
    {"acot_g", 62}, {"log10", 63},  {"ln", 64},     {"cbrt", 65},
};

const char kTooComplex[] = "Parse error: expression too complex";

// White space as the C locale classifies it; every byte above 0x7F belongs to names.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_operator(char c) {
    return ExpressionParser::kOperators.find(c) != std::string_view::npos;
}

// The decimal order of magnitude of a number text that does not fit a double: positive for
// one too large, negative for one too small.
long long decimal_order(std::string_view text) {
    // "123e400" has its point after 3 digits and its first nonzero digit at 0, so the order is 3 +
    // 400 = 403. "0.001e-400" gives -(4 - 1 - 1) - 400 = -402. Only the sign matters to
    // number_value.
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long long order = 0;
    // Without a "." find returns npos, and the minimum puts the point just after the last digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // A mantissa of zeros has no leading digit and keeps order 0.
    if (first != std::string_view::npos)
        order = first < point ? static_cast<long long>(point - first)
                              : -static_cast<long long>(first - point - 1);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        // The cap keeps a very long exponent from overflowing the long long, and is still far
        // larger than any exponent a double can hold.
        for (; i < text.size() && is_digit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return order + exponent;
}

// A number token's value: the longest leading part that reads as a decimal number (0 when
// none does, as for "."), read locale-free; out of range: infinity or 0 as strtod gives.
double number_value(const std::string& text) {
    double value = 0.0;
    // An exponent letter without digits is left unread, so the token "1.5e" has the value 1.5.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc())
        return value;
    // from_chars reports overflow and underflow with this same error and leaves value untouched,
    // so the size has to be worked out from the text: "1e400" has order 401 and becomes infinity,
    // "1e-400" has order -399 and becomes 0.
    if (error == std::errc::result_out_of_range)
        return decimal_order(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return 0.0;
}

}  // namespace

// A tree with its depth and node count, for the limits of a parse.
struct ExpressionParser::Subtree {
    ExprNode node;
    // The defaults describe a leaf, which is why parseOperand returns constants and variables with
    // the node alone.
    int depth = 1;
    // What a copy of this tree costs; it is charged to the ParseState each time a definition is
    // used.
    std::size_t nodes = 1;
};

// What one parse has used so far: the nodes built (copies included) and the nesting of
// parseOperatorLevel.
struct ExpressionParser::ParseState {
    std::size_t nodes = 0;
    int nesting = 0;

    void count(std::size_t added) {
        // Compared by subtraction so that the sum cannot overflow; nodes stays at or below
        // kMaxNodes, so the difference is not negative. With 999,990 nodes used, adding 20 fails
        // because only 10 are left.
        if (added > kMaxNodes - nodes)
            throw ExceptionCritical(kTooComplex);
        nodes += added;
    }
};

namespace {

// One more level of parseOperatorLevel, for as long as it runs.
class NestingLevel {
  public:
    // The test comes before the increment: when a constructor throws, the destructor does not run,
    // so a refused level must not have been counted. Level 1000 is still accepted, the next one
    // throws.
    explicit NestingLevel(int& nesting) : nesting_(nesting) {
        if (nesting_ >= ExpressionParser::kMaxNesting)
            throw ExceptionCritical(kTooComplex);
        ++nesting_;
    }
    // Runs on return and on exceptions alike, so the count matches the calls that are still
    // active.
    ~NestingLevel() { --nesting_; }
    // A copy would lower the shared counter a second time.
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

  private:
    int& nesting_;
};

}  // namespace

bool isNumberCharacter(char c) {
    return c == '.' || is_digit(c);
}

// The Ids are not checked here; one without an operation shows up only when its function is
// parsed.
ExpressionParser::ExpressionParser() {
    for (const auto& entry : kFunctionTable)
        functions_.emplace(entry.name, entry.id);
}

ParsedExpression ExpressionParser::parse(const std::string& text) const {
    return parseExpression(text, CustomFunctionMap());
}

ParsedExpression ExpressionParser::parseExpression(const std::string& text,
                                                   const CustomFunctionMap& customFunctions) const {
    // Created once per text, so definitions count towards the node limit even when the expression
    // does not use them.
    ParseState state;
    SubexpressionMap subexpressions;
    // Definitions from the last one backwards: each sees only those written after it.
    std::string remaining = text;
    for (std::size_t semicolon = remaining.rfind(';'); semicolon != std::string::npos;
         semicolon = remaining.rfind(';')) {
        // trim returns a string of its own, so shortening remaining on the next line does not
        // touch the definition.
        const std::string definition = trim(std::string_view(remaining).substr(semicolon + 1));
        // Cuts off the semicolon too, so each pass finds an earlier one and the loop ends.
        remaining.resize(semicolon);
        // Stray semicolons as in "x;" or "x;;" are accepted.
        if (definition.empty())
            continue;
        // The first "=" separates name and body. A further one is no operator and becomes part of
        // a name in the body.
        const std::size_t equals = definition.find('=');
        const std::string name = equals == std::string::npos
                                     ? std::string()
                                     : trim(std::string_view(definition).substr(0, equals));
        // Catches both "=5" and a definition without any "=", so equals is a real position from
        // here on.
        if (name.empty())
            throw Exception("Parse error: subexpression does not specify a name");
        const std::vector<Token> tokens = tokenize(definition.substr(equals + 1));
        std::size_t position = 0;
        // The map holds only definitions handled so far, so a definition that names itself or an
        // earlier written one gets a plain Variable there, and no cycle can arise.
        Subtree tree =
            parseOperatorLevel(tokens, position, customFunctions, subexpressions, 0, state);
        if (position < tokens.size())
            throw Exception("Parse error: unexpected text at end of subexpression: " +
                            tokens[position].text);
        // Going backwards, the definition written first is stored last and replaces the others.
        // Copies already made stay as they are: in "x; a=1; x=a; a=2" the body of x took a while
        // it was 2, so the result is 2.
        subexpressions.insert_or_assign(name, std::move(tree));
    }
    const std::vector<Token> tokens = tokenize(remaining);
    std::size_t position = 0;
    Subtree tree = parseOperatorLevel(tokens, position, customFunctions, subexpressions, 0, state);
    // The level stops at the first token that is not an operator, so "2)" and "1 2" both end here.
    if (position < tokens.size())
        throw ExceptionCritical("Parse error: unexpected text at end of expression: " +
                                tokens[position].text);
    return ParsedExpression(std::move(tree.node));
}

// Precedence climbing: reads one operand, then folds in operators to its right as long as they
// bind at least as tightly as minimumPrecedence. In "1+2*3" the call for the right side of "+" has
// minimum 1 and takes 2*3 whole, while in "1*2+3" the right side of "*" has minimum 2 and leaves
// "+" to its caller.
ExpressionParser::Subtree ExpressionParser::parseOperatorLevel(
    const std::vector<Token>& tokens, std::size_t& position,
    const CustomFunctionMap& customFunctions, const SubexpressionMap& subexpressions,
    int minimumPrecedence, ParseState& state) const {
    const NestingLevel level(state.nesting);
    Subtree left = parseOperand(tokens, position, customFunctions, subexpressions, state);
    while (position < tokens.size() && tokens[position].kind == TokenKind::Operator) {
        const std::size_t index = kOperators.find(tokens[position].text[0]);
        const int precedence = kPrecedence[index];
        // The operator stays unread, and the calling level looks at it next.
        if (precedence < minimumPrecedence)
            break;
        const std::string& text = tokens[position].text;
        ++position;
        // The minimum of one more than its own precedence makes the operator left-associative. In
        // "8-3-2" the right side stops at the second "-", so the loop builds 8-3 first and the
        // result is 3.
        Subtree right = parseOperatorLevel(tokens, position, customFunctions, subexpressions,
                                           precedence + 1, state);
        const int depth = 1 + std::max(left.depth, right.depth);
        // Tested before the node is built, so no tree deeper than the limit comes into being.
        if (depth > kMaxDepth)
            throw ExceptionCritical(kTooComplex);
        state.count(1);
        left.node =
            ExprNode(operationForOperator(text), std::move(left.node), std::move(right.node));
        left.depth = depth;
        left.nodes += right.nodes + 1;
    }
    return left;
}

// Reads exactly one operand and leaves position just behind it. Operators that follow belong to
// the calling parseOperatorLevel.
ExpressionParser::Subtree ExpressionParser::parseOperand(const std::vector<Token>& tokens,
                                                         std::size_t& position,
                                                         const CustomFunctionMap& customFunctions,
                                                         const SubexpressionMap& subexpressions,
                                                         ParseState& state) const {
    if (position >= tokens.size())
        throw ExceptionUncomplete("Parse error: unexpected end of expression");
    const Token& token = tokens[position];
    switch (token.kind) {
        case TokenKind::Number:
            ++position;
            state.count(1);
            return {ExprNode(std::make_unique<Constant>(number_value(token.text)))};
        case TokenKind::Variable: {
            ++position;
            const auto found = subexpressions.find(token.text);
            if (found != subexpressions.end()) {
                // Counted before the copy is made: copies can multiply a tree.
                state.count(found->second.nodes);
                // The copy brings its depth and node count along, so the limits hold for the tree
                // it is put into.
                return found->second;
            }
            state.count(1);
            return {ExprNode(std::make_unique<Variable>(token.text))};
        }
        case TokenKind::Function: {
            ++position;
            std::vector<ExprNode> arguments;
            // Becomes the depth of the deepest argument; the function's own node adds one to it
            // below.
            int depth = 0;
            std::size_t nodes = 1;
            // The opening parenthesis is already part of the Function token. At least one argument
            // is read, so "sin()" fails in parseOperand on the ")".
            for (;;) {
                Subtree argument =
                    parseOperatorLevel(tokens, position, customFunctions, subexpressions, 0, state);
                depth = std::max(depth, argument.depth);
                nodes += argument.nodes;
                arguments.push_back(std::move(argument.node));
                if (position < tokens.size() && tokens[position].kind == TokenKind::Comma) {
                    ++position;
                    continue;
                }
                break;
            }
            if (position >= tokens.size() || tokens[position].kind != TokenKind::RightParen)
                throw ExceptionUncomplete("Parse error: unbalanced parentheses");
            ++position;
            // Looked up only after the closing parenthesis, so an unfinished call such as "foo(1"
            // is reported as unfinished and not as an unknown function.
            std::unique_ptr<Operation> operation = operationForFunction(token, customFunctions);
            if (depth + 1 > kMaxDepth)
                throw ExceptionCritical(kTooComplex);
            state.count(1);
            return {ExprNode(std::move(operation), std::move(arguments)), depth + 1, nodes};
        }
        case TokenKind::LeftParen: {
            ++position;
            Subtree inner =
                parseOperatorLevel(tokens, position, customFunctions, subexpressions, 0, state);
            if (position >= tokens.size() || tokens[position].kind != TokenKind::RightParen)
                throw ExceptionUncomplete("Parse error: unbalanced parentheses");
            ++position;
            // A group adds no node and no depth; the nesting limit is what stops a long run of
            // "(".
            return inner;
        }
        case TokenKind::Operator:
            // The only operator allowed before an operand. Its own operand is read at precedence
            // 2, so "-2*3" is (-2)*3, and in "2^-3^2" the minus takes 3^2 and the exponent is -9.
            if (token.text == "-") {
                ++position;
                Subtree operand = parseOperatorLevel(tokens, position, customFunctions,
                                                     subexpressions, kNegatePrecedence, state);
                if (operand.depth + 1 > kMaxDepth)
                    throw ExceptionCritical(kTooComplex);
                state.count(1);
                return {ExprNode(std::make_unique<Negate>(), std::move(operand.node)),
                        operand.depth + 1, operand.nodes + 1};
            }
            break;
        default:
            break;
    }
    throw ExceptionCritical("Parse error: unexpected token: " + token.text);
}

std::unique_ptr<Operation> ExpressionParser::operationForFunction(
    const Token& token, const CustomFunctionMap& customFunctions) const {
    // Drops the "(" that ends the token's text.
    const std::string name = token.text.substr(0, token.text.size() - 1);
    const auto custom = customFunctions.find(name);
    // Looked up first, so a caller's function hides a built-in one of the same name. The entry
    // must hold a function, since it is dereferenced to be cloned.
    if (custom != customFunctions.end())
        return std::make_unique<Custom>(name, custom->second->clone());
    const auto found = functions_.find(name);
    if (found == functions_.end())
        throw Exception("Parse error: unknown function: " + name);
    std::unique_ptr<Operation> operation = create_operation(found->second);
    if (!operation)
        throw Exception("Parse error: unknown function");
    return operation;
}

std::unique_ptr<Operation> ExpressionParser::operationForOperator(const std::string& text) {
    const std::size_t index = text.size() == 1 ? kOperators.find(text[0]) : std::string::npos;
    std::unique_ptr<Operation> operation =
        index == std::string::npos ? nullptr : create_operation(kOperatorIds[index]);
    if (!operation)
        throw Exception("Parse error: unknown operator");
    return operation;
}

// Takes the token that begins at start, which must lie inside the text. Operators are tested
// before numbers, so a "-" is a token by itself except right after an exponent letter: "1-2" is
// three tokens, "1e-2" is one.
Token ExpressionParser::readToken(const std::string& text, std::size_t start) const {
    const char c = text[start];
    if (c == '(')
        return {"(", TokenKind::LeftParen};
    if (c == ')')
        return {")", TokenKind::RightParen};
    if (c == ',')
        return {",", TokenKind::Comma};
    if (is_operator(c))
        return {std::string(1, c), TokenKind::Operator};
    std::size_t end = start + 1;
    if (is_space(c)) {
        while (end < text.size() && is_space(text[end]))
            ++end;
        return {text.substr(start, end - start), TokenKind::Whitespace};
    }
    if (isNumberCharacter(c)) {
        // One ".", one exponent letter, and a sign right after the exponent letter.
        bool point = c == '.';
        bool exponent = false;
        while (end < text.size()) {
            const char n = text[end];
            if (is_digit(n)) {
                ++end;
            } else if (n == '.' && !point) {
                // A second "." ends the number, so "1.2.3" splits into "1.2" and ".3".
                point = true;
                ++end;
            } else if ((n == 'e' || n == 'E') && !exponent) {
                exponent = true;
                ++end;
                if (end < text.size() && (text[end] == '-' || text[end] == '+'))
                    ++end;
            } else {
                break;
            }
        }
        return {text.substr(start, end - start), TokenKind::Number};
    }
    while (end < text.size()) {
        const char n = text[end];
        // Only a "(" directly after the name makes a function; "sin (x)" starts with a Variable
        // "sin" followed by a LeftParen.
        if (n == '(')
            return {text.substr(start, end + 1 - start), TokenKind::Function};
        if (is_operator(n) || n == ',' || n == ')' || is_space(n))
            break;
        ++end;
    }
    return {text.substr(start, end - start), TokenKind::Variable};
}

std::vector<Token> ExpressionParser::tokenize(const std::string& text) const {
    std::vector<Token> tokens;
    for (std::size_t start = 0; start < text.size();) {
        Token token = readToken(text, start);
        // Works because a token's text is exactly the characters taken, white space included, and
        // is at least one character long, so the loop moves on each time.
        start += token.text.size();
        if (token.kind != TokenKind::Whitespace)
            tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string ExpressionParser::joinTokens(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens)
        text += token.text;
    return text;
}

void ExpressionParser::closeParentheses(std::string& text) {
    const auto open = std::count(text.begin(), text.end(), '(');
    const auto close = std::count(text.begin(), text.end(), ')');
    // Compared while still signed: a negative difference turned into a size would be enormous.
    // "sin((1" gets "))"; only totals count, so ")(" gets nothing.
    if (open > close)
        text.append(static_cast<std::size_t>(open - close), ')');
}

void ExpressionParser::insertImplicitMultiplication(std::string& text) const {
    const std::vector<Token> tokens = tokenize(text);
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (const Token& token : tokens) {
        // Only this pair is joined: "2sin(x)" and "2 sin(x)" both become "2*sin(x)", while "2x"
        // and "2(x)" get no "*".
        if (token.kind == TokenKind::Function && !out.empty() &&
            out.back().kind == TokenKind::Number)
            out.push_back({"*", TokenKind::Operator});
        out.push_back(token);
    }
    text = joinTokens(out);
}

std::string ExpressionParser::trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The bound begin < end stops this at the end of a text that is all white space, which then
    // gives an empty string.
    while (begin < end && is_space(text[begin]))
        ++begin;
    while (end > begin && is_space(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace Formula
