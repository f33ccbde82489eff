#pragma once
// Builders of choice lists, the ordered union of value lists and the integer texts of the
// parameters.
//
// A choice list is a std::vector<std::shared_ptr<Variable>> built afresh for each request;
// the caller owns it. When an allocation fails part-way the partly built list is destroyed
// with its holders and the exception reaches the caller.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "params/variable.h"

namespace r6600 {

using VariableList = std::vector<std::shared_ptr<Variable>>;

// One VariableTemplate per element from first to last, in the order walked, then the
// free-entry choice when withUser is set. The holder type is the iterator's value type, so
// reverse iterators walk a table backwards (an ascending table then gives the largest entry
// first), and the iterators of std::vector<bool> walk a packed bit sequence (bool holders).
template <typename It>
VariableList make_variables(It first, It last, bool withUser) {
    using T = std::remove_cv_t<typename std::iterator_traits<It>::value_type>;
    VariableList list;
    for (; first != last; ++first)
        list.push_back(std::make_shared<VariableTemplate<T>>(static_cast<T>(*first)));
    if (withUser)
        list.push_back(std::make_shared<VariableUser>());
    return list;
}

// One VariableTemplate for every value from a to b inclusive, ascending; empty when b < a.
// Stops at b without wrapping, also when b is the largest value of T.
template <typename T>
VariableList make_variable_range(T a, T b) {
    static_assert(std::is_integral_v<T>);
    VariableList list;
    if (b < a)
        return list;
    for (T v = a;; ++v) {
        list.push_back(std::make_shared<VariableTemplate<T>>(v));
        if (v == b)
            break;
    }
    return list;
}

// A single new holder.
template <typename T>
std::shared_ptr<VariableTemplate<T>> make_variable(T value) {
    return std::make_shared<VariableTemplate<T>>(value);
}

// The union of two lists: a copy of the first, then every element of the second that does
// not occur in the first, in the second's order. Only the first list is searched, so a value
// that occurs twice in the second (and not in the first) is taken twice.
std::vector<unsigned> unite_lists(const std::vector<unsigned>& list1,
                                  const std::vector<unsigned>& list2);

// Three to six lists combine from the right: unite(l1, unite(l2, unite(l3, ...))).
using UnsignedList = std::vector<unsigned>;
inline UnsignedList unite_lists(const UnsignedList& l1, const UnsignedList& l2,
                                const UnsignedList& l3) {
    return unite_lists(l1, unite_lists(l2, l3));
}
inline UnsignedList unite_lists(const UnsignedList& l1, const UnsignedList& l2,
                                const UnsignedList& l3, const UnsignedList& l4) {
    return unite_lists(l1, unite_lists(l2, l3, l4));
}
inline UnsignedList unite_lists(const UnsignedList& l1, const UnsignedList& l2,
                                const UnsignedList& l3, const UnsignedList& l4,
                                const UnsignedList& l5) {
    return unite_lists(l1, unite_lists(l2, l3, l4, l5));
}
inline UnsignedList unite_lists(const UnsignedList& l1, const UnsignedList& l2,
                                const UnsignedList& l3, const UnsignedList& l4,
                                const UnsignedList& l5, const UnsignedList& l6) {
    return unite_lists(l1, unite_lists(l2, l3, l4, l5, l6));
}

// Decimal digits without leading zeros or grouping, "-" before a negative value; an 8-bit
// value is written as a number, never as a character.
std::wstring number_to_text(uint8_t value);
std::wstring number_to_text(int32_t value);
std::wstring number_to_text(uint32_t value);

}  // namespace r6600
