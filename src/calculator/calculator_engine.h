#pragma once
// CalculatorEngine: the state behind the calculator's keypads. It builds the expression
// that the keys type, as text in the expression parser's syntax, refuses exactly the keys
// that would make it unparseable for good (the parse throws Formula::ExceptionCritical),
// evaluates it with the named values $PI, $EUL, $ANS and $MEM in the chosen angle unit, and
// keeps the last answer and one memory value. It has no window: each key of a keypad page
// calls one operation here and the page redraws its lines from the text accessors.
//
// Two states: editing (no result text) and showing a result (after Evaluate). The first key
// that appends leaves the result state: a key that starts an operand starts a new
// expression, an operator key continues from the answer's 10-digit text.
//
// One engine per keypad page, used on the UI thread only; nothing is stored.

#include <string>

// The value as a classic-locale stream writes it with precision 10 ("%.10g": at most 10
// significant digits, no trailing zeros, "e" with a sign and two or more digits below 1e-4
// and from 1e10 on). Infinities and NaN as the stream writes them ("inf", "-nan").
std::string FormatCalculatorNumber(double value);

class CalculatorEngine {
  public:
    // Angle modes.
    static constexpr int kDegrees = 0;
    static constexpr int kRadians = 1;
    static constexpr int kGrads = 2;

    // The keys. Each appends its token through AppendToken.
    void AddDigit0() { AppendToken("0", true, false); }
    void AddDigit1() { AppendToken("1", true, false); }
    void AddDigit2() { AppendToken("2", true, false); }
    void AddDigit3() { AppendToken("3", true, false); }
    void AddDigit4() { AppendToken("4", true, false); }
    void AddDigit5() { AppendToken("5", true, false); }
    void AddDigit6() { AppendToken("6", true, false); }
    void AddDigit7() { AppendToken("7", true, false); }
    void AddDigit8() { AppendToken("8", true, false); }
    void AddDigit9() { AppendToken("9", true, false); }
    void AddPoint() { AppendToken(".", true, false); }
    void AddSign() { AppendToken("-", true, false); }
    void AddCloseParen() { AppendToken(")", true, false); }
    void AddPlus() { AppendToken("+", false, false); }
    void AddMinus() { AppendToken("-", false, false); }
    void AddTimes() { AppendToken("*", false, false); }
    void AddDivide() { AppendToken("/", false, false); }
    void AddPower() { AppendToken("^", false, false); }
    void AddRoot() { AppendToken("@", false, false); }
    void AddSquare() { AppendToken(">(2)", false, false); }
    void AddCube() { AppendToken(">(3)", false, false); }
    void AddReciprocal() { AppendToken(">(-1)", false, false); }
    void AddOpenParen() { AppendToken("(", true, true); }
    void AddTenPower() { AppendToken("10^", true, true); }
    void AddPi() { AppendToken("$PI", true, true); }
    void AddEuler() { AppendToken("$EUL", true, true); }
    void AddAns() { AppendToken("$ANS", true, true); }
    // "$MEM", only while the memory holds a stored value.
    void MemoryRecall();
    void AddSin() { AppendFunction("sin"); }
    void AddCos() { AppendFunction("cos"); }
    void AddTan() { AppendFunction("tan"); }
    void AddCot() { AppendFunction("cot"); }
    void AddASin() { AppendFunction("asin"); }
    void AddACos() { AppendFunction("acos"); }
    void AddATan() { AppendFunction("atan"); }
    void AddACot() { AppendFunction("acot"); }
    void AddSqrt() { AppendFunction("sqrt"); }
    void AddCbrt() { AppendFunction("cbrt"); }
    void AddExp() { AppendFunction("exp"); }
    void AddLn() { AppendFunction("ln"); }
    void AddLog() { AppendFunction("log10"); }
    // "E" right after a digit or "." of the expression being typed, else "1E".
    void AddExponent();

    // The function's name with "(", as an operand with an implicit "*" before it.
    void AppendFunction(const std::string& name);
    // Appends the token unless the candidate text cannot be parsed any more:
    //  1. a shown result is left (StartAfterResult);
    //  2. on an empty expression only an operand start or "-" is taken;
    //  3. with `implicitMultiplication`, "*" is appended first when the expression ends in a
    //     number, a variable or ")" (it stays even when the token is refused);
    //  4. the candidate is parsed in the angle mode; ExceptionCritical refuses the token,
    //     anything else (a complete or unfinished text, an unknown name) takes it.
    void AppendToken(const std::string& token, bool operandStart, bool implicitMultiplication);

    // Closes the open parentheses of the expression (they stay), evaluates it and shows the
    // value, which becomes the last answer; on any error shows "Error" (the translated
    // text) and keeps the last answer. Nothing on an empty expression.
    void Evaluate();
    // In editing: the last character of a number, else the whole last token.
    void Backspace();
    // Empties the expression and the result; answer, memory and angle mode stay.
    void Clear();
    // While a result is shown: memory = last answer.
    void MemoryStore();
    void MemoryClear();
    // Degrees, radians, grads, degrees, ...
    void NextAngleMode();

    // "DEG", "RAD", "GRAD".
    std::wstring AngleModeText() const;
    // While a result is shown: the expression's display text and "="; else empty.
    std::wstring HistoryText() const;
    // The result, or the expression's display text while editing.
    std::wstring DisplayText() const;
    // "M = <value>" while the memory holds a stored value; else empty.
    std::wstring MemoryText() const;
    bool IsExpressionEmpty() const { return expression_.empty(); }
    bool HasResult() const { return !resultText_.empty(); }
    bool HasMemory() const { return memorySet_; }

    // The expression as stored (parser syntax, without angle suffixes).
    const std::string& Expression() const { return expression_; }

    // The text with every "sin", "cos", "tan", "cot" (inverses included) given the suffix of
    // the angle mode: "_o" degrees, "_g" grads, "_r" radians and any other mode.
    std::string ApplyAngleMode(const std::string& text) const;
    // The display form: "$PI" as the pi sign, "sqrt" as the root sign, ">(2)" as a
    // superscript two, "asin" as "sin" with a superscript minus one, and so on.
    static std::wstring ToDisplayText(const std::wstring& text);

  private:
    // Leaves the result state: the expression becomes empty for an operand start, else the
    // last answer's text.
    void StartAfterResult(bool operandStart);

    int angleMode_ = kDegrees;
    std::string expression_;
    std::wstring resultText_;
    double lastAnswer_ = 0.0;
    double memory_ = 0.0;
    bool memorySet_ = false;
};
