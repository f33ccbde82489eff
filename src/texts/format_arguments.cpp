#include "texts/format_arguments.h"

namespace {

bool is_flag(wchar_t c) {
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || c == L'\'';
}

bool is_digit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Skips a width or precision at i; a "*" reads an integer argument.
void skip_number(std::wstring_view f, std::size_t& i, std::string& kinds) {
    if (i < f.size() && f[i] == L'*') {
        kinds.push_back('i');
        ++i;
        return;
    }
    while (i < f.size() && is_digit(f[i]))
        ++i;
}

// Skips the length modifiers of both runtimes: hh h l ll L q j z t w I I32 I64.
void skip_length(std::wstring_view f, std::size_t& i) {
    while (i < f.size()) {
        const wchar_t c = f[i];
        if (c == L'h' || c == L'l' || c == L'L' || c == L'q' || c == L'j' || c == L'z' ||
            c == L't' || c == L'w') {
            ++i;
        } else if (c == L'I') {
            ++i;
            if (f.substr(i, 2) == L"32" || f.substr(i, 2) == L"64")
                i += 2;
        } else {
            return;
        }
    }
}

char kind_of(wchar_t c) {
    switch (c) {
        case L'd':
        case L'i':
        case L'o':
        case L'u':
        case L'x':
        case L'X':
            return 'i';
        case L'e':
        case L'E':
        case L'f':
        case L'F':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            return 'f';
        case L's':
        case L'S':
            return 's';
        case L'c':
        case L'C':
            return 'c';
        case L'p':
            return 'p';
        case L'n':
            return 'n';
        default:
            return 0;
    }
}

}  // namespace

std::string format_argument_kinds(std::wstring_view f) {
    std::string kinds;
    std::size_t i = 0;
    while (i < f.size()) {
        if (f[i] != L'%') {
            ++i;
            continue;
        }
        const std::size_t start = i + 1;
        if (start < f.size() && f[start] == L'%') {
            i = start + 1;
            continue;
        }
        std::size_t j = start;
        std::string reads;
        while (j < f.size() && is_flag(f[j]))
            ++j;
        skip_number(f, j, reads);
        if (j < f.size() && f[j] == L'.') {
            ++j;
            skip_number(f, j, reads);
        }
        skip_length(f, j);
        const char kind = j < f.size() ? kind_of(f[j]) : 0;
        if (kind == 0) {
            // No conversion: the "%" is text; look again right after it.
            i = start;
            continue;
        }
        kinds += reads;
        kinds.push_back(kind);
        i = j + 1;
    }
    return kinds;
}

bool translation_fits_format(std::wstring_view english, std::wstring_view translation) {
    const std::string wanted = format_argument_kinds(english);
    const std::string given = format_argument_kinds(translation);
    return given == wanted && given.find('n') == std::string::npos;
}
