/*
 * Presses calculator keys by name and checks the expression text, display and history that the
 * engine holds afterwards. A table of key sequences runs through press(), which finds each name in
 * the map from keys() and calls that member function on the engine. The later tests keep one
 * engine alive over several sequences, so that answer, memory and angle mode carry from step to
 * step. One test overwrites a shared message text and has to put it back before it ends. The last
 * test leaves the engine aside and compares the number formatter with Python's printf formatting,
 * line by line in the order the values were sent.
 */
#include "calculator/calculator_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "support/test_support.h"
#include "texts/message_texts.h"

namespace {

// The keys by the names the rows use.
const std::map<std::string, std::function<void(CalculatorEngine&)>>& keys() {
    // Built on the first call and shared from then on. press() compares an iterator from one call
    // with end() from another, which is valid only because both calls return the same map.
    static const std::map<std::string, std::function<void(CalculatorEngine&)>> map = {
        {"0", &CalculatorEngine::AddDigit0},       {"1", &CalculatorEngine::AddDigit1},
        {"2", &CalculatorEngine::AddDigit2},       {"3", &CalculatorEngine::AddDigit3},
        {"4", &CalculatorEngine::AddDigit4},       {"5", &CalculatorEngine::AddDigit5},
        {"6", &CalculatorEngine::AddDigit6},       {"7", &CalculatorEngine::AddDigit7},
        {"8", &CalculatorEngine::AddDigit8},       {"9", &CalculatorEngine::AddDigit9},
        {".", &CalculatorEngine::AddPoint},        {"sign", &CalculatorEngine::AddSign},
        {"(", &CalculatorEngine::AddOpenParen},    {")", &CalculatorEngine::AddCloseParen},
        {"+", &CalculatorEngine::AddPlus},         {"-", &CalculatorEngine::AddMinus},
        {"*", &CalculatorEngine::AddTimes},        {"/", &CalculatorEngine::AddDivide},
        {"^", &CalculatorEngine::AddPower},        {"@", &CalculatorEngine::AddRoot},
        {"x2", &CalculatorEngine::AddSquare},      {"x3", &CalculatorEngine::AddCube},
        {"1/x", &CalculatorEngine::AddReciprocal}, {"10^", &CalculatorEngine::AddTenPower},
        {"pi", &CalculatorEngine::AddPi},          {"e", &CalculatorEngine::AddEuler},
        {"ANS", &CalculatorEngine::AddAns},        {"E", &CalculatorEngine::AddExponent},
        {"sin", &CalculatorEngine::AddSin},        {"cos", &CalculatorEngine::AddCos},
        {"tan", &CalculatorEngine::AddTan},        {"cot", &CalculatorEngine::AddCot},
        {"asin", &CalculatorEngine::AddASin},      {"acos", &CalculatorEngine::AddACos},
        {"atan", &CalculatorEngine::AddATan},      {"acot", &CalculatorEngine::AddACot},
        {"sqrt", &CalculatorEngine::AddSqrt},      {"cbrt", &CalculatorEngine::AddCbrt},
        {"exp", &CalculatorEngine::AddExp},        {"ln", &CalculatorEngine::AddLn},
        {"log", &CalculatorEngine::AddLog},        {"=", &CalculatorEngine::Evaluate},
        {"BS", &CalculatorEngine::Backspace},      {"C", &CalculatorEngine::Clear},
        {"MS", &CalculatorEngine::MemoryStore},    {"MR", &CalculatorEngine::MemoryRecall},
        {"MC", &CalculatorEngine::MemoryClear},    {"mode", &CalculatorEngine::NextAngleMode},
    };
    return map;
}

// Splits the sequence at white space, so "10^ 3 =" is the three keys "10^", "3" and "=". An
// unknown name ends press() only: the keys after it stay unpressed, while the calling test goes on
// to its own checks. The function has to return void because ASSERT_NE contains a plain return.
void press(CalculatorEngine& engine, const std::string& sequence) {
    std::istringstream names(sequence);
    std::string name;
    while (names >> name) {
        const auto key = keys().find(name);
        // Must come before the call below, which dereferences the iterator.
        ASSERT_NE(key, keys().end()) << name;
        key->second(engine);
    }
}

// One sequence for a fresh engine and the three texts it must leave behind.
struct Row {
    // Key names separated by spaces; also the label of the row in failure messages.
    const char* keys;
    std::string expression;  // as stored afterwards
    // The typed expression in its readable form ("$PI" shows as the Greek letter) until "=" is
    // pressed, then the result or the error word.
    std::wstring display;
    // The evaluated expression with "=" after it. It is empty before the first evaluation and
    // again once a key has begun a new expression; a Backspace that follows a result leaves it
    // alone.
    std::wstring history;
};

// Two rows show which value goes on after 1/3. "*" takes over the ten displayed digits, so
// 0.3333333333*3 gives 0.9999999999, while ANS keeps the full value and gives 1. In "1 ) ( ) )"
// the first ")" has nothing to close, "(" brings its "*", and the last two are refused directly
// after an open parenthesis, which leaves "1*(".
const Row kRows[] = {
    {"( 2 + 3 =", "(2+3)", L"5", L"(2+3)="},
    {"( 2 + 3", "(2+3", L"(2+3", L""},
    // Implicit "*" before operand starts that ask for it, never before digits.
    {"2 (", "2*(", L"2*(", L""},
    {"2 pi", "2*$PI", L"2*\u03C0", L""},
    {"( 2 ) sin", "(2)*sin(", L"(2)*sin(", L""},
    {"2 3", "23", L"23", L""},
    {"e ANS", "$EUL*$ANS", L"e*ANS", L""},
    {"1 ) ( ) )", "1*(", L"1*(", L""},
    // What an empty expression takes.
    {"+", "", L"", L""},
    {"* /", "", L"", L""},
    {"-", "-", L"-", L""},
    {"sign", "-", L"-", L""},
    // After a result: operators continue from the answer, operand starts begin anew.
    {"1 + 2 = * 4", "3*4", L"3*4", L""},
    {"1 + 2 = 4", "4", L"4", L""},
    {"1 + 2 = ANS", "$ANS", L"ANS", L""},
    {"1 + 2 = - 1 =", "3-1", L"2", L"3-1="},
    {"1 / 3 =", "1/3", L"0.3333333333", L"1/3="},
    {"1 / 3 = * 3 =", "0.3333333333*3", L"0.9999999999", L"0.3333333333*3="},
    {"1 / 3 = ANS * 3 =", "$ANS*3", L"1", L"ANS*3="},
    // Refused keys.
    {"1 . .", "1.", L"1.", L""},
    {"2 + *", "2+", L"2+", L""},
    {"2 * -", "2*-", L"2*-", L""},
    {"( 2 ) 3", "(2)", L"(2)", L""},
    {"( 2 ) .", "(2)", L"(2)", L""},
    {"2 )", "2", L"2", L""},
    {"( +", "(", L"(", L""},
    // The exponent key.
    {"2 E", "2E", L"2E", L""},
    {"E", "1E", L"1E", L""},
    {"( 2 ) E", "(2)*1E", L"(2)*1E", L""},
    {"2 E 3 =", "2E3", L"2000", L"2E3="},
    // After a result the evaluated expression, which ends in a digit, asks for the bare "E",
    // which begins the new expression.
    {"1 / 4 = E", "E", L"E", L""},
    {"1 + ( 2 ) = E", "1E", L"1E", L""},
    // Angle modes and functions.
    {"sin 3 0 =", "sin(30)", L"0.5", L"sin(30)="},
    {"mode sin 3 0 =", "sin(30)", L"-0.9880316241", L"sin(30)="},
    {"mode mode sin 1 0 0 =", "sin(100)", L"1", L"sin(100)="},
    {"asin 1 =", "asin(1)", L"90", L"sin\u207B\u00B9(1)="},
    {"sqrt 4 =", "sqrt(4)", L"2", L"\u221A(4)="},
    {"cbrt 2 7 =", "cbrt(27)", L"3", L"\u00B3\u221A(27)="},
    {"3 @ 8 =", "3@8", L"2", L"3\u02E3\u221A8="},
    {"3 x2 + 2 x3 + 4 1/x =", "3>(2)+2>(3)+4>(-1)", L"17.25", L"3\u00B2+2\u00B3+4\u207B\u00B9="},
    {"10^ 3 =", "10^3", L"1000", L"10^3="},
    {"log 1 0 0 ) + ln e =", "log10(100)+ln($EUL)", L"3", L"log(100)+ln(e)="},
    {"2 * sqrt pi ) x2", "2*sqrt($PI)>(2)", L"2*\u221A(\u03C0)\u00B2", L""},
    // Backspace: a number's last digit, else the whole last token.
    {"1 2 + sin BS", "12+", L"12+", L""},
    {"1 2 + sin BS BS", "12", L"12", L""},
    {"1 2 + sin BS BS BS", "1", L"1", L""},
    {"2 pi BS", "2*", L"2*", L""},
    {"1 + 2 = BS", "1+2", L"3", L"1+2="},
    // Memory.
    {"MS", "", L"", L""},
    {"MR", "", L"", L""},
    {"2 * 3 = MS MR =", "$MEM", L"6", L"M="},
    {"2 * 3 = MS 1 = MR + MR =", "$MEM+$MEM", L"12", L"M+M="},
    // Errors keep the last answer.
    {"7 = sqrt = ANS =", "$ANS", L"7", L"ANS="},
    {"7 = sqrt =", "sqrt()", L"Error", L"\u221A()="},
    {"pi 3 =", "$PI3", L"Error", L"\u03C03="},
    {"2 * - =", "2*-", L"Error", L"2*-="},
    {"1 / 0 =", "1/0", L"inf", L"1/0="},
    {"C", "", L"", L""},
    {"1 + C", "", L"", L""},
};

TEST(CalculatorEngine, KeySequences) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.keys);
        // A new engine for each row, because answer, memory and angle mode survive the keys of a
        // row: the "mode" rows would otherwise change what later sines give.
        CalculatorEngine engine;
        press(engine, row.keys);
        EXPECT_EQ(engine.Expression(), row.expression);
        EXPECT_EQ(engine.DisplayText(), row.display);
        EXPECT_EQ(engine.HistoryText(), row.history);
    }
}

