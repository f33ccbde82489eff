// The type-code predicates that decide by set membership, against their code lists.

#include "core/data_type_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

bool listed(std::initializer_list<int32_t> codes, int32_t type) {
    return std::find(codes.begin(), codes.end(), type) != codes.end();
}

TEST(DataTypeCodes, RevolutionSpectrumAndNotOverallFollowTheirCodeLists) {
    // Every code of a stored field, with the codes that are no data types and the
    // out-of-range ones a file may hold.
    for (int32_t type = -2; type <= 70; ++type) {
        EXPECT_EQ(r6600::has_revolution_option(type), listed({1, 2, 3, 17, 33}, type)) << type;
        EXPECT_EQ(r6600::is_spectrum_or_order_based_type(type), listed({4, 9, 10, 28, 29}, type))
            << type;
        EXPECT_EQ(r6600::is_not_overall_type(type), type != 1) << type;
    }
    for (int32_t type : {INT32_MIN, 64, 65, INT32_MAX}) {
        EXPECT_FALSE(r6600::has_revolution_option(type)) << type;
        EXPECT_FALSE(r6600::is_spectrum_or_order_based_type(type)) << type;
    }
    static_assert(r6600::has_revolution_option(r6600::DataTypeComplexSmax));
}

}  // namespace
