#pragma once
// Helpers of the expression module's tests: parsing with a fresh parser, the class of a
// thrown error, and bitwise comparison of results.

#include <cstring>
#include <sstream>
#include <string>

#include "calculator/formula/exception.h"
#include "calculator/formula/expression_parser.h"

namespace formula_test {

inline Formula::ParsedExpression parse(const std::string& text) {
    return Formula::ExpressionParser().parse(text);
}

// The text form of a tree.
template <class Tree>
std::string text_of(const Tree& tree) {
    std::ostringstream out;
    out << tree;
    return out.str();
}

enum class Thrown { Nothing, Critical, Uncomplete, Plain };

// Runs the call and tells which of the three classes it threw, with the message.
template <class Call>
Thrown thrown_by(Call&& call, std::string* message = nullptr) {
    try {
        call();
    } catch (const Formula::ExceptionCritical& e) {
        if (message)
            *message = e.what();
        return Thrown::Critical;
    } catch (const Formula::ExceptionUncomplete& e) {
        if (message)
            *message = e.what();
        return Thrown::Uncomplete;
    } catch (const Formula::Exception& e) {
        if (message)
            *message = e.what();
        return Thrown::Plain;
    }
    return Thrown::Nothing;
}

// The same bits, except that any NaN equals any NaN.
inline bool same_result(double a, double b) {
    if (a != a && b != b)
        return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace formula_test
