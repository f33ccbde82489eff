#pragma once
// ExpressionParser: turns an expression text into a ParsedExpression. The syntax:
//  - numbers ("12", ".5", "1.5e-3"), variable names ("x", "$PI": any run of characters that
//    are not operators, parentheses, commas or white space), functions "name(a, b)", groups
//    "( )";
//  - the operators "+-*/^@>", all left-associative, with the precedences + - 0, * / 1,
//    ^ @ 3, > 5, and the unary minus at 2 ('-2^2' is -4, '2^3^2' is 64, '2^3>2' is 512);
//    "n@x" is the n-th root of x, ">" the power that binds tighter than everything else;
//  - definitions after ";": 'a*2; a=b+1; b=3' is 8. Each definition may use only those
//    written after it, and of two definitions of one name the first written wins.
//
// Errors are thrown with the class that tells the calculator what to do with the key that
// made the text (formula/exception.h): ExceptionCritical for a text no further typing can
// mend (an operator where an operand must be, text left after a complete expression),
// ExceptionUncomplete for one that is only unfinished, the plain Exception for the rest.
//
// A text is outside input. A parse that nests deeper than 1000 levels (groups, arguments,
// operands), builds a tree deeper than 1000 levels or builds more than 1,000,000 nodes in
// all (definitions are copied where they are used, so a few of them can ask for an
// enormous tree) is refused with ExceptionCritical "Parse error: expression too complex"
// before it can exhaust the stack or the memory; every tree service recurses over the
// depth of the tree.
//
// The function table is fixed by the constructor; a parse changes nothing else, so one
// parser may serve any number of parses on one thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/formula/operation.h"
#include "calculator/formula/parsed_expression.h"

namespace Formula {

// Kinds of tokens; the calculator relies on these numbers.
enum class TokenKind : int32_t {
    Number = 0,
    Operator = 1,
    Variable = 2,
    Function = 3,
    LeftParen = 4,
    RightParen = 5,
    Comma = 6,
    Whitespace = 7,
};

struct Token {
    std::string text;  // the characters taken from the expression; a Function's ends in "("
    TokenKind kind = TokenKind::Number;
    bool operator==(const Token&) const = default;
};

// The caller's functions by name; the parser clones the one it uses.
using CustomFunctionMap = std::map<std::string, std::unique_ptr<UserFunction>>;

// True for "." and the ten digits.
bool isNumberCharacter(char c);

class ExpressionParser {
  public:
    // The operator characters in table order, and the digits.
    static constexpr std::string_view kOperators = "+-*/^@>";
    static constexpr std::string_view kDigits = "0123456789";

    static constexpr int kMaxNesting = 1000;
    static constexpr int kMaxDepth = 1000;
    static constexpr std::size_t kMaxNodes = 1000000;

    ExpressionParser();

    // parseExpression with no functions of the caller's.
    ParsedExpression parse(const std::string& text) const;
    ParsedExpression parseExpression(const std::string& text,
                                     const CustomFunctionMap& customFunctions) const;

    // The tokens of the text in order, white space left out.
    std::vector<Token> tokenize(const std::string& text) const;
    // The tokens' texts one after another.
    static std::string joinTokens(const std::vector<Token>& tokens);
    // Appends as many ")" as the whole text has more "(" than ")" (none when it has not).
    static void closeParentheses(std::string& text);
    // Puts "*" between a Number and a Function right after it, and drops white space.
    void insertImplicitMultiplication(std::string& text) const;
    // The text without leading and trailing white space (C-locale white space).
    static std::string trim(std::string_view text);

    // The function table: name to operation Id.
    const std::map<std::string, int>& getFunctions() const { return functions_; }

  private:
    struct Subtree;
    struct ParseState;
    using SubexpressionMap = std::map<std::string, Subtree>;

    Token readToken(const std::string& text, std::size_t start) const;
    Subtree parseOperatorLevel(const std::vector<Token>& tokens, std::size_t& position,
                               const CustomFunctionMap& customFunctions,
                               const SubexpressionMap& subexpressions, int minimumPrecedence,
                               ParseState& state) const;
    Subtree parseOperand(const std::vector<Token>& tokens, std::size_t& position,
                         const CustomFunctionMap& customFunctions,
                         const SubexpressionMap& subexpressions, ParseState& state) const;
    std::unique_ptr<Operation> operationForFunction(const Token& token,
                                                    const CustomFunctionMap& customFunctions) const;
    static std::unique_ptr<Operation> operationForOperator(const std::string& text);

    std::map<std::string, int> functions_;
};

}  // namespace Formula