TEST(CalculatorEngine, AnswerMemoryAndModeOutliveClear) {
    CalculatorEngine engine;
    // 1/4 makes 0.25 both the last answer and the memory, and one "mode" moves from DEG to RAD.
    // The final C then empties expression and result only.
    press(engine, "1 / 4 = MS mode C");
    EXPECT_TRUE(engine.IsExpressionEmpty());
    EXPECT_FALSE(engine.HasResult());
    EXPECT_TRUE(engine.HasMemory());
    EXPECT_EQ(engine.MemoryText(), L"M = 0.25");
    EXPECT_EQ(engine.AngleModeText(), L"RAD");
    // Reads both survivors: 0.25 from ANS plus 0.25 from MR.
    press(engine, "ANS + MR =");
    EXPECT_EQ(engine.DisplayText(), L"0.5");
    press(engine, "MC");
    EXPECT_FALSE(engine.HasMemory());
    EXPECT_EQ(engine.MemoryText(), L"");
    // A text that still names the memory after MC reads it as 0.
    press(engine, "2 * 3 = MS 1 + MR MC =");
    // The memory held 6 when MR was pressed, so 7 here would mean that the value was fixed at the
    // key press and not looked up at "=".
    EXPECT_EQ(engine.DisplayText(), L"1");
}

