#pragma once
// SetCopier: the job that copies measurement places of the open analyser project, each as a
// new project of its own without readings, into the run-up directory ("Export to runup").
// Each project is named after its place. A place name that is not one plain name component
// (it comes from the project file) is refused with "Cannot save %s"; a target that exists is
// asked about (stop, replace, another name, skip); nothing outside the target directory is
// ever removed or written.
//
// The caller keeps the id list, the project and the directory alive until the job's window
// has closed; the job runs on its own thread (Processor) and touches nothing after
// ClearRunning. The screen shows the job modally, so the project does not change meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/copy_job.h"

namespace r6600 {
class ProjectAnalyser;
}

class SetCopier : public CopyJob {
  public:
    ~SetCopier() override;

    // Borrows them; position 0, total the number of ids.
    void Setup(const std::vector<uint32_t>* itemIds, const r6600::ProjectAnalyser* sourceProject,
               const std::wstring* targetDirectory);

  protected:
    void Copy() override;

  private:
    const std::vector<uint32_t>* itemIds = nullptr;       // not owned
    const r6600::ProjectAnalyser* sourceProject = nullptr;  // not owned
};
