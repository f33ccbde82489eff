#pragma once
// The common rule of the enumerated value words: a null pointer gives the missing text, a
// value outside the list the unknown text, any other value the word at its position. The
// word functions take the codes as int; as_int hands them an enumerated or unsigned field.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "texts/number_texts.h"

namespace texts {

// words[*value]; the words are read when called, so they follow the loaded language.
inline std::wstring word_of(const int32_t* value,
                            std::initializer_list<const std::wstring*> words) {
    if (value == nullptr)
        return kMissingText;
    if (*value < 0 || static_cast<std::size_t>(*value) >= words.size())
        return kUnknownText;
    return *words.begin()[*value];
}

// An enumerated or unsigned field as the int the word lists take, through copy; null stays
// null.
template <typename T>
const int32_t* as_int(const T* value, int32_t& copy) {
    if (value == nullptr)
        return nullptr;
    copy = static_cast<int32_t>(*value);
    return &copy;
}

}  // namespace texts