TEST(CalculatorEngine, AngleModesCycleAndSuffixTheTrigonometricNames) {
    CalculatorEngine engine;
    // The nested asin(sin( checks that "asin" gets one suffix although it contains "sin". In
    // "sinh" the suffix lands directly behind the three letters, before the "h".
    const std::string text = "asin(sin(1))+cos(2)*tan(3)/cot(4)+acot(5)+sinh(6)";
    // DEG stands at both ends to show that the third step leads back to the start.
    const std::vector<std::pair<std::wstring, std::string>> modes = {
        {L"DEG", "asin_o(sin_o(1))+cos_o(2)*tan_o(3)/cot_o(4)+acot_o(5)+sin_oh(6)"},
        {L"RAD", "asin_r(sin_r(1))+cos_r(2)*tan_r(3)/cot_r(4)+acot_r(5)+sin_rh(6)"},
        {L"GRAD", "asin_g(sin_g(1))+cos_g(2)*tan_g(3)/cot_g(4)+acot_g(5)+sin_gh(6)"},
        {L"DEG", "asin_o(sin_o(1))+cos_o(2)*tan_o(3)/cot_o(4)+acot_o(5)+sin_oh(6)"},
    };
    // The checks come before NextAngleMode, so the first row also pins the mode a new engine
    // starts in.
    for (const auto& [name, applied] : modes) {
        EXPECT_EQ(engine.AngleModeText(), name);
        EXPECT_EQ(engine.ApplyAngleMode(text), applied);
        engine.NextAngleMode();
    }
}

