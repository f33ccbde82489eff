#pragma once
// The error objects of the utility layer.
//
// A failure is thrown as a UtilsError, which carries display texts, outermost context
// first. A layer that catches one puts its own sentence in front (Wrap) and throws the
// new object; the outermost handler of a user action shows it (Show): the first text in
// the message box, the inner ones beneath it as the caption.
//
// Building an object that carries a text writes one line to the program log at once
// (core/log_sink.h), so a failure is logged where it happens even when a caller
// swallows it later; the log thus holds one line per layer, innermost first. Each
// constructor takes the display text (translated, kept) and the log text (English, with
// the technical details, only logged); when the log text is empty the display text is
// logged. Log lines are finished text, never formats. An empty display text adds no
// message. Copies (throwing, catching) log nothing.
//
// Handlers catch UtilsErrorUserAbort first and rethrow it unchanged: a cancellation is
// never wrapped, logged or shown.
//
// An object belongs to the thread that builds, throws and catches it; Show belongs on the
// UI thread.

#include <cstdint>
#include <deque>
#include <string>

namespace utils {

class UtilsError {
  public:
    // No messages; nothing logged (the user abort).
    UtilsError() = default;
    // Logs the log text (the text when it is empty) as written; messages = [text].
    UtilsError(const std::wstring& text, const std::wstring& log_text);

    // A new error: logs the chosen text; messages = [text] followed by the inner ones.
    static UtilsError Wrap(const std::wstring& text, const std::wstring& log_text,
                           const UtilsError& inner);

    // Adds the text at the end (the innermost place); an empty text is ignored.
    void Append(const std::wstring& text);
    // All messages in order, the separator between neighbours.
    std::wstring Join(const std::wstring& separator) const;
    // The newest (outermost) message, or an empty text.
    std::wstring First() const;
    // Every message after the first, joined by line feeds.
    std::wstring Details() const;
    // Shows the first message with the others as caption in the message box; an error
    // without messages shows nothing.
    void Show() const;

    const std::deque<std::wstring>& Messages() const { return messages_; }

  protected:
    // Logs the log text, or the text when the log text is empty.
    static void LogChosen(const std::wstring& text, const std::wstring& log_text);
    void PushFront(const std::wstring& text);

    std::deque<std::wstring> messages_;  // index 0 is the outermost; never an empty text
};

// The user cancelled an operation: no messages, nothing logged, nothing shown.
class UtilsErrorUserAbort : public UtilsError {
  public:
    UtilsErrorUserAbort() = default;
};

// A failure described by a system error number (an errno value, in place of a Windows
// error code). Logs "%s / 0x%x / %s" (chosen text, number, system text); messages =
// [text, system text].
class UtilsErrorWinError : public UtilsError {
  public:
    UtilsErrorWinError(const std::wstring& text, const std::wstring& log_text, uint32_t code);
    UtilsErrorWinError(const std::wstring& text, uint32_t code);

    // The three-text form with the calling thread's last error (recorded at the failing
    // call, platform/last_error.h).
    static UtilsErrorWinError FromLastError(const std::wstring& text, const std::wstring& log_text);
};

// A failure described by a 32-bit COM-style result code. Logs "%s / %s (%x)" (chosen
// text, the code's message text, the code); messages = [text, "%s (%x)" of message and
// code].
class UtilsErrorHR : public UtilsError {
  public:
    UtilsErrorHR(const std::wstring& text, const std::wstring& log_text, int32_t result);

    int32_t Result() const { return result_; }

  private:
    int32_t result_ = 0;
};

}  // namespace utils
