#pragma once
// Checks a translated text against the printf-style format of its English default.
//
// Callers format translated texts with the arguments that the English default expects
// ("Overwrite %s?" gets one name). A language file is outside input, so a translation
// whose conversions read other arguments, or that writes through "%n", must not be used.

#include <string>
#include <string_view>

// The arguments that a format reads, in order, one letter each: 'i' an integer (also for
// each "*" width or precision), 'f' a floating-point number, 's' a string, 'c' a
// character, 'p' a pointer, 'n' the count-writing conversion. Flags, width, precision and
// length modifiers do not change the kind; "%%" reads nothing, and a "%" that starts no
// valid conversion is plain text.
std::string format_argument_kinds(std::wstring_view format);

// True when the translation reads the same arguments as the English default, in the same
// order, and does not use "%n". A default without conversions accepts only translations
// without conversions.
bool translation_fits_format(std::wstring_view english, std::wstring_view translation);
