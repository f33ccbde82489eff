/*
 * Grows the expression key by key through AppendToken, which test-parses each candidate, and
 * computes it in Evaluate. expression_ is kept without angle suffixes; ApplyAngleMode adds them to
 * a copy before each parse, so a mode change affects the next evaluation of the same text. A
 * non-empty resultText_ is what marks the result state.
 */
#include "calculator/calculator_engine.h"

#include <locale>
#include <sstream>

#include "calculator/formula/exception.h"
#include "calculator/formula/expression_parser.h"
#include "core/feature_tables.h"
#include "core/text_utils.h"
#include "texts/message_texts.h"
#include "texts/text_conversions.h"

namespace {

// The doubles nearest to pi and e.
constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 2.718281828459045;

std::wstring wide(const std::string& text) {
    return utf8_to_text(text.c_str());
}

}  // namespace

std::string FormatCalculatorNumber(double value) {
    std::ostringstream out;
    // The text can return to the parser through StartAfterResult, so it must not pick up a decimal
    // comma or digit grouping from the user's locale. One third gives "0.3333333333".
    out.imbue(std::locale::classic());
    out.precision(10);
    out << value;
    return out.str();
}

void CalculatorEngine::MemoryRecall() {
    if (memorySet_)
        AppendToken("$MEM", true, true);
}

void CalculatorEngine::AddExponent() {
    // The stored expression decides, also after a result: one that ends in a number asks
    // for the bare "E", which then starts the new expression on its own.
    if (!expression_.empty() && Formula::isNumberCharacter(expression_.back()))
        AppendToken("E", true, false);
    else
        AppendToken("1E", true, true);
}

void CalculatorEngine::AppendFunction(const std::string& name) {
    AppendToken(name + "(", true, true);
}

void CalculatorEngine::StartAfterResult(bool operandStart) {
    // After 1/3 an operator continues from "0.3333333333", ten digits only, while $ANS still
    // stands for the full double.
    expression_ = operandStart ? std::string() : FormatCalculatorNumber(lastAnswer_);
    resultText_.clear();
}

void CalculatorEngine::AppendToken(const std::string& token, bool operandStart,
                                   bool implicitMultiplication) {
    // Must precede the multiplication step: with an answer shown, "$PI" then starts on an empty
    // text and gets no "*".
    if (HasResult())
        StartAfterResult(operandStart);
    if (expression_.empty() && !operandStart && token != "-")
        return;
    const Formula::ExpressionParser parser;
    if (implicitMultiplication) {
        // "2" followed by "sin(" becomes "2*sin(", whereas after an operator such as "+" nothing
        // is inserted.
        const std::vector<Formula::Token> tokens = parser.tokenize(expression_);
        if (!tokens.empty()) {
            const Formula::TokenKind last = tokens.back().kind;
            if (last == Formula::TokenKind::Number || last == Formula::TokenKind::Variable ||
                last == Formula::TokenKind::RightParen)
                expression_ += "*";
        }
    }
    const std::string candidate = expression_ + token;
    try {
        parser.parse(ApplyAngleMode(candidate));
    } catch (const Formula::ExceptionCritical&) {
        return;
    } catch (const std::exception&) {
        // Unfinished, or wrong in a way that typing on may mend (an unknown name): taken.
    }
    expression_ = candidate;
}

void CalculatorEngine::Evaluate() {
    if (expression_.empty())
        return;
    // Changes the stored text itself, so "sin(30" appears in the history line with its parenthesis
    // closed.
    Formula::ExpressionParser::closeParentheses(expression_);
    const Formula::VariableMap variables = {
        {"$PI", kPi}, {"$EUL", kEuler}, {"$ANS", lastAnswer_}, {"$MEM", memory_}};
    try {
        // lastAnswer_ is written only after evaluate returns, so a throw leaves it alone.
        // Evaluating again while a result is shown reuses the expression with the new answer:
        // "$ANS+1" after 5 gives 6, then 7.
        const double value =
            Formula::ExpressionParser().parse(ApplyAngleMode(expression_)).evaluate(variables);
        lastAnswer_ = value;
        resultText_ = wide(FormatCalculatorNumber(value));
    } catch (const std::exception&) {
        // The error text also counts as a result, so an operator key continues from the previous
        // good answer.
        resultText_ = texts::Messages().Error;
    }
}

void CalculatorEngine::Backspace() {
    if (HasResult())
        return;
    std::vector<Formula::Token> tokens = Formula::ExpressionParser().tokenize(expression_);
    if (tokens.empty()) {
        expression_.clear();
    } else if (tokens.back().kind == Formula::TokenKind::Number) {
        // "12.5" becomes "12.", while a variable such as "$PI" is removed whole by the branch
        // below.
        expression_.pop_back();
    } else {
        tokens.pop_back();
        expression_ = Formula::ExpressionParser::joinTokens(tokens);
    }
}

void CalculatorEngine::Clear() {
    expression_.clear();
    resultText_.clear();
}

void CalculatorEngine::MemoryStore() {
    if (!HasResult())
        return;
    memory_ = lastAnswer_;
    memorySet_ = true;
}

void CalculatorEngine::MemoryClear() {
    memory_ = 0.0;
    memorySet_ = false;
}

void CalculatorEngine::NextAngleMode() {
    angleMode_ = angleMode_ == kGrads ? kDegrees : angleMode_ + 1;
}

std::wstring CalculatorEngine::AngleModeText() const {
    switch (angleMode_) {
        case kDegrees:
            return L"DEG";
        case kRadians:
            return L"RAD";
        case kGrads:
            return L"GRAD";
        default:
            return std::wstring();
    }
}

std::wstring CalculatorEngine::HistoryText() const {
    if (!HasResult())
        return std::wstring();
    return ToDisplayText(wide(expression_)) + L"=";
}

std::wstring CalculatorEngine::DisplayText() const {
    return HasResult() ? resultText_ : ToDisplayText(wide(expression_));
}

std::wstring CalculatorEngine::MemoryText() const {
    if (!memorySet_)
        return std::wstring();
    return L"M = " + wide(FormatCalculatorNumber(memory_));
}

std::string CalculatorEngine::ApplyAngleMode(const std::string& text) const {
    const char* suffix = angleMode_ == kDegrees ? "_o" : angleMode_ == kGrads ? "_g" : "_r";
    std::string out = text;
    // Plain text replacement also catches the inverses: in degrees "asin(" becomes "asin_o(". The
    // input must be unsuffixed, since a second pass would give "asin_o_o(".
    for (const char* name : {"sin", "cos", "tan", "cot"})
        r6600::replace_all(out, name, std::string(name) + suffix);
    return out;
}

std::wstring CalculatorEngine::ToDisplayText(const std::wstring& text) {
    std::wstring out = text;
    // Entries work on the text left by earlier ones, so their order counts where one token
    // contains another.
    for (const r6600::DisplayToken& token : r6600::kCalculatorDisplayTokens)
        r6600::replace_all(out, token.internal, token.shown);
    return out;
}
