// The change text of the route preview: parts, invalid and zero bases, rounding, and
// values a damaged script may give.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/definitions.h"
#include "texts/change_text.h"

namespace {

TEST(ChangeText, PartsFollowTheValidBases) {
    const double none = r6600::invalid_double();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, reference, previous;
        const wchar_t* text;
    };
    for (const Case& c : {
             Case{110, 100, 100, L" [L+10%, R+10%]"},
             Case{110, 100, none, L" [R+10%]"},
             Case{110, none, none, L""},
             Case{110, 100, 0, L" [L-%, R+10%]"},
             Case{95, 100, 100, L" [L-5%, R-5%]"},
             Case{102.5, 100, none, L" [R+2%]"},  // printf's rounding of 2.5
             Case{103.5, 100, none, L" [R+4%]"},
             Case{110, nan, inf, L""},
             Case{nan, 100, 100, L""},
             Case{none, 100, 100, L""},
         }) {
        EXPECT_EQ(format_change_text(c.value, c.reference, c.previous), c.text)
            << c.value << " " << c.reference << " " << c.previous;
    }
}

}  // namespace
