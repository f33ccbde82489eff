/*
 * Checks the prefix table and its lookup functions while compiling, so an inconsistent edit of the
 * header stops the build and nothing runs at program start.
 */
#include "core/si_prefix.h"

// The table is a header constant; these checks keep its columns consistent.

namespace r6600 {
namespace {

constexpr bool letters_match_table() {
    for (int32_t i = 0; i < kSiPrefixCount; ++i)
        if (kSiPrefixes[i].letter != kSiPrefixLetters[static_cast<std::size_t>(i)])
            return false;
    return true;
}

static_assert(kSiPrefixLetters.size() == 13);
static_assert(letters_match_table());
// The cast is needed because char may be signed, where the byte 0xB5 is negative and would not
// equal the int 0xB5.
static_assert(static_cast<unsigned char>(prefix_letter(PrefixMicro)) == 0xB5);
static_assert(prefix_symbol(PrefixMicro)[0] == L'\u00B5' && prefix_symbol(PrefixMicro)[1] == 0);
static_assert(prefix_factor(kNoPrefix) == 1.0 && prefix_factor(13) == 1.0 &&
              prefix_factor(-1) == 1.0);
static_assert(prefix_letter(13) == '?' && prefix_symbol(-1)[0] == L'?');
static_assert(prefix_from_letter('D') == PrefixDeka && prefix_from_letter(' ') == kNoPrefix);
static_assert(prefix_from_letter('\xB5') == PrefixMicro && prefix_from_letter('x') == -1);

}  // namespace
}  // namespace r6600
