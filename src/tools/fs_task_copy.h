#pragma once
// fstask::Copy: a copy job over a list of (source, destination) pairs that runs under a
// progress dialog and asks its owner window what to do when an item cannot be copied:
// skip it, overwrite the destination, give it another name, or cancel the rest. Two
// options answer the question of an existing destination without asking (overwrite wins
// over skip). Progress counts bytes over the whole list.
//
// A job derived from it adds its own steps through the hooks (BeforeCopy, AfterCopy) and
// the texts of its questions (CurrentItemName, ExistsText, CanRename).
//
// Threads: Run on the job's worker (Processor); Stop from the owner's UI thread; the
// progress counters are atomics and the Processor's position is kept under its lock.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/long_process_listener.h"
#include "core/ret.h"
#include "system/processor.h"

namespace fstask {

// Answer flags of the questions (those of the message box).
inline constexpr int32_t kAnswerCancel = 1;
inline constexpr int32_t kAnswerSkip = 0x800;
inline constexpr int32_t kAnswerRewrite = 0x1000;
inline constexpr int32_t kAnswerRename = 0x2000;

using CopyItems = std::vector<std::pair<std::wstring, std::wstring>>;

class Copy : public Processor, public r6600::ILongProcessListener {
  public:
    // The failure of one item: a core Ret code.
    struct Exception {
        int32_t code;
    };

    Copy(bool check_size_limit, bool skip_existing, bool overwrite_existing, CopyItems items);
    ~Copy() override;

    // The list is not empty.
    bool HasItems() const { return !items_.empty(); }
    const CopyItems& Items() const { return items_; }

    // The file-name part of the destination in question (also the default of a new name).
    std::wstring TargetName() override;

    // Processor position := done + current.
    void OnProgress() override;

  protected:
    void Run() override;
    // Sets the cancel flag; the file functions stop at their next check.
    void OnStop() override;

    // Copies one item; raises Exception on failure. A missing source is passed over.
    virtual void CopyItem(const std::wstring& source, const std::wstring& destination);
    // Counts the source's size as done.
    virtual void SkipItem(const std::wstring& source);
    // Removes the destination; true to try the item again. A failure asks skip or cancel.
    virtual bool RewriteItem(const std::wstring& source, const std::wstring& destination);
    // The current item name from the destination.
    virtual void SetItemName(const std::wstring& destination);
    // Another name for the destination, from the answer's text; true. A text that is not
    // one plain name cancels the rest (false).
    virtual bool RenameItem(std::wstring& destination);
    // The question for an existing destination.
    virtual std::wstring ExistsText();
    // Whether that question offers a new name.
    virtual bool CanRename() { return true; }
    // The question for the code, or the automatic answer of the options; the answer flag.
    virtual int32_t AskOnError(int32_t code);
    virtual void BeforeCopy(const std::wstring& source, const std::wstring& destination);
    virtual void AfterCopy(const std::wstring& source, const std::wstring& destination);

    // Raises the code when ok is false / when the code is not 0.
    static void Check(bool ok, int32_t code);
    static void Raise(int32_t code);

    std::wstring current_item_name_;

  private:
    bool check_size_limit_;
    bool skip_existing_;
    bool overwrite_existing_;
    CopyItems items_;
    bool cancelled_ = false;  // the user cancelled the rest (worker thread only)
};

}  // namespace fstask
