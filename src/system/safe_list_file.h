#pragma once
// Saving and loading a list file so that an interrupted save is repaired by the next
// load.
//
// A safe save writes the new content to "<path>.tmp" and flushes it, moves the old file
// to "<path>.backup", moves the new one into place and deletes the backup. A crash between
// the two moves leaves only the backup; the next load with recovery then restores it. A
// crash after them leaves a stale backup, which that load deletes because the file in
// place is the newer one.
//
// The list is any object that reads itself from a stream (Load: appends what it reads,
// failures left as the stream's lastError), writes itself to one (Save: the same) and can
// be emptied (Clear). Failures are shown to the user (utils_error.h) and never thrown;
// a user abort ends an operation silently. Progress goes to the program log. UI thread
// (errors are shown in the message box).

#include <functional>
#include <string>
#include <utility>

#include "core/stream.h"

namespace utils {

using StreamReader = std::function<void(r6600::Stream&)>;
using StreamWriter = std::function<void(r6600::Stream&)>;

// The title of the boxes of these operations: a fixed text, or one looked up only when a
// box shows it (a translated title follows the language, and nothing is looked up while
// the file is read and written without trouble).
class ListTitle {
  public:
    ListTitle(std::wstring text) : text_(std::move(text)) {}
    ListTitle(const wchar_t* text) : text_(text) {}
    explicit ListTitle(std::function<std::wstring()> lookup) : lookup_(std::move(lookup)) {}
    std::wstring Text() const { return lookup_ ? lookup_() : text_; }

  private:
    std::wstring text_;
    std::function<std::wstring()> lookup_;
};

// The operations below on a list given as its reader, writer and emptying step.
void save_stream_safely(const StreamWriter& write, const std::wstring& path,
                        const ListTitle& title, bool safe);
// Answers false when the file is there but could not be read (or the user aborted the
// reading): the list then does not hold the file's content and must not be saved over it.
bool load_stream_with_recovery(const StreamReader& read, const std::function<void()>& clear,
                               const std::wstring& path, const ListTitle& title, bool recover,
                               bool from_backup);

// Writes the list to the path, through the temporary and backup files when safe is set
// and the file exists (a new file is written directly). A failure is shown as
// "Error while saving", a line feed and the title, over the inner messages.
template <typename List>
void save_list_safely(List& list, const std::wstring& path, const ListTitle& title, bool safe) {
    save_stream_safely([&list](r6600::Stream& stream) { list.Save(stream); }, path, title, safe);
}

// Reads the list from the path when the file exists. With recover: when the file loaded,
// a stale backup is deleted; when it is missing or fails to load and a backup exists, the
// user is told ("Loading backup"), the list is emptied and read from the backup, and once
// that succeeded the backup replaces the file. A failure is shown as "Error while
// loading" (or "Error while loading backup"), a line feed and the title. A missing file
// without a backup does nothing and logs nothing.
template <typename List>
bool load_list_with_recovery(List& list, const std::wstring& path, const ListTitle& title,
                             bool recover, bool from_backup = false) {
    return load_stream_with_recovery([&list](r6600::Stream& stream) { list.Load(stream); },
                                     [&list] { list.Clear(); }, path, title, recover, from_backup);
}

}  // namespace utils
