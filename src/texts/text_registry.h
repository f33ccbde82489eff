#pragma once
// TextRegistry: the ordered list of the text sections, and the language files that
// replace their texts.
//
// At start the application calls RegisterAll once on the global registry: it lists the 76
// sections in their fixed order and binds the labels of the limits setup (r6600::Ex::texts)
// to texts of its sections. The main dialog then calls LoadLanguage, and again after every
// change of language: all texts go back to their English defaults, the language file is
// read, then the brand's language file, whose texts win.
//
// Language file: UTF-16LE with FF FE, CR LF line ends. Each section is written as
// "[name]", one line per entry ("key=text #comment", "*" before the text while it is
// untranslated) and an empty line. See TextSection::ReadEntries for the entry lines and
// ReadLanguageFile for the rest of the reading rules.
//
// The registry owns none of the sections. Registration, loading and writing run on the UI
// thread; no lock is held.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "texts/text_section.h"

class LanguageLineReader;

class TextRegistry {
  public:
    TextRegistry() = default;
    TextRegistry(const TextRegistry&) = delete;
    TextRegistry& operator=(const TextRegistry&) = delete;

    // Appends the section; a section without a name, or whose name is already registered,
    // is not added.
    void Register(TextSection& section);
    // Registers every section in the fixed order, then binds the limits-setup labels. The
    // program's registry (text_registry()) also becomes the source of the utility layer's
    // texts (utils::set_section_text_lookup). Calling it again changes nothing.
    void RegisterAll();

    const std::vector<TextSection*>& GetSections() const { return sections_; }
    std::size_t GetCount() const { return sections_.size(); }
    // The registered section of this name, or null.
    TextSection* FindSection(const std::wstring& name) const;

    // Resets every section, reads the language file and then, when brand is not empty, the
    // brand language file. True when a file that was read differed from the registered
    // texts (no error: the program goes on in any case).
    bool LoadLanguage(const std::wstring& path, const std::wstring& brand);

    // Reads one language file into the registered sections, then takes the language's code
    // page. False when the file cannot be opened (nothing else happens then); otherwise true
    // when the file differed from the registered texts and false when it matched exactly.
    //
    // Lines are trimmed; a header is a line with a "[" and, after it, a "]" with something
    // between them, the name being the text between the first "[" and the first "]" after
    // it. Lines that are no header are skipped outside a section; a header of an unknown
    // section makes the file differ and its lines are skipped. The line that ends a
    // section's entries is consumed, so a header right after an entry line is lost.
    //
    // The "Locale" text of "Localization" is kept as the language's setting only: the
    // process locale is never changed, so numbers are always written and read with a
    // decimal point, whatever the language, and worker threads that format numbers while a
    // language loads are not disturbed.
    bool ReadLanguageFile(const std::wstring& path);
    // The same reading of a language file's bytes held in memory (always opened).
    bool ReadLanguageBytes(std::string_view bytes);

    // Writes every registered section with its current texts. The file is written through
    // a temporary file and renamed, so a failed write keeps the old file; nothing is
    // reported either way.
    void WriteLanguageFile(const std::wstring& path) const;

    void ResetAll();
    bool HasUntranslated() const;

  private:
    bool ReadLanguage(LanguageLineReader& reader);

    std::vector<TextSection*> sections_;  // not owned
};

// The program's registry.
TextRegistry& text_registry();

// The code page given by the text of "CodePageNum": its leading decimal digits; 1252 when
// they give 0, when there are none, or when the number does not fit an int.
int code_page_from_text(const std::wstring& text);
