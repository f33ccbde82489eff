/*
 * Holds a section's entries, each tying a key and an English default to a string that callers read
 * directly. Derived constructors fill the list through Add and AddLocalText; after that, reading,
 * resetting and writing go through the stored addresses, so those strings must not move. List
 * order is the order of the lines in a written file and the order ReadEntries expects. An entry
 * counts as untranslated until a file supplies a text for it without a leading star.
 */
#include "texts/text_section.h"

#include "core/local_text.h"
#include "system/text_helpers.h"
#include "texts/format_arguments.h"
#include "texts/language_line_reader.h"

namespace {

// "\n" (backslash, n) becomes a line feed; there is no other escape.
std::wstring unescape_line_breaks(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length check keeps a single backslash at the end of the text as it is.
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            out.push_back(L'\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A raw line feed would split the entry over two lines of the language file.
void append_escaped(std::wstring& out, const std::wstring& text) {
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else
            out.push_back(c);
    }
}

}  // namespace

// A null name becomes an empty one, which TextRegistry::Register refuses.
TextSection::TextSection(const wchar_t* name) : name_(name != nullptr ? name : L"") {}

TextSection::~TextSection() = default;

void TextSection::Add(std::wstring* target, const wchar_t* key, const wchar_t* defaultText,
                      const wchar_t* comment) {
    if (target == nullptr || key == nullptr || defaultText == nullptr)
        return;
    if (FindEntry(key) >= 0) {
        // The first registration of a key wins; the repeated key is noted and its target is not
        // written.
        repeated_.emplace_back(key);
        return;
    }
    *target = defaultText;
    entries_.push_back(TextEntry{target, key, defaultText, comment, true});
}

void TextSection::AddLocalText(std::wstring* target, const wchar_t* key, r6600::LocalText& text) {
    Add(target, key, text.GetDefault().c_str(), text.GetComment());
    text.Redirect(target);
}

void TextSection::ResetToDefaults() {
    for (TextEntry& entry : entries_) {
        *entry.target = entry.defaultText;
        entry.untranslated = true;
    }
}

int TextSection::FindEntry(std::wstring_view key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Takes "*Stop\nnow # hint" apart in this order: the comment is cut, the star is removed and sets
// the untranslated mark, then the escape becomes a line feed. A rejected text leaves the entry's
// text and mark unchanged.
bool TextSection::SetFromValue(TextEntry& entry, std::wstring_view value) {
    std::wstring text = utils::trim(value);
    const std::size_t hash = text.find(L'#');
    if (hash != std::wstring::npos)
        text = utils::trim(std::wstring_view(text).substr(0, hash));
    const std::size_t stars = text.find_first_not_of(L'*');
    // In an empty text the search finds nothing and gives npos, which is not 0 either, hence the
    // second test. A value of stars alone becomes an empty, untranslated text.
    const bool untranslated = stars != 0 && !text.empty();
    if (untranslated)
        text.erase(0, stars == std::wstring::npos ? text.size() : stars);
    text = unescape_line_breaks(text);
    // Callers format the text with the arguments of the English default.
    if (!translation_fits_format(entry.defaultText, text))
        return false;
    *entry.target = std::move(text);
    entry.untranslated = untranslated;
    return true;
}

bool TextSection::ReadEntries(LanguageLineReader& reader) {
    std::size_t expected = 0;
    bool mismatch = false;
    std::wstring line;
    while (reader.ReadLine(line)) {
        const std::wstring trimmed = utils::trim(line);
        if (trimmed.empty())
            break;
        const std::size_t equals = trimmed.find(L'=');
        // A line without a key, such as the next header, ends the section at once and always
        // counts as a difference.
        if (equals == std::wstring::npos || equals == 0)
            return true;
        const std::wstring key = utils::trim(std::wstring_view(trimmed).substr(0, equals));
        const std::wstring_view value = std::wstring_view(trimmed).substr(equals + 1);
        TextEntry* entry = nullptr;
        if (expected < entries_.size() && entries_[expected].key == key) {
            entry = &entries_[expected];
            ++expected;
        } else {
            // Out of step: with entries a, b, c and lines a, c, the key c is found at index 2 and
            // the expected index becomes 3. An unknown key is skipped, and the next line is
            // searched by key.
            mismatch = true;
            const int found = FindEntry(key);
            if (found >= 0) {
                entry = &entries_[static_cast<std::size_t>(found)];
                expected = static_cast<std::size_t>(found) + 1;
            } else {
                expected = entries_.size();
            }
        }
        if (entry != nullptr && !SetFromValue(*entry, value))
            mismatch = true;
    }
    // An index short of the end means that the last entries were missing from the file.
    return mismatch || expected != entries_.size();
}

void TextSection::WriteEntries(std::wstring& out) const {
    for (const TextEntry& entry : entries_) {
        out += entry.key;
        out += L'=';
        // SetFromValue turns this star back into the untranslated mark, so the state survives
        // writing and reading.
        if (entry.untranslated)
            out += L'*';
        append_escaped(out, *entry.target);
        if (entry.comment != nullptr) {
            out += L" #";
            out += entry.comment;
        }
        out += L"\r\n";
    }
}

bool TextSection::HasUntranslated() const {
    for (const TextEntry& entry : entries_) {
        if (entry.untranslated)
            return true;
    }
    return false;
}
