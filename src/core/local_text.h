#pragma once
// LocalText: a translatable text constant.
//
// A constant owns its English default and points at the text to show. Until the text
// registry takes it into a section it shows the default; the registry then redirects it to
// the section's text slot (Redirect), which a language file later overwrites with the
// translation. Readers always go through the pointer, so they show the current language
// without knowing about the registry.
//
// Lifetime and construction order: constants have program lifetime and are never copied.
// They must not depend on the order in which translation units are initialised, because the
// sections that take them are built in other translation units. So a constant is never a
// namespace-scope object that another unit's initialiser reads: it is a function-local
// static, created on first use (thread-safe), declared with R6600_LOCAL_TEXT below:
//
//     R6600_LOCAL_TEXT(text_speed, L"Speed", nullptr);   // in a .cpp (or inline in a header)
//     ... text_speed().Get() ...
//
// The text registry registers the constants explicitly at start-up by calling these
// accessors, so every constant exists before its section redirects it, whatever the link
// order. Constants defined and used inside one translation unit only (in declaration order)
// may also be plain statics there.
//
// Threads: constants are redirected on the main thread at start-up, before other threads
// run; any thread may then read the current text without a lock (the pointer is atomic).
// Replacing a slot's text while others read it is the registry's concern.

#include <atomic>
#include <string>

namespace r6600 {

class LocalText {
  public:
    // Copies the default text; comment (a translator note, may be null) must outlive the
    // constant (a string literal).
    explicit LocalText(std::wstring defaultText, const wchar_t* comment = nullptr);

    LocalText(const LocalText&) = delete;
    LocalText& operator=(const LocalText&) = delete;

    // The current text: the default, or the registry's slot after Redirect. Never null.
    const std::wstring* Get() const { return current_.load(std::memory_order_acquire); }
    const std::wstring* Current() const { return Get(); }
    // The characters of the current text.
    const wchar_t* GetBuffer() const { return Get()->c_str(); }
    // The English default, whatever the language.
    const std::wstring& GetDefault() const { return default_; }
    // The translator comment; may be null.
    const wchar_t* GetComment() const { return comment_; }

    // Makes slot the current text. Only the text registry calls it (tests may, as it would).
    // The slot must live as long as the constant; a null slot is ignored.
    void Redirect(const std::wstring* slot);

    // True when the current text equals text; once redirected, also when the English default
    // does. Exact comparison (case-sensitive, whole text).
    bool Matches(const std::wstring& text) const;

    bool IsRedirected() const { return Get() != &default_; }

  private:
    const std::wstring default_;
    std::atomic<const std::wstring*> current_;
    const wchar_t* const comment_;  // not owned
};

}  // namespace r6600

// Declares `r6600::LocalText& name()` returning a function-local static constant with the
// given default text and translator comment (null for none). Use at namespace scope.
#define R6600_LOCAL_TEXT(name, defaultText, comment)          \
    ::r6600::LocalText& name() {                              \
        static ::r6600::LocalText text{defaultText, comment}; \
        return text;                                          \
    }
