#pragma once
// AnalyzerCopier: the job that copies the structure of whole analyser projects (places and
// measurement definitions, without readings) from one module's project directory into
// another's, as new projects: "Export to analyzer" or "Export to runup". Projects that are
// locked, structured (machines below the root) or cannot be saved are asked about; a target
// that exists is asked about (stop, replace, another name, skip).
//
// The caller keeps the names and both directories alive until the job's window has closed;
// the job runs on its own thread (Processor) and touches nothing after ClearRunning.

#include <string>
#include <vector>

#include "engine/copy_job.h"

class AnalyzerCopier : public CopyJob {
  public:
    // Waits for a running job.
    ~AnalyzerCopier() override;

    // Borrows the lists; position 0, total the number of names.
    void Setup(const std::vector<std::wstring>* names, const std::wstring* sourceDirectory,
               const std::wstring* targetDirectory);

  protected:
    void Copy() override;

  private:
    const std::vector<std::wstring>* names = nullptr;  // not owned
    const std::wstring* sourceDirectory = nullptr;     // not owned
};
