#include "tools/fs_task_copy.h"

#include <chrono>
#include <thread>

#include "core/drives.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "platform/clock.h"
#include "system/program_log.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "texts/translated_format.h"

namespace fstask {

namespace {

constexpr int32_t kLogLevel = 0;
constexpr uint32_t kStyleRenameRewriteSkipCancel = 0x3801;
constexpr uint32_t kStyleRewriteSkipCancel = 0x1801;
constexpr uint32_t kStyleSkipCancel = 0x801;

std::wstring failure_question(const std::wstring& what, const std::wstring& item, int32_t code) {
    return texts::format_translated(L"%s (%s)\n%s", what, item, fs_error_text(code));
}

}  // namespace

Copy::Copy(bool check_size_limit, bool skip_existing, bool overwrite_existing, CopyItems items)
    : check_size_limit_(check_size_limit),
      skip_existing_(skip_existing),
      overwrite_existing_(overwrite_existing),
      items_(std::move(items)) {}

Copy::~Copy() {
    // Run uses the item list: it must end before the members go.
    StopAndWake();
}

std::wstring Copy::TargetName() {
    return current_item_name_;
}

void Copy::OnProgress() {
    SetPosition(static_cast<int64_t>(done.load() + current.load()));
}

void Copy::OnStop() {
    cancel = true;
}

void Copy::Check(bool ok, int32_t code) {
    if (!ok)
        throw Exception{code};
}

void Copy::Raise(int32_t code) {
    if (code != 0)
        throw Exception{code};
}

void Copy::Run() {
    uint64_t total_bytes = 0;
    for (const auto& [source, destination] : items_)
        r6600::add_path_size(total_bytes, source);
    SetTotal(static_cast<int64_t>(total_bytes));
    Reset(total_bytes);
    OnProgress();

    cancelled_ = false;
    for (size_t i = 0; i < items_.size() && KeepRunning() && !cancelled_;) {
        std::wstring& source = items_[i].first;
        std::wstring& destination = items_[i].second;
        bool again = false;
        try {
            ProgramLog().Log(kLogLevel, L"Copy %s to %s", source, destination);
            CopyItem(source, destination);
            ProgramLog().Log(kLogLevel, L"Copy ok");
        } catch (const Exception& e) {
            ProgramLog().Log(kLogLevel, L"Copy exception %d", e.code);
            SetItemName(destination);
            const int32_t answer = AskOnError(e.code);
            if (answer == kAnswerSkip) {
                SkipItem(source);
            } else if (answer == kAnswerRewrite) {
                again = RewriteItem(source, destination);
            } else if (answer == kAnswerRename) {
                again = RenameItem(destination);
            } else {
                // Cancel: the loop ends before the next item.
                cancelled_ = true;
            }
        } catch (...) {
            ProgramLog().Log(kLogLevel, L"Copy exception unknown");
            SetItemName(destination);
            AskOnError(r6600::Unknown);
        }
        if (!again)
            ++i;
    }
    platform::clock().sleep_ms(1000);
    ClearRunning();
}

void Copy::CopyItem(const std::wstring& source, const std::wstring& destination) {
    if (!r6600::path_exists(source))
        return;
    Check(!r6600::path_exists(destination), r6600::ItemExists);
    Check(!check_size_limit_ || r6600::fits_file_size_limit(source), r6600::NoSpace);
    Check(r6600::has_space_for(source, destination), r6600::NoSpace);
    BeforeCopy(source, destination);
    if (r6600::is_directory(source)) {
        r6600::FsError err;
        Raise(r6600::prepare_dir_safe(destination, &err));
        Raise(r6600::copy_dir_tree(source, destination, this, &err));
        Raise(r6600::remove_error_marker(destination));
    } else {
        Raise(r6600::remove_file_safe(destination, nullptr));
        r6600::FsError err;
        Raise(r6600::copy_file_counted(source, destination, this, &err, true));
        Raise(r6600::restore_err_file(destination));
    }
    AfterCopy(source, destination);
}

void Copy::SkipItem(const std::wstring& source) {
    uint64_t size = 0;
    r6600::add_path_size(size, source);
    current = 0;
    AddDone(size);
}

bool Copy::RewriteItem(const std::wstring& source, const std::wstring& destination) {
    const r6600::Ret ret = r6600::remove_path(destination);
    if (ret == r6600::NoError)
        return true;
    const int32_t answer =
        Ask(failure_question(texts::Messages().CannotRewriteItem, current_item_name_, ret),
            kStyleSkipCancel, std::wstring());
    if (answer == kAnswerSkip)
        SkipItem(source);
    else
        cancelled_ = true;
    return false;
}

void Copy::SetItemName(const std::wstring& destination) {
    current_item_name_ = r6600::file_name(destination);
}

bool Copy::RenameItem(std::wstring& destination) {
    // The name is joined to the destination's directory: anything but one plain name
    // ("..", "a/b") would lead elsewhere, so it counts as Cancel.
    const std::wstring name = QuestionText();
    if (!r6600::is_valid_name(name)) {
        cancelled_ = true;
        return false;
    }
    destination = r6600::path_join(r6600::parent_path(destination), name);
    return true;
}

std::wstring Copy::ExistsText() {
    return texts::format_translated(texts::Common().Exists, current_item_name_);
}

int32_t Copy::AskOnError(int32_t code) {
    if (code == r6600::ItemExists) {
        if (overwrite_existing_)
            return kAnswerRewrite;
        if (skip_existing_)
            return kAnswerSkip;
        return Ask(ExistsText(),
                   CanRename() ? kStyleRenameRewriteSkipCancel : kStyleRewriteSkipCancel,
                   std::wstring());
    }
    return Ask(failure_question(texts::Messages().CannotCopyItem, current_item_name_, code),
               kStyleSkipCancel, std::wstring());
}

void Copy::BeforeCopy(const std::wstring&, const std::wstring&) {}

void Copy::AfterCopy(const std::wstring&, const std::wstring&) {}

}  // namespace fstask
