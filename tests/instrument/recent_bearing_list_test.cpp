// The recently used bearings: at most ten, newest last, no duplicates.
#include <gtest/gtest.h>

#include <string>

#include "instrument/recent_bearing_list.h"

namespace {

r6600::BearingDefinition bearing(const std::wstring& name) {
    r6600::BearingDefinition b;
    b.SetName(name);
    return b;
}

std::wstring names(const r6600::RecentBearingList& list) {
    std::wstring out;
    for (const r6600::BearingDefinition& b : list)
        out += b.GetName() + L" ";
    return out;
}

TEST(RecentBearingList, KeepsTenAndMovesARetakenBearingToTheNewestPlace) {
    r6600::RecentBearingList list;
    for (int i = 1; i <= 12; ++i)
        list.Add(bearing(L"b" + std::to_wstring(i)));
    EXPECT_EQ(names(list), L"b3 b4 b5 b6 b7 b8 b9 b10 b11 b12 ");

    // Taken again: moved, not duplicated, and nothing else drops out.
    list.Add(bearing(L"b5"));
    EXPECT_EQ(names(list), L"b3 b4 b6 b7 b8 b9 b10 b11 b12 b5 ");
    // The newest taken again stays where it is; an entry of the list itself may be taken.
    list.Add(list.back());
    list.Add(list.front());
    EXPECT_EQ(names(list), L"b4 b6 b7 b8 b9 b10 b11 b12 b5 b3 ");

    // The same name with another geometry is another bearing.
    r6600::BearingDefinition other = bearing(L"b3");
    other.rollingElements = 9.0;
    list.Add(other);
    EXPECT_EQ(names(list), L"b6 b7 b8 b9 b10 b11 b12 b5 b3 b3 ");
}

}  // namespace
