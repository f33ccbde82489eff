#pragma once
// AnalyzerCopier: the job that copies the structure of whole analyser projects (places and
// measurement definitions, without readings) from one module's project directory into
// another's, as new projects: "Export to analyzer" or "Export to runup". Projects that are
// locked, structured (machines below the root) or cannot be saved are asked about; a target
// that exists is asked about (stop, replace, another name, skip).
//
// The caller keeps the names and both directories alive until the job's window has closed;
// the job runs on its own thread (Processor) and touches nothing after ClearRunning.

#include <mutex>
#include <string>
#include <vector>

#include "system/processor.h"

class AnalyzerCopier : public Processor {
  public:
    static constexpr int64_t kFinalWaitMs = 1000;

    // Waits for a running job.
    ~AnalyzerCopier() override;

    // Borrows the lists; position 0, total the number of names.
    void Setup(const std::vector<std::wstring>* names, const std::wstring* sourceDirectory,
               const std::wstring* targetDirectory);

    // The project being worked on.
    std::wstring TargetName() override;
    // One plain name component that the target directory does not hold.
    bool IsNameFree(const std::wstring& name) override;

  protected:
    void Run() override;

  private:
    void CopyAll();

    const std::vector<std::wstring>* names = nullptr;  // not owned
    const std::wstring* sourceDirectory = nullptr;     // not owned
    const std::wstring* targetDirectory = nullptr;     // not owned
    mutable std::mutex currentLock;
    std::wstring currentName;  // under currentLock
};
