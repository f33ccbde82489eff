/*
 * Decides what happens to one item of a copy job when its target name is taken or an operation on
 * it has failed. resolve_existing asks the user and turns the answer into a Step, and its own
 * failures go through ask_failure, so a refused replacement or name ends as Skip or Stop and never
 * as Go. The name checks keep each target one component below the directory, which matters most
 * before a removal.
 */
#include "engine/copy_job_steps.h"

#include <filesystem>

#include "core/filesystem.h"
#include "core/paths.h"
#include "core/ret.h"
#include "platform/path_codec.h"
#include "system/processor.h"
#include "texts/analyzer_texts.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/translated_format.h"

namespace copy_job {

bool is_free_target_name(const std::wstring& directory, const std::wstring& name) {
    return target_name_error(directory, name) == r6600::NoError;
}

int32_t target_name_error(const std::wstring& directory, const std::wstring& name) {
    // The form is checked before the lookup, so a name with several components is reported as
    // invalid and is not looked up in the directory.
    if (!r6600::is_valid_name(name))
        return r6600::InvalidName;
    if (r6600::exists_in(directory, name))
        return r6600::ItemExists;
    return r6600::NoError;
}

bool lies_directly_in(const std::wstring& directory, const std::wstring& path) {
    namespace fs = std::filesystem;
    std::string dirNative;
    std::string pathNative;
    if (!platform::path_to_native(directory, dirNative) ||
        !platform::path_to_native(path, pathNative))
        return false;
    // Normalising is purely textual and resolves dot segments: with "/data/out" as directory,
    // "/data/out/../x" becomes "/data/x", whose parent is "/data", so it is refused.
    const fs::path target = fs::path(pathNative).lexically_normal();
    fs::path dir = fs::path(dirNative).lexically_normal();
    // "/data/out/" has an empty filename and would never equal the parent "/data/out" without this
    // step.
    if (!dir.has_filename())
        dir = dir.parent_path();  // a trailing separator
    return target.parent_path() == dir &&
           r6600::is_valid_name(platform::path_from_native(target.filename().string()));
}

Step ask_failure(Processor& job, const std::wstring& format, const std::wstring& name,
                 int32_t code) {
    const std::wstring text = texts::format_translated(format, name) + L"\n" + fs_error_text(code);
    return job.Ask(text, kStyleSkipOrStop, L"") == kAnswerStop ? Step::Stop : Step::Skip;
}

Step resolve_existing(Processor& job, const std::wstring& directory, std::wstring& name) {
    if (!r6600::exists_in(directory, name))
        return Step::Go;
    const int32_t answer =
        job.Ask(texts::format_translated(texts::Common().Exists, name), kStyleExists, L"");
    const std::wstring& cannotSave = texts::AnalyzerExport().CannotSave;
    switch (answer) {
        case kAnswerStop:
            return Step::Stop;
        case kAnswerReplace: {
            const std::wstring target = r6600::path_join(directory, name);
            // Must come before the removal, which deletes whatever the joined path names.
            if (!lies_directly_in(directory, target))
                return ask_failure(job, cannotSave, name, r6600::InvalidName);
            const r6600::Ret removed = r6600::remove_path_plain(target);
            if (removed != r6600::NoError)
                return ask_failure(job, cannotSave, name, removed);
            return Step::Go;
        }
        case kAnswerOtherName: {
            const std::wstring other = job.QuestionText();
            // The owner accepted it through the same check; a name that fails it now would
            // reach outside the directory or onto another target.
            if (!job.IsNameFree(other))
                return ask_failure(job, cannotSave, other, target_name_error(directory, other));
            // Goes back to the caller through the reference, so the item is saved under the new
            // name.
            name = other;
            return Step::Go;
        }
        default:
            return Step::Skip;
    }
}

}  // namespace copy_job
