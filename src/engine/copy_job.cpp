/*
 * Runs a copy on the job's thread, saving each project after settling any clash with an existing
 * target, and hands the current item's name to other threads under currentLock.
 */
#include "engine/copy_job.h"

#include "core/ret.h"
#include "engine/copy_job_steps.h"
#include "platform/clock.h"
#include "storage/project_analyser.h"
#include "texts/analyzer_texts.h"

std::wstring CopyJob::TargetName() {
    std::lock_guard<std::mutex> guard(currentLock);
    return currentName;
}

bool CopyJob::IsNameFree(const std::wstring& name) {
    // Without a target directory no name counts as free, so the null pointer is never
    // dereferenced.
    return targetDirectory != nullptr && copy_job::is_free_target_name(*targetDirectory, name);
}

void CopyJob::Run() {
    Copy();
    platform::clock().sleep_ms(kFinalWaitMs);
    ClearRunning();
}

void CopyJob::SetCurrentName(const std::wstring& name) {
    std::lock_guard<std::mutex> guard(currentLock);
    currentName = name;
}

bool CopyJob::SaveAsTarget(r6600::ProjectAnalyser& project, std::wstring name, int64_t next) {
    using copy_job::Step;
    const Step step = copy_job::resolve_existing(*this, *targetDirectory, name);
    if (step == Step::Stop)
        return false;
    // Skip passes this block by and still moves the position to next. The name may by now be the
    // one the user gave, because resolve_existing writes into this by-value copy.
    if (step == Step::Go) {
        SetCurrentName(name);
        const r6600::Ret saved = project.SaveAsNew(*targetDirectory, name);
        if (saved != r6600::NoError &&
            copy_job::ask_failure(*this, texts::AnalyzerExport().CannotSave, name, saved) ==
                Step::Stop)
            return false;
    }
    SetPosition(next);
    return true;
}