TEST(CalculatorEngine, ErrorShowsTheCurrentTranslation) {
    // A reference into the shared messages: assigning to it changes the word for the whole test
    // program. The copy below is what restores it, and the check in between is an EXPECT so that a
    // failure still reaches the restoring line.
    std::wstring& error = texts::Messages().Error;
    const std::wstring english = error;
    error = L"Fehler";
    CalculatorEngine engine;
    press(engine, "sqrt =");
    EXPECT_EQ(engine.DisplayText(), L"Fehler");
    error = english;
}

TEST(CalculatorEngine, KeysBeyondTheNestingLimitAreRefused) {
    CalculatorEngine engine;
    // As many "(" at once as keys would give one by one.
    engine.AppendToken(std::string(1000, '('), true, true);
    // The token is refused as a whole; no shorter run of parentheses is kept.
    EXPECT_TRUE(engine.IsExpressionEmpty());
    // 999 is the deepest nesting the engine takes, so a single further "(" is already too much.
    const std::string open(999, '(');
    engine.AppendToken(open, true, true);
    EXPECT_EQ(engine.Expression(), open);
    engine.AddOpenParen();
    EXPECT_EQ(engine.Expression(), open);
    // At the deepest level an operand fits but an operator's second operand does not; the
    // implicit "*" stays even though the "(" after it is refused.
    press(engine, "1 ( 2");
    // "1" fits, "(" adds its "*" and is then refused, and "2" is refused as well, being the second
    // operand of that "*".
    EXPECT_EQ(engine.Expression(), open + "1*");
    // Backspace removes the "*", and "=" evaluates the 1 inside its 999 parentheses, which were
    // never closed by a key.
    press(engine, "BS =");
    EXPECT_EQ(engine.DisplayText(), L"1");
}

TEST(FormatCalculatorNumber, MatchesPrintfTenSignificantDigits) {
    // 1e-4 and 1e-5 lie on the two sides of the point where %g changes to exponent form, and so do
    // 1e9 and 1e10 for ten digits. 99999999995 has eleven digits, and rounding it carries through
    // all the nines to 1e+11.
    const std::vector<double> values = {1.0 / 3,        2.0 / 3,   1e-4,         1e-5,   1e9, 1e10,
                                        1.23456789e11,  -2.5e-7,   1e300,        5e-324, 0,   -0.0,
                                        123456.7890123, 0.1 + 0.2, 99999999995.0};
    std::string arguments;
    for (double v : values) {
        std::ostringstream out;
        // Seventeen significant digits identify a double, so Python's float() reads back the very
        // value that is formatted here.
        out.precision(17);
        out << v;
        arguments += out.str() + " ";
    }
    const auto output = test::python_output(
        "import sys\nfor a in sys.argv[1:]: print('%.10g' % float(a))\n", arguments);
    // Skipping leaves the test at once, so the fixed expectations at its end run only where
    // python3 is found.
    if (!output)
        GTEST_SKIP() << "no python3";
    std::istringstream lines(*output);
    for (double v : values) {
        std::string expected;
        // Lines and values are paired by position alone; with too few lines the rest could not be
        // compared.
        ASSERT_TRUE(std::getline(lines, expected)) << *output;
        EXPECT_EQ(FormatCalculatorNumber(v), expected);
    }
    EXPECT_EQ(FormatCalculatorNumber(1.0 / 3), "0.3333333333");
    EXPECT_EQ(FormatCalculatorNumber(1e10), "1e+10");
    // Only "nan" is searched for because the NaN from sqrt(-1) may carry a sign, which printf can
    // show as "-nan".
    EXPECT_TRUE(FormatCalculatorNumber(std::sqrt(-1.0)).find("nan") != std::string::npos);
}

}  // namespace
