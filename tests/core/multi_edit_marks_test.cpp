/*
 * Takes one MultiEditMarks through merging, marking and resizing, with 198 ids, so 197 is the last
 * id inside and 500 lies outside.
 */
#include "core/multi_edit_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(MultiEditMarks, MergeKeepsDifferencesAndOutsideIdsChangeNothing) {
    MultiEditMarks marks;
    marks.Resize(198);
    marks.Merge(5, true);
    EXPECT_FALSE(marks.IsMixed(5));
    marks.Merge(5, false);
    marks.Merge(5, true);
    EXPECT_TRUE(marks.IsMixed(5));

    marks.MarkChanged(7);
    EXPECT_TRUE(marks.IsChanged(7));
    // A merge after a mark leaves the id mixed and clears its change; the AnyChanged check below
    // depends on that.
    marks.Merge(7, false);
    EXPECT_TRUE(marks.IsMixed(7));
    EXPECT_FALSE(marks.IsChanged(7));

    EXPECT_FALSE(marks.AnyChanged());
    EXPECT_TRUE(marks.IsMixed(500));
    EXPECT_FALSE(marks.IsChanged(500));
    marks.MarkChanged(500);
    marks.Set(500, 3);
    EXPECT_FALSE(marks.AnyChanged());
    EXPECT_EQ(marks.Count(), 198u);

    marks.MarkAllChanged();
    EXPECT_TRUE(marks.IsChanged(0));
    EXPECT_TRUE(marks.IsChanged(197));
    // Shrinking also drops the marks of ids 0 to 2, which still exist.
    marks.Resize(3);
    EXPECT_FALSE(marks.AnyChanged());
    MultiEditMarks empty;
    EXPECT_FALSE(empty.AnyChanged());
}

}  // namespace
