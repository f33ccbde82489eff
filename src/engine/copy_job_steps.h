#pragma once
// The steps the two copy jobs (AnalyzerCopier, SetCopier) share: the name check of a target,
// the question about a target that exists and the question after a failure. A target is
// always target directory + "/" + one plain name component: names come from project files
// and from the user, and the answer "replace" removes the target's whole tree.
//
// Called on the job's thread; the questions block it until the owner answers.

#include <cstdint>
#include <string>

class Processor;

namespace copy_job {

// The answers of the questions (CMsgDlg's flags): stop the job, replace the target, take
// the name returned in the question text.
inline constexpr int32_t kAnswerStop = 1;
inline constexpr int32_t kAnswerReplace = 4096;
inline constexpr int32_t kAnswerOtherName = 8192;
// The styles: Skip and Cancel; Rename, Rewrite, Skip and Cancel.
inline constexpr uint32_t kStyleSkipOrStop = 2049;
inline constexpr uint32_t kStyleExists = 14337;

enum class Step {
    Go,    // copy the item
    Skip,  // go on with the next item
    Stop,  // end the job
};

// A name the job may create: one plain component that is not in the directory yet.
bool is_free_target_name(const std::wstring& directory, const std::wstring& name);
// 0 for a free name, 12 for one that is not one plain component, 9 for one that exists.
int32_t target_name_error(const std::wstring& directory, const std::wstring& name);
// The path is the directory joined with one plain component, and nothing else.
bool lies_directly_in(const std::wstring& directory, const std::wstring& path);

// Asks `format` (one "%s", the name) and a line break with the text of the result code, in
// style 2049: Stop for the answer 1, otherwise Skip.
Step ask_failure(Processor& job, const std::wstring& format, const std::wstring& name,
                 int32_t code);
// Go when directory/name does not exist. Otherwise asks "%s exists" in style 14337: 1 stops;
// 4096 removes the existing target (only directly inside the directory) and goes on; 8192
// takes the returned name, once the job's name check accepted it; any other answer skips.
// A removal that fails or a returned name that is refused is asked as "Cannot save %s".
Step resolve_existing(Processor& job, const std::wstring& directory, std::wstring& name);

}  // namespace copy_job
