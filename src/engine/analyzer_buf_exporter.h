#pragma once
// AnalyzerBufExporter: the job that writes one measured buffer (the bump test's) with its
// current reading as a new analyser project: one measurement place with the module's sensor
// settings and the buffer's measurement below it ("Export to analyzer").
//
// The folder holds the marker "error.kt7" until the export is complete; a failed step
// removes the folder again, so only an interrupted export leaves a folder, with its marker.
// A target that exists already is never written into or removed: the export gives 24.
// After the export the buffer counts as unsaved again, so its own project still stores the
// reading.
//
// The caller keeps the buffer alive and unchanged until the job's window has closed; the
// job runs on its own thread (Processor) and touches nothing after ClearRunning.

#include <string>

#include "core/ret.h"
#include "system/processor.h"

namespace r6600 {
class DataBuffer;
}

class AnalyzerBufExporter : public Processor {
  public:
    static constexpr int64_t kFinalWaitMs = 500;
    static constexpr uint32_t kStyleOk = 32;
    static constexpr const wchar_t* kMarkerName = L"error.kt7";

    ~AnalyzerBufExporter() override;

    // Position 0, total 1.
    void Setup(const std::wstring& targetDirectory, const std::wstring& projectName,
               r6600::DataBuffer* buffer);
    // The export itself (the job's work without its questions and final wait): 0, or 24
    // with nothing left behind.
    r6600::Ret Export();

  protected:
    void Run() override;

  private:
    std::wstring targetDirectory;
    std::wstring projectName;
    r6600::DataBuffer* buffer = nullptr;  // not owned
};
