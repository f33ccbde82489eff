/*
 * Checks a text that shows its default until Redirect points it at another string, and that
 * matches both from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "core/local_text.h"

namespace {

R6600_LOCAL_TEXT(text_hour_shortcut, L"h", L"shortcut for hour (one letter)")

static_assert(!std::is_copy_constructible_v<r6600::LocalText>);
static_assert(!std::is_copy_assignable_v<r6600::LocalText>);

TEST(LocalText, UnregisteredShowsAndMatchesOnlyItsDefault) {
    r6600::LocalText text(L"Speed");
    EXPECT_EQ(*text.Get(), L"Speed");
    EXPECT_EQ(text.Current(), text.Get());
    EXPECT_STREQ(text.GetBuffer(), L"Speed");
    EXPECT_EQ(text.GetDefault(), L"Speed");
    EXPECT_EQ(text.GetComment(), nullptr);
    EXPECT_FALSE(text.IsRedirected());
    EXPECT_TRUE(text.Matches(L"Speed"));
    EXPECT_FALSE(text.Matches(L"speed"));  // exact, case-sensitive
    EXPECT_FALSE(text.Matches(L"Speed "));
}

TEST(LocalText, RedirectedShowsTheSlotAndMatchesBoth) {
    r6600::LocalText text(L"Speed");
    // The slot is referred to, not copied: changing it below changes what Get returns, so it has
    // to live as long as the text is read.
    std::wstring slot = text.GetDefault();  // as the registry fills its slot
    text.Redirect(&slot);
    EXPECT_TRUE(text.IsRedirected());
    EXPECT_EQ(*text.Get(), L"Speed");
    slot = L"Otáčky";  // a language file translates the key
    EXPECT_EQ(*text.Get(), L"Otáčky");
    EXPECT_STREQ(text.GetBuffer(), L"Otáčky");
    EXPECT_EQ(text.GetDefault(), L"Speed");
    EXPECT_TRUE(text.Matches(L"Otáčky"));
    EXPECT_TRUE(text.Matches(L"Speed"));
    EXPECT_FALSE(text.Matches(L"otáčky"));
    text.Redirect(nullptr);  // ignored: the current text is never null
    // Same address as before, so the null pointer did not undo the redirection.
    EXPECT_EQ(text.Get(), &slot);
}

TEST(LocalText, FunctionLocalConstantKeepsItsComment) {
    // Both calls have to return the same object; a new one per call would lose a redirection.
    EXPECT_EQ(&text_hour_shortcut(), &text_hour_shortcut());
    EXPECT_EQ(*text_hour_shortcut().Get(), L"h");
    EXPECT_STREQ(text_hour_shortcut().GetComment(), L"shortcut for hour (one letter)");
}

}  // namespace
