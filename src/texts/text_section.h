#pragma once
// TextSection: one named group of the texts that the program shows, with their English
// defaults, the keys under which a language file replaces them and the comments for
// translators.
//
// Each section is an object of a type of its own (texts/*_texts.h) that derives from
// TextSection and holds one std::wstring member per entry; the members are the entries'
// targets, and the rest of the program reads its texts straight from them, so it always
// sees the loaded language. The section objects are built on first use with every target
// holding its English default; the text registry (texts/text_registry.h) lists them and
// replaces their texts from language files.
//
// Keys and section names compare exactly (case-sensitive); a key is unique within its
// section only. The first registration of a key wins.
//
// Threads: registration, loading and writing run on the UI thread; no lock is held. Other
// threads may read the members, which change only when a language is loaded.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r6600 {
class LocalText;
}

class LanguageLineReader;

// One registered text.
struct TextEntry {
    std::wstring* target = nullptr;    // the current text; a member of the section, not owned
    std::wstring key;                  // the entry's name in the language file
    std::wstring defaultText;          // the English text; never changes
    const wchar_t* comment = nullptr;  // note for translators; null for none; not owned
    bool untranslated = true;          // the default, or marked with "*" in the language file
};

class TextSection {
  public:
    // name must be a literal (or otherwise outlive the section).
    explicit TextSection(const wchar_t* name);
    virtual ~TextSection();
    TextSection(const TextSection&) = delete;
    TextSection& operator=(const TextSection&) = delete;

    const std::wstring& GetName() const { return name_; }
    const std::vector<TextEntry>& GetEntries() const { return entries_; }
    // The keys a second registration in this section named, in the order they came: the
    // second target never receives a text, so a repeated key is a fault of the table.
    const std::vector<std::wstring>& RepeatedKeys() const { return repeated_; }

    // Registers an entry and sets the target to the default; the entry starts untranslated.
    // Nothing happens when the target, the key or the default is null, or when the section
    // already holds the key (that key is then noted, RepeatedKeys). The comment (null for
    // none) must outlive the section.
    void Add(std::wstring* target, const wchar_t* key, const wchar_t* defaultText,
             const wchar_t* comment = nullptr);
    // Add with the default and comment of the constant; then, in every case (also for a
    // repeated or null key), redirects the constant to the target, so that its readers see
    // the loaded language.
    void AddLocalText(std::wstring* target, const wchar_t* key, r6600::LocalText& text);

    // Every target back to its default, every entry untranslated.
    void ResetToDefaults();

    // Reads this section's entry lines from the reader, which stands right after the
    // section's header line, up to and including the line that ends them (an empty line, a
    // line that is no entry, or the end of the file). True when the lines did not match the
    // registered entries exactly: a key missing, unknown, out of order or repeated, a line
    // that is no entry, or a text refused because its format arguments differ from the
    // default's (such a text is not taken).
    bool ReadEntries(LanguageLineReader& reader);
    // Appends one line per entry in registration order: key, "=", "*" when untranslated,
    // the text with each line feed written as "\n", " #" and the comment when there is one,
    // and "\r\n".
    void WriteEntries(std::wstring& out) const;

    bool HasUntranslated() const;

    // Position of the entry with this key, or -1.
    int FindEntry(std::wstring_view key) const;

  private:
    // Sets the entry from a value read from a language file (see ReadEntries); false when
    // the value is refused and the entry left as it was.
    bool SetFromValue(TextEntry& entry, std::wstring_view value);

    const std::wstring name_;
    std::vector<TextEntry> entries_;
    std::vector<std::wstring> repeated_;
};

// Helpers for the tables of the section types. A table is an X-macro of rows
//     TEXT(member, key, English default, comment or nullptr)
//     LOCAL(member, key, accessor of a r6600::LocalText constant)
// in registration order; the section type declares its members with R6600_TEXT_MEMBER and
// its constructor registers them with R6600_TEXT_ADD and R6600_TEXT_ADD_LOCAL. The calls
// are qualified because a member may have the name of a TextSection operation ("Add").
#define R6600_TEXT_MEMBER(member, ...) std::wstring member;
#define R6600_TEXT_ADD(member, key, defaultText, comment) \
    TextSection::Add(&member, key, defaultText, comment);
#define R6600_TEXT_ADD_LOCAL(member, key, constant) \
    TextSection::AddLocalText(&member, key, constant());
