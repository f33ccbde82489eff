/*
 * Table-driven checks of how a printf-style format is reduced to one letter per argument it reads,
 * and of whether a translation reads the same arguments as its English text. Each row is one case,
 * and the format or translation is printed when it fails.
 */
#include <gtest/gtest.h>

#include "texts/format_arguments.h"

namespace {

TEST(FormatArguments, KindsInOrder) {
    struct Case {
        const wchar_t* format;
        const char* kinds;
    };
    // A "*" for width or precision reads an int of its own, so "%*.*e" gives two i before the f.
    // "%%" and a percent sign that starts no conversion read nothing.
    const Case cases[] = {
        {L"plain", ""},
        {L"Overwrite %s?", "s"},
        {L"%s in %s is not available for sensor unit (%s-ch%d)", "sssi"},
        {L"%d%% of disc is full.", "i"},
        {L"%-5.2f|%ld|%I64u|%lc|%ls|%p", "fiicsp"},
        {L"%*.*e", "iif"},
        {L"Pretrig[%]", ""},
        {L"% Distribution", ""},
        {L"100%", ""},
        {L"%%s", ""},
        {L"%n", "n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_argument_kinds(c.format), c.kinds) << c.format;
}

TEST(FormatArguments, TranslationMustReadTheSameArguments) {
    struct Case {
        const wchar_t* english;
        const wchar_t* translation;
        bool fits;
    };
    // The letters and their order decide: "%s / %s" against "%d / %s" compares ss with is and
    // fails, while the words around them are free.
    const Case cases[] = {
        {L"Overwrite %s?", L"Přepsat %s?", true},
        {L"Overwrite %s?", L"Přepsat %ls?", true},  // length modifiers do not change the kind
        {L"Overwrite %s?", L"Přepsat %d?", false},
        {L"Overwrite %s?", L"Přepsat?", false},
        {L"Overwrite %s?", L"%s %s", false},
        {L"Overwrite %s?", L"Přepsat %s?%n", false},
        {L"%d%% of disc", L"%d %% disku", true},
        {L"Delete (%d items)?", L"Smazat (%*d)?", false},  // "*" reads an argument too
        {L"Cannot add item", L"Nelze přidat", true},
        {L"Cannot add item", L"Nelze %s", false},  // no conversions: none accepted
        {L"Pretrig[%]", L"Předspouštění [%]", true},
        {L"Angles %s / %s", L"Úhly %s / %s", true},
        {L"Angles %s / %s", L"Úhly %d / %s", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translation_fits_format(c.english, c.translation), c.fits) << c.translation;
}

}  // namespace
