#pragma once
// CopyJob: what the two copy jobs (AnalyzerCopier, SetCopier) share as Processors: the
// target directory they write into, the name of the item being worked on (shown by the
// job's window), the name check of a new target, and the run: the copying, then the final
// wait of 1000 ms on the platform clock, which gives the window time to show the end.
//
// Threads: the job's thread runs Copy and sets the current name; the window reads it.

#include <mutex>
#include <string>

#include "system/processor.h"

namespace r6600 {
class ProjectAnalyser;
}

class CopyJob : public Processor {
  public:
    static constexpr int64_t kFinalWaitMs = 1000;

    // The item being worked on.
    std::wstring TargetName() override;
    // One plain name component that the target directory does not hold.
    bool IsNameFree(const std::wstring& name) override;

  protected:
    void Run() override;
    // The job's items, one after the other; returns when done or stopped.
    virtual void Copy() = 0;
    void SetCurrentName(const std::wstring& name);
    // Saves the project as a new one under the name in the target directory, after the
    // question about a target that exists (copy_job::resolve_existing) and with the question
    // after a failed save; the position then moves to next. False when the job is to stop.
    bool SaveAsTarget(r6600::ProjectAnalyser& project, std::wstring name, int64_t next);

    const std::wstring* targetDirectory = nullptr;  // not owned

  private:
    mutable std::mutex currentLock;
    std::wstring currentName;  // under currentLock
};
