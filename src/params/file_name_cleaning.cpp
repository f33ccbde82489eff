#include "params/file_name_cleaning.h"

namespace r6600 {

namespace {

template <typename Char>
void clean(std::basic_string<Char>& text) {
    for (Char& c : text) {
        switch (c) {
            case '/':
            case '\\':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
}

}  // namespace

void clean_file_name(std::string& text) {
    clean(text);
}

void clean_file_name(std::wstring& text) {
    clean(text);
}

}  // namespace r6600
